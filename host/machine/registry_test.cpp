// The machine's registry: the roots over the prefix's hives, the ANSI view of
// names and data, and every change on the disk before the call returns.
#include "host/machine/registry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "host/machine/registry_testing.h"
#include "host/machine/write_back.h"

namespace host {
namespace {

namespace fs = std::filesystem;
using registry_testing::DiffLines;
using registry_testing::LineDiff;

// As a count of 100 ns ticks since 1601 this is 13442422140.98 seconds; less the 11644473600
// seconds between 1601 and 1970 it gives 1797948540.98. The hive's key line carries the whole
// seconds and its #time line the full tick count, so the two expected numbers below must change
// together with this one.
constexpr uint64_t kProbeTime = 0x1dd921dfe576b00ULL;  // Unix second 1797948540

// Roots are made without a Registry object, so these constants serve each registry the tests open,
// whatever prefix it reads.
const RegistryKey kHKLM = Registry::Root(RegistryRoot::LocalMachine);
const RegistryKey kHKCR = Registry::Root(RegistryRoot::ClassesRoot);
const RegistryKey kHKCU = Registry::Root(RegistryRoot::CurrentUser);
const RegistryKey kHKU = Registry::Root(RegistryRoot::Users);

// The size is passed because the data hold NUL bytes, at which a plain conversion from const char*
// would stop. It counts the terminator where one is wanted: S("plain", 6) is five letters and the
// NUL the literal ends with.
std::string S(const char* text, size_t size) { return std::string(text, size); }

// Opens the prefix with a clock that stands still, so the stamps written to a hive can be compared
// as exact text. A test that needs time to move sets another clock on the returned registry.
std::unique_ptr<Registry> OpenRegistry(const testing_support::ScratchImage& image,
                                       uint64_t time = kProbeTime) {
    auto registry = std::make_unique<Registry>(image.prefix());
    registry->SetClock([time] { return time; });
    return registry;
}

// A prefix holding the hives of a fresh Wine 8.0 prefix; false (the test
// skips) when they are not beside the source tree.
bool CopyFixture(const testing_support::ScratchImage& image) {
    const std::string dir = registry_testing::WineFixtureDir();
    if (!fs::exists(dir + "/system.reg")) return false;
    for (const char* hive : {"system.reg", "user.reg", "userdef.reg"}) {
        image.Write(hive, registry_testing::ReadWhole(dir + "/" + hive));
        // The mode is set to 0644 explicitly, so it does not depend on the umask of whoever runs
        // the test.
        fs::permissions(image.HostPath(hive), fs::perms::owner_read | fs::perms::owner_write |
                                                  fs::perms::group_read | fs::perms::others_read);
    }
    return true;
}

// One value for the round trip: it is set under this name, type and data, and must be read back
// with the same type and the same bytes. The data are a std::string so that NULs inside and at the
// end count.
struct Setting {
    const char* name;
    uint32_t type;
    std::string data;  // as passed to SetValue: ANSI text for the string types
};

// The values a probe program set with RegSetValueExA under
// HKCU\Software\QuarnProbe in Wine 8.0, and the block Wine wrote for them
// into user.reg. (RegSetValueExA adds a terminator it finds just past the
// caller's buffer; the data here are what Wine ended up storing.)
TEST(Registry, WritesValuesAsWineDoesAndReadsThemBack) {
    // Bytes 0 to 99 in order, so that in the hex dumps each byte shows its own position and a lost
    // or repeated one at a line break stands out.
    std::string counting;
    for (int i = 0; i < 100; ++i) counting.push_back(static_cast<char>(i));
    // The values are given in no particular order, since the hive is expected to sort them. The
    // pairs around a terminator matter most: sz_empty0 has no bytes at all while sz_empty1 has one
    // NUL, and the two are written differently. In sz_cp1252 the literal is split after the first
    // \xe9, because the a that follows would otherwise be read as part of the hex escape.
    const Setting settings[] = {
        {"sz", kRegTypeSz, S("plain", 6)},
        {"sz_noterm", kRegTypeSz, S("abc", 4)},
        {"sz_empty0", kRegTypeSz, ""},
        {"sz_empty1", kRegTypeSz, S("", 1)},
        {"sz_embedded", kRegTypeSz, S("a\0b", 4)},
        {"sz_ctrl", kRegTypeSz, S("q\"b\\n\nt\tr\r\x01\x1f\x7f~", 15)},
        {"sz_cp1252", kRegTypeSz, S("\xe9" "a\xe9z\x80\xff\xa0 \x9f\x81", 11)},
        {"expand", kRegTypeExpandSz, S("%PATH%;x", 9)},
        {"multi", kRegTypeMultiSz, S("a\0bc\0", 6)},
        {"multi_nofinal", kRegTypeMultiSz, S("a\0bc", 5)},
        {"multi_noterm", kRegTypeMultiSz, S("a\0bc", 5)},
        {"multi_empty", kRegTypeMultiSz, S("", 1)},
        {"dword", kRegTypeDword, S("\x2a\0\0\0", 4)},
        {"dword3", kRegTypeDword, S("\x2a\0\0", 3)},
        {"dword_be", 5, S("\x2a\0\0\0", 4)},
        {"bin", kRegTypeBinary, counting},
        {"bin_empty", kRegTypeBinary, ""},
        {"none", kRegTypeNone, S("\0\1\2", 3)},
        {"qword", 11, counting.substr(0, 8)},
        {"odd_type", 0x12345, counting.substr(0, 2)},
        {"A_long_value_name_to_see_where_the_hex_lines_wrap_xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx",
         kRegTypeBinary, counting.substr(0, 40)},
        {"name\"quote", kRegTypeSz, S("x", 2)},
        {"name\\back", kRegTypeSz, S("x", 2)},
        {"name[br]", kRegTypeSz, S("x", 2)},
        {"name\xe9", kRegTypeSz, S("x", 2)},
        {"B_order", kRegTypeSz, S("x", 2)},
        {"a_order", kRegTypeSz, S("x", 2)},
        {"_order", kRegTypeSz, S("x", 2)},
        {"Z_order", kRegTypeSz, S("x", 2)},
        {"", kRegTypeSz, S("default", 8)},
    };
    // Names sort without regard to case, compared as lower case: _ (5f) comes before a (61),
    // though it would follow an upper-case A (41). Text loses one final NUL, so multi, with two,
    // keeps a \0 at its end, and sz_empty0, with none to lose, falls back to hex(1). The first e9
    // is written \x00e9 because the next letter, a, is a hex digit; before z the short \xe9 will
    // do. A dword of three bytes becomes hex(4). Continued hex lines hold 25 bytes: bin is 23 + 25
    // + 25 + 25 + 2 = 100.
    const std::string wineBlock =
        "\n[Software\\\\QuarnProbe] 1797948540\n"
        "#time=1dd921dfe576b00\n"
        "@=\"default\"\n"
        "\"_order\"=\"x\"\n"
        "\"A_long_value_name_to_see_where_the_hex_lines_wrap_"
        "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\"=hex:00,\\\n"
        "  01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,16,17,18,19,\\\n"
        "  1a,1b,1c,1d,1e,1f,20,21,22,23,24,25,26,27\n"
        "\"a_order\"=\"x\"\n"
        "\"B_order\"=\"x\"\n"
        "\"bin\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,16,\\\n"
        "  17,18,19,1a,1b,1c,1d,1e,1f,20,21,22,23,24,25,26,27,28,29,2a,2b,2c,2d,2e,2f,\\\n"
        "  30,31,32,33,34,35,36,37,38,39,3a,3b,3c,3d,3e,3f,40,41,42,43,44,45,46,47,48,\\\n"
        "  49,4a,4b,4c,4d,4e,4f,50,51,52,53,54,55,56,57,58,59,5a,5b,5c,5d,5e,5f,60,61,\\\n"
        "  62,63\n"
        "\"bin_empty\"=hex:\n"
        "\"dword\"=dword:0000002a\n"
        "\"dword3\"=hex(4):2a,00,00\n"
        "\"dword_be\"=hex(5):2a,00,00,00\n"
        "\"expand\"=str(2):\"%PATH%;x\"\n"
        "\"multi\"=str(7):\"a\\0bc\\0\"\n"
        "\"multi_empty\"=str(7):\"\"\n"
        "\"multi_nofinal\"=str(7):\"a\\0bc\"\n"
        "\"multi_noterm\"=str(7):\"a\\0bc\"\n"
        "\"name\\\"quote\"=\"x\"\n"
        "\"name[br]\"=\"x\"\n"
        "\"name\\\\back\"=\"x\"\n"
        "\"name\\xe9\"=\"x\"\n"
        "\"none\"=hex(0):00,01,02\n"
        "\"odd_type\"=hex(12345):00,01\n"
        "\"qword\"=hex(b):00,01,02,03,04,05,06,07\n"
        "\"sz\"=\"plain\"\n"
        "\"sz_cp1252\"=\"\\x00e9a\\xe9z\\x20ac\\xff\\xa0 \\x178\\x81\"\n"
        "\"sz_ctrl\"=\"q\\\"b\\\\n\\nt\\tr\\r\\1\\37\x7f~\"\n"
        "\"sz_embedded\"=\"a\\0b\"\n"
        "\"sz_empty0\"=hex(1):\n"
        "\"sz_empty1\"=\"\"\n"
        "\"sz_noterm\"=\"abc\"\n"
        "\"Z_order\"=\"x\"\n";

    testing_support::ScratchImage image;
    // Taken before any change, so that the comparison below covers the whole file and not just the
    // new block.
    const std::string header = image.Read("user.reg");
    {
        // This registry lives in a scope of its own. It is gone before the second one opens the
        // prefix, so what is read back later must come from the file and not from its memory.
        auto registry = OpenRegistry(image);
        RegistryKey key;
        ASSERT_EQ(registry->CreateKey(kHKCU, "Software\\QuarnProbe", &key), kRegOk);
        for (const Setting& s : settings) {
            ASSERT_EQ(registry->SetValue(key, s.name, s.type, s.data), kRegOk) << s.name;
        }
    }
    // The new block is simply appended. The parent key Software gets no block of its own, as it
    // has a subkey and no values.
    EXPECT_EQ(image.Read("user.reg"), header + wineBlock);

    auto reread = OpenRegistry(image);
    RegistryKey key;
    // The path is in lower case although the key was created as Software\QuarnProbe, so this also
    // checks that keys loaded from a file are matched without regard to case.
    ASSERT_EQ(reread->OpenKey(kHKCU, "software\\quarnprobe", &key), kRegOk);
    for (const Setting& s : settings) {
        uint32_t type = 0;
        std::string data;
        ASSERT_EQ(reread->QueryValue(key, s.name, &type, &data), kRegOk) << s.name;
        EXPECT_EQ(type, s.type) << s.name;
        // Comparing the full strings also compares terminators: sz_empty0 must come back with no
        // bytes and sz_empty1 with one NUL, which a comparison as C strings would not tell apart.
        EXPECT_EQ(data, s.data) << s.name;
    }
}

TEST(Registry, StoresStringDataExactlyAsGiven) {
    testing_support::ScratchImage image;
    auto registry = OpenRegistry(image);
    RegistryKey key;
    ASSERT_EQ(registry->CreateKey(kHKCU, "Software\\Quarn", &key), kRegOk);
    // Without its terminator the text cannot be written as text.
    ASSERT_EQ(registry->SetValue(key, "unterminated", kRegTypeSz, "abc"), kRegOk);
    // The three ANSI bytes are stored as three UTF-16 units, low byte first, so abc becomes six
    // bytes. With no 00,00 at the end, the reader can tell that the terminator was missing.
    EXPECT_NE(image.Read("user.reg").find("\n\"unterminated\"=hex(1):61,00,62,00,63,00\n"),
              std::string::npos);
    std::string data;
    // The value is found under a name in another case, and the type pointer may be null when the
    // caller wants just the data. No terminator is added on the way out.
    ASSERT_EQ(registry->QueryValue(key, "UNTERMINATED", nullptr, &data), kRegOk);
    EXPECT_EQ(data, "abc");
}

TEST(Registry, ClassesRootIsTheMachinesSoftwareClasses) {
    testing_support::ScratchImage image;
    auto registry = OpenRegistry(image);
    RegistryKey ext;
    ASSERT_EQ(registry->CreateKey(kHKCR, ".qrn", &ext), kRegOk);
    ASSERT_EQ(registry->SetValue(ext, "", kRegTypeSz, S("QuarnFile", 10)), kRegOk);
    EXPECT_NE(image.Read("system.reg").find("\n[Software\\\\Classes\\\\.qrn] 1797948540\n"),
              std::string::npos);

    RegistryKey same;
    // The same key reached from the other root, through its full path and in another case. It is a
    // second handle to one key, not a copy.
    ASSERT_EQ(registry->OpenKey(kHKLM, "SOFTWARE\\classes\\.QRN", &same), kRegOk);
    std::string data;
    ASSERT_EQ(registry->QueryValue(same, "", nullptr, &data), kRegOk);
    EXPECT_EQ(data, S("QuarnFile", 10));
    ASSERT_EQ(registry->DeleteValue(same, ""), kRegOk);
    // The value was deleted through the other handle, and this one must see that at once.
    EXPECT_EQ(registry->QueryValue(ext, "", nullptr, &data), kRegFileNotFound);

    std::string name;
    // Enumeration under the classes root starts at Software\Classes itself, so the new key is its
    // one child and index 1 is already past the end.
    ASSERT_EQ(registry->EnumKey(kHKCR, 0, &name), kRegOk);
    EXPECT_EQ(name, ".qrn");
    EXPECT_EQ(registry->EnumKey(kHKCR, 1, &name), kRegNoMoreItems);
    // The roots themselves cannot go, the classes root included.
    EXPECT_EQ(registry->DeleteKey(kHKCR, ""), kRegAccessDenied);
    EXPECT_EQ(registry->DeleteKey(kHKLM, ""), kRegAccessDenied);
    EXPECT_EQ(registry->DeleteKey(kHKCU, ""), kRegAccessDenied);
}

TEST(Registry, UsersHoldsTheDefaultUserAndTheUserOfUserReg) {
    testing_support::ScratchImage image;
    // The user's SID is taken from the "relative to" line of user.reg. The file must be in place
    // before the registry is opened, and the test then expects this SID as a key name below
    // HKEY_USERS.
    image.Write("user.reg",
                "WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\User\\\\"
                "S-1-5-21-7-8-9-1001\n\n#arch=win64\n");
    auto registry = OpenRegistry(image);
    std::string name;
    ASSERT_EQ(registry->EnumKey(kHKU, 0, &name), kRegOk);
    EXPECT_EQ(name, ".Default");
    ASSERT_EQ(registry->EnumKey(kHKU, 1, &name), kRegOk);
    EXPECT_EQ(name, "S-1-5-21-7-8-9-1001");
    // An index equal to the number of keys ends the enumeration, here 2 for the two users at 0 and
    // 1.
    EXPECT_EQ(registry->EnumKey(kHKU, 2, &name), kRegNoMoreItems);

    // HKEY_USERS\<the user> is HKEY_CURRENT_USER.
    RegistryKey viaUsers;
    // The SID is matched without regard to case too, here with a small s.
    ASSERT_EQ(registry->CreateKey(kHKU, "s-1-5-21-7-8-9-1001\\Software\\Quarn", &viaUsers), kRegOk);
    ASSERT_EQ(registry->SetValue(viaUsers, "v", kRegTypeDword, S("\1\0\0\0", 4)), kRegOk);
    RegistryKey viaCurrent;
    ASSERT_EQ(registry->OpenKey(kHKCU, "Software\\Quarn", &viaCurrent), kRegOk);
    std::string data;
    ASSERT_EQ(registry->QueryValue(viaCurrent, "v", nullptr, &data), kRegOk);
    EXPECT_EQ(data, S("\1\0\0\0", 4));
    // The key's path in the file starts below the user: the SID is used to choose the hive and
    // does not appear in the key line.
    EXPECT_NE(image.Read("user.reg").find("[Software\\\\Quarn] 1797948540"), std::string::npos);

    // HKEY_USERS\.Default is userdef.reg.
    RegistryKey defaults;
    ASSERT_EQ(registry->CreateKey(kHKU, ".DEFAULT\\Control Panel", &defaults), kRegOk);
    EXPECT_NE(image.Read("userdef.reg").find("[Control Panel] 1797948540"), std::string::npos);

    // Nothing else can live below HKEY_USERS, and it holds no values.
    RegistryKey other;
    // Creating an unknown user is refused, while opening one reports that it does not exist.
    // Callers can tell the two answers apart.
    EXPECT_EQ(registry->CreateKey(kHKU, "S-1-5-18", &other), kRegAccessDenied);
    EXPECT_EQ(registry->OpenKey(kHKU, "S-1-5-18", &other), kRegFileNotFound);
    EXPECT_EQ(registry->SetValue(kHKU, "v", kRegTypeSz, S("", 1)), kRegAccessDenied);
    EXPECT_EQ(registry->EnumValue(kHKU, 0, &name, nullptr, nullptr), kRegNoMoreItems);
    // An ordinary handle to the top of a hive, got by OpenKey, is protected from deletion just as
    // the predefined roots are.
    RegistryKey top;
    ASSERT_EQ(registry->OpenKey(kHKU, ".Default", &top), kRegOk);
    EXPECT_EQ(registry->DeleteKey(top, ""), kRegAccessDenied);
}

TEST(Registry, AMissingHiveReadsEmptyAndIsCreatedByAChange) {
    testing_support::ScratchImage image;
    fs::remove(image.HostPath("userdef.reg"));
    fs::remove(image.HostPath("system.reg"));
    auto registry = OpenRegistry(image);
    std::string name;
    RegistryKey top;
    // The top key of a hive can be opened although its file is missing. It then has no subkeys,
    // and reading leaves the disk as it was, which the check for userdef.reg below confirms.
    ASSERT_EQ(registry->OpenKey(kHKU, ".Default", &top), kRegOk);
    EXPECT_EQ(registry->EnumKey(top, 0, &name), kRegNoMoreItems);
    EXPECT_EQ(registry->EnumKey(kHKLM, 0, &name), kRegNoMoreItems);
    EXPECT_FALSE(image.Exists("userdef.reg"));

    RegistryKey key;
    ASSERT_EQ(registry->CreateKey(top, "Environment", &key), kRegOk);
    // A hive made from nothing gets the whole preamble: the format line, the line naming the root
    // its keys are relative to, and the architecture. The first key follows after a blank line.
    EXPECT_EQ(image.Read("userdef.reg"),
              "WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\User\\\\.Default\n\n"
              "#arch=win64\n\n[Environment] 1797948540\n#time=1dd921dfe576b00\n");
    // system.reg was read above but not changed, so it is still missing: a hive's file is created
    // by a change to that hive, not by one to its neighbour.
    EXPECT_FALSE(image.Exists("system.reg"));
}

TEST(Registry, AChangeRewritesOnlyItsKeyInARealHive) {
    testing_support::ScratchImage image;
    ASSERT_TRUE(CopyFixture(image)) << "no Wine 8.0 hives in tests/data";
    const std::string original = image.Read("system.reg");
    auto registry = OpenRegistry(image);
    RegistryKey shared;
    ASSERT_EQ(registry->OpenKey(kHKLM, "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs",
                                &shared),
              kRegOk);
    uint32_t type = 0;
    std::string count;
    // The count is asked for in lower case, while the hive spells the name in capitals.
    ASSERT_EQ(registry->QueryValue(shared, "c:\\windows\\system\\x.dll", &type, &count), kRegOk);
    EXPECT_EQ(type, kRegTypeDword);
    EXPECT_EQ(count, S("\3\0\0\0", 4));

    ASSERT_EQ(
        registry->SetValue(shared, "C:\\WINDOWS\\SYSTEM\\X.DLL", kRegTypeDword, S("\2\0\0\0", 4)),
        kRegOk);
    // Three lines may differ: the key line with its seconds, the #time line and the value itself.
    // Anything else in the diff would mean that loading and saving altered a key nobody touched.
    LineDiff diff = DiffLines(original, image.Read("system.reg"));
    EXPECT_EQ(diff.removed,
              (std::vector<std::string>{
                  "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\SharedDLLs] 1797944952",
                  "#time=1dd9215a3987496", "\"C:\\\\WINDOWS\\\\SYSTEM\\\\X.DLL\"=dword:00000003"}));
    EXPECT_EQ(diff.added,
              (std::vector<std::string>{
                  "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\SharedDLLs] 1797948540",
                  "#time=1dd921dfe576b00", "\"C:\\\\WINDOWS\\\\SYSTEM\\\\X.DLL\"=dword:00000002"}));

    // A key with subkeys stays, and the file is not touched.
    const std::string before = image.Read("system.reg");
    EXPECT_EQ(registry->DeleteKey(kHKLM, "Software\\Microsoft\\Windows\\CurrentVersion"),
              kRegAccessDenied);
    EXPECT_EQ(image.Read("system.reg"), before);

    // A new key under the classes root adds its own lines and nothing else:
    // the keys above it have subkeys and no values, so Wine does not write them.
    RegistryKey command;
    ASSERT_EQ(registry->CreateKey(kHKCR, "QuarnFile\\shell\\open\\command", &command), kRegOk);
    ASSERT_EQ(registry->SetValue(command, "", kRegTypeSz, S("quarn.exe %1", 13)), kRegOk);
    // The diff starts from the text before the key was created, so it covers both writes, the
    // creation and the value. The empty string at the end of the expected lines is the blank line
    // that separates the new block from its neighbour.
    diff = DiffLines(before, image.Read("system.reg"));
    // No line was removed, so the blocks of the keys above kept their old stamps in the file.
    EXPECT_TRUE(diff.removed.empty());
    EXPECT_EQ(diff.added,
              (std::vector<std::string>{
                  "[Software\\\\Classes\\\\QuarnFile\\\\shell\\\\open\\\\command] 1797948540",
                  "#time=1dd921dfe576b00", "@=\"quarn.exe %1\"", ""}));
    // The other hives were never written.
    EXPECT_EQ(image.Read("user.reg"),
              registry_testing::ReadWhole(registry_testing::WineFixtureDir() + "/user.reg"));
}

TEST(Registry, DeletedKeysAndTrees) {
    testing_support::ScratchImage image;
    auto registry = OpenRegistry(image);
    RegistryKey leaf;
    // One call creates the missing keys on the path as well. The test goes on to open App by
    // itself, and of these four keys Settings alone has a value.
    ASSERT_EQ(registry->CreateKey(kHKCU, "Software\\Quarn\\App\\Settings", &leaf), kRegOk);
    ASSERT_EQ(registry->SetValue(leaf, "v", kRegTypeSz, S("1", 2)), kRegOk);
    RegistryKey app;
    ASSERT_EQ(registry->OpenKey(kHKCU, "Software\\Quarn\\App", &app), kRegOk);

    // Wine's RegDeleteKeyA refuses a key that has subkeys (5,
    // ERROR_ACCESS_DENIED); a missing key is 2.
    EXPECT_EQ(registry->DeleteKey(kHKCU, "Software\\Quarn\\App"), kRegAccessDenied);
    EXPECT_EQ(registry->DeleteKey(kHKCU, "Software\\Quarn\\Nothing"), kRegFileNotFound);

    // An empty path deletes the key itself; its handle then answers
    // ERROR_KEY_DELETED, as Wine's does.
    ASSERT_EQ(registry->DeleteKey(leaf, ""), kRegOk);
    // The handle outlives its key, so both writing and enumerating through it must give the error
    // for a deleted key, not bring the key back.
    EXPECT_EQ(registry->SetValue(leaf, "after", kRegTypeSz, S("x", 2)), kRegKeyDeleted);
    std::string name;
    EXPECT_EQ(registry->EnumValue(leaf, 0, &name, nullptr, nullptr), kRegKeyDeleted);
    RegistryKey gone;
    EXPECT_EQ(registry->OpenKey(kHKCU, "Software\\Quarn\\App\\Settings", &gone), kRegFileNotFound);
    // The parent, now without subkeys, is written as a key of its own.
    EXPECT_NE(image.Read("user.reg").find("\n[Software\\\\Quarn\\\\App] 1797948540\n"),
              std::string::npos);

    // App is still a live key after losing its child, so its handle can take new subkeys. They
    // give DeleteTree below two levels to remove.
    ASSERT_EQ(registry->CreateKey(app, "A\\B", &leaf), kRegOk);
    ASSERT_EQ(registry->CreateKey(app, "C", &leaf), kRegOk);
    ASSERT_EQ(registry->DeleteTree(kHKCU, "Software\\Quarn"), kRegOk);
    // The handle was opened to a key inside the tree, not to its top, and it must be marked
    // deleted as well.
    EXPECT_EQ(registry->SetValue(app, "v", kRegTypeSz, S("x", 2)), kRegKeyDeleted);
    // Left is "Software", which has lost its only subkey.
    const std::string text = image.Read("user.reg");
    // The text is compared from the first key line to the end of the file, so a block left over
    // from Quarn or the keys below it would fail the test. Software now has neither subkeys nor
    // values, and a key without subkeys is written even when it is empty.
    EXPECT_EQ(text.substr(text.find("\n[")), "\n[Software] 1797948540\n#time=1dd921dfe576b00\n");
}

TEST(Registry, Paths) {
    testing_support::ScratchImage image;
    auto registry = OpenRegistry(image);
    RegistryKey key;
    ASSERT_EQ(registry->CreateKey(kHKCU, "Software\\Quarn", &key), kRegOk);
    // As Wine 8.0 answered: doubled and trailing backslashes are passed
    // over, a leading one is ERROR_BAD_PATHNAME.
    EXPECT_EQ(registry->OpenKey(kHKCU, "Software\\\\Quarn", &key), kRegOk);
    EXPECT_EQ(registry->OpenKey(kHKCU, "Software\\Quarn\\", &key), kRegOk);
    EXPECT_EQ(registry->OpenKey(kHKCU, "\\Software\\Quarn", &key), kRegBadPathname);
    // A default-constructed key refers to nothing and is refused before the path could matter.
    EXPECT_EQ(registry->OpenKey(RegistryKey(), "Software", &key), kRegInvalidHandle);
    // A name in the code page is matched without regard to case.
    ASSERT_EQ(registry->CreateKey(kHKCU, "Software\\\xc9t\xc9", &key), kRegOk);
    // In the Windows code page c9 and e9 are the capital and small E with an acute accent, so
    // matching has to fold more than the ASCII letters.
    EXPECT_EQ(registry->OpenKey(kHKCU, "software\\\xe9T\xe9", &key), kRegOk);
    std::string name;
    ASSERT_EQ(registry->EnumKey(Registry::Root(RegistryRoot::CurrentUser), 0, &name), kRegOk);
    // Lookups in lower case do not change the stored name: enumeration returns the case the key
    // was created with.
    EXPECT_EQ(name, "Software");
}

TEST(Registry, SettingTheSameDataWritesNothing) {
    testing_support::ScratchImage image;
    auto registry = OpenRegistry(image);
    RegistryKey key;
    ASSERT_EQ(registry->CreateKey(kHKCU, "Software\\Quarn", &key), kRegOk);
    ASSERT_EQ(registry->SetValue(key, "v", kRegTypeSz, S("1", 2)), kRegOk);
    struct stat before {};
    ASSERT_EQ(stat(image.HostPath("user.reg").c_str(), &before), 0);
    // The clock moves on by 10000000 ticks, one second, so a stamp renewed by mistake would differ
    // from kProbeTime in the last check.
    registry->SetClock([] { return kProbeTime + 10000000; });
    ASSERT_EQ(registry->SetValue(key, "V", kRegTypeSz, S("1", 2)), kRegOk);
    // Starts as true, so the false expected below has to come from CreateKey finding the key
    // already there.
    bool created = true;
    ASSERT_EQ(registry->CreateKey(kHKCU, "software\\quarn", &key, &created), kRegOk);
    EXPECT_FALSE(created);
    struct stat after {};
    ASSERT_EQ(stat(image.HostPath("user.reg").c_str(), &after), 0);
    // An unchanged inode number shows that the file was not replaced. The check relies on a save
    // putting a new file in place of the old one.
    EXPECT_EQ(after.st_ino, before.st_ino);
    RegistryKeyInfo info;
    ASSERT_EQ(registry->QueryInfo(key, &info), kRegOk);
    EXPECT_EQ(info.lastWriteTime, kProbeTime);
}

TEST(Registry, RefusesToOverwriteAHiveChangedOnTheDisk) {
    testing_support::ScratchImage image;
    auto registry = OpenRegistry(image);
    RegistryKey key;
    ASSERT_EQ(registry->CreateKey(kHKCU, "Software\\Quarn", &key), kRegOk);
    ASSERT_EQ(registry->SetValue(key, "v", kRegTypeSz, S("ours", 5)), kRegOk);
    // As a Wine server would: its own save of the hive.
    const std::string theirs =
        image.Read("user.reg") + "\n[Theirs] 1797948541\n#time=1dd921dfe576b01\n";
    image.Write("user.reg", theirs);

    // The change is refused as a whole when the file no longer holds what this registry last knew
    // of it. The caller gets an I/O error, and LastFailure names the hive.
    EXPECT_EQ(registry->SetValue(key, "v", kRegTypeSz, S("new", 4)), kRegIoFailed);
    EXPECT_NE(registry->LastFailure().find("user.reg changed on the disk"), std::string::npos)
        << registry->LastFailure();
    // The same variable is passed for the new key, and the query below still reads v through it. A
    // failed CreateKey must therefore leave the caller's handle as it was.
    EXPECT_EQ(registry->CreateKey(kHKCU, "Software\\Other", &key), kRegIoFailed);
    EXPECT_EQ(image.Read("user.reg"), theirs);
    // The refused changes were undone in memory too.
    std::string data;
    ASSERT_EQ(registry->QueryValue(key, "v", nullptr, &data), kRegOk);
    EXPECT_EQ(data, S("ours", 5));
    RegistryKey other;
    EXPECT_EQ(registry->OpenKey(kHKCU, "Software\\Other", &other), kRegFileNotFound);
    // The other hives are not affected.
    EXPECT_EQ(registry->CreateKey(kHKLM, "Software\\Quarn", &other), kRegOk);
}

// While the machine writes back later, changes stay in memory until asked
// for, and then the hive is written once, whole; nothing changed writes
// nothing, and someone else's save in between is not overwritten.
TEST(Registry, WritesAHiveBackOnceWhenAsked) {
    // Turns delayed writing on for this test and off again in the destructor. ASSERT macros return
    // from the middle of the test, so a plain call at the end could be passed over and leave the
    // setting on for the tests that follow.
    struct Later {
        Later() { SetWriteBack(true); }
        ~Later() { SetWriteBack(false); }
    } later;
    testing_support::ScratchImage image;
    const std::string original = image.Exists("user.reg") ? image.Read("user.reg") : "";
    auto registry = OpenRegistry(image);
    RegistryKey key;
    ASSERT_EQ(registry->CreateKey(kHKCU, "Software\\Quarn", &key), kRegOk);
    for (const char* name : {"a", "b", "c"}) ASSERT_EQ(registry->SetValue(key, name, kRegTypeSz, S("1", 2)), kRegOk);
    // Four changes have been made and the file still has its old text, yet the query below already
    // sees them in memory.
    EXPECT_EQ(image.Exists("user.reg") ? image.Read("user.reg") : "", original);
    std::string data;
    ASSERT_EQ(registry->QueryValue(key, "b", nullptr, &data), kRegOk);
    EXPECT_EQ(data, S("1", 2));

    std::vector<std::string> failures;
    ASSERT_TRUE(registry->WriteBack(&failures));
    const std::string written = image.Read("user.reg");
    for (const char* line : {"[Software\\\\Quarn]", "\"a\"=\"1\"", "\"c\"=\"1\""})
        EXPECT_NE(written.find(line), std::string::npos) << line << "\n" << written;
    struct stat before {};
    ASSERT_EQ(stat(image.HostPath("user.reg").c_str(), &before), 0);
    // Nothing has changed since the last write, so this call succeeds without replacing the file,
    // and the inode number stays the same.
    ASSERT_TRUE(registry->WriteBack(&failures));
    struct stat after {};
    ASSERT_EQ(stat(image.HostPath("user.reg").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);

    // A pending change is needed here. Without one WriteBack would have nothing to write and would
    // not run into the other save.
    ASSERT_EQ(registry->DeleteValue(key, "a"), kRegOk);
    const std::string theirs = written + "\n[Theirs] 1797948541\n#time=1dd921dfe576b01\n";
    image.Write("user.reg", theirs);
    EXPECT_FALSE(registry->WriteBack(&failures));
    // The list is shared by the three calls, so a size of one also shows that the two successful
    // ones added nothing to it.
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("user.reg changed on the disk"), std::string::npos) << failures[0];
    EXPECT_EQ(image.Read("user.reg"), theirs);
    // The change stays made in memory.
    EXPECT_EQ(registry->QueryValue(key, "a", nullptr, &data), kRegFileNotFound);
}

TEST(Registry, ReportsAHiveThatIsNotInWinesFormat) {
    testing_support::ScratchImage image;
    image.Write("user.reg", "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software]\n");
    auto registry = OpenRegistry(image);
    RegistryKey key;
    // Opening the registry does not report the bad file; the error comes with the first use of a
    // key in that hive.
    EXPECT_EQ(registry->OpenKey(kHKCU, "Software", &key), kRegCorrupt);
    EXPECT_NE(registry->LastFailure().find("user.reg"), std::string::npos);
    // Creating a key must not treat the unreadable hive as an empty one, or saving it would wipe
    // out the user's file. The next check compares the text.
    EXPECT_EQ(registry->CreateKey(kHKCU, "Software", &key), kRegCorrupt);
    EXPECT_EQ(image.Read("user.reg"), "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software]\n");
    EXPECT_EQ(registry->CreateKey(kHKLM, "Software\\Quarn", &key), kRegOk);
}

TEST(Registry, KeyInformation) {
    testing_support::ScratchImage image;
    auto registry = OpenRegistry(image);
    RegistryKey key;
    ASSERT_EQ(registry->CreateKey(kHKCU, "Software\\Quarn\\Longer Name", &key), kRegOk);
    ASSERT_EQ(registry->CreateKey(kHKCU, "Software\\Quarn\\Short", &key), kRegOk);
    ASSERT_EQ(registry->OpenKey(kHKCU, "Software\\Quarn", &key), kRegOk);
    // Set after the keys were created, so the last write time below can come from SetValue alone.
    registry->SetClock([] { return kProbeTime + 5; });
    ASSERT_EQ(registry->SetValue(key, "Value", kRegTypeSz, S("\xe9\xe9\xe9", 4)), kRegOk);
    ASSERT_EQ(registry->SetValue(key, "A", kRegTypeBinary, "123456"), kRegOk);
    RegistryKeyInfo info;
    ASSERT_EQ(registry->QueryInfo(key, &info), kRegOk);
    EXPECT_EQ(info.subkeys, 2u);
    // Names are counted without a terminator: Longer Name has 11 characters and Value has 5.
    EXPECT_EQ(info.longestSubkeyName, 11u);
    EXPECT_EQ(info.values, 2u);
    EXPECT_EQ(info.longestValueName, 5u);
    // Data lengths are those of the ANSI view. The three accented letters and their NUL count as 4
    // bytes, so the 6 binary bytes are the longest; counted as UTF-16 the text would take 8.
    EXPECT_EQ(info.longestData, 6u);
    EXPECT_EQ(info.lastWriteTime, kProbeTime + 5);
    std::string name;
    uint32_t type = 0;
    std::string data;
    ASSERT_EQ(registry->EnumValue(key, 0, &name, &type, &data), kRegOk);
    // Values are enumerated in name order, not in the order they were set: A was set last and
    // comes first.
    EXPECT_EQ(name, "A");
    ASSERT_EQ(registry->EnumValue(key, 1, &name, &type, &data), kRegOk);
    EXPECT_EQ(name, "Value");
    EXPECT_EQ(data, S("\xe9\xe9\xe9", 4));
    EXPECT_EQ(registry->EnumValue(key, 2, &name, &type, &data), kRegNoMoreItems);
}

TEST(Registry, LeavesNoTemporaryFiles) {
    testing_support::ScratchImage image;
    // A mode unlike the usual 0644, so that a save which replaced the file without carrying over
    // its permissions would be noticed at the end.
    fs::permissions(image.HostPath("system.reg"), fs::perms(0640));
    auto registry = OpenRegistry(image);
    RegistryKey key;
    // Each creation writes the hive again, which gives a leftover temporary file three chances to
    // appear.
    for (int i = 0; i < 3; ++i) {
        const std::string path = "Software\\Quarn\\" + std::to_string(i);
        ASSERT_EQ(registry->CreateKey(kHKLM, path, &key), kRegOk);
    }
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(image.prefix())) {
        if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no set order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"system.reg", "user.reg", "userdef.reg"}));
    EXPECT_EQ(fs::status(image.HostPath("system.reg")).permissions(), fs::perms(0640));
}

}  // namespace
}  // namespace host
