// The profile calls that pin down how GetPrivateProfileString and
// WritePrivateProfileString behave: each row a file, a call and what comes
// back. The results are those of Wine 8.0's GetPrivateProfileStringA and
// WritePrivateProfileStringA, with the differences marked where a row has
// them:
//  - Wine writes the whole file anew from what it parsed (blank lines gone,
//    "key = value" squeezed, every line end CR LF); these functions change
//    only the lines an edit concerns, as the host does. Such rows expect the
//    same sections, keys and values as Wine, not the same bytes.
//  - Wine ends a cut-off list with one NUL where the host ends it with two.
//  - Wine folds only ASCII letters when it matches names; these functions
//    fold the letters of code page 1252, as the host's lstrcmpi does.
//
// Used by the tests on a scratch image, where every row's file is
// C:\TEST\P.INI, and by the run-time comparison with Wine, where each row
// has a file of its own.
#ifndef QUARN_HOST_KERNEL_PROFILE_CASES_H
#define QUARN_HOST_KERNEL_PROFILE_CASES_H

#include <string_view>

namespace profile_cases {

using namespace std::string_view_literals;

struct ReadCase {
    const char* what;
    const char* content;  // the file's bytes; null: there is no file
    const char* section;  // null passes NULL
    const char* key;
    const char* defaultValue;
    int size;
    int result;
    // The buffer's bytes up to the last one written; the rest stays as it was.
    std::string_view buffer;
    bool wineAgrees = true;  // false: Wine folds only ASCII letters
};

// A file with the usual shapes of line; the results are Wine's.
inline constexpr const char kMixed[] =
    "; comment\r\n[Sect]\r\nKey=Value\r\n  Spaced  =   padded value   \r\nTab\t=\tt1\t\r\n"
    "Q1=\"quoted\"\r\nQ2='single'\r\nQ3=\"half\r\nQ4=\"mix'\r\nQ5=\" inner \"\r\nQ6=\"\"\r\n"
    "Q7=\"\r\nNoEquals\r\nEmpty=\r\nEq=a=b\r\n=emptykey\r\n[sect]\r\nKey=Second\r\nOther=1\r\n"
    "[Two]\r\nA=1\r\nA=2\r\n";

inline constexpr ReadCase kReads[] = {
    // Values: trimmed, quotes taken off in pairs, names matched without case.
    {"plain value", kMixed, "Sect", "Key", "dflt", 64, 5, "Value\0"sv},
    {"names without case", kMixed, "SECT", "key", "d", 64, 5, "Value\0"sv},
    {"names trimmed", kMixed, " Two ", "\tA ", "d", 64, 1, "1\0"sv},
    {"spaces around", kMixed, "Sect", "Spaced", "dflt", 64, 12, "padded value\0"sv},
    {"tabs around", kMixed, "Sect", "Tab", "dflt", 64, 2, "t1\0"sv},
    {"double quotes", kMixed, "Sect", "Q1", "dflt", 64, 6, "quoted\0"sv},
    {"single quotes", kMixed, "Sect", "Q2", "dflt", 64, 6, "single\0"sv},
    {"one quote", kMixed, "Sect", "Q3", "dflt", 64, 5, "\"half\0"sv},
    {"unlike quotes", kMixed, "Sect", "Q4", "dflt", 64, 5, "\"mix'\0"sv},
    {"spaces inside quotes", kMixed, "Sect", "Q5", "dflt", 64, 7, " inner \0"sv},
    {"empty quotes", kMixed, "Sect", "Q6", "dflt", 64, 0, "\0"sv},
    {"a lone quote", kMixed, "Sect", "Q7", "dflt", 64, 1, "\"\0"sv},
    {"line without =", kMixed, "Sect", "NoEquals", "dflt", 64, 4, "dflt\0"sv},
    {"empty value", kMixed, "Sect", "Empty", "dflt", 64, 0, "\0"sv},
    {"= in the value", kMixed, "Sect", "Eq", "dflt", 64, 3, "a=b\0"sv},
    {"empty key name", kMixed, "Sect", "", "dflt", 64, 8, "emptykey\0"sv},
    {"second of two sections", kMixed, "Sect", "Other", "dflt", 64, 4, "dflt\0"sv},
    {"first of two keys", kMixed, "Two", "A", "d", 64, 1, "1\0"sv},
    {"no such section", kMixed, "Missing", "A", "d", 64, 1, "d\0"sv},
    {"empty section name", kMixed, "", "A", "d", 64, 1, "d\0"sv},
    {"comment line by name", "[S]\r\n;c=1\r\n", "S", ";c", "d", 64, 1, "1\0"sv},
    {"comment inside a value", "[S]\r\na=1 ; comment\r\n", "S", "a", "d", 64, 11, "1 ; comment\0"sv},
    {"first key line has no =", "[S]\r\nk\r\nk=1\r\n", "S", "k", "dv", 64, 2, "dv\0"sv},

    // Defaults: trailing spaces go (but the first character stays), quotes too.
    {"NULL default", kMixed, "Missing", "A", nullptr, 64, 0, "\0"sv},
    {"default's spaces", kMixed, "Missing", "A", "x  ", 64, 1, "x\0"sv},
    {"default's leading spaces", kMixed, "Missing", "A", "  x", 64, 3, "  x\0"sv},
    {"default of spaces", kMixed, "Missing", "A", "  ", 64, 1, " \0"sv},
    {"default's tab", kMixed, "Missing", "A", "x\t", 64, 2, "x\t\0"sv},
    {"default's quotes", kMixed, "Missing", "A", "\"q\"", 64, 1, "q\0"sv},
    {"default quoted after spaces", kMixed, "Missing", "A", "\"q\" ", 64, 1, "q\0"sv},

    // Cut to the buffer: size - 1 characters; a quoted value that would fill
    // the buffer exactly loses one more.
    {"size 0", kMixed, "Sect", "Key", "d", 0, 0, ""sv},
    {"size 1", kMixed, "Sect", "Key", "d", 1, 0, "\0"sv},
    {"cut value", kMixed, "Sect", "Key", "d", 3, 2, "Va\0"sv},
    {"value that just fits", kMixed, "Sect", "Key", "d", 6, 5, "Value\0"sv},
    {"cut quoted value", "[S]\r\na=\"hello\"\r\n", "S", "a", "d", 5, 4, "hell\0"sv},
    {"quoted value filling it", "[S]\r\na=\"hello\"\r\n", "S", "a", "d", 6, 4, "hell\0"sv},
    {"quoted value fitting", "[S]\r\na=\"hello\"\r\n", "S", "a", "d", 7, 5, "hello\0"sv},
    {"cut default", kMixed, "Missing", "x", "default", 4, 3, "def\0"sv},
    {"quoted default filling it", kMixed, "Missing", "x", "\"hello\"", 6, 4, "hell\0"sv},

    // NULL section: the names of all sections.
    {"section names", kMixed, nullptr, nullptr, "d", 64, 14, "Sect\0sect\0Two\0\0"sv},
    {"section names, key ignored", kMixed, nullptr, "A", "d", 64, 14, "Sect\0sect\0Two\0\0"sv},
    {"no sections", "a=1\r\n; c\r\n", nullptr, nullptr, "d", 64, 0, "\0"sv},
    {"section names size 1", "[S]\r\n[TT]\r\n", nullptr, nullptr, "d", 1, 0, "\0"sv},
    {"section names size 2", "[S]\r\n[TT]\r\n", nullptr, nullptr, "d", 2, 0, "\0\0"sv},
    {"section names size 3", "[S]\r\n[TT]\r\n", nullptr, nullptr, "d", 3, 1, "S\0\0"sv},
    {"section names size 5", "[S]\r\n[TT]\r\n", nullptr, nullptr, "d", 5, 3, "S\0T\0\0"sv},
    {"section names size 6", "[S]\r\n[TT]\r\n", nullptr, nullptr, "d", 6, 4, "S\0TT\0\0"sv},
    {"section names fitting", "[S]\r\n[TT]\r\n", nullptr, nullptr, "d", 7, 5, "S\0TT\0\0"sv},

    // NULL key: the names of the keys that have a value, ';' lines left out.
    // A list that comes out empty or starts with an empty name gives way to
    // the default, taken as it is.
    {"key names", kMixed, "Sect", nullptr, "d", 200, 46,
     "Key\0Spaced\0Tab\0Q1\0Q2\0Q3\0Q4\0Q5\0Q6\0Q7\0Empty\0Eq\0\0\0"sv},
    {"repeated key names", kMixed, "Two", nullptr, "d", 64, 4, "A\0A\0\0"sv},
    {"key names filtered", "[S]\r\nb=1\r\nNoEq\r\n;c=1\r\n ; e = 3\r\n#e=1\r\n a b = c\r\n\"q\"=2\r\n",
     "S", nullptr, "d", 64, 13, "b\0#e\0a b\0\"q\"\0\0"sv},
    {"empty key name last", "[S]\r\nb=1\r\n=x\r\n", "S", nullptr, "dv", 64, 3, "b\0\0\0"sv},
    {"empty key name first", "[S]\r\n=x\r\nb=1\r\n", "S", nullptr, "dv", 64, 2, "dv\0"sv},
    {"no such section's keys", kMixed, "Missing", nullptr, "x  ", 64, 3, "x  \0"sv},
    {"empty section's keys", "[S]\r\n[T]\r\nx=1\r\n", "S", nullptr, "\"q\"", 64, 1, "q\0"sv},
    {"keys before any section", "pre=1\r\n[S]\r\n", "", nullptr, "dv", 64, 4, "pre\0\0"sv},
    {"key names size 1", "[S]\r\nA=1\r\nBB=2\r\n", "S", nullptr, "dv", 1, 0, "\0"sv},
    {"key names size 2", "[S]\r\nA=1\r\nBB=2\r\n", "S", nullptr, "dv", 2, 1, "d\0"sv},
    {"key names size 3", "[S]\r\nA=1\r\nBB=2\r\n", "S", nullptr, "dv", 3, 1, "A\0\0"sv},
    {"key names size 4", "[S]\r\nA=1\r\nBB=2\r\n", "S", nullptr, "dv", 4, 2, "A\0\0\0"sv},
    {"key names size 6", "[S]\r\nA=1\r\nBB=2\r\n", "S", nullptr, "dv", 6, 4, "A\0BB\0\0"sv},
    {"key names fitting", "[S]\r\nA=1\r\nBB=2\r\n", "S", nullptr, "dv", 7, 5, "A\0BB\0\0"sv},

    // No file.
    {"no file, value", nullptr, "a", "b", "def  ", 64, 3, "def\0"sv},
    {"no file, sections", nullptr, nullptr, nullptr, "def", 64, 0, "\0"sv},
    {"no file, keys", nullptr, "a", nullptr, "def  ", 64, 5, "def  \0"sv},

    // Lines and their ends.
    {"LF line ends", "[S]\na=1\nb=2\n[T]\nc=3", "T", "c", "dv", 64, 1, "3\0"sv},
    {"CR line ends", "[S]\ra=1\rb=2\r", "S", "b", "dv", 64, 1, "2\0"sv},
    {"CR CR LF", "[S]\r\na=1\r\r\nb=2\n\r", "S", "b", "dv", 64, 1, "2\0"sv},
    {"header spaces", "[ Sp ]\r\nk=1\r\n", "Sp", "k", "dv", 64, 1, "1\0"sv},
    {"text after a header", "[Br] junk\r\nk=2\r\n", "Br", "k", "dv", 64, 1, "2\0"sv},
    {"indented header", "x=0\r\n  [Ind]\r\nk=4\r\n", "Ind", "k", "dv", 64, 1, "4\0"sv},
    {"header up to the last ]", "[a]b]\r\nk=6\r\n", "a]b", "k", "dv", 64, 1, "6\0"sv},
    {"[ without ] is a key", "[S]\r\n[Open\r\nw=1\r\n", "S", "w", "dv", 64, 1, "1\0"sv},
    {"headers listed", "pre=1\r\n[ Sp ]\r\n[Br] junk\r\n[Open\r\n  [Ind]\r\n[]\r\n[a]b]\r\n[T\tab]\r\n",
     nullptr, nullptr, "dv", 200, 19, "Sp\0Br\0Ind\0a]b\0T\tab\0\0"sv},
    {"[] is not the top section", "u=0\r\n[]\r\nu=1\r\n", "", "u", "dv", 64, 1, "0\0"sv},
    {"[] alone", "[]\r\nu=1\r\n", "", "u", "dv", 64, 2, "dv\0"sv},
    {"form feeds are blank", "[S]\r\n\fk\f=\fv\f\r\n", "S", "k", "dv", 64, 1, "v\0"sv},
    {"vertical tabs are blank", "[S]\r\n\vk\v=\vv\v\r\n", "S", "k", "dv", 64, 1, "v\0"sv},
    {"^Z is blank", "[S]\r\n\x1ak\x1a=\x1av\x1a\r\n", "S", "k", "dv", 64, 1, "v\0"sv},
    {"0xA0 is not blank", "[S]\r\n\xa0k\xa0=\xa0v\xa0\r\n", "S", "\xa0k\xa0", "dv", 64, 3, "\xa0v\xa0\0"sv},
    {"^Z at the end", "[S]\r\nk=1\r\n\x1a", "S", nullptr, "dv", 64, 2, "k\0\0"sv},

    // Bytes of code page 1252.
    {"bytes as they are", "[\xc4" "bc]\r\n\xe9t\xe9=caf\xe9\r\n", "\xc4" "BC", "\xe9T\xe9", "dv", 64, 4,
     "caf\xe9\0"sv},
    {"accented capitals", "[\xc4" "bc]\r\n\xe9t\xe9=caf\xe9\r\n", "\xe4" "bc", "\xc9t\xc9", "dv", 64, 4,
     "caf\xe9\0"sv, false},
};

struct WriteCase {
    const char* what;
    const char* content;  // null: there is no file
    const char* section;  // null passes NULL
    const char* key;
    const char* value;
    bool result;
    const char* expected;  // the file afterwards; null: there is none
};

inline constexpr const char kLaidOut[] =
    "; top\r\n\r\n[One]\r\nA = old  \r\n; mid\r\nB=2\r\n\r\n[Two]\r\nC=3\r\n";

inline constexpr WriteCase kWrites[] = {
    // A key's line becomes key=value, the key spelt as before.
    {"new value", kLaidOut, "One", "A", "new", true,
     "; top\r\n\r\n[One]\r\nA=new\r\n; mid\r\nB=2\r\n\r\n[Two]\r\nC=3\r\n"},
    {"names without case", kLaidOut, " one ", " a ", "new", true,
     "; top\r\n\r\n[One]\r\nA=new\r\n; mid\r\nB=2\r\n\r\n[Two]\r\nC=3\r\n"},
    {"same value", kLaidOut, "One", "A", "old", true, kLaidOut},
    {"same value after spaces", kLaidOut, "One", "B", "  2", true, kLaidOut},
    {"same value in other case", kLaidOut, "One", "A", "OLD", true,
     "; top\r\n\r\n[One]\r\nA=OLD\r\n; mid\r\nB=2\r\n\r\n[Two]\r\nC=3\r\n"},
    {"value's leading spaces go", kLaidOut, "One", "B", " \t spaced  ", true,
     "; top\r\n\r\n[One]\r\nA = old  \r\n; mid\r\nB=spaced  \r\n\r\n[Two]\r\nC=3\r\n"},
    {"quotes kept", kLaidOut, "One", "B", "\"q\"", true,
     "; top\r\n\r\n[One]\r\nA = old  \r\n; mid\r\nB=\"q\"\r\n\r\n[Two]\r\nC=3\r\n"},
    {"quoted value unchanged", "[One]\r\nB = \"2\"  \r\n", "One", "B", "\"2\"", true,
     "[One]\r\nB = \"2\"  \r\n"},
    {"empty value", kLaidOut, "One", "B", "", true,
     "; top\r\n\r\n[One]\r\nA = old  \r\n; mid\r\nB=\r\n\r\n[Two]\r\nC=3\r\n"},
    {"first of two keys", "[One]\r\nA=1\r\nA=2\r\n", "One", "A", "x", true, "[One]\r\nA=x\r\nA=2\r\n"},
    {"line without =", "[One]\r\nNoEq\r\nC=1\r\n", "One", "NoEq", "v", true, "[One]\r\nNoEq=v\r\nC=1\r\n"},
    {"line without = to empty", "[One]\r\nB\r\n", "One", "B", "", true, "[One]\r\nB=\r\n"},
    {"line end kept", "[One]\nA=1\nB=2\n", "One", "A", "x", true, "[One]\nA=x\nB=2\n"},

    // A new key follows the section's last line that is not blank.
    {"new key", kLaidOut, "One", "New", "v", true,
     "; top\r\n\r\n[One]\r\nA = old  \r\n; mid\r\nB=2\r\nNew=v\r\n\r\n[Two]\r\nC=3\r\n"},
    {"new key in the last section", kLaidOut, "Two", "New", "v", true,
     "; top\r\n\r\n[One]\r\nA = old  \r\n; mid\r\nB=2\r\n\r\n[Two]\r\nC=3\r\nNew=v\r\n"},
    {"new key after a comment", "[One]\r\nA=1\r\n\r\n\r\n; c\r\n\r\n[Two]\r\n", "One", "New", "v", true,
     "[One]\r\nA=1\r\n\r\n\r\n; c\r\nNew=v\r\n\r\n[Two]\r\n"},
    {"new key after the header", "[One]\r\n\r\n[Two]\r\n", "One", "New", "v", true,
     "[One]\r\nNew=v\r\n\r\n[Two]\r\n"},
    {"new key, no final line end", "[One]\r\nA=1", "One", "New", "v", true, "[One]\r\nA=1\r\nNew=v\r\n"},
    {"new key, header only", "[One]", "One", "New", "v", true, "[One]\r\nNew=v\r\n"},
    {"new key in an LF file", "[One]\nA=1\nB=2\n", "One", "C", "x", true, "[One]\nA=1\nB=2\nC=x\r\n"},
    {"new key before ^Z", "[S]\r\nk=1\r\n\x1a", "S", "n", "2", true, "[S]\r\nk=1\r\nn=2\r\n\x1a"},
    {"new empty key name", kLaidOut, "One", "", "v", true,
     "; top\r\n\r\n[One]\r\nA = old  \r\n; mid\r\nB=2\r\n=v\r\n\r\n[Two]\r\nC=3\r\n"},
    {"new key's leading blanks go", "[One]\r\nA=1\r\n", "One", " NEW ", "  v  ", true,
     "[One]\r\nA=1\r\nNEW =v  \r\n"},
    {"new key into the first of two sections", "[One]\r\nA=1\r\n[Two]\r\n[one]\r\nB=3\r\n", "One", "B", "x",
     true, "[One]\r\nA=1\r\nB=x\r\n[Two]\r\n[one]\r\nB=3\r\n"},

    // A new section goes at the end.
    {"new section", kLaidOut, "Three", "K", "v", true,
     "; top\r\n\r\n[One]\r\nA = old  \r\n; mid\r\nB=2\r\n\r\n[Two]\r\nC=3\r\n[Three]\r\nK=v\r\n"},
    {"new section, no final line end", "[One]\r\nA=1", "Three", "K", "v", true,
     "[One]\r\nA=1\r\n[Three]\r\nK=v\r\n"},
    {"new section after a blank line", "[One]\r\nA=1\r\n\r\n", "Three", "K", "v", true,
     "[One]\r\nA=1\r\n\r\n[Three]\r\nK=v\r\n"},
    {"new section's leading blanks go", "[One]\r\nA=1\r\n", " New Sect ", "k", "v", true,
     "[One]\r\nA=1\r\n[New Sect ]\r\nk=v\r\n"},
    {"empty file", "", "Three", "K", "v", true, "[Three]\r\nK=v\r\n"},
    {"no file", nullptr, "Three", "K", "v", true, "[Three]\r\nK=v\r\n"},
    {"top section, no file", nullptr, "", "K", "v", true, "K=v\r\n"},
    {"top section", kLaidOut, "", "K", "v", true,
     "; top\r\nK=v\r\n\r\n[One]\r\nA = old  \r\n; mid\r\nB=2\r\n\r\n[Two]\r\nC=3\r\n"},
    {"top section, empty", "[One]\r\nA=1\r\n", "", "K", "v", true, "K=v\r\n[One]\r\nA=1\r\n"},

    // NULL value deletes the key, NULL key the section.
    {"delete key", kLaidOut, "One", "A", nullptr, true,
     "; top\r\n\r\n[One]\r\n; mid\r\nB=2\r\n\r\n[Two]\r\nC=3\r\n"},
    {"delete the first of two keys", "[One]\r\nA=1\r\nA=2\r\n", "One", "A", nullptr, true, "[One]\r\nA=2\r\n"},
    {"delete a line without =", "[One]\r\nNoEq\r\nC=1\r\n", "One", "NoEq", nullptr, true, "[One]\r\nC=1\r\n"},
    {"delete a comment by name", "[One]\r\n;c=1\r\nC=1\r\n", "One", ";c", nullptr, true, "[One]\r\nC=1\r\n"},
    {"delete the last line", "[One]\r\nA=1\r\nB=2", "One", "B", nullptr, true, "[One]\r\nA=1\r\n"},
    {"delete a missing key", kLaidOut, "One", "Missing", nullptr, true, kLaidOut},
    {"delete in a missing section", kLaidOut, "Missing", "A", nullptr, true, kLaidOut},
    {"delete key, no file", nullptr, "One", "A", nullptr, true, nullptr},
    {"delete section", kLaidOut, "One", nullptr, nullptr, true, "; top\r\n\r\n[Two]\r\nC=3\r\n"},
    {"delete the last section", kLaidOut, "two", nullptr, nullptr, true,
     "; top\r\n\r\n[One]\r\nA = old  \r\n; mid\r\nB=2\r\n\r\n"},
    {"delete section, value ignored", kLaidOut, "One", nullptr, "x", true, "; top\r\n\r\n[Two]\r\nC=3\r\n"},
    {"delete the first of two sections", "[One]\r\nA=1\r\n[Two]\r\nB=2\r\n[one]\r\nC=3\r\n", "One", nullptr,
     nullptr, true, "[Two]\r\nB=2\r\n[one]\r\nC=3\r\n"},
    {"delete the top section", "x=1\r\n[One]\r\nA=1\r\n", "", nullptr, nullptr, true, "[One]\r\nA=1\r\n"},
    {"delete a missing section", kLaidOut, "Missing", nullptr, nullptr, true, kLaidOut},
    {"delete section, no file", nullptr, "One", nullptr, nullptr, true, nullptr},

    // NULL section writes nothing.
    {"NULL section", kLaidOut, nullptr, "A", "x", false, kLaidOut},
    {"all NULL", kLaidOut, nullptr, nullptr, nullptr, false, kLaidOut},
};

}  // namespace profile_cases

#endif
