/*
 * Carries out one test step in two ways and brings both results to one text form, so that they can
 * be compared as strings. Run acts on the current machine, while ProbeCommand writes the same step
 * as a line for the probe and FromProbe turns the probe's reply into what Run would have given.
 * SetData and ReadAnswer serve both ways, which keeps stored bytes and compared lengths the same.
 * Run changes the files and registry of the machine, so the outcome of a step can depend on the
 * steps before it.
 */
#include "host/kernel/ini_mapping_steps.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <vector>

#include "host/kernel/bytes_shown.h"
#include "host/machine/machine.h"
#include "host/machine/registry.h"
#include "win16.h"

namespace ini_mapping_steps {
namespace {

using ini_mapping_cases::Op;

// Fills a read buffer beforehand, so that bytes the call left alone differ from a NUL it wrote.
constexpr char kUnwritten = '\xcc';

struct KeyName {
    host::RegistryRoot root = host::RegistryRoot::CurrentUser;
    std::string path;
};

// Takes a four-letter root name and one separator off the front, five characters in all:
// "HKLM\Software" gives LocalMachine and "Software". Any other start counts as CurrentUser, and a
// text of five characters or fewer gives the empty path, the root itself.
KeyName ParseKey(const std::string& text) {
    KeyName key;
    key.root = text.starts_with("HKLM") ? host::RegistryRoot::LocalMachine : host::RegistryRoot::CurrentUser;
    key.path = text.size() > 5 ? text.substr(5) : "";
    return key;
}

// The bytes a Set step stores.
std::string SetData(const Step& step) {
    // For a DWORD, step.c holds the number as decimal text; std::stoul throws when it does not
    // start with one.
    if (step.number == ini_mapping_cases::kDword) {
        const uint32_t number = static_cast<uint32_t>(std::stoul(step.c));
        std::string bytes;
        // Lowest byte first, whatever the host's own byte order: 258 becomes 02 01 00 00.
        for (int i = 0; i < 4; ++i) bytes += static_cast<char>((number >> (8 * i)) & 0xff);
        return bytes;
    }
    std::string bytes = step.c;
    // Strings are stored with their final NUL; other types keep exactly the bytes of step.c.
    if (step.number == ini_mapping_cases::kSz || step.number == ini_mapping_cases::kExpandSz) bytes += '\0';
    return bytes;
}

// A read without a section or without a key asks for a list of names, which ends in two NULs
// instead of one.
bool IsList(const Step& step) { return step.a == nullptr || step.b == nullptr; }

// The result and the bytes of the buffer a read compares.
std::string ReadAnswer(const Step& step, int result, const std::string& buffer) {
    // The result does not count the closing NUL, so it is added here: a result of 3 for "530"
    // compares four bytes. The cap at step.number keeps the comparison inside the buffer size the
    // call was told, so with a size of 2 at most two bytes are taken.
    const size_t wanted = static_cast<size_t>(std::max(result, 0)) + (IsList(step) ? 2 : 1);
    return std::to_string(result) + " " + buffer.substr(0, std::min(wanted, static_cast<size_t>(step.number)));
}

std::string Hex(const char* text, size_t length) { return host::ProbeHex(text, length); }
std::string Hex(const char* text) { return host::ProbeHex(text); }
std::string Hex(const std::string& bytes) { return Hex(bytes.data(), bytes.size()); }

std::string Unhex(const std::string& hex) { return host::ProbeUnhex(hex); }

// Any run of blanks separates two fields, so no field is empty and a line of blanks gives none.
std::vector<std::string> Fields(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> fields;
    for (std::string field; in >> field;) fields.push_back(field);
    return fields;
}

// The quotes tell a null pointer from a string that reads NULL.
std::string Text(const char* text) { return text == nullptr ? "NULL" : std::string("\"").append(Show(text)).append("\""); }

}  // namespace

// Failures come back as text too, so a step that goes wrong shows up as an unequal answer and the
// steps after it can still run.
std::string Run(const Step& step) {
    host::Machine* machine = host::CurrentMachine();
    host::Registry& registry = machine->registry();
    switch (step.op) {
        case Op::Put: {
            host::Resolved file;
            if (machine->Resolve(step.a, host::NameMatch::Win32, &file) != host::kOk ||
                machine->WriteFile(file, step.b) != host::kOk)
                return "failed";
            return "";
        }
        case Op::Set: {
            const KeyName name = ParseKey(step.a);
            host::RegistryKey key;
            int result = registry.CreateKey(host::Registry::Root(name.root), name.path, &key);
            // The value is set only in a key that was created; otherwise result still holds the
            // code of CreateKey for the message.
            if (result == host::kRegOk)
                result = registry.SetValue(key, step.b, static_cast<uint32_t>(step.number), SetData(step));
            return result == host::kRegOk ? "" : "failed " + std::to_string(result);
        }
        case Op::Read: {
            // Eight bytes more than the size passed to the call. ReadAnswer never compares them.
            std::string buffer(static_cast<size_t>(step.number) + 8, kUnwritten);
            const int result = GetPrivateProfileString(step.a, step.b, step.c, buffer.data(), step.number, step.d);
            return ReadAnswer(step, result, buffer);
        }
        case Op::Write:
            return WritePrivateProfileString(step.a, step.b, step.c, step.d) ? "1" : "0";
        case Op::Query: {
            const KeyName name = ParseKey(step.a);
            host::RegistryKey key;
            uint32_t type = 0;
            std::string data;
            // A missing key and a missing value give the same "-". A value that is found starts
            // with its type number, so the two cannot be mixed up.
            if (registry.OpenKey(host::Registry::Root(name.root), name.path, &key) != host::kRegOk ||
                registry.QueryValue(key, step.b, &type, &data) != host::kRegOk)
                return "-";
            // The data is given raw, with its NUL: a REG_SZ of "530" reads as "1 530" and a NUL.
            return std::to_string(type) + " " + data;
        }
        case Op::Values: {
            const KeyName name = ParseKey(step.a);
            host::RegistryKey key;
            // A key that cannot be opened gives "-", a key without values the empty string.
            if (registry.OpenKey(host::Registry::Root(name.root), name.path, &key) != host::kRegOk) return "-";
            std::string names;
            std::string value;
            for (uint32_t i = 0; registry.EnumValue(key, i, &value, nullptr, nullptr) == host::kRegOk; ++i)
                names += "[" + value + "]";
            return names;
        }
        case Op::Dump: {
            host::Resolved file;
            std::string content;
            // Resolving a name can succeed for a file that is not there, hence the separate test
            // of exists.
            if (machine->Resolve(step.a, host::NameMatch::Win32, &file) != host::kOk || !file.exists ||
                machine->ReadFile(file, &content) != host::kOk)
                return "-";
            return content;
        }
    }
    return "?";
}

// Texts go over in hex, so blanks, line ends and NULs inside them cannot break the line into wrong
// fields. The pointers are handed to Hex as they are, so telling null from empty is left to
// ProbeHex.
std::string ProbeCommand(const Step& step) {
    switch (step.op) {
        case Op::Put:
            return "P " + Hex(step.a) + " " + Hex(step.b) + "\n";
        case Op::Set:
            return "S " + Hex(step.a) + " " + Hex(step.b) + " " + std::to_string(step.number) + " " +
                   Hex(SetData(step)) + "\n";
        case Op::Read:
            return "R " + Hex(step.a) + " " + Hex(step.b) + " " + Hex(step.c) + " " + std::to_string(step.number) +
                   " " + Hex(step.d) + "\n";
        case Op::Write:
            return "W " + Hex(step.a) + " " + Hex(step.b) + " " + Hex(step.c) + " " + Hex(step.d) + "\n";
        case Op::Query:
            return "Q " + Hex(step.a) + " " + Hex(step.b) + "\n";
        case Op::Values:
            return "V " + Hex(step.a) + "\n";
        case Op::Dump:
            return "D " + Hex(step.a) + "\n";
    }
    return "";
}

// A caller that waited for a line after a Put would take the answer of a later step for it.
bool ProbeAnswers(const Step& step) { return step.op != Op::Put; }

// The first field is skipped, and the answer proper starts at fields[1]. A line with the wrong
// number of fields is mostly returned in angle brackets, so it fails the comparison and can be
// read in the message.
std::string FromProbe(const Step& step, const std::string& line) {
    const std::vector<std::string> fields = Fields(line);
    if (fields.empty()) return "<no answer>";
    switch (step.op) {
        case Op::Put:
            return "";
        case Op::Set:
            return fields.size() == 2 && fields[1] == "0" ? "" : "failed " + line;
        case Op::Read:
            if (fields.size() != 3) return "<" + line + ">";
            // The length is cut by the same rule as in Run, so bytes the probe sends beyond it do
            // not count.
            return ReadAnswer(step, std::stoi(fields[1]), Unhex(fields[2]));
        case Op::Write:
            return fields.size() == 2 ? fields[1] : "<" + line + ">";
        case Op::Query:
            if (fields.size() == 2 && fields[1] == "-") return "-";
            if (fields.size() != 3) return "<" + line + ">";
            return fields[1] + " " + Unhex(fields[2]);
        case Op::Values: {
            if (fields.size() == 2 && fields[1] == "-") return "-";
            std::string names;
            // Builds "[a][b]" as Run does. A line with its first field alone is a key without
            // values and gives the empty string.
            for (size_t i = 1; i < fields.size(); ++i) ((names += "[") += Unhex(fields[i])) += "]";
            return names;
        }
        case Op::Dump:
            if (fields.size() != 2) return "<" + line + ">";
            return fields[1] == "-" ? "-" : Unhex(fields[1]);
    }
    return "?";
}

std::string Describe(const Step& step) {
    // Indexed by the value of step.op, so the names must stay in the order of the enum Op.
    static const char* const kOps[] = {"Put", "Set", "Read", "Write", "Query", "Values", "Dump"};
    std::string text = kOps[static_cast<int>(step.op)];
    text += std::string(" ") + Text(step.a) + " " + Text(step.b);
    // Only the fields that the operation uses are shown from here on; a and b always appear, as
    // NULL where they are not set.
    if (step.op == Op::Read || step.op == Op::Write || step.op == Op::Set) (text += " ") += Text(step.c);
    if (step.op == Op::Read || step.op == Op::Write) (text += " ") += Text(step.d);
    if (step.op == Op::Read || step.op == Op::Set) (text += " ") += std::to_string(step.number);
    if (step.what[0] != '\0') text += ": " + std::string(step.what);
    return text;
}

std::string Show(const std::string& bytes) { return host::BytesShown(bytes); }

}  // namespace ini_mapping_steps
