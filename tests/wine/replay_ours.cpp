// The replayer over our platform: the calls of a script line on the current
// machine, through the same entries the program reaches (the bridge's
// KERNEL32 and ADVAPI32 entries, KERNEL's profile functions), answered in
// the probe's form. Keys are created and files made through the machine
// itself, since the program has no entry for either.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>

#include "host/machine/machine.h"
#include "host/machine/registry.h"
#include "host/win32/files32.h"
#include "host/win32/registry32.h"
#include "tests/wine/replay_script.h"
#include "win16.h"

namespace wine_check {
namespace {

// Fills every output buffer before a call and follows every input text, so a byte the call left
// alone shows up as cc in the answer. The other replayer has to use the same value, or untouched
// bytes would count as differences.
constexpr unsigned char kGuard = 0xCC;
// Stands for any field that is neither a root nor a filled slot, such as !x in the scripts, so
// calls with a bad handle can be tested. It must not equal a handle the platform gives out.
constexpr HKEY kNeverOpened = 0xDEAD0;

// An opened slot: its handle and the key's path from its root.
struct Slot {
    // The path is kept beside the handle because kc creates keys through the registry itself,
    // which takes a root and a path rather than a handle.
    HKEY handle = 0;
    HKEY root = 0;
    std::string path;
};

// Slots outlive a single line, since a script opens a key on one line and uses it on later ones.
// Only ResetReplay empties them all.
std::map<int, Slot>& Slots() {
    static std::map<int, Slot> slots;
    return slots;
}

// Keeps a script to eight slots: 8 names the same slot as 0, and text that is not a number also
// gives 0.
int SlotNumber(const std::string& field) { return std::atoi(field.c_str()) % 8; }

// Names are matched exactly, in capitals. On false *root is left as it was, so callers give it a
// value first or do not read it.
bool RootOf(const std::string& field, HKEY* root) {
    if (field == "HKCR") *root = HKEY_CLASSES_ROOT;
    else if (field == "HKCU") *root = HKEY_CURRENT_USER;
    else if (field == "HKLM") *root = HKEY_LOCAL_MACHINE;
    else if (field == "HKU") *root = HKEY_USERS;
    else return false;
    return true;
}

// A slot whose key has since been deleted still gives its old handle, which is how the scripts
// reach the answer 1018. A slot that was closed or never filled gives kNeverOpened.
HKEY KeyOf(const std::string& field) {
    HKEY root = 0;
    if (RootOf(field, &root)) return root;
    if (!field.empty() && field[0] == '#') {
        auto found = Slots().find(SlotNumber(field.substr(1)));
        return found != Slots().end() ? found->second.handle : kNeverOpened;
    }
    return kNeverOpened;
}

// The root and path of a base and a path below it; false for a base that
// is no root and no slot.
bool PathBelow(const std::string& base, const std::string& path, HKEY* root, std::string* full) {
    // Under a root the path is already complete; under a slot it is joined to the slot's own path.
    // With slot 0 at Software\qd, the path gone becomes Software\qd\gone.
    if (RootOf(base, root)) {
        *full = path;
        return true;
    }
    if (base.empty() || base[0] != '#') return false;
    auto found = Slots().find(SlotNumber(base.substr(1)));
    if (found == Slots().end()) return false;
    *root = found->second.root;
    *full = found->second.path;
    // A slot opened on a root itself has an empty path, and the separator is left out then so that
    // the result does not begin with a backslash.
    if (!path.empty()) *full += (full->empty() ? "" : "\\") + path;
    return true;
}

// HKEY_LOCAL_MACHINE is the one root of RootOf that falls to the default.
host::RegistryRoot RegistryRootOf(HKEY root) {
    switch (root) {
    case HKEY_CLASSES_ROOT: return host::RegistryRoot::ClassesRoot;
    case HKEY_CURRENT_USER: return host::RegistryRoot::CurrentUser;
    case HKEY_USERS: return host::RegistryRoot::Users;
    default: return host::RegistryRoot::LocalMachine;
    }
}

// A text field: null, or its bytes followed by a NUL and a guard byte.
struct Text {
    // The two bytes after the text make a read past the given size predictable. For 'text' with
    // size 4 the next byte is the NUL; with size 5 it is the guard. The rows about missing
    // terminators depend on this.
    bool null = true;
    std::string bytes;  // with the NUL and the guard
    // Points into this Text, so a temporary from Decode serves for the call it is written in, but
    // the pointer must not be kept after that statement.
    const char* c_str() const { return null ? nullptr : bytes.c_str(); }
    const BYTE* data() const { return null ? nullptr : reinterpret_cast<const BYTE*>(bytes.data()); }
};

// A field of - is a null pointer, while . is an empty text that is not null. The calls answer
// these differently, so the two must stay apart.
Text Decode(const std::string& field) {
    Text text;
    if (field == "-") return text;
    text.null = false;
    text.bytes = Unhex(field);
    text.bytes += '\0';
    text.bytes += static_cast<char>(kGuard);
    return text;
}

// The length is given rather than measured, so NULs inside a name or its data are shown too.
std::string HexOf(const char* bytes, size_t length) {
    if (bytes == nullptr) return "-";
    return Hex(std::string(bytes, length));
}

// An output buffer, shown at its full length rather than at the size the call reported, so that
// stray writes within it are compared as well.
struct Buffer {
    bool null = true;
    std::string bytes;
    char* get() { return null ? nullptr : bytes.data(); }
    std::string Shown() const { return null ? "-" : Hex(bytes); }
};

// A field of 0 gives an empty buffer whose pointer is still not null, unlike -. The length is
// separate from the size told to the call, which must not be larger than it.
Buffer BufferOf(const std::string& field) {
    Buffer buffer;
    if (field == "-") return buffer;
    buffer.null = false;
    buffer.bytes.assign(std::strtoul(field.c_str(), nullptr, 10), static_cast<char>(kGuard));
    return buffer;
}

// Both input and output: the call may overwrite the value, so Shown has to come after it. Its text
// starts with a blank, which Buffer's does not, and the answers below are put together
// accordingly.
struct Size {
    bool null = true;
    DWORD value = 0;
    DWORD* get() { return null ? nullptr : &value; }
    std::string Shown() const { return null ? " -" : std::string(" ").append(std::to_string(value)); }
};

Size SizeOf(const std::string& field) {
    Size size;
    if (field == "-") return size;
    size.null = false;
    size.value = static_cast<DWORD>(std::strtoul(field.c_str(), nullptr, 10));
    return size;
}

// Lower case, without prefix or padding. The callers pass 32-bit values, at most 8 digits, so the
// 16 bytes are enough.
std::string HexNumber(unsigned long value) {
    char text[16];
    std::snprintf(text, sizeof text, "%lx", value);
    return text;
}

// Keeps read-only, hidden, system, directory and archive. If none is left the answer is 80, the
// normal attribute, as Win32 never reports 0: 21 stays 21, and 40 becomes 80.
DWORD Win32Attributes(unsigned attributes) {
    attributes &= 0x37;
    return attributes == 0 ? 0x80 : attributes;
}

// Needs a current machine; ReplayLine checks for one before it calls anything that gets here.
host::Machine& TheMachine() { return *host::CurrentMachine(); }

// An entry is name/alternate name/attributes, all in hex: a file e without an alternate name and
// with the archive bit is 65//20.
std::string Search(const std::string& pattern) {
    WIN32_FIND_DATAA data;
    const DWORD handle = host::win32::FindFirstFile32(pattern.c_str(), &data);
    if (handle == 0xFFFFFFFF) return "ff -";
    std::vector<std::string> found;
    do {
        // Hex would write an empty name as a dot, so an empty one is handled here and leaves its
        // place blank.
        std::string entry = std::strlen(data.cFileName) ? Hex(data.cFileName) : "";
        entry += "/";
        if (std::strlen(data.cAlternateFileName)) entry += Hex(data.cAlternateFileName);
        (entry += "/") += HexNumber(data.dwFileAttributes);
        found.push_back(entry);
    } while (host::win32::FindNextFile32(handle, &data));
    host::win32::FindClose32(handle);
    // The order in which a directory lists its files is no part of the comparison.
    std::sort(found.begin(), found.end());
    std::string answer = "ff";
    for (const std::string& entry : found) answer += " " + entry;
    return answer;
}

// Walks depth first, with a search handle and find data of its own at each level, so a parent's
// search goes on after its children are done. A directory that cannot be listed adds nothing.
void TreeEntries(const std::string& directory, const std::string& relative, std::vector<std::string>* lines) {
    WIN32_FIND_DATAA data;
    const DWORD handle = host::win32::FindFirstFile32((directory + "\\*").c_str(), &data);
    if (handle == 0xFFFFFFFF) return;
    do {
        const std::string name = data.cFileName;
        // Following these two would walk the same directory again without end.
        if (name == "." || name == "..") continue;
        const std::string path = relative + (relative.empty() ? "" : "\\") + name;
        lines->push_back(path + ":" + HexNumber(data.dwFileAttributes));
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) TreeEntries(directory + "\\" + name, path, lines);
    } while (host::win32::FindNextFile32(handle, &data));
    host::win32::FindClose32(handle);
}

std::string Tree(const std::string& directory) {
    std::vector<std::string> lines;
    TreeEntries(directory, "", &lines);
    std::sort(lines.begin(), lines.end());
    std::string answer = "tr";
    // The whole path:attributes text is encoded, so a blank in a file name cannot split the entry.
    for (const std::string& line : lines) (answer += " ") += Hex(line);
    return answer;
}

// Writes a key's values and then its subkeys, each subkey followed at once by its own contents.
// The depth after v or k keeps the flat list readable as a tree: k0 is a subkey of the dumped key
// and v1 a value inside it. Nothing is sorted, so the order of enumeration is compared too.
void DumpKey(HKEY key, int depth, std::string* answer) {
    using namespace host::win32;
    for (DWORD i = 0;; ++i) {
        // Room for the longest value name, 16,383 characters, and its NUL. Any result but success
        // ends the loop, not only the end of the list.
        std::string name(16384, '\0'), data(4096, '\0');
        // The call replaces both sizes with the lengths it found, so they are set again for every
        // value.
        DWORD nameSize = static_cast<DWORD>(name.size()), dataSize = static_cast<DWORD>(data.size()), type = 0;
        if (RegEnumValue32(key, i, name.data(), &nameSize, nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                           &dataSize) != ERROR_SUCCESS)
            break;
        *answer += " v" + std::to_string(depth) + ":" + HexOf(name.data(), nameSize) + ":" + std::to_string(type) +
                   ":" + HexOf(data.data(), dataSize);
    }
    for (DWORD i = 0;; ++i) {
        // A registry key name has at most 255 characters, which leaves one for the NUL.
        char name[256];
        DWORD nameSize = sizeof name;
        if (RegEnumKeyEx32(key, i, name, &nameSize, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        *answer += " k" + std::to_string(depth) + ":" + HexOf(name, nameSize);
        HKEY subkey = 0;
        if (RegOpenKeyEx32(key, name, 0, 0, &subkey) == ERROR_SUCCESS) {
            DumpKey(subkey, depth + 1, answer);
            RegCloseKey32(subkey);
        }
    }
}

// An empty result means the line is no file operation, or has the wrong number of fields, and lets
// ReplayLine try the next group. Every handled line must therefore answer with some text.
std::string Files(const std::vector<std::string>& f) {
    const std::string& op = f[0];
    if (op == "md" && f.size() == 2) {
        host::Resolved path;
        // Making a directory that is already there counts as a failure and answers 0. The order of
        // the tests matters, since `path` is filled in by Resolve.
        const bool made = TheMachine().Resolve(Unhex(f[1]), host::NameMatch::Win32, &path) == host::kOk &&
                          !path.exists && TheMachine().CreateDirectory(path) == host::kOk;
        return std::string("md ") + (made ? "1" : "0");
    }
    if (op == "mf" && f.size() == 3) {
        host::Resolved path;
        // An existing file is not overwritten, so a second mf of the same name answers 0 and
        // leaves the content alone.
        const bool made = TheMachine().Resolve(Unhex(f[1]), host::NameMatch::Win32, &path) == host::kOk &&
                          !path.exists && TheMachine().WriteFile(path, Unhex(f[2])) == host::kOk;
        return std::string("mf ") + (made ? "1" : "0");
    }
    if (op == "ga" && f.size() == 2) {
        host::Resolved path;
        unsigned attributes = 0;
        if (TheMachine().Resolve(Unhex(f[1]), host::NameMatch::Win32, &path) != host::kOk ||
            TheMachine().GetAttributes(path, &attributes) != host::kOk)
            return "ga ffffffff";
        return "ga " + HexNumber(Win32Attributes(attributes));
    }
    if (op == "sa" && f.size() == 3) {
        // Attributes are read as hex, so 80 in a script is 0x80; sizes and types in the registry
        // lines are decimal.
        const DWORD attributes = static_cast<DWORD>(std::strtoul(f[2].c_str(), nullptr, 16));
        return "sa " + std::to_string(host::win32::SetFileAttributes32(Unhex(f[1]).c_str(), attributes) ? 1 : 0);
    }
    if (op == "df" && f.size() == 2) return "df " + std::to_string(host::win32::DeleteFile32(Unhex(f[1]).c_str()) ? 1 : 0);
    if (op == "rd" && f.size() == 2)
        return "rd " + std::to_string(host::win32::RemoveDirectory32(Unhex(f[1]).c_str()) ? 1 : 0);
    if (op == "ff" && f.size() == 2) return Search(Unhex(f[1]));
    if (op == "tr" && f.size() == 2) return Tree(Unhex(f[1]));
    return "";
}

std::string Keys(const std::vector<std::string>& f) {
    using namespace host::win32;
    const std::string& op = f[0];
    if ((op == "kc" || op == "ko") && f.size() == 4) {
        const Text path = Decode(f[3]);
        HKEY opened = 0;
        LONG result;
        HKEY root = 0;
        std::string full;
        // Worked out for ko as well, though the open does not use it: the slot has to record where
        // its key is, so that a later kc can create below it.
        const bool known = PathBelow(f[2], path.null ? "" : Unhex(f[3]), &root, &full);
        if (op == "kc") {
            host::RegistryKey created;
            result = !known ? ERROR_INVALID_HANDLE
                            : TheMachine().registry().CreateKey(host::Registry::Root(RegistryRootOf(root)), full,
                                                                &created);
            // The new key is opened through the bridge, so the slot holds the same kind of handle
            // that ko gives.
            if (result == ERROR_SUCCESS) result = RegOpenKeyEx32(root, full.c_str(), 0, 0, &opened);
        } else {
            // The path goes on as a pointer, null included, and a bad base becomes kNeverOpened,
            // so that the platform's own checks give the answer.
            result = RegOpenKeyEx32(KeyOf(f[2]), path.c_str(), 0, 0, &opened);
        }
        // A failed open empties the slot; otherwise later lines would go on working with the key
        // it held before.
        if (result == ERROR_SUCCESS) Slots()[SlotNumber(f[1])] = Slot{opened, root, full};
        else Slots().erase(SlotNumber(f[1]));
        return op + " " + std::to_string(result);
    }
    if (op == "kx" && f.size() == 2) {
        // The handle is looked up before the slot is erased. The slot goes whatever the result, so
        // a second kx of it is given kNeverOpened.
        const LONG result = RegCloseKey32(KeyOf(f[1]));
        if (f[1][0] == '#') Slots().erase(SlotNumber(f[1].substr(1)));
        return "kx " + std::to_string(result);
    }
    if (op == "kd" && f.size() == 3)
        return "kd " + std::to_string(RegDeleteKey32(KeyOf(f[1]), Decode(f[2]).c_str()));
    // The size is a field of its own, so a script can leave the terminator out of it or give a
    // size with null data. For a text that is not null it may exceed the length by at most two,
    // the NUL and the guard.
    if (op == "vs" && f.size() == 6) {
        const Text data = Decode(f[4]);
        return "vs " + std::to_string(RegSetValueEx32(KeyOf(f[1]), Decode(f[2]).c_str(), 0,
                                                      static_cast<DWORD>(std::strtoul(f[3].c_str(), nullptr, 10)),
                                                      data.data(), static_cast<DWORD>(std::strtoul(f[5].c_str(), nullptr, 10))));
    }
    if (op == "vq" && f.size() == 5) {
        Buffer buffer = BufferOf(f[3]);
        Size size = SizeOf(f[4]);
        // A type still shown as cccccccc tells that the call failed before it wrote one.
        DWORD type = 0xCCCCCCCC;
        const LONG result = RegQueryValueEx32(KeyOf(f[1]), Decode(f[2]).c_str(), nullptr, &type,
                                              reinterpret_cast<BYTE*>(buffer.get()), size.get());
        return "vq " + std::to_string(result) + " " + HexNumber(type) + size.Shown() + " " + buffer.Shown();
    }
    if (op == "ve" && f.size() == 7) {
        Buffer name = BufferOf(f[3]);
        Size nameSize = SizeOf(f[4]);
        Buffer data = BufferOf(f[5]);
        Size dataSize = SizeOf(f[6]);
        DWORD type = 0xCCCCCCCC;
        const LONG result = RegEnumValue32(KeyOf(f[1]), static_cast<DWORD>(std::strtoul(f[2].c_str(), nullptr, 10)),
                                           name.get(), nameSize.get(), nullptr, &type,
                                           reinterpret_cast<BYTE*>(data.get()), dataSize.get());
        return "ve " + std::to_string(result) + " " + name.Shown() + nameSize.Shown() + " " + HexNumber(type) + " " +
               data.Shown() + dataSize.Shown();
    }
    if (op == "ke" && f.size() == 5) {
        Buffer name = BufferOf(f[3]);
        Size nameSize = SizeOf(f[4]);
        const LONG result = RegEnumKeyEx32(KeyOf(f[1]), static_cast<DWORD>(std::strtoul(f[2].c_str(), nullptr, 10)),
                                           name.get(), nameSize.get(), nullptr, nullptr, nullptr, nullptr);
        return "ke " + std::to_string(result) + " " + name.Shown() + nameSize.Shown();
    }
    if (op == "vd" && f.size() == 3)
        return "vd " + std::to_string(RegDeleteValue32(KeyOf(f[1]), Decode(f[2]).c_str()));
    if (op == "kt" && f.size() == 3) {
        HKEY key = 0;
        const LONG result = RegOpenKeyEx32(KeyOf(f[1]), Decode(f[2]).c_str(), 0, 0, &key);
        std::string answer = "kt " + std::to_string(result);
        // Only a key that opened is dumped; otherwise the answer is the error alone.
        if (result == ERROR_SUCCESS) {
            DumpKey(key, 0, &answer);
            RegCloseKey32(key);
        }
        return answer;
    }
    return "";
}

std::string Profiles(const std::vector<std::string>& f) {
    const std::string& op = f[0];
    // Null arguments have a meaning here: a null value deletes the entry and a null entry name
    // deletes the section, so scripts write - for them.
    if (op == "pw" && f.size() == 5) {
        return "pw " + std::to_string(WritePrivateProfileString(Decode(f[1]).c_str(), Decode(f[2]).c_str(),
                                                                Decode(f[3]).c_str(), Decode(f[4]).c_str())
                                          ? 1
                                          : 0);
    }
    if (op == "pr" && f.size() == 6) {
        const int size = std::atoi(f[4].c_str());
        // One byte longer than the call is told, to leave a guard after the end.
        std::string buffer(static_cast<size_t>(size) + 1, static_cast<char>(kGuard));
        const int result = GetPrivateProfileString(Decode(f[1]).c_str(), Decode(f[2]).c_str(), Decode(f[3]).c_str(),
                                                   buffer.data(), size, Decode(f[5]).c_str());
        // Shows the text and its NUL but never more than the size: with size 10, a result of 3
        // shows 4 bytes and a result of 9 shows all 10.
        const int shown = result + 1 < size ? result + 1 : size;
        return "pr " + std::to_string(result) + " " + Hex(buffer.substr(0, static_cast<size_t>(shown)));
    }
    if (op == "pd" && f.size() == 2) {
        // The file's bytes are given as they are; Compare is where differences of layout are
        // allowed for.
        host::Resolved path;
        std::string content;
        if (TheMachine().Resolve(Unhex(f[1]), host::NameMatch::Win32, &path) != host::kOk || !path.exists ||
            TheMachine().ReadFile(path, &content) != host::kOk)
            return "pd -";
        return "pd " + Hex(content);
    }
    return "";
}

}  // namespace

// Slots hold handles of the bridge, so they have to be cleared together with its key handles, or a
// later script could use one left from an earlier replay.
void ResetReplay() {
    Slots().clear();
    host::win32::ResetSearches();
    host::win32::ResetKeyHandles();
}

// An empty text becomes a dot, since Fields splits at blanks and would lose an empty field.
std::string Hex(const std::string& bytes) {
    if (bytes.empty()) return ".";
    std::string hex;
    char pair[3];
    // Taken as unsigned: a signed char of cc would be widened to ffffffcc and cut to ff in the
    // three bytes of `pair`.
    for (unsigned char c : bytes) {
        std::snprintf(pair, sizeof pair, "%02x", c);
        hex += pair;
    }
    return hex;
}

// Both . and - give no bytes, so a caller that must tell null from empty uses Decode. An odd last
// digit is ignored: 6162f gives ab.
std::string Unhex(const std::string& field) {
    std::string bytes;
    if (field == "." || field == "-") return bytes;
    for (size_t i = 0; i + 1 < field.size(); i += 2)
        bytes += static_cast<char>(std::strtol(field.substr(i, 2).c_str(), nullptr, 16));
    return bytes;
}

// Runs of blanks count as one, so no field is ever empty and its first character can be read
// without a check.
std::vector<std::string> Fields(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> fields;
    for (std::string field; in >> field;) fields.push_back(field);
    return fields;
}

// Gives exactly one answer for a line, even an unknown one, because the callers match answers to
// script lines by index.
std::string ReplayLine(const std::string& line) {
    const std::vector<std::string> f = Fields(line);
    if (f.empty()) return "";
    // Marks are answered without a machine, and only their first word is repeated.
    if (f[0] == "=") return "= " + (f.size() > 1 ? f[1] : std::string());
    std::string answer;
    // Without a current machine the line is not run and is answered as an unknown operation would
    // be.
    if (host::CurrentMachine() != nullptr) {
        answer = Files(f);
        if (answer.empty()) answer = Keys(f);
        if (answer.empty()) answer = Profiles(f);
    }
    return answer.empty() ? "? " + f[0] : answer;
}

}  // namespace wine_check
