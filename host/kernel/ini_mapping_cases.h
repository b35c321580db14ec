// Profile calls on sections that the registry maps, on an image with the
// hives of a fresh Wine 8.0 prefix: a script of steps run in order, each a
// call and what it gives back. The results are those of Wine 8.0's
// GetPrivateProfileStringA and WritePrivateProfileStringA on the same hives,
// with the differences marked where a step has them.
//
// The win.ini steps use the mapping the prefix comes with; the others give
// a profile of their own a mapping of its own, under names no prefix has
// (Software\Quarn), so that no step depends on another group's.
//
// Used by the test on the scratch image (ini_mapping_test.cpp) and by the
// run-time comparison with Wine (profile_wine_test.cpp); the steps run
// through ini_mapping_steps.h there, and through the probe under Wine.
#ifndef QUARN_HOST_KERNEL_INI_MAPPING_CASES_H
#define QUARN_HOST_KERNEL_INI_MAPPING_CASES_H

#include <string_view>

namespace ini_mapping_cases {

using namespace std::string_view_literals;

// What a step does; the fields a to d are its texts, null for NULL.
//   Put     a file (Windows path), b its exact bytes
//   Set     a key ("HKCU\..." or "HKLM\..."), b value name, c data, number
//           its type: REG_SZ and REG_EXPAND_SZ take c with a NUL, REG_DWORD
//           c as a decimal number
//   Read    GetPrivateProfileString(a, b, c default, buffer, number, d)
//   Write   WritePrivateProfileString(a, b, c, d)
//   Query   the value b of key a
//   Values  the names of the values of key a
//   Dump    the bytes of file a
enum class Op { Put, Set, Read, Write, Query, Values, Dump };

// What a step gives back, as ini_mapping_steps.h writes it:
//   Read    the result, a space, then the buffer's bytes up to the result
//           and one more (two more for a list), within the buffer; bytes not
//           written are 0xCC
//   Write   "1" or "0"
//   Query   the type, a space, the data as RegQueryValueExA returns it; "-"
//           when there is no such value
//   Values  each name in brackets; "-" when there is no such key
//   Dump    the bytes; "-" when there is no such file
//   Put and Set give nothing back unless they fail.
struct Step {
    Op op;
    const char* what;
    const char* a;
    const char* b;
    const char* c;
    const char* d;
    int number;
    std::string_view expected;
    bool wineAgrees;  // false: see what
};

inline constexpr int kSz = 1;
inline constexpr int kExpandSz = 2;
inline constexpr int kDword = 4;

constexpr Step Put(const char* file, const char* content) {
    return {Op::Put, "", file, content, nullptr, nullptr, 0, ""sv, true};
}
constexpr Step Set(const char* key, const char* name, const char* data, int type = kSz) {
    return {Op::Set, "", key, name, data, nullptr, type, ""sv, true};
}
constexpr Step Read(const char* what, const char* section, const char* key, const char* defaultValue, int size,
                    const char* file, std::string_view expected, bool wineAgrees = true) {
    return {Op::Read, what, section, key, defaultValue, file, size, expected, wineAgrees};
}
constexpr Step Write(const char* what, const char* section, const char* key, const char* value, const char* file,
                     std::string_view expected) {
    return {Op::Write, what, section, key, value, file, 0, expected, true};
}
constexpr Step Query(const char* key, const char* name, std::string_view expected) {
    return {Op::Query, "", key, name, nullptr, nullptr, 0, expected, true};
}
constexpr Step Values(const char* key, std::string_view expected) {
    return {Op::Values, "", key, nullptr, nullptr, nullptr, 0, expected, true};
}
constexpr Step Dump(const char* file, std::string_view expected) {
    return {Op::Dump, "", file, nullptr, nullptr, nullptr, 0, expected, true};
}

#define QUARN_MAPPING "HKLM\\Software\\Microsoft\\Windows NT\\CurrentVersion\\IniFileMapping\\"
#define QUARN_KEYS "HKCU\\Software\\Quarn\\"

inline constexpr Step kSteps[] = {
    // win.ini as the prefix maps it: [desktop] and the rest as a whole,
    // [windows] entry by entry.
    Put("C:\\WINDOWS\\WIN.INI",
        "[mail]\r\nmapi=1\r\n[Desktop]\r\nFromFile=ff\r\nWallpaper=file.bmp\r\n[Fonts]\r\nArial=arial.ttf\r\n"),
    Read("the wallpaper is the registry's, empty", "Desktop", "Wallpaper", "dflt", 64, "win.ini", "0 \0"sv),
    Read("names match without case", "DESKTOP", "menushowdelay", "dflt", 64, "WIN.INI", "3 400\0"sv),
    Read("a REG_DWORD is no entry", "Desktop", "CaretWidth", "dflt", 64, "win.ini", "4 dflt\0"sv),
    Read("nor is REG_BINARY", "Desktop", "UserPreferencesMask", "dflt", 64, "win.ini", "4 dflt\0"sv),
    Read("what only the file has is missing", "Desktop", "FromFile", "dflt", 64, "win.ini", "4 dflt\0"sv),
    Read("the mapping takes names untrimmed", " Desktop ", "FromFile", "dflt", 64, "win.ini", "2 ff\0"sv),
    Write("the wallpaper goes to the registry", "Desktop", "Wallpaper", "C:\\WINDOWS\\TILES.BMP", "WIN.INI", "1"sv),
    Query("HKCU\\Control Panel\\Desktop", "Wallpaper", "1 C:\\WINDOWS\\TILES.BMP\0"sv),
    Read("and is read back", "Desktop", "Wallpaper", "dflt", 64, "C:\\WINDOWS\\WIN.INI",
         "20 C:\\WINDOWS\\TILES.BMP\0"sv),
    Read("cut to the buffer", "Desktop", "Wallpaper", "dflt", 6, "win.ini", "5 C:\\WI\0"sv),
    Write("a REG_DWORD becomes a REG_SZ", "Desktop", "CaretWidth", "2", "win.ini", "1"sv),
    Query("HKCU\\Control Panel\\Desktop", "CaretWidth", "1 2\0"sv),
    Write("[windows] CursorBlinkRate has a key of its own", "windows", "CursorBlinkRate", "530", "win.ini", "1"sv),
    Query("HKCU\\Control Panel\\Desktop", "CursorBlinkRate", "1 530\0"sv),
    Write("the other [windows] entries share one", "windows", "Beep", "yes", "win.ini", "1"sv),
    Query("HKCU\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows", "Beep", "1 yes\0"sv),
    Read("[windows] lists both", "windows", nullptr, "d", 64, "win.ini", "21 Beep\0CursorBlinkRate\0\0\xcc"sv),
    Write("a section not mapped stays in the file", "Fonts", "New", "new.ttf", "win.ini", "1"sv),
    Read("and is read there", "Fonts", "Arial", "dflt", 64, "win.ini", "9 arial.ttf\0"sv),
    Write("a value is kept as it stands", "Desktop", "Raw", "  \"q\" ", "win.ini", "1"sv),
    Query("HKCU\\Control Panel\\Desktop", "Raw", "1   \"q\" \0"sv),
    Read("and read as it stands", "Desktop", "Raw", "dflt", 64, "win.ini", "6   \"q\" \0"sv),
    Read("so is the default", "Desktop", "Missing", "\"q\"  ", 64, "win.ini", "3 \"q\"\0"sv),
    Write("and an entry's name", "Desktop", " Pad ", "v", "win.ini", "1"sv),
    Query("HKCU\\Control Panel\\Desktop", " Pad ", "1 v\0"sv),
    Query("HKCU\\Control Panel\\Desktop", "Pad", "-"sv),
    Dump("C:\\WINDOWS\\WIN.INI",
         "[mail]\r\nmapi=1\r\n[Desktop]\r\nFromFile=ff\r\nWallpaper=file.bmp\r\n[Fonts]\r\nArial=arial.ttf\r\n"
         "New=new.ttf\r\n"sv),
    Read("sections: the mapped, then the file's", nullptr, nullptr, "d", 128, "win.ini",
         "71 desktop\0devices\0extensions\0intl\0printerports\0sounds\0mail\0Desktop\0Fonts\0\0\xcc"sv),
    Write("a mapped entry is deleted", "Desktop", "Raw", nullptr, "win.ini", "1"sv),
    Query("HKCU\\Control Panel\\Desktop", "Raw", "-"sv),
    Write("deleting it again fails", "Desktop", "Raw", nullptr, "win.ini", "0"sv),
    Read("no file is WIN.INI, mapped as on Windows NT; Wine does not map it", "Desktop", "MenuShowDelay", "dflt",
         64, nullptr, "3 400\0"sv, false),

    // The marks, the prefixes, and the names of the file.
    Set(QUARN_MAPPING "m.ini", "bang", "!USR:Software\\Quarn\\Bang"),
    Set(QUARN_MAPPING "m.ini", "hash", "#USR:Software\\Quarn\\Hash"),
    Set(QUARN_MAPPING "m.ini", "at", "@USR:Software\\Quarn\\At"),
    Set(QUARN_MAPPING "m.ini", "marks", "@#!!USR:Software\\Quarn\\Marks"),
    Set(QUARN_MAPPING "m.ini", "sys", "SYS:Quarn\\Sys"),
    Set(QUARN_MAPPING "m.ini", "lower", "usr:Software\\Quarn\\Lower"),
    Set(QUARN_MAPPING "m.ini", "spaced", " USR:Software\\Quarn\\Spaced"),
    Set(QUARN_MAPPING "m.ini", "rooted", "USR:\\Software\\Quarn\\Rooted"),
    Set(QUARN_MAPPING "m.ini", "sysrooted", "SYS:\\Quarn\\SysRooted"),
    Set(QUARN_MAPPING "m.ini", "number", "1", kDword),
    Set(QUARN_MAPPING "m.ini", "expand", "USR:Software\\Quarn\\Expand", kExpandSz),
    Put("C:\\WINDOWS\\M.INI",
        "[bang]\r\nk=file\r\n[at]\r\nk=file\r\n[lower]\r\nk=file\r\n[number]\r\nk=file\r\n[expand]\r\nk=file\r\n"
        "[plain]\r\nk=file\r\n"),
    Read("a missing entry is missing, '!' or not", "bang", "k", "dflt", 64, "m.ini", "4 dflt\0"sv),
    Read("'@' or not", "at", "k", "dflt", 64, "m.ini", "4 dflt\0"sv),
    Read("a text without USR: or SYS: maps to nothing", "lower", "k", "dflt", 64, "m.ini", "4 dflt\0"sv),
    Read("a REG_DWORD maps nothing", "number", "k", "dflt", 64, "m.ini", "4 file\0"sv),
    Read("nor does a REG_EXPAND_SZ", "expand", "k", "dflt", 64, "m.ini", "4 file\0"sv),
    Read("a section not named stays in the file", "plain", "k", "dflt", 64, "m.ini", "4 file\0"sv),
    Write("'!' writes the registry alone", "bang", "k", "v1", "m.ini", "1"sv),
    Query(QUARN_KEYS "Bang", "k", "1 v1\0"sv),
    Write("'#' is taken off", "hash", "k", "v2", "m.ini", "1"sv),
    Query(QUARN_KEYS "Hash", "k", "1 v2\0"sv),
    Write("'@' is taken off", "at", "k", "v3", "m.ini", "1"sv),
    Query(QUARN_KEYS "At", "k", "1 v3\0"sv),
    Write("so are several", "marks", "k", "v4", "m.ini", "1"sv),
    Query(QUARN_KEYS "Marks", "k", "1 v4\0"sv),
    Write("SYS: is HKEY_LOCAL_MACHINE\\Software", "sys", "k", "v5", "m.ini", "1"sv),
    Query("HKLM\\Software\\Quarn\\Sys", "k", "1 v5\0"sv),
    Write("usr: is no prefix", "lower", "k", "v", "m.ini", "0"sv),
    Write("nor is one after a space", "spaced", "k", "v", "m.ini", "0"sv),
    Write("a path may not start with a backslash", "rooted", "k", "v", "m.ini", "0"sv),
    Write("but may after SYS:", "sysrooted", "k", "v", "m.ini", "1"sv),
    Query("HKLM\\Software\\Quarn\\SysRooted", "k", "1 v\0"sv),
    Write("the file takes the unmapped", "number", "k", "v", "m.ini", "1"sv),
    Write("and REG_EXPAND_SZ's", "expand", "k", "v", "m.ini", "1"sv),
    Dump("C:\\WINDOWS\\M.INI",
         "[bang]\r\nk=file\r\n[at]\r\nk=file\r\n[lower]\r\nk=file\r\n[number]\r\nk=v\r\n[expand]\r\nk=v\r\n"
         "[plain]\r\nk=file\r\n"sv),
    Read("the file's name alone counts", "bang", "k", "dflt", 64, "C:\\NOWHERE\\M.INI", "2 v1\0"sv),
    Read("with / for \\", "bang", "k", "dflt", 64, "C:/NOWHERE/m.ini", "2 v1\0"sv),
    Read("after a drive", "bang", "k", "dflt", 64, "C:m.ini", "2 v1\0"sv),
    Read("with a backslash after it", "bang", "k", "dflt", 64, "C:\\WINDOWS\\M.INI\\", "2 v1\0"sv),
    Read("without its extension it is another file", "bang", "k", "dflt", 64, "M", "4 dflt\0"sv),
    Write("a mapped entry needs no directory", "bang", "k2", "v", "C:\\NOWHERE\\M.INI", "1"sv),
    Query(QUARN_KEYS "Bang", "k2", "1 v\0"sv),
    Dump("C:\\NOWHERE\\M.INI", "-"sv),
    Write("deleting the section there empties its key, then fails in the file", "bang", nullptr, nullptr,
          "C:\\NOWHERE\\M.INI", "0"sv),
    Values(QUARN_KEYS "Bang", ""sv),

    // Sections mapped entry by entry.
    Set(QUARN_MAPPING "s.ini\\sub", "", "USR:Software\\Quarn\\SubOthers"),
    Set(QUARN_MAPPING "s.ini\\sub", "named", "USR:Software\\Quarn\\SubNamed"),
    Set(QUARN_MAPPING "s.ini\\sub", "zed", "USR:Software\\Quarn\\SubNamed"),
    Set(QUARN_MAPPING "s.ini\\sub", "broken", "usr:Software\\Quarn\\Broken"),
    Set(QUARN_MAPPING "s.ini\\nodefault", "named", "USR:Software\\Quarn\\NoDefault"),
    Set(QUARN_MAPPING "s.ini\\numdefault", "", "1", kDword),
    Set(QUARN_MAPPING "s.ini\\both", "", "USR:Software\\Quarn\\BothSubkey"),
    Set(QUARN_MAPPING "s.ini", "both", "USR:Software\\Quarn\\BothValue"),
    Put("C:\\WINDOWS\\S.INI",
        "[sub]\r\nfk=1\r\n[nodefault]\r\nfk=1\r\n;c=1\r\n[numdefault]\r\nk=file\r\n[both]\r\nk=file\r\n"),
    Read("without the others' key the file's keys are listed", "sub", nullptr, "d", 64, "s.ini", "3 fk\0\0\xcc"sv),
    Read("but not read", "sub", "fk", "dflt", 64, "s.ini", "4 dflt\0"sv),
    Write("a named entry goes to its key", "sub", "named", "n", "s.ini", "1"sv),
    Query(QUARN_KEYS "SubNamed", "named", "1 n\0"sv),
    Write("the others to the unnamed value's", "sub", "other", "o", "s.ini", "1"sv),
    Query(QUARN_KEYS "SubOthers", "other", "1 o\0"sv),
    Write("another named entry", "sub", "zed", "z", "s.ini", "1"sv),
    Write("a broken one fails", "sub", "broken", "v", "s.ini", "0"sv),
    Read("the others' key, then the named entries", "sub", nullptr, "d", 64, "s.ini",
         "16 other\0named\0zed\0\0\xcc"sv),
    Write("without an unnamed value", "nodefault", "named", "x", "s.ini", "1"sv),
    Query(QUARN_KEYS "NoDefault", "named", "1 x\0"sv),
    Write("the other entries stay in the file", "nodefault", "other", "y", "s.ini", "1"sv),
    Read("and are read there", "nodefault", "other", "dflt", 64, "s.ini", "1 y\0"sv),
    Read("the named entries, then the file's", "nodefault", nullptr, "d", 64, "s.ini",
         "15 named\0fk\0other\0\0\xcc"sv),
    Read("a REG_DWORD as the unnamed value maps nothing", "numdefault", "k", "dflt", 64, "s.ini", "4 file\0"sv),
    Write("a subkey comes before a value", "both", "k", "v", "s.ini", "1"sv),
    Query(QUARN_KEYS "BothSubkey", "k", "1 v\0"sv),
    Values(QUARN_KEYS "BothValue", "-"sv),
    Set(QUARN_KEYS "SubNamed", "unmapped", "u"),
    Write("deleting the section", "sub", nullptr, nullptr, "s.ini", "1"sv),
    Values(QUARN_KEYS "SubOthers", ""sv),
    Values(QUARN_KEYS "SubNamed", "[unmapped]"sv),
    Dump("C:\\WINDOWS\\S.INI",
         "[nodefault]\r\nfk=1\r\n;c=1\r\nother=y\r\n[numdefault]\r\nk=file\r\n[both]\r\nk=file\r\n"sv),

    // Sections mapped as a whole: lists and deletions.
    Set(QUARN_MAPPING "l.ini", "plain", "USR:Software\\Quarn\\Plain"),
    Set(QUARN_MAPPING "l.ini", "gone", "USR:Software\\Quarn\\Gone"),
    Set(QUARN_MAPPING "l.ini", "broken", "usr:x"),
    Put("C:\\WINDOWS\\L.INI", "[plain]\r\nk=file\r\n[gone]\r\nk=file\r\n[broken]\r\nk=file\r\n[other]\r\nk=1\r\n"),
    Read("a missing key lists nothing, not the default", "plain", nullptr, "d", 64, "l.ini",
         "0 \0\xcc"sv),
    Read("nor does a broken one", "broken", nullptr, "d", 64, "l.ini", "0 \0\xcc"sv),
    Set(QUARN_KEYS "Plain", "alpha", "1"),
    Set(QUARN_KEYS "Plain", "beta", "2", kDword),
    Read("every value is listed", "plain", nullptr, "d", 64, "l.ini", "11 alpha\0beta\0\0\xcc"sv),
    Read("no room: the default", "plain", nullptr, "d", 2, "l.ini", "1 d\0"sv),
    Read("a cut list; Wine counts one more", "plain", nullptr, "d", 9, "l.ini", "7 alpha\0b\0\0"sv, false),
    Set(QUARN_KEYS "Plain", "", "top"),
    Read("the unnamed value first: the default", "plain", nullptr, "d", 64, "l.ini", "1 d\0\xcc"sv),
    Read("the entry without a name is the unnamed value", "plain", "", "d", 64, "l.ini", "3 top\0"sv),
    Write("deleting a missing entry fails", "plain", "missing", nullptr, "l.ini", "0"sv),
    Write("deleting one", "plain", "alpha", nullptr, "l.ini", "1"sv),
    Values(QUARN_KEYS "Plain", "[][beta]"sv),
    Write("deleting in a missing key", "gone", "k", nullptr, "l.ini", "0"sv),
    Values(QUARN_KEYS "Gone", ""sv),
    Write("deleting the section empties its key", "plain", nullptr, nullptr, "l.ini", "1"sv),
    Values(QUARN_KEYS "Plain", ""sv),
    Write("a broken one's too", "broken", nullptr, nullptr, "l.ini", "1"sv),
    Dump("C:\\WINDOWS\\L.INI", "[gone]\r\nk=file\r\n[other]\r\nk=1\r\n"sv),
    Read("every value of the file's key is a section", nullptr, nullptr, "d", 64, "l.ini",
         "29 broken\0gone\0plain\0gone\0other\0\0\xcc"sv),

    // The unnamed value of the file's key.
    Set(QUARN_MAPPING "d.ini", "", "USR:Software\\Quarn\\Default"),
    Set(QUARN_MAPPING "d.ini", "named", "USR:Software\\Quarn\\DNamed"),
    Set(QUARN_MAPPING "d.ini", "number", "1", kDword),
    Put("C:\\WINDOWS\\D.INI", "[other]\r\nk=file\r\n[number]\r\nk=file\r\n"),
    Read("maps every other section", "other", "k", "dflt", 64, "d.ini", "4 dflt\0"sv),
    Write("to a key of its name", "other", "k", "v", "d.ini", "1"sv),
    Query(QUARN_KEYS "Default\\other", "k", "1 v\0"sv),
    Write("a named one to its own", "named", "k", "v", "d.ini", "1"sv),
    Query(QUARN_KEYS "DNamed", "k", "1 v\0"sv),
    Write("the empty section to the key itself", "", "k", "top", "d.ini", "1"sv),
    Query(QUARN_KEYS "Default", "k", "1 top\0"sv),
    Read("a REG_DWORD leaves its section to the unnamed value", "number", "k", "dflt", 64, "d.ini",
         "4 dflt\0"sv),
    Write("and writes it there", "number", "k", "v", "d.ini", "1"sv),
    Query(QUARN_KEYS "Default\\number", "k", "1 v\0"sv),
    Read("the unnamed value is a section without a name", nullptr, nullptr, "d", 64, "d.ini",
         "27 \0named\0number\0other\0number\0\0\xcc"sv),
    Dump("C:\\WINDOWS\\D.INI", "[other]\r\nk=file\r\n[number]\r\nk=file\r\n"sv),
};

#undef QUARN_KEYS
#undef QUARN_MAPPING

}  // namespace ini_mapping_cases

#endif
