// Names on the Linux disk are UTF-8, as Wine keeps them; the program names
// them in the image's ANSI code page. Each row is a directory of Linux names
// and a path the program asks for, with what it finds. The short names are
// Wine 8.0's for those Linux names (ansi_names_wine_test.cpp asks it).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/machine/changes.h"
#include "host/machine/codepage.h"
#include "host/machine/machine.h"
#include "host/machine/registry.h"
#include "host/machine/registry_text.h"
#include "tests/support/scratch_image.h"

using host::NameMatch;

namespace {

struct LookupCase {
    const char* what;
    std::vector<const char*> onDisk;  // Linux names in C:\T (UTF-8); a trailing '/' makes a directory
    const char* asked;                // the Windows path asked for, in code page 1252
    NameMatch match;
    int error;
    const char* found;  // the Linux name found; null: none
};

const LookupCase kLookups[] = {
    // Converted at the disk.
    {"an ANSI name finds its UTF-8 file", {"Caf\xC3\xA9.txt"}, "C:\\T\\Caf\xE9.txt", NameMatch::Win32, host::kOk,
     "Caf\xC3\xA9.txt"},
    {"a 1252 letter outside Latin-1", {"\xC5\x92uvre \xE2\x82\xAC.txt"}, "C:\\T\\\x8Cuvre \x80.txt", NameMatch::Win32,
     host::kOk, "\xC5\x92uvre \xE2\x82\xAC.txt"},
    {"the UTF-8 bytes name nothing", {"Caf\xC3\xA9.txt"}, "C:\\T\\Caf\xC3\xA9.txt", NameMatch::Win32, host::kOk,
     nullptr},
    {"a directory on the way", {"\xC3\x84rger/", "\xC3\x84rger/x.txt"}, "C:\\T\\\xC4rger\\x.txt", NameMatch::Win32,
     host::kOk, "x.txt"},
    // Letter case of the code page's letters.
    {"upper case of e acute", {"Caf\xC3\xA9.txt"}, "C:\\T\\CAF\xC9.TXT", NameMatch::Win32, host::kOk,
     "Caf\xC3\xA9.txt"},
    {"lower case of OE", {"\xC5\x92uvre.txt"}, "C:\\T\\\x9Cuvre.txt", NameMatch::Win32, host::kOk,
     "\xC5\x92uvre.txt"},
    {"y diaeresis and its capital 0x9F", {"\xC3\xBF.txt"}, "C:\\T\\\x9F.TXT", NameMatch::Win32, host::kOk,
     "\xC3\xBF.txt"},
    {"S caron", {"\xC5\xA1oft.txt"}, "C:\\T\\\x8AOFT.TXT", NameMatch::Win32, host::kOk, "\xC5\xA1oft.txt"},
    // Short names hash the Linux name as Wine reads it.
    {"Wine's short name of a Latin-1 name", {"Caf\xC3\xA9.txt"}, "C:\\T\\CAF_~CRT.TXT", NameMatch::Dos, host::kOk,
     "Caf\xC3\xA9.txt"},
    {"Wine's short name of 1252 letters outside Latin-1", {"\xC5\x92uvre.txt"}, "C:\\T\\_UVR~LNA.TXT",
     NameMatch::Dos, host::kOk, "\xC5\x92uvre.txt"},
    {"and of a name folded to its small letters", {"\xC5\xB8" "es \xC5\xA0oft \xE2\x82\xAC" "uro.txt"},
     "C:\\T\\_ES_~U21.TXT", NameMatch::Win32, host::kOk, "\xC5\xB8" "es \xC5\xA0oft \xE2\x82\xAC" "uro.txt"},
    // Reached by the short name alone.
    {"a name that is not UTF-8, by its short name", {"bad\xE9name.txt"}, "C:\\T\\BAD_~COP.TXT", NameMatch::Win32,
     host::kOk, "bad\xE9name.txt"},
    {"a name that is not UTF-8, by its bytes", {"bad\xE9name.txt"}, "C:\\T\\bad\xE9name.txt", NameMatch::Win32,
     host::kOk, nullptr},
    {"a name with no 1252 form, by its short name",
     {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.txt"}, "C:\\T\\___~~ALB.TXT", NameMatch::Win32, host::kOk,
     "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.txt"},
    {"a sequence cut short at the end", {"a\xC3"}, "C:\\T\\A_~~~AHS", NameMatch::Dos, host::kOk, "a\xC3"},
    {"a sequence cut short takes the rest", {"a\xE9\xE9" "b"}, "C:\\T\\A__~~E2C", NameMatch::Dos, host::kOk,
     "a\xE9\xE9" "b"},
    {"an encoded surrogate", {"\xED\xA0\x80z"}, "C:\\T\\__Z~~DYF", NameMatch::Dos, host::kOk, "\xED\xA0\x80z"},
    // Names more than one entry answers to.
    {"two names that differ in case", {"Data.txt", "DATA.TXT"}, "C:\\T\\data.Txt", NameMatch::Win32,
     host::kErrAmbiguousName, nullptr},
    {"an exact name does not settle it", {"Data.txt", "DATA.TXT"}, "C:\\T\\DATA.TXT", NameMatch::Win32,
     host::kErrAmbiguousName, nullptr},
    {"nor for DOS", {"Data.txt", "DATA.TXT"}, "C:\\T\\DATA.TXT", NameMatch::Dos, host::kErrAmbiguousName, nullptr},
    {"two names that differ in non-ASCII case", {"Caf\xC3\xA9.txt", "CAF\xC3\x89.TXT"}, "C:\\T\\caf\xE9.txt",
     NameMatch::Win32, host::kErrAmbiguousName, nullptr},
    {"two long names with one short name", {"Program Files/", "ProgA adsb/"}, "C:\\T\\PROG~FBU", NameMatch::Win32,
     host::kErrAmbiguousName, nullptr},
    {"their long names are each one entry", {"Program Files/", "ProgA adsb/"}, "C:\\T\\ProgA adsb",
     NameMatch::Win32, host::kOk, "ProgA adsb"},
    {"a directory on the way", {"Program Files/", "Program Files/PEBBLE/", "ProgA adsb/", "ProgA adsb/PEBBLE/"},
     "C:\\T\\PROG~FBU\\PEBBLE\\PEBBLE.EXE", NameMatch::Dos, host::kErrAmbiguousName, nullptr},
    {"a long name to DOS", {"Long Name/", "LONG NAME/"}, "C:\\T\\Long Name\\X", NameMatch::Dos,
     host::kErrAmbiguousName, nullptr},
    {"a long name and another's short name", {"Program Files/", "PROG~FBU"}, "C:\\T\\prog~fbu", NameMatch::Win32,
     host::kErrAmbiguousName, nullptr},
    {"a name missing beside a pair", {"Data.txt", "DATA.TXT"}, "C:\\T\\other.txt", NameMatch::Win32, host::kOk,
     nullptr},
};

void Place(const testing_support::ScratchImage& image, const std::vector<const char*>& names) {
    image.MakeDir("drive_c/T");
    for (const std::string name : names) {
        if (name.back() == '/') image.MakeDir("drive_c/T/" + name.substr(0, name.size() - 1));
        else image.Write("drive_c/T/" + name, name);
    }
}

TEST(AnsiNames, EachPathFindsTheOneEntryItNames) {
    for (const LookupCase& row : kLookups) {
        SCOPED_TRACE(row.what);
        for (bool dryRun : {false, true}) {  // a dry run that changed something finds the same
            testing_support::ScratchImage image;
            Place(image, row.onDisk);
            image.Write("drive_c/windows/scratch.txt", "x");
            host::Machine& machine = image.Install();
            host::SetDryRun(dryRun);
            if (dryRun) {
                host::Resolved scratch;
                ASSERT_EQ(machine.Resolve("C:\\windows\\scratch.txt", NameMatch::Win32, &scratch), host::kOk);
                ASSERT_EQ(machine.DeleteFile(scratch), host::kOk);
            }
            host::Resolved resolved;
            EXPECT_EQ(machine.Resolve(row.asked, row.match, &resolved), row.error) << row.asked;
            EXPECT_EQ(resolved.exists, row.found != nullptr) << row.asked;
            if (row.found != nullptr && resolved.exists) {
                EXPECT_EQ(resolved.entry.hostName, row.found);
            }
            host::SetDryRun(false);
        }
    }
}

// Listings show each name in the code page, and a name the program makes
// lands on the disk in UTF-8.
TEST(AnsiNames, ListingsShowTheCodePageAndNewNamesAreUtf8) {
    testing_support::ScratchImage image;
    Place(image, {"Caf\xC3\xA9.txt", "bad\xE9name.txt", "\xE2\x82\xAC"});
    host::Machine& machine = image.Install();
    host::Resolved folder;
    ASSERT_EQ(machine.Resolve("C:\\T", NameMatch::Win32, &folder), host::kOk);
    std::vector<host::DirEntry> entries;
    ASSERT_EQ(machine.List(folder, &entries), host::kOk);
    std::vector<std::string> shown;
    for (const host::DirEntry& entry : entries) shown.push_back(entry.longName);
    EXPECT_EQ(shown, (std::vector<std::string>{"BAD_~COP.TXT", "Caf\xE9.txt", "\x80"}));

    host::Resolved made;
    ASSERT_EQ(machine.Resolve("C:\\T\\\xD6L.TXT", NameMatch::Win32, &made), host::kOk);
    ASSERT_EQ(machine.WriteFile(made, "new"), host::kOk);
    EXPECT_EQ(image.Read("drive_c/T/\xC3\x96L.TXT"), "new");
    host::Resolved dir;
    ASSERT_EQ(machine.Resolve("C:\\T\\\xC9t\xE9", NameMatch::Win32, &dir), host::kOk);
    ASSERT_EQ(machine.CreateDirectory(dir), host::kOk);
    EXPECT_TRUE(image.Exists("drive_c/T/\xC3\x89t\xC3\xA9"));

    std::string windowsPath;
    ASSERT_TRUE(machine.WindowsPathOf(image.HostPath("drive_c/T/Caf\xC3\xA9.txt"), &windowsPath));
    EXPECT_EQ(windowsPath, "C:\\T\\Caf\xE9.txt");
}

// The code page is the one the image's registry names.
TEST(AnsiNames, TheImageNamesItsCodePage) {
    const struct {
        const char* hive;
        unsigned codePage;
        const char* shown;  // the listed name of the Linux name "Привет"
    } rows[] = {
        {"", 1252, nullptr},
        {"[System\\\\CurrentControlSet\\\\Control\\\\Nls\\\\CodePage] 1797944952\n\"ACP\"=\"1251\"\n", 1251,
         "\xCF\xF0\xE8\xE2\xE5\xF2"},
        {"[System\\\\CurrentControlSet\\\\Control\\\\Nls\\\\CodePage] 1797944952\n\"ACP\"=\"932\"\n", 1252, nullptr},
    };
    for (const auto& row : rows) {
        testing_support::ScratchImage image;
        image.Write("system.reg", std::string("WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n") +
                                      row.hive);
        Place(image, {"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"});
        host::Machine& machine = image.Install();
        EXPECT_EQ(host::codepage::InUse(), row.codePage) << row.hive;
        host::Resolved folder;
        ASSERT_EQ(machine.Resolve("C:\\T", NameMatch::Win32, &folder), host::kOk);
        std::vector<host::DirEntry> entries;
        ASSERT_EQ(machine.List(folder, &entries), host::kOk);
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].longName, row.shown != nullptr ? row.shown : entries[0].shortName) << row.hive;
        if (row.shown != nullptr) {
            // Folded in that code page's letters too: the capitals of "ривет".
            host::Resolved upper;
            ASSERT_EQ(machine.Resolve("C:\\T\\\xCF\xD0\xC8\xC2\xC5\xD2", NameMatch::Win32, &upper), host::kOk);
            EXPECT_TRUE(upper.exists);
        }
    }
    testing_support::ScratchImage plain;
    plain.Install();
    EXPECT_EQ(host::codepage::InUse(), 1252u);
}

