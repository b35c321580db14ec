#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host/machine/machine.h"
#include "host/machine/names.h"
#include "tests/support/scratch_image.h"

namespace fs = std::filesystem;
using host::NameMatch;

namespace {

struct NameCase {
    const char* hostName;   // on the Linux disk
    const char* wineShort;  // Wine 8.0's alternate name from FindFirstFileA, "" for none
    const char* shown;      // the name the machine lists; null: a generated short name
};

// Wine 8.0 lists each of these by its Linux name (FindFirstFileA's cFileName,
// `cmd /c dir`), but GetFileAttributesA finds none of those with \ * ? " < >
// | or a control character in it, nor one that ends in a dot or blank, by
// that name; "x\..\..\windows" finds C:\windows. Wine keeps ':' and '\' in
// the short name, which then leads nowhere either; the machine writes '_'
// for them, and shows the short name in place of the long one.
const NameCase kNames[] = {
    {"a*b", "A_B~~GMW", "A_B~~GMW"},
    {"a?b", "A_B~~WJ1", "A_B~~WJ1"},
    {"a\"b", "A_B~~GOU", "A_B~~GOU"},
    {"a<b", "A_B~~GJD", "A_B~~GJD"},
    {"a>b", "A_B~~GJT", "A_B~~GJT"},
    {"a|b", "A_B~~CZR", "A_B~~CZR"},
    {"A:B", "A:B~~GIS", "A_B~~GIS"},
    {"a:b.txt", "A:B~~KYR.TXT", "A_B~~KYR.TXT"},
    {":x", ":X~~~UMF", "_X~~~UMF"},
    {"COLON:", "COLO~35P", "COLO~35P"},
    {"dir:x", "DIR:~SJW", "DIR_~SJW"},
    {"long name:colon.txt", "LONG~BT2.TXT", "LONG~BT2.TXT"},
    {"a\\", "A\\~~~2S1", "A_~~~2S1"},
    {"a\\b.txt", "A\\B~~ORK.TXT", "A_B~~ORK.TXT"},
    {"x\\..\\..\\windows", "X\\__~HV5.\\WI", "X___~HV5._WI"},
    {"trailing.", "TRAI~22I", "TRAI~22I"},
    {"trailsp ", "TRAI~OHE", "TRAI~OHE"},
    {"a\tb", "", nullptr},  // Wine gives no short name; the long one finds nothing
    {"a\x01" "b", "", nullptr},
    // Names Windows holds stay as they are.
    {"a b.txt", "A_B~~QSV.TXT", "a b.txt"},
    {"plain.txt", "", "plain.txt"},
    {"semi;colon", "SEMI~Z04", "semi;colon"},
};

std::string WithoutSeparators(std::string name) {
    for (char& c : name)
        if (c == ':' || c == '\\') c = '_';
    return name;
}

TEST(WindowsNameTest, ShortNamesHashAsWineDoesAndHoldNoSeparator) {
    for (const NameCase& row : kNames) {
        if (*row.wineShort == '\0') continue;
        EXPECT_EQ(host::ShortNameOf(row.hostName), WithoutSeparators(row.wineShort)) << row.hostName;
    }
}

// Each entry is listed by a name that a path can hold, and that name leads
// back to that entry, to read or delete, and to nothing else.
TEST(WindowsNameTest, AnEntryIsListedByANameThatLeadsBackToIt) {
    testing_support::ScratchImage image;
    for (const NameCase& row : kNames) image.Write(std::string("drive_c/T/") + row.hostName, row.hostName);
    image.Write("drive_c/windows/WIN.INI", "w");
    host::Machine& machine = image.Install();

    host::Resolved folder;
    ASSERT_EQ(machine.Resolve("C:\\T", NameMatch::Win32, &folder), host::kOk);
    std::vector<host::DirEntry> entries;
    ASSERT_EQ(machine.List(folder, &entries), host::kOk);
    ASSERT_EQ(entries.size(), std::size(kNames));
    for (const NameCase& row : kNames) {
        const auto listed = std::find_if(entries.begin(), entries.end(),
                                         [&](const host::DirEntry& e) { return e.hostName == row.hostName; });
        ASSERT_NE(listed, entries.end()) << row.hostName;
        if (row.shown != nullptr) {
            EXPECT_EQ(listed->longName, row.shown) << row.hostName;
        } else {
            EXPECT_EQ(listed->longName, listed->shortName) << row.hostName;
            EXPECT_NE(listed->longName.find('~'), std::string::npos) << row.hostName;
        }
        EXPECT_TRUE(host::names::IsCreatableName(listed->longName)) << row.hostName;

        for (NameMatch match : {NameMatch::Win32, NameMatch::Dos}) {
            const std::string name = match == NameMatch::Win32 ? listed->longName : listed->shortName;
            host::Resolved resolved;
            ASSERT_EQ(machine.Resolve("C:\\T\\" + name, match, &resolved), host::kOk) << name;
            ASSERT_TRUE(resolved.exists) << name;
            EXPECT_EQ(resolved.entry.hostName, row.hostName);
            EXPECT_EQ(resolved.windowsPath, "C:\\T\\" + listed->longName);
            EXPECT_EQ(resolved.hostPath, folder.hostPath + "/" + row.hostName);
        }
        std::string windowsPath;
        ASSERT_TRUE(machine.WindowsPathOf(folder.hostPath + "/" + row.hostName, &windowsPath));
        EXPECT_EQ(windowsPath, "C:\\T\\" + listed->longName);
    }

    // The names as they stand on the disk name nothing.
    for (const char* raw : {"A:B", "a:b.txt", "dir:x", "a\tb", "a*b"}) {
        host::Resolved resolved;
        const int error = machine.Resolve(std::string("C:\\T\\") + raw, NameMatch::Win32, &resolved);
        EXPECT_FALSE(error == host::kOk && resolved.exists) << raw;
    }

    // Deleting by the name shown deletes that file, never C:\windows.
    host::Resolved climbing;
    ASSERT_EQ(machine.Resolve("C:\\T\\X___~HV5._WI", NameMatch::Win32, &climbing), host::kOk);
    EXPECT_EQ(machine.DeleteFile(climbing), host::kOk);
    EXPECT_FALSE(image.Exists("drive_c/T/x\\..\\..\\windows"));
    EXPECT_TRUE(image.Exists("drive_c/windows/WIN.INI"));
    EXPECT_TRUE(image.Exists("drive_c/T/a\\b.txt"));
}

}  // namespace
