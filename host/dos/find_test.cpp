/*
 * Runs _dos_findfirst and _dos_findnext against a scratch disk image, checking which names come
 * back, in what order and with what fields. Each test gets a fresh image from the fixture and
 * mostly searches through FindAll, which drives one search to its end. The later tests use find
 * blocks directly, to change the directory in the middle of a search or to hold many searches open
 * together.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "host/api/win16.h"
#include "host/machine/machine.h"
#include "tests/support/scratch_image.h"

namespace fs = std::filesystem;

namespace {

class DosFindTest : public ::testing::Test {
protected:
    void SetUp() override {
        image.Write("drive_c/APP/Long File Name.txt", "12345");
        image.Write("drive_c/APP/readme.txt", "abc");
        image.Write("drive_c/APP/HIDDEN.DAT", "");
        image.Write("drive_c/APP/.profile", "");
        image.MakeDir("drive_c/APP/SUB");
        image.Write("drive_c/Program Files/Quarn/APP.EXE", "MZ");
        machine = &image.Install(host::HostMode::Win31);
        host::Resolved hidden;
        // The file must be hidden through the machine, after Install has made one. ".profile" gets
        // no such call, yet the tests expect it only when hidden files are asked for.
        ASSERT_EQ(machine->Resolve("C:\\APP\\HIDDEN.DAT", host::NameMatch::Dos, &hidden), host::kOk);
        ASSERT_EQ(machine->SetAttributes(hidden, host::kAttrHidden), host::kOk);
    }

    // Every name the search returns, in order.
    std::vector<std::string> FindAll(const char* pattern, unsigned attributes, unsigned* first = nullptr) {
        // Only the result of _dos_findfirst goes to *first, so a caller can tell a bad path from a
        // search that matched nothing.
        std::vector<std::string> names;
        find_t block;
        unsigned result = _dos_findfirst(pattern, attributes, &block);
        if (first != nullptr) *first = result;
        while (result == 0) {
            names.emplace_back(block.name);
            result = _dos_findnext(&block);
        }
        // A search that returned something must end with DOSERR_NO_MORE_FILES and no other error.
        // An empty one is left for the caller to judge through first.
        if (!names.empty()) {
            EXPECT_EQ(result, unsigned{DOSERR_NO_MORE_FILES}) << pattern;
        }
        return names;
    }

    testing_support::ScratchImage image;
    host::Machine* machine = nullptr;
    const std::string longShort = host::ShortNameOf("Long File Name.txt");
    const std::string dotShort = host::ShortNameOf(".profile");
};

TEST_F(DosFindTest, ReturnsShortNamesAsTheSearchAttributesAllow) {
    using Names = std::vector<std::string>;
    // Each row is compared as a vector, so the order counts as well as the names: the dot entries
    // come first.
    const struct {
        unsigned attributes;
        Names names;
    } rows[] = {
        {_A_NORMAL, {longShort, "README.TXT"}},
        {_A_RDONLY | _A_ARCH, {longShort, "README.TXT"}},  // not special
        {_A_HIDDEN, {dotShort, "HIDDEN.DAT", longShort, "README.TXT"}},
        {_A_SUBDIR, {".", "..", longShort, "README.TXT", "SUB"}},
        {0x17, {".", "..", dotShort, "HIDDEN.DAT", longShort, "README.TXT", "SUB"}},
        {_A_VOLID, {}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(FindAll("C:\\APP\\*.*", row.attributes), row.names) << row.attributes;

    EXPECT_EQ(FindAll("c:\\app\\readme.*", 0), Names{"README.TXT"});
    // A "*" without an extension matches only names that have none, which leaves out README.TXT.
    EXPECT_EQ(FindAll("C:\\APP\\*", _A_SUBDIR), (Names{".", "..", "SUB"}));
    EXPECT_EQ(FindAll(("C:\\APP\\" + longShort).c_str(), 0), Names{longShort});
}

TEST_F(DosFindTest, FillsTheEntry) {
    const std::string file = image.HostPath("drive_c/APP/Long File Name.txt");
    std::tm local {};
    local.tm_year = 1996 - 1900;
    local.tm_mon = 6;  // July
    local.tm_mday = 14;
    local.tm_hour = 15;
    local.tm_min = 30;
    local.tm_sec = 42;
    // Lets mktime work out daylight saving, so that 15:30:42 stays the local time when it is
    // converted back.
    local.tm_isdst = -1;
    const std::time_t when = std::mktime(&local);
    fs::last_write_time(file, fs::file_time_type::clock::from_sys(std::chrono::system_clock::from_time_t(when)));

    find_t block;
    ASSERT_EQ(_dos_findfirst(("C:\\APP\\" + longShort).c_str(), 0, &block), 0u);
    EXPECT_EQ(std::string(block.name), longShort);
    // The block is packed: read its fields by value.
    const unsigned attrib = block.attrib, size = block.size, date = block.wr_date, time = block.wr_time;
    EXPECT_EQ(attrib, unsigned{_A_ARCH});
    EXPECT_EQ(size, 5u);
    // Year 16, month 7 and day 14 pack to 8192 + 224 + 14 = 8430.
    EXPECT_EQ(date, unsigned{((1996 - 1980) << 9) | (7 << 5) | 14});
    // Seconds are stored halved, so 42 becomes 21.
    EXPECT_EQ(time, unsigned{(15 << 11) | (30 << 5) | 21});
    // 43 is the packed size: 21 reserved bytes, 1 for the attribute, 2 each for time and date, 4
    // for the size and 13 for the name.
    EXPECT_EQ(sizeof(find_t), 43u);
}

// Asks for directories, so dot entries would show up if a root had them. Comparing sets leaves the
// listing order out of this test.
TEST_F(DosFindTest, TheRootHasNoDotEntries) {
    const std::vector<std::string> names = FindAll("C:\\*.*", _A_SUBDIR);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()),
              (std::set<std::string>{"APP", "PROG~FBU", "WINDOWS"}));
}

// Twelve files are made and FILE7 is removed behind the search's back, so 11 names must be seen.
// The multiset would show a name that came back twice.
TEST_F(DosFindTest, DeletingWhileSearchingNeitherSkipsNorRepeats) {
    for (int i = 0; i < 12; ++i) image.Write("drive_c/DEL/FILE" + std::to_string(i) + ".TXT", "");
    std::multiset<std::string> seen;
    find_t block;
    unsigned result = _dos_findfirst("C:\\DEL\\*.*", 0, &block);
    // One entry further on goes before the search reaches it.
    ASSERT_TRUE(fs::remove(image.HostPath("drive_c/DEL/FILE7.TXT")));
    while (result == 0) {
        seen.insert(block.name);
        const std::string path = std::string("C:\\DEL\\") + block.name;
        host::Resolved resolved;
        // The name in the block must resolve as a DOS path, as it would for a program that deletes
        // what it finds.
        ASSERT_EQ(machine->Resolve(path, host::NameMatch::Dos, &resolved), host::kOk);
        ASSERT_EQ(machine->DeleteFile(resolved), host::kOk) << path;
        // A new file appears meanwhile: it is not part of this search.
        image.Write("drive_c/DEL/NEW" + std::to_string(seen.size()) + ".TXT", "");
        result = _dos_findnext(&block);
    }
    EXPECT_EQ(result, unsigned{DOSERR_NO_MORE_FILES});
    EXPECT_EQ(seen.size(), 11u);
    for (int i = 0; i < 12; ++i) {
        const std::string name = "FILE" + std::to_string(i) + ".TXT";
        EXPECT_EQ(seen.count(name), i == 7 ? 0u : 1u) << name;
    }
}

// A long name in the directory part gives DOSERR_PATH_NOT_FOUND, the same as a directory that does
// not exist. As the last part it is only a pattern that finds nothing, so the error is
// DOSERR_NO_MORE_FILES.
TEST_F(DosFindTest, ALongNameOnThePathIsNotFound) {
    unsigned first = 0;
    EXPECT_TRUE(FindAll("C:\\Program Files\\*.*", 0x17, &first).empty());
    EXPECT_EQ(first, unsigned{DOSERR_PATH_NOT_FOUND});
    EXPECT_EQ(FindAll("C:\\PROG~FBU\\QUARN\\*.EXE", 0x17), std::vector<std::string>{"APP.EXE"});
    EXPECT_TRUE(FindAll("C:\\APP\\Long File Name.txt", 0x17, &first).empty());
    EXPECT_EQ(first, unsigned{DOSERR_NO_MORE_FILES});
    EXPECT_TRUE(FindAll("C:\\NOWHERE\\*.*", 0x17, &first).empty());
    EXPECT_EQ(first, unsigned{DOSERR_PATH_NOT_FOUND});
}

TEST_F(DosFindTest, ManySearchesStayOpenAtOnce) {
    // As deep as a tree removal can go: each level keeps its search open.
    std::vector<find_t> blocks(150);
    // Each search has two matches. This call takes the first, so README.TXT must come next from
    // every block, which shows that the 150 searches keep separate positions. The search table has
    // 256 slots, so none of them is pushed out.
    for (find_t& block : blocks) ASSERT_EQ(_dos_findfirst("C:\\APP\\*.*", 0, &block), 0u);
    for (find_t& block : blocks) {
        EXPECT_EQ(_dos_findnext(&block), 0u);
        EXPECT_EQ(std::string(block.name), "README.TXT");
        EXPECT_EQ(_dos_findnext(&block), unsigned{DOSERR_NO_MORE_FILES});
        // A finished search stays finished.
        EXPECT_EQ(_dos_findnext(&block), unsigned{DOSERR_NO_MORE_FILES});
    }
    // A zeroed block carries no mark of a search, so it finds nothing instead of picking up slot
    // 0.
    find_t never {};
    EXPECT_EQ(_dos_findnext(&never), unsigned{DOSERR_NO_MORE_FILES});
}

}  // namespace
