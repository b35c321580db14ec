/*
 * Generates pseudo-random scripts of registry, file search and profile calls. MakeSequence seeds
 * one Draw from its arguments and hands it to the generator for the kind, which composes lines
 * with texts in single quotes; ScriptLine turns those texts into hexadecimal. A sequence works on
 * a key, directory or file named after its number, so that sequences with different numbers do not
 * share it, and ends by dumping what is left. The two kinds that use files need the lines of
 * ScriptStart replayed first, since these create the common parent directory.
 */
#include "tests/wine/sequences.h"

#include <cstdlib>
#include <random>

#include "tests/wine/replay_script.h"

namespace wine_check {
namespace {

// Every draw advances the same engine, so adding, removing or moving one changes the choices after
// it in the sequence.
class Draw {
public:
    explicit Draw(uint32_t seed) : engine_(seed) {}
    // A number below `count`; the engine's raw output, so that every
    // standard library draws the same.
    size_t Below(size_t count) { return static_cast<size_t>(engine_() % count); }
    // Repeating an item in a table makes it more likely: 1 stands twice among the seven kTypes and
    // is drawn about two times in seven.
    template <typename T, size_t N>
    const T& From(const T (&items)[N]) {
        return items[Below(N)];
    }
    bool Chance(int percent) { return Below(100) < static_cast<size_t>(percent); }

private:
    std::mt19937 engine_;
};

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// Slot 0 is for the sequence's own key, opened first and closed last, while slot 1 comes and goes
// with a subkey.
std::vector<std::string> RegistrySequence(Draw& draw, int number) {
    static const char* const kNames[] = {"", "a", "A", "b2", "Value Name"};
    static const char* const kData[] = {"", "x", "text", "a%00b", "two%00words%00", "%01%02%03%04"};
    static const int kTypes[] = {1, 1, 2, 7, 3, 4, 0};
    static const char* const kBuffers[] = {"-", "0", "1", "3", "4", "16", "64"};
    static const char* const kNameBuffers[] = {"1", "3", "4", "16", "64"};
    static const char* const kSubkeys[] = {"sub", "sub\\deep", "Other", "SUB"};
    const std::string root = "Software\\QuarnCheck\\r" + std::to_string(number);
    std::vector<std::string> lines = {"= " + std::to_string(number), ScriptLine("kc 0 HKCU " + Quoted(root))};
    bool second = false;  // slot 1 holds an open key
    const size_t steps = 4 + draw.Below(12);
    for (size_t i = 0; i < steps; ++i) {
        const std::string key = second && draw.Chance(30) ? "#1" : "#0";
        switch (draw.Below(10)) {
        case 0:
        case 1: {
            const std::string data = draw.From(kData);
            const int type = draw.From(kTypes);
            // The data's length in bytes, with the NUL after it or without,
            // or one short of it.
            size_t length = 0;
            // Counts the bytes after decoding: "a%00b" has five characters but three bytes, as
            // "%00" is stepped over as one. The size then becomes 3 or 4, or at times 2.
            for (size_t at = 0; at < data.size(); at += data[at] == '%' ? 3 : 1) ++length;
            size_t size = length + draw.Below(2);
            // Without the test for zero, the size_t would wrap round to a huge size.
            if (length > 0 && draw.Chance(15)) size = length - 1;
            lines.push_back(ScriptLine("vs " + key + " " + Quoted(draw.From(kNames)) + " " + std::to_string(type) +
                                       " " + Quoted(data) + " " + std::to_string(size)));
            break;
        }
        case 2:
        case 3: {
            const std::string buffer = draw.From(kBuffers);
            // A real buffer goes with its own size, so the call is not told of room that is not
            // there. The null buffer is tried both without a size and with one of 16.
            const std::string size = buffer == "-" ? (draw.Chance(50) ? "-" : "16") : buffer;
            lines.push_back(ScriptLine("vq " + key + " " + Quoted(draw.From(kNames)) + " " + buffer + " " + size));
            break;
        }
        case 4: {
            const std::string name = draw.From(kNameBuffers);
            const std::string data = draw.From(kBuffers);
            const std::string dataSize = data == "-" ? "16" : data;
            lines.push_back("ve " + key + " " + std::to_string(draw.Below(4)) + " " + name + " " + name + " " + data +
                            " " + dataSize);
            break;
        }
        case 5:
            lines.push_back(ScriptLine("vd " + key + " " + Quoted(draw.From(kNames))));
            break;
        case 6:
            lines.push_back(ScriptLine("kc 1 HKCU " + Quoted(root + "\\" + draw.From(kSubkeys))));
            second = true;
            break;
        case 7:
            if (draw.Chance(50)) {
                lines.push_back(ScriptLine("ko 1 #0 " + Quoted(draw.From(kSubkeys))));
                // Set without knowing the result. If the subkey does not exist, ko fails and the
                // probe puts a never-opened handle in the slot, so later lines on #1 compare error
                // codes.
                second = true;
            } else {
                lines.push_back("ke " + key + " " + std::to_string(draw.Below(3)) + " " + draw.From(kNameBuffers) +
                                " 16");
            }
            break;
        case 8: {
            const size_t which = draw.Below(6);
            if (which == 4) lines.push_back("kd " + key + " -");
            else if (which == 5) lines.push_back("kd " + key + " .");
            else lines.push_back(ScriptLine("kd #0 " + Quoted(kSubkeys[which])));
            break;
        }
        default:
            if (second) {
                lines.push_back("kx #1");
                second = false;
            } else {
                lines.push_back(ScriptLine("kt #0 ''"));
            }
            break;
        }
    }
    if (second) lines.push_back("kx #1");
    // Opened by its path and not through slot 0, so the dump also shows whether the key itself
    // outlived the deletions.
    lines.push_back(ScriptLine("kt HKCU " + Quoted(root)));
    lines.push_back("kx #0");
    return lines;
}

std::vector<std::string> FileSearchSequence(Draw& draw, int number) {
    // Whether "sub" is a file or a directory depends on whether mf or md made it, and the names
    // below it can be created only while it is a directory.
    static const char* const kNames[] = {"a.txt", "B.TXT", "readme", "Long Name.html", ".hidden", "x.y.z",
                                         "abcdefghi.txt", "e", "sub", "sub\\inner.dat", "sub\\.dot", "Sub\\Deeper"};
    static const char* const kAttributes[] = {"1", "2", "4", "6", "7", "20", "21", "80", "10"};
    const std::string directory = "C:\\quarncheck\\f" + std::to_string(number);
    std::vector<std::string> lines = {"= " + std::to_string(number), ScriptLine("md " + Quoted(directory))};
    const size_t steps = 6 + draw.Below(14);
    for (size_t i = 0; i < steps; ++i) {
        const std::string path = directory + "\\" + draw.From(kNames);
        switch (draw.Below(9)) {
        case 0:
        case 1:
            lines.push_back(ScriptLine("mf " + Quoted(path) + " " + Quoted(draw.Chance(50) ? "data" : "")));
            break;
        case 2:
            lines.push_back(ScriptLine("md " + Quoted(path)));
            break;
        case 3:
            lines.push_back(ScriptLine("sa " + Quoted(path) + " " + draw.From(kAttributes)));
            break;
        case 4:
            lines.push_back(ScriptLine("df " + Quoted(path)));
            break;
        case 5:
            lines.push_back(ScriptLine("rd " + Quoted(path)));
            break;
        case 6:
            lines.push_back(ScriptLine("ff " + Quoted(path)));
            break;
        case 7:
            lines.push_back(ScriptLine("ga " + Quoted(path)));
            break;
        default:
            lines.push_back(ScriptLine("ff " + Quoted((draw.Chance(60) ? directory : directory + "\\sub") + "\\*.*")));
            break;
        }
    }
    lines.push_back(ScriptLine("ff " + Quoted(directory + "\\*.*")));
    lines.push_back(ScriptLine("tr " + Quoted(directory)));
    return lines;
}

std::vector<std::string> ProfileSequence(Draw& draw, int number) {
    static const char* const kSections[] = {"S", "s", "Other", "Two Words"};
    static const char* const kKeys[] = {"k", "K", "key2", "Long Key"};
    static const char* const kValues[] = {"v", "", " spaced ", "a=b", "\"quoted\"", "semi;colon"};
    // Among these are a key before the first section, a key without "=", and sections whose names
    // differ in case alone, with both kinds of line end.
    static const char* const kContents[] = {
        "[S]%0d%0ak=v%0d%0a",
        "[S]%0d%0ak=v%0d%0a[Other]%0d%0akey2=x%0d%0a",
        "; comment%0d%0a[S]%0d%0a k = spaced %0d%0a%0d%0a[Other]%0d%0a",
        "[s]%0ak=1%0a[S]%0ak=2%0a",
        "k=top%0d%0a[S]%0d%0akey2%0d%0a",
    };
    // A size of 1 has room for the terminator alone and 2 for one character more, so "def" is cut;
    // 5 and 64 hold it whole.
    static const int kSizes[] = {1, 2, 5, 64};
    const std::string file = "C:\\quarncheck\\i" + std::to_string(number) + ".ini";
    std::vector<std::string> lines = {"= " + std::to_string(number)};
    // In about three sequences of ten the file does not exist at first, so the calls also meet a
    // missing file.
    if (draw.Chance(70)) lines.push_back(ScriptLine("mf " + Quoted(file) + " " + Quoted(draw.From(kContents))));
    const size_t steps = 3 + draw.Below(8);
    for (size_t i = 0; i < steps; ++i) {
        const std::string section = Quoted(draw.From(kSections));
        if (draw.Chance(50)) {
            // A null key makes WritePrivateProfileStringA remove the whole section, a null value
            // just the key.
            const std::string key = draw.Chance(10) ? "-" : Quoted(draw.From(kKeys));
            const std::string value = draw.Chance(10) ? "-" : Quoted(draw.From(kValues));
            lines.push_back(ScriptLine("pw " + section + " " + key + " " + value + " " + Quoted(file)));
        } else {
            const std::string key = draw.Chance(15) ? "-" : Quoted(draw.From(kKeys));
            // When reading, a null section asks for the names of the sections, and a null key for
            // those of the keys in a section.
            const std::string sectionOrNone = draw.Chance(10) ? "-" : section;
            lines.push_back(ScriptLine("pr " + sectionOrNone + " " + key + " 'def' " +
                                       std::to_string(draw.From(kSizes)) + " " + Quoted(file)));
        }
    }
    // The raw bytes also show spacing, line ends and order, which the answers of pr can hide.
    lines.push_back(ScriptLine("pd " + Quoted(file)));
    return lines;
}

}  // namespace

const char* KindName(SequenceKind kind) {
    switch (kind) {
    case SequenceKind::Registry: return "registry";
    case SequenceKind::FileSearch: return "file search";
    case SequenceKind::Profile: return "profile";
    }
    return "";
}

std::vector<std::string> MakeSequence(SequenceKind kind, uint32_t seed, int number) {
    // All three arguments enter the engine's seed, so neighbouring numbers start differently: seed
    // 1 with number 2 gives 217377 plus the value of the kind. Overflow simply wraps, as the
    // arithmetic is unsigned.
    Draw draw(seed * 7919u + static_cast<uint32_t>(number) * 104729u + static_cast<uint32_t>(kind));
    switch (kind) {
    case SequenceKind::Registry: return RegistrySequence(draw, number);
    case SequenceKind::FileSearch: return FileSearchSequence(draw, number);
    case SequenceKind::Profile: return ProfileSequence(draw, number);
    }
    return {};
}

std::vector<std::string> ScriptStart(SequenceKind kind) {
    // Registry sequences need no start because RegCreateKeyExA creates the missing keys along a
    // path, while CreateDirectoryA makes only the last directory.
    if (kind == SequenceKind::Registry) return {};
    return {"= start", ScriptLine("md 'C:\\quarncheck'")};
}

// Quoted text becomes hexadecimal, with %XX standing for one byte, and the rest is copied: "df
// 'a.b'" becomes "df 612e62".
std::string ScriptLine(const std::string& readable) {
    std::string line;
    size_t at = 0;
    while (at < readable.size()) {
        if (readable[at] != '\'') {
            line += readable[at++];
            continue;
        }
        const size_t end = readable.find('\'', at + 1);
        const std::string text = readable.substr(at + 1, end - at - 1);
        std::string bytes;
        for (size_t i = 0; i < text.size(); ++i) {
            // A "%" with fewer than two characters after it is kept as an ordinary character.
            if (text[i] == '%' && i + 2 < text.size()) {
                bytes += static_cast<char>(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
                i += 2;
            } else {
                bytes += text[i];
            }
        }
        line += Hex(bytes);
        at = end == std::string::npos ? readable.size() : end + 1;
    }
    return line;
}

}  // namespace wine_check
