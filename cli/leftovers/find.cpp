/*
 * Searches for what an uninstall left behind in directories, INI files, the registry and the Start
 * Menu, and turns each find into a Leftover. Finder's constructor first notes what the logs of
 * other installations name, and the searches consult those claims before they offer something. The
 * order in Find matters: FindDirectories collects the directory spellings that LeadsIntoRemoved
 * later needs for commands and shortcuts, and FindRegistryKeys fills the set of offered keys that
 * FindAssociations builds on. Names are compared in upper case throughout, and nothing is removed
 * here.
 */
#include "cli/leftovers/find.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <set>

#include "host/kernel/ansi_charset.h"
#include "host/machine/registry.h"
#include "host/progman/start_menu.h"
#include "win16.h"

namespace cli::leftovers {

namespace {

// Works byte by byte through the host's ANSI case mapping, so the result has the same length as
// the input. The sets and the WithinUpper tests below expect text that went through here.
std::string Upper(const std::string& text) {
    std::string out = text;
    for (char& c : out) c = static_cast<char>(host::AnsiToUpper(static_cast<unsigned char>(c)));
    return out;
}

// The limit of three characters keeps a drive's root whole: "C:\" stays as it is, while "C:\APP\"
// becomes "C:\APP".
std::string WithoutTrailingBackslash(std::string path) {
    while (path.size() > 3 && path.back() == '\\') path.pop_back();
    return path;
}

// True when `path` is `dir` or lies below it (both upper case).
bool WithinUpper(const std::string& path, const std::string& dir) {
    if (dir.empty()) return false;
    if (path == dir) return true;
    // The separator keeps C:\APPS from counting as below C:\APP. A drive's root already ends with
    // one and must not get a second, or nothing would match below it.
    const std::string stem = dir.back() == '\\' ? dir : dir + "\\";
    return path.compare(0, stem.size(), stem) == 0;
}

// Empty parts are dropped, so "\A\\B\" gives A and B, and differently written separators still
// lead to the same key. Serves registry keys as well as paths whose drive was cut off.
std::vector<std::string> Components(const std::string& key) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : key) {
        if (c == '\\') {
            if (!part.empty()) parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) parts.push_back(part);
    return parts;
}

// A `count` beyond the end takes all the parts there are, which is why callers that want the whole
// key can pass 99.
std::string Join(const std::vector<std::string>& parts, size_t count) {
    std::string out;
    for (size_t i = 0; i < count && i < parts.size(); ++i) out += (i > 0 ? "\\" : "") + parts[i];
    return out;
}

// The text after the last dot in upper case, without the dot; a name without a dot gives an empty
// string. Expects a bare name, since a dot in a folder's name would count too.
std::string Extension(const std::string& name) {
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? "" : Upper(name.substr(dot + 1));
}

// "C:\APP\Readme.txt" gives README. The folder is cut off first, so a dot in a folder's name does
// no harm.
std::string BaseName(const std::string& name) {
    const size_t slash = name.rfind('\\');
    std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    const size_t dot = base.rfind('.');
    return Upper(dot == std::string::npos ? base : base.substr(0, dot));
}

// KB are rounded up, so 1025 bytes show as "2 KB" and a small file does not look smaller than it
// is; MB get one decimal.
std::string Size(uint64_t bytes) {
    char text[32];
    if (bytes < 1024) std::snprintf(text, sizeof text, "%llu bytes", static_cast<unsigned long long>(bytes));
    else if (bytes < 1024 * 1024) std::snprintf(text, sizeof text, "%llu KB", static_cast<unsigned long long>((bytes + 1023) / 1024));
    else std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
    return text;
}

// Shown in the local time zone, to the minute.
std::string Time(int64_t seconds) {
    const std::time_t when = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&when, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
}

// The executable a command line starts: its first word, or the quoted text.
std::string CommandFile(const std::string& command) {
    size_t at = command.find_first_not_of(" \t");
    if (at == std::string::npos) return "";
    if (command[at] == '"') {
        const size_t end = command.find('"', at + 1);
        // For a command like "C:\MY APP\A.EXE" %1 with the path in quotes, this gives C:\MY
        // APP\A.EXE with its blank kept. Without a closing quote the rest of the line is taken.
        return command.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
    }
    const size_t end = command.find_first_of(" \t", at);
    return command.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// Files a program writes while it runs, beside its own: never a person's.
bool IsRunTimeFile(const std::string& name, const std::set<std::string>& installedBases) {
    static const char* const kRunTime[] = {"CFG", "INI", "LOG", "TMP", "BAK", "OLD", "$$$", "GID",
                                           "FTS", "SWP", "LCK", "IDX", "PIF", "CNT", "DAT"};
    if (!name.empty() && name[0] == '~') return true;
    const std::string extension = Extension(name);
    for (const char* known : kRunTime)
        if (extension == known) return true;
    // A file named like an installed one but with another extension counts as the program's own:
    // with APP.EXE in the log, APP.HST matches. A name without an extension does not match this
    // way.
    return installedBases.count(BaseName(name)) > 0 && extension != "";
}

// Classes keys that every program shares; nothing below them is offered.
bool IsSharedClass(const std::string& name) {
    static const char* const kShared[] = {
        "*", "CLSID", "Interface", "TypeLib", "AppID", "Directory", "Folder", "Drive", "AllFilesystemObjects",
        "Applications", "SystemFileAssociations", "MIME", "Unknown", "exefile", "lnkfile", "batfile",
        "comfile", "txtfile", "inifile", "regfile", "http", "https", "ftp", "file", "mailto", "Network",
        "Printers", "CompressedFolder", "Wow6432Node", "Installer", "Interface"};
    const std::string upper = Upper(name);
    for (const char* shared : kShared)
        if (upper == Upper(shared)) return true;
    return false;
}

// Vendors whose keys hold the system's own settings.
bool IsSystemVendor(const std::string& vendor) {
    static const char* const kSystem[] = {"MICROSOFT", "WINE", "CLASSES", "POLICIES", "CLIENTS", "WOW6432NODE",
                                          "REGISTEREDAPPLICATIONS", "ODBC"};
    const std::string upper = Upper(vendor);
    for (const char* system : kSystem)
        if (upper == system) return true;
    return false;
}

// Sections of the system's INI files that stay, empty or not.
bool IsSystemSection(const std::string& section) {
    static const char* const kSystem[] = {"WINDOWS", "DESKTOP", "EXTENSIONS", "INTL", "PORTS", "FONTS",
                                          "FONTSUBSTITUTES", "PRINTERPORTS", "DEVICES", "BOOT", "386ENH",
                                          "DRIVERS", "MCI", "COLORS", "SOUNDS", "COMPATIBILITY", "NETWORK",
                                          "EMBEDDING", "WINDOWS HELP", "TRUETYPE", "MCI EXTENSIONS"};
    const std::string upper = Upper(section);
    for (const char* system : kSystem)
        if (upper == system) return true;
    return false;
}


// A registry key by root number and path, upper case, for comparing.
std::string KeyId(int root, const std::string& key) { return std::to_string(root) + ":" + Upper(Join(Components(key), 99)); }

// Meant for a single search: the constructor takes in the other installations, and Find hands its
// result out by moving `found_`. The machine and the installation are kept by reference and must
// outlive the object; `others` is needed only during construction.
class Finder {
public:
    Finder(host::Machine& machine, const Installation& installation, const std::vector<Installation>& others)
        : machine_(machine), registry_(machine.registry()), installation_(installation) {
        for (const Installation& other : others) Claim(other);
    }

    std::vector<Leftover> Find() {
        FindDirectories();
        // Directories that no longer exist are not walked, but they stay in `directories_`,
        // because commands and shortcuts that point into them are just what LeadsIntoRemoved has
        // to recognise.
        for (const DirectoryForms& directory : directories_)
            if (directory.exists) WalkDirectory(directory.resolved);
        FindIniEntries();
        FindRegistryKeys();
        FindAssociations();
        FindShortcuts();
        return std::move(found_);
    }

private:
    struct DirectoryForms {
        std::vector<std::string> forms;  // upper case: as logged, as asked, long, short
        bool exists = false;
        host::Resolved resolved;
    };

    // What another installation's log names is never offered.
    void Claim(const Installation& other) {
        auto claimDirectory = [&](const std::string& path) {
            host::Resolved where;
            // Resolve can fail and still fill in the full path, so a directory that is gone keeps
            // its claim; only a path without any full form is passed over.
            if (machine_.Resolve(path, host::NameMatch::Win32, &where) != host::kOk && where.fullPath.empty()) return;
            claimedDirectories_.push_back(Upper(WithoutTrailingBackslash(where.fullPath)));
            if (where.exists) claimedDirectories_.push_back(Upper(where.windowsPath));
        };
        // The folder the log lies in counts as the other installation's directory: a log at
        // C:\B\INSTALL.LOG claims C:\B with everything below it.
        const size_t slash = other.logPath.rfind('\\');
        if (slash != std::string::npos) claimDirectory(other.logPath.substr(0, slash));
        for (const std::string& made : other.records.madeDirectories) claimDirectory(made);
        for (const std::string& copied : other.records.copiedFiles) {
            host::Resolved where;
            machine_.Resolve(copied, host::NameMatch::Win32, &where);
            claimedFiles_.insert(Upper(where.fullPath));
            if (where.exists) claimedFiles_.insert(Upper(where.windowsPath));
        }
        // The same "file|section|item" form that OfferIniEntry builds; the two have to stay alike
        // or claims would no longer match.
        for (const IniRecord& edit : other.records.iniEdits)
            claimedIni_.insert(Upper(IniFilePath(edit.file)) + "|" + Upper(edit.section) + "|" + Upper(edit.item));
        for (const RegistryRecord& key : other.records.registry) claimedKeys_.push_back(KeyId(key.root, key.key));
        for (const IconRecord& icon : other.records.icons) claimedIcons_.insert(Upper(icon.group) + "|" + Upper(icon.name));
    }

    // Expects an upper-case path. A claimed file covers only itself, a claimed directory also
    // covers everything below it.
    bool ClaimedPath(const std::string& upperPath) const {
        if (claimedFiles_.count(upperPath) > 0) return true;
        for (const std::string& directory : claimedDirectories_)
            if (WithinUpper(upperPath, directory)) return true;
        return false;
    }

    // True when another log names a key at or below `id`, or one above it
    // that `id` lies in.
    bool ClaimedKey(const std::string& id) const {
        // Both directions count. If another log names SOFTWARE\V\B, then SOFTWARE\V must not be
        // offered, as B lies in it; if it names SOFTWARE\V, nothing below may be offered. The root
        // number at the front of each id keeps equal paths under different roots apart.
        for (const std::string& claimed : claimedKeys_)
            if (WithinUpper(claimed, id) || WithinUpper(id, claimed)) return true;
        return false;
    }

    // An INI file as the log names it; a bare name is in the Windows directory.
    std::string IniFilePath(const std::string& file) const {
        if (file.find('\\') == std::string::npos && file.find(':') == std::string::npos)
            return machine_.WindowsDirectory() + "\\" + file;
        return file;
    }

    // Directories every program shares: a log naming them made none of them.
    bool IsSharedDirectory(const std::string& upper) const {
        // A drive's root, such as "C:\", is at most three characters long. The check also makes
        // sure that the substr(2) below has something to cut.
        if (upper.size() <= 3) return true;
        // The test below asks whether a system path lies in `upper`, not the reverse. So
        // C:\WINDOWS and what stands above it are shared, while a program's own C:\WINDOWS\APP is
        // not.
        std::vector<std::string> system{Upper(machine_.WindowsDirectory()), Upper(machine_.SystemDirectory()),
                                        Upper(machine_.WindowsDirectory()) + "\\SYSTEM",
                                        Upper(machine_.WindowsDirectory()) + "\\SYSTEM32"};
        const std::string programs = host::progman::FindProgramsFolder(machine_);
        if (!programs.empty()) system.push_back(Upper(programs));
        for (const std::string& path : system)
            if (WithinUpper(path, upper)) return true;
        // Cuts off the drive letter and colon, so the names below are matched on every drive.
        const std::vector<std::string> parts = Components(upper.substr(2));
        static const char* const kShared[] = {"PROGRAM FILES", "PROGRAM FILES (X86)", "PROGRAMDATA", "USERS",
                                              "DOCUMENTS AND SETTINGS", "TEMP", "TMP"};
        if (parts.size() == 1)
            for (const char* shared : kShared)
                if (parts[0] == shared) return true;
        // The folder below Program Files that every installer puts its shared parts in.
        if (parts.size() == 2 && parts[1] == "COMMON FILES" &&
            (parts[0] == "PROGRAM FILES" || parts[0] == "PROGRAM FILES (X86)"))
            return true;
        // A user's profile and the folders of it that every program shares.
        if (!parts.empty() && parts[0] == "USERS" && parts.size() <= 2) return true;
        if (!parts.empty() && parts[0] == "USERS" && parts.size() <= 4) {
            static const char* const kProfile[] = {"APPDATA", "DESKTOP", "DOCUMENTS", "MY DOCUMENTS", "FAVORITES",
                                                   "TEMP", "DOWNLOADS", "MUSIC", "PICTURES", "VIDEOS",
                                                   "LOCAL SETTINGS", "APPLICATION DATA", "START MENU"};
            // Each part after the user's name must be a shared one. USERS\BOB\APPDATA\ROAMING
            // passes and is shared; USERS\BOB\APPDATA\VENDOR fails at VENDOR and can be an
            // installation's own directory.
            for (size_t i = 2; i < parts.size(); ++i) {
                bool shared = false;
                for (const char* folder : kProfile) shared = shared || parts[i] == folder;
                if (parts[i] == "ROAMING" || parts[i] == "LOCAL" || parts[i] == "LOCALLOW") shared = true;
                if (!shared) return false;
            }
            return true;
        }
        return false;
    }

    // Takes a logged directory into `directories_`, with each spelling it is known by. Shared
    // directories are refused, and so is a path where a file stands now; a directory that is
    // missing is still taken.
    void AddDirectory(const std::string& logged) {
        host::Resolved where;
        if (machine_.Resolve(logged, host::NameMatch::Win32, &where) != host::kOk && where.fullPath.empty()) return;
        const std::string asked = Upper(WithoutTrailingBackslash(where.fullPath));
        if (asked.empty() || IsSharedDirectory(asked)) return;
        // A short or odd spelling of a shared folder is that folder.
        if (where.exists && IsSharedDirectory(Upper(WithoutTrailingBackslash(where.windowsPath)))) return;
        if (where.exists && !(where.entry.attributes & host::kAttrDirectory)) return;
        DirectoryForms forms;
        // The resolved full path has to come first, since the nesting tests below compare only
        // forms[0]. The other spellings are there for LeadsIntoRemoved, which compares text.
        forms.forms.push_back(asked);
        forms.forms.push_back(Upper(WithoutTrailingBackslash(logged)));
        forms.exists = where.exists;
        forms.resolved = where;
        if (where.exists) {
            forms.forms.push_back(Upper(where.windowsPath));
            forms.forms.push_back(Upper(where.shortPath));
        }
        // The outer of two nested directories stands for both.
        for (DirectoryForms& known : directories_) {
            if (WithinUpper(asked, known.forms[0])) {
                // The inner directory's spellings are kept although only the outer one is listed,
                // because a command or a shortcut may still use them.
                known.forms.insert(known.forms.end(), forms.forms.begin(), forms.forms.end());
                return;
            }
            if (WithinUpper(known.forms[0], asked)) {
                forms.forms.insert(forms.forms.end(), known.forms.begin(), known.forms.end());
                known = forms;
                return;
            }
        }
        directories_.push_back(forms);
    }

    // Also collects from the log what WalkDirectory later sorts files by: base names, full paths
    // and document extensions. It therefore has to run before the first walk.
    void FindDirectories() {
        const size_t slash = installation_.logPath.rfind('\\');
        if (slash != std::string::npos) AddDirectory(installation_.logPath.substr(0, slash));
        for (const std::string& made : installation_.records.madeDirectories) AddDirectory(made);
        for (const std::string& copied : installation_.records.copiedFiles) {
            installedBases_.insert(BaseName(copied));
            host::Resolved where;
            machine_.Resolve(copied, host::NameMatch::Win32, &where);
            installedFiles_.insert(Upper(where.fullPath));
        }
        // A key such as ".abc" under root 0, the classes root, means the installation registered
        // that file type, so files with the extension ABC are treated as a person's documents.
        for (const RegistryRecord& key : installation_.records.registry)
            if (key.root == 0 && !key.key.empty() && key.key[0] == '.') documentExtensions_.insert(Upper(key.key.substr(1)));
    }

    // A path into one of the installation's directories whose file is gone.
    bool LeadsIntoRemoved(const std::string& path) const {
        // Compares the text with the known spellings first and asks the disk only for paths
        // inside. A program missing elsewhere is not this installation's concern, and a bare name
        // like NOTEPAD.EXE, which names no directory, gives false.
        if (path.empty()) return false;
        const std::string upper = Upper(path);
        bool inside = false;
        for (const DirectoryForms& directory : directories_)
            for (const std::string& form : directory.forms) inside = inside || WithinUpper(upper, form);
        if (!inside) return false;
        host::Resolved where;
        return !(machine_.Resolve(path, host::NameMatch::Win32, &where) == host::kOk && where.exists);
    }

    // Offers what lies in a directory, then the directory; true when all of
    // it is offered (and, in `preselected`, whether all of it is chosen).
    bool WalkDirectory(const host::Resolved& directory, bool* preselected = nullptr, int depth = 0) {
        std::vector<host::DirEntry> entries;
        // A directory nested too deeply or one that cannot be listed counts as not fully offered,
        // so neither it nor the directories around it are offered.
        if (depth > 64 || machine_.List(directory, &entries) != host::kOk) return false;
        struct stat top {};
        if (lstat(directory.hostPath.c_str(), &top) != 0) return false;
        // `whole` means that everything in the directory was offered, `chosen` that all of it is
        // preselected as well. A single document leaves `whole` true but clears `chosen`: the
        // folder is offered, yet not selected, as it would not be empty while the document stays.
        bool whole = true, chosen = true;
        for (const host::DirEntry& entry : entries) {
            const std::string path = directory.windowsPath + "\\" + entry.longName;
            const std::string upper = Upper(path);
            if (ClaimedPath(upper)) {
                // The entry stays where it is, so the directory cannot become empty and must not
                // be offered itself.
                whole = false;
                continue;
            }
            host::Resolved child;
            if (machine_.Resolve(path, host::NameMatch::Win32, &child) != host::kOk || !child.exists) {
                whole = false;
                continue;
            }
            // A link to a directory is not entered; it goes on below as a single entry, so what it
            // points at is not listed as the installation's.
            if ((entry.attributes & host::kAttrDirectory) && !entry.isLink) {
                struct stat inner {};
                // Another file system mounted here is not the installation's.
                if (lstat(child.hostPath.c_str(), &inner) != 0 || inner.st_dev != top.st_dev) {
                    whole = false;
                    continue;
                }
                bool innerChosen = true;
                // The inner directory has already added its finds to `found_`. If part of it
                // stays, it stays too, and so does each directory above it up to the start of the
                // walk.
                if (!WalkDirectory(child, &innerChosen, depth + 1)) whole = false;
                chosen = chosen && innerChosen;
                continue;
            }
            Leftover file;
            file.file = child.windowsPath;
            file.where = child.windowsPath;
            file.detail = Size(entry.size) + ", " + Time(entry.modified);
            // Comes before the run-time test on purpose: an APP.INI that the installation copied
            // would pass as a run-time file too, but as a file the uninstall kept it must not be
            // preselected.
            if (installedFiles_.count(upper) > 0) {
                file.kind = Kind::File;
                file.preselected = false;
                file.detail += ", copied by the installation and kept";
            } else if (!IsRunTimeFile(entry.longName, installedBases_) || documentExtensions_.count(Extension(entry.longName))) {
                // The registered extensions outweigh the run-time list: if the installation
                // registered ".dat", a SAVE.DAT lands here and is not preselected, although DAT is
                // on that list.
                file.kind = Kind::Document;
                file.preselected = false;
            } else {
                file.kind = Kind::File;
            }
            chosen = chosen && file.preselected;
            found_.push_back(file);
        }
        // The finds inside stay offered one by one; only the directory itself is held back, and
        // the caller is told so.
        if (!whole) {
            if (preselected != nullptr) *preselected = false;
            return false;
        }
        Leftover folder;
        folder.kind = Kind::Directory;
        folder.file = directory.windowsPath;
        folder.where = directory.windowsPath;
        folder.detail = entries.empty() ? "empty" : "empty once its contents go";
        folder.preselected = chosen;
        // Added after its contents, so in the result a directory follows everything offered below
        // it.
        found_.push_back(folder);
        if (preselected != nullptr) *preselected = chosen;
        return true;
    }

    // An INI entry's current value; false when there is none.
    bool IniValue(const std::string& file, const std::string& section, const std::string& item,
                  std::string* value) const {
        char buffer[1024];
        // A default no ordinary value equals. It tells a missing entry from one that is there but
        // empty, and FindIniEntries needs the difference, since an entry left empty is one of the
        // things it offers.
        static const char kAbsent[] = "\x01\x02" "absent";
        GetPrivateProfileString(section.c_str(), item.c_str(), kAbsent, buffer, sizeof buffer, file.c_str());
        if (std::string(buffer) == kAbsent) return false;
        *value = buffer;
        return true;
    }

    // With no item given, the call returns the names of the section's entries, each ended by a
    // zero byte.
    std::vector<std::string> IniNames(const std::string& file, const char* section) const {
        std::vector<char> buffer(32768);
        const int length = GetPrivateProfileString(section, nullptr, "", buffer.data(), static_cast<int>(buffer.size()),
                                                   file.c_str());
        std::vector<std::string> names;
        // Steps over each name and its zero byte: for entries A and BC, `at` goes from 0 to 2 to
        // 5. An empty name marks the end of the list.
        for (int at = 0; at < length;) {
            std::string name(buffer.data() + at);
            if (name.empty()) break;
            at += static_cast<int>(name.size()) + 1;
            names.push_back(name);
        }
        return names;
    }

    void OfferIniEntry(const std::string& file, const std::string& section, const std::string& item,
                       const std::string& detail) {
        const std::string id = Upper(file) + "|" + Upper(section) + "|" + Upper(item);
        // The claim is tested first, so a claimed entry does not get into `offeredIni_`. That set
        // does double duty: it stops duplicates, and FindIniEntries reads it as the entries that
        // will go when it judges a section.
        if (claimedIni_.count(id) > 0 || !offeredIni_.insert(id).second) return;
        Leftover entry;
        entry.kind = Kind::IniEntry;
        entry.file = file;
        entry.section = section;
        entry.entry = item;
        entry.where = file + " [" + section + "] " + item;
        entry.detail = detail;
        found_.push_back(entry);
        sectionsTouched_[Upper(file) + "|" + Upper(section)] = {file, section};
    }

    void FindIniEntries() {
        std::set<std::string> newFiles;
        // Goes through IniFilePath so that a bare name and the full path in the Windows directory
        // compare equal.
        for (const std::string& created : installation_.records.newIniFiles) newFiles.insert(Upper(IniFilePath(created)));
        for (const IniRecord& edit : installation_.records.iniEdits) {
            const std::string file = IniFilePath(edit.file);
            host::Resolved where;
            if (machine_.Resolve(file, host::NameMatch::Win32, &where) != host::kOk || !where.exists) continue;
            std::string value;
            if (!IniValue(file, edit.section, edit.item, &value)) continue;
            // Both cases need an entry for which the log has no old value. An ordinary edit is
            // offered if it is now empty. One logged with `afterNewIni` is offered only if its
            // file is not among those the installation created and the value is unchanged: set to
            // 1 and now 2, it stays, because something else wrote it since.
            if (!edit.afterNewIni) {
                // Written back empty: the log had no old value for it.
                if (!edit.hasOld && value.empty()) OfferIniEntry(file, edit.section, edit.item, "left empty by the uninstall");
            } else if (newFiles.count(Upper(file)) == 0 && !edit.hasOld && value == edit.value) {
                OfferIniEntry(file, edit.section, edit.item, "as the installation set it; the uninstall does not list it");
            }
        }
        // win.ini's associations of the program's files.
        const std::string winIni = IniFilePath("WIN.INI");
        // Looks at each association, logged or not. A value such as C:\APP\A.EXE ^.ABC is cut down
        // to the program's path and offered when that file is gone from the installation's
        // directory.
        for (const std::string& extension : IniNames(winIni, "Extensions")) {
            std::string value;
            if (IniValue(winIni, "Extensions", extension, &value) && LeadsIntoRemoved(CommandFile(value)))
                OfferIniEntry(winIni, "Extensions", extension, "opens " + CommandFile(value) + ", which is gone");
        }
        // Has to come after the last OfferIniEntry, since a section is empty only in view of all
        // the entries offered from it. `id` is "file|section", so adding "|name" gives the form
        // kept in `offeredIni_`; one entry that was not offered keeps the section.
        for (const auto& [id, where] : sectionsTouched_) {
            if (IsSystemSection(where.second)) continue;
            bool empty = true;
            for (const std::string& name : IniNames(where.first, where.second.c_str()))
                empty = empty && offeredIni_.count(id + "|" + Upper(name)) > 0;
            if (!empty) continue;
            Leftover section;
            section.kind = Kind::IniSection;
            section.file = where.first;
            section.section = where.second;
            section.where = where.first + " [" + where.second + "]";
            section.detail = "empty once its entries go";
            found_.push_back(section);
        }
    }

    bool OpenKey(int root, const std::string& key, host::RegistryKey* opened) {
        return registry_.OpenKey(host::Registry::Root(RegistryRootOf(root)), key, opened) == host::kRegOk;
    }

    std::vector<std::string> Subkeys(const host::RegistryKey& key) {
        std::vector<std::string> names;
        std::string name;
        // Collects all the names up to the first index that fails, so callers work on a finished
        // list and not on a running enumeration.
        for (uint32_t i = 0; registry_.EnumKey(key, i, &name) == host::kRegOk; ++i) names.push_back(name);
        return names;
    }

    void OfferKey(Kind kind, int root, const std::string& key, bool whole, const std::string& detail,
                  bool preselected = true) {
        // The first offer of a key wins, in whatever case it is spelled. A product's key offered
        // with all it holds is thus not offered again later as merely empty. `whole` is true for a
        // key offered with its contents and false for one that was found empty.
        if (!offeredKeys_.insert(KeyId(root, key)).second) return;
        Leftover leftover;
        leftover.kind = kind;
        leftover.root = root;
        leftover.key = key;
        leftover.where = std::string(RootName(root)) + "\\" + key;
        leftover.detail = detail;
        leftover.preselected = preselected;
        leftover.whole = whole;
        found_.push_back(leftover);
    }

    // True when the key would hold nothing once the keys already offered go.
    bool EmptyOnceOfferedGo(int root, const std::string& key) {
        // A key that cannot be opened is not taken for empty. Any value of its own keeps it. Only
        // direct subkeys are looked up, which is enough, because each offered one was itself
        // offered whole or found empty.
        host::RegistryKey opened;
        if (!OpenKey(root, key, &opened)) return false;
        host::RegistryKeyInfo info;
        if (registry_.QueryInfo(opened, &info) != host::kRegOk || info.values > 0) return false;
        for (const std::string& name : Subkeys(opened))
            if (offeredKeys_.count(KeyId(root, key + "\\" + name)) == 0) return false;
        return true;
    }

    std::string Describe(int root, const std::string& key) {
        host::RegistryKey opened;
        host::RegistryKeyInfo info;
        if (!OpenKey(root, key, &opened) || registry_.QueryInfo(opened, &info) != host::kRegOk) return "";
        if (info.subkeys == 0 && info.values == 0) return "left empty";
        // Counts only what lies directly in the key, for example "holds 1 key, 3 values".
        return "holds " + std::to_string(info.subkeys) + (info.subkeys == 1 ? " key, " : " keys, ") +
               std::to_string(info.values) + (info.values == 1 ? " value" : " values");
    }

    // Works in two passes: first the products' keys, offered with everything in them, then the
    // keys that are empty or become so through the first pass. The second relies on what the first
    // put into `offeredKeys_`.
    void FindRegistryKeys() {
        const std::vector<RegistryRecord>& records = installation_.records.registry;
        // A product's key is the installation's when the log made something
        // below it and changed nothing in it: what the program added there
        // later goes with it.
        std::map<std::string, std::pair<int, std::string>> products;
        std::set<std::string> changedIn;
        for (const RegistryRecord& record : records) {
            if (record.root < 0 || record.root > 3) continue;  // no root the registry has
            const std::vector<std::string> parts = Components(record.key);
            // The number of leading parts that make up the product's key, 0 for none.
            // SOFTWARE\Vendor\App\1.0 has four parts and gives depth 3, so SOFTWARE\Vendor\App;
            // under root 0, App.Doc\shell gives depth 1, so App.Doc. A record of the product's key
            // alone is too short and is left to the second pass.
            size_t depth = 0;
            if (record.root == 0 && parts.size() >= 2 && parts[0][0] != '.' && !IsSharedClass(parts[0])) depth = 1;
            if (record.root != 0 && parts.size() >= 4 && Upper(parts[0]) == "SOFTWARE" && !IsSystemVendor(parts[1]))
                depth = 3;
            // An old value in SOFTWARE\V\App\K marks that key and each one above it, so none of
            // them is offered: something there was in use before the installation.
            for (size_t d = 1; d <= parts.size(); ++d)
                if (record.hasOld) changedIn.insert(KeyId(record.root, Join(parts, d)));
            if (depth > 0 && !record.hasOld)
                products[KeyId(record.root, Join(parts, depth))] = {record.root, Join(parts, depth)};
        }
        std::vector<std::pair<int, std::string>> offeredProducts;
        for (const auto& [id, product] : products) {
            // Asked only after all records were read, because a later record may be the one that
            // shows an old value below the product's key.
            if (changedIn.count(id) > 0 || ClaimedKey(id)) continue;
            host::RegistryKey opened;
            if (!OpenKey(product.first, product.second, &opened)) continue;
            OfferKey(product.first == 0 ? Kind::Association : Kind::RegistryKey, product.first, product.second, true,
                     "the installation's; " + Describe(product.first, product.second));
            offeredProducts.push_back(product);
        }
        // Keys the log made that the removal left empty, and the keys above
        // them it left empty, up to the product's or the vendor's key.
        std::vector<std::pair<int, std::string>> starts;
        for (const RegistryRecord& record : records)
            if (!record.hasOld && record.root >= 0 && record.root <= 3) starts.push_back({record.root, Join(Components(record.key), 99)});
        // Lets the climb below also start from a product's key, so that a vendor's key left with
        // nothing else in it is found.
        for (const auto& product : offeredProducts) starts.push_back(product);
        // Deepest first, so that a key is judged after those below it.
        std::sort(starts.begin(), starts.end(), [](const auto& a, const auto& b) {
            return Components(a.second).size() > Components(b.second).size();
        });
        for (const auto& [root, key] : starts) {
            std::vector<std::string> parts = Components(key);
            // The depth of the highest key that may be offered: the class itself under root 0, and
            // SOFTWARE\Vendor under the others. SOFTWARE itself is thereby out of reach.
            size_t top = 1;
            if (root != 0) {
                if (parts.size() < 2 || Upper(parts[0]) != "SOFTWARE" || IsSystemVendor(parts[1])) continue;
                top = 2;
            } else if (parts.empty() || IsSharedClass(parts[0])) {
                continue;
            }
            // `depth` is unsigned, so `top` must be at least 1; with 0 the condition would hold
            // for every value and the loop would not end this way.
            for (size_t depth = parts.size(); depth >= top; --depth) {
                const std::string at = Join(parts, depth);
                const std::string id = KeyId(root, at);
                // This key goes already, so the climb moves on to its parent: with SOFTWARE\V\App
                // offered, SOFTWARE\V is looked at next.
                if (offeredKeys_.count(id) > 0) continue;
                // A key that stays keeps everything above it from being empty, so there is no
                // point in climbing further.
                if (ClaimedKey(id) || changedIn.count(id) > 0 || !EmptyOnceOfferedGo(root, at)) break;
                OfferKey(root == 0 ? Kind::Association : Kind::RegistryKey, root, at, false, "left empty");
            }
        }
    }

    // Classes whose every command starts a file the uninstall removed, and
    // the extensions that name only them.
    void FindAssociations() {
        host::RegistryKey classes = host::Registry::Root(host::RegistryRoot::ClassesRoot);
        // Read once and used by both loops below. All classes are looked at, not only those in the
        // log, since a program may register some itself while it runs.
        const std::vector<std::string> names = Subkeys(classes);
        std::set<std::string> offeredClasses;
        for (const std::string& name : names) {
            if (name.empty() || name[0] == '.' || IsSharedClass(name)) continue;
            const std::string id = KeyId(0, name);
            if (offeredKeys_.count(id) > 0) {
                // Already offered by FindRegistryKeys; noted here so that the extensions naming
                // this class are found in the second loop.
                offeredClasses.insert(Upper(name));
                continue;
            }
            host::RegistryKey shell;
            if (!OpenKey(0, name + "\\shell", &shell)) continue;
            // A class without a readable command says nothing about its program and is left alone.
            // With two verbs, of which open leads to a removed file and print to one that still
            // exists, `allGone` becomes false and the class stays.
            int commands = 0;
            bool allGone = true;
            for (const std::string& verb : Subkeys(shell)) {
                host::RegistryKey command;
                std::string data;
                uint32_t type = 0;
                if (!OpenKey(0, name + "\\shell\\" + verb + "\\command", &command) ||
                    registry_.QueryValue(command, "", &type, &data) != host::kRegOk)
                    continue;
                ++commands;
                // c_str() ends the text at the first zero byte, which registry string data may
                // carry along as part of its length.
                allGone = allGone && LeadsIntoRemoved(CommandFile(data.c_str()));
            }
            if (commands == 0 || !allGone || ClaimedKey(id)) continue;
            OfferKey(Kind::Association, 0, name, true, "opens files with a program that is gone");
            offeredClasses.insert(Upper(name));
        }
        // A loop of its own, because an extension can only be judged once `offeredClasses` is
        // complete; the key ".abc" may be enumerated before the class it names.
        for (const std::string& name : names) {
            if (name.empty() || name[0] != '.' || offeredKeys_.count(KeyId(0, name)) > 0) continue;
            host::RegistryKey extension;
            std::string data;
            uint32_t type = 0;
            host::RegistryKeyInfo info;
            if (!OpenKey(0, name, &extension) || registry_.QueryValue(extension, "", &type, &data) != host::kRegOk ||
                registry_.QueryInfo(extension, &info) != host::kRegOk)
                continue;
            // Only an extension that says nothing but the class's name.
            if (offeredClasses.count(Upper(data.c_str())) == 0 || info.values != 1 || info.subkeys != 0 ||
                ClaimedKey(KeyId(0, name)))
                continue;
            OfferKey(Kind::Association, 0, name, true, "names " + std::string(data.c_str()) + ", offered above");
        }
    }

    // Goes through all Start Menu groups and judges each item by its target, so shortcuts the log
    // does not mention are found as well.
    void FindShortcuts() {
        for (const std::string& name : host::progman::ListGroups(machine_)) {
            host::progman::StartMenuGroup group;
            if (!host::progman::ReadGroup(machine_, name, &group)) continue;
            size_t offered = 0;
            for (const host::progman::StartMenuItem& item : group.items) {
                if (claimedIcons_.count(Upper(group.name) + "|" + Upper(item.name)) > 0) continue;
                if (!LeadsIntoRemoved(item.link.target)) continue;
                Leftover shortcut;
                shortcut.kind = Kind::Shortcut;
                shortcut.file = item.path;
                shortcut.where = item.path;
                shortcut.detail = "starts " + item.link.target + ", which is gone";
                found_.push_back(shortcut);
                ++offered;
            }
            // The folder's entries are counted on the disk, not in `group.items`, so other files
            // and subfolders count too: with three entries and two shortcuts offered, the group
            // stays.
            host::Resolved folder;
            std::vector<host::DirEntry> entries;
            if (machine_.Resolve(group.path, host::NameMatch::Win32, &folder) != host::kOk ||
                machine_.List(folder, &entries) != host::kOk || entries.size() != offered)
                continue;
            // A group with nothing in it and nothing offered from it is taken only if the log
            // names it; otherwise an empty group of unknown origin would be offered.
            bool named = offered > 0;
            for (const IconRecord& icon : installation_.records.icons) named = named || Upper(icon.group) == Upper(group.name);
            if (!named) continue;
            Leftover leftover;
            leftover.kind = Kind::Group;
            leftover.file = group.path;
            leftover.where = group.path;
            leftover.detail = offered > 0 ? "holds only shortcuts to removed files" : "left empty";
            found_.push_back(leftover);
        }
    }

    host::Machine& machine_;
    host::Registry& registry_;
    const Installation& installation_;
    std::vector<DirectoryForms> directories_;
    // Upper case, filled by FindDirectories from this installation's log and read while files are
    // sorted in WalkDirectory.
    std::set<std::string> installedBases_, installedFiles_, documentExtensions_;
    // The claims of the other installations, here and in the next two lines. They are filled by
    // the constructor alone and do not change during the search.
    std::vector<std::string> claimedDirectories_;
    std::set<std::string> claimedFiles_, claimedIni_, claimedIcons_;
    std::vector<std::string> claimedKeys_;
    // What has been offered so far, as ids. Besides stopping duplicates, they answer whether a
    // section or a key will be empty once the offered parts go.
    std::set<std::string> offeredIni_, offeredKeys_;
    // From "FILE|SECTION" in upper case to the file and section as they were spelled; only
    // sections from which an entry was offered are in it.
    std::map<std::string, std::pair<std::string, std::string>> sectionsTouched_;
    std::vector<Leftover> found_;
};

}  // namespace

std::vector<Leftover> FindLeftovers(host::Machine& machine, const Installation& installation,
                                    const std::vector<Installation>& others, bool othersComplete) {
    std::vector<Leftover> found = Finder(machine, installation, others).Find();
    // Without all the other logs a claim may be missing, and a find could belong to another
    // program. The finds are still listed, but none is preselected, so each removal is the user's
    // own choice.
    if (!othersComplete)
        for (Leftover& leftover : found) leftover.preselected = false;
    return found;
}

}  // namespace cli::leftovers