// The registry speaks the image's code page too: what the program names and
// writes in Cyrillic ANSI is kept as the Cyrillic letters in the hive, and
// a value Wine wrote in them reads back as those ANSI bytes, its name found
// in either letter case.
TEST(AnsiNames, TheRegistrySpeaksTheImagesCodePage) {
    testing_support::ScratchImage image;
    image.Write("system.reg",
                "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n"
                "[System\\\\CurrentControlSet\\\\Control\\\\Nls\\\\CodePage] 1797944952\n\"ACP\"=\"1251\"\n\n"
                "[Software\\\\Wine] 1797944952\n\"\\x0414\\x0430\"=\"\\x041d\\x0435\\x0442\"\n");
    host::Machine& machine = image.Install();
    ASSERT_EQ(host::codepage::InUse(), 1251u);
    host::Registry& registry = machine.registry();
    const host::RegistryKey root = host::Registry::Root(host::RegistryRoot::LocalMachine);

    host::RegistryKey wine;
    ASSERT_EQ(registry.OpenKey(root, "Software\\Wine", &wine), host::kRegOk);
    uint32_t type = 0;
    std::string data;
    ASSERT_EQ(registry.QueryValue(wine, "\xE4\xC0", &type, &data), host::kRegOk);  // "дА"
    EXPECT_EQ(data, std::string("\xCD\xE5\xF2", 3) + '\0');                         // "Нет"

    host::RegistryKey key;
    ASSERT_EQ(registry.CreateKey(root, "Software\\\xCF\xF0\xE8\xE2\xE5\xF2", &key), host::kRegOk);  // "Привет"
    ASSERT_EQ(registry.SetValue(key, "\xC8\xEC\xFF", host::registry::kRegSz, std::string("\xC4\xE0", 2) + '\0'),
              host::kRegOk);
    ASSERT_TRUE(machine.WriteBack(nullptr));
    const std::string hive = image.Read("system.reg");
    EXPECT_NE(hive.find("[Software\\\\\\x41f\\x440\\x438\\x432\\x435\\x442]"), std::string::npos) << hive;
    EXPECT_NE(hive.find("\"\\x418\\x43c\\x44f\"=\"\\x414\\x430\""), std::string::npos) << hive;
}

