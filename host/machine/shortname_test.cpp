#include <gtest/gtest.h>

#include "host/machine/machine.h"

namespace {

struct ShortNameCase {
    const char* longName;
    const char* shortName;
};

// Every row as Wine 8.0 reports it (GetShortPathNameA and the alternate
// name of FindFirstFileA) for a file of that name on its disk.
const ShortNameCase kWineShortNames[] = {
    {"Program Files", "PROG~FBU"},
    {"Long Directory Name", "LONG~F30"},
    {"A long file.txt", "A_LO~PHL.TXT"},
    {"a.b.c.txt", "A_B_~BDV.TXT"},      // dots before the extension become _
    {"x.tar.gz", "X_TA~OZ3.GZ"},
    {"a..b", "A_~~~TDW.B"},
    {"..dots", "_~~~~HJ0.DOT"},
    {".hidden", "_HID~45N"},            // a leading dot starts no extension
    {".x", "_X~~~UJF"},
    {"x.", "X_~~~YLR"},                 // nor does a trailing one
    {"abcdefghi", "ABCD~GDH"},
    {"abc.defg", "ABC~~AWO.DEF"},
    {"toolongname.extension", "TOOL~NBL.EXT"},
    {"ab.c d", "AB~~~Y0Z.C_D"},
    {"ab~c d", "AB_C~RWY"},             // a tilde is not kept
    {"a b", "A_B~~GOE"},
    {"plus+name.txt", "PLUS~4IM.TXT"},
    {"semi;colon", "SEMI~Z04"},
    {"[br]", "_BR_~QA1"},
    {"UPPER LONG NAME", "UPPE~ISJ"},
    {"upper long name 2", "UPPE~AXB"},
    {"e acute \xC3\xA9.txt", "E_AC~Z2R.TXT"},  // hashed as UTF-16, case-folded
    {"\xC3\xA9" "abc.txt", "_ABC~Z5N.TXT"},
    {"\xC3\x89" "abc.txt", "_ABC~Z5N.TXT"},
    {"na\xC3\xAFve file.txt", "NA_V~V4K.TXT"},
    {"\xC3\x84rger.doc", "_RGE~YUC.DOC"},
    {"x.t\xC3\x84t", "X~~~~YJE.T_T"},
    // Legal 8.3 names are their own short names, in their own case.
    {"readme.txt", "readme.txt"},
    {"ReadMe.Txt", "ReadMe.Txt"},
    {"ABCDEFGH.TX", "ABCDEFGH.TX"},
    {"Tilde~1.txt", "Tilde~1.txt"},
    {"ab", "ab"},
};

TEST(ShortNameTest, MatchesWine) {
    for (const ShortNameCase& row : kWineShortNames)
        EXPECT_EQ(host::ShortNameOf(row.longName), row.shortName) << row.longName;
}

TEST(ShortNameTest, Legal83Names) {
    const struct {
        const char* name;
        bool legal;
    } rows[] = {
        {"README.TXT", true}, {"readme.txt", true}, {"A", true}, {"ABCDEFGH", true},
        {"ABCDEFGH.ABC", true}, {"A~1.B", true}, {"ABCDEFGHI", false}, {"A.ABCD", false},
        {"ABCDEFGHI.A", false}, {"A.B.C", false}, {".A", false}, {"A.", false}, {"", false},
        {"A B", false}, {"A+B", false}, {"A[1]", false}, {"A;B", false}, {"A,B", false},
        {"A=B", false}, {"\xC3\xA9", false}, {".", false}, {"..", false},
    };
    for (const auto& row : rows) EXPECT_EQ(host::IsLegal83(row.name), row.legal) << row.name;
}

TEST(ShortNameTest, DoesNotDependOnCase) {
    // Stable across renames that only change case: the hash folds case.
    EXPECT_EQ(host::ShortNameOf("Program Files"), host::ShortNameOf("PROGRAM FILES"));
    EXPECT_EQ(host::ShortNameOf("program files"), "PROG~FBU");
}

}  // namespace