// A change asked through an ambiguous name is refused, and the refusal is
// in the change record, with the path as asked.
TEST(AnsiNames, AChangeThroughAnAmbiguousNameIsNotedAsRefused) {
    struct Recorder : host::ChangeObserver {
        std::vector<std::string> refused;
        void After(const host::Change& change, int error) override {
            refused.push_back(std::string(host::ChangeKindName(change.kind)) + " " + change.path + " " +
                              std::to_string(error));
        }
    } recorder;
    testing_support::ScratchImage image;
    Place(image, {"Data.txt", "DATA.TXT"});
    host::Machine& machine = image.Install();
    host::SetChangeObserver(host::ObserverSlot::Report, &recorder);
    host::Resolved resolved;
    const int error = machine.Resolve("C:\\T\\data.txt", NameMatch::Win32, &resolved);
    EXPECT_EQ(host::RefuseUnresolved(host::ChangeKind::DeleteFile, resolved, error), host::kErrAmbiguousName);
    const int missing = machine.Resolve("C:\\nothere\\data.txt", NameMatch::Win32, &resolved);
    host::RefuseUnresolved(host::ChangeKind::DeleteFile, resolved, missing);
    host::SetChangeObserver(host::ObserverSlot::Report, nullptr);
    EXPECT_EQ(recorder.refused, (std::vector<std::string>{"delete-file C:\\T\\data.txt 52"}));
    EXPECT_TRUE(image.Exists("drive_c/T/Data.txt"));
    EXPECT_TRUE(image.Exists("drive_c/T/DATA.TXT"));
}

}  // namespace
