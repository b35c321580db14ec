// The profile functions on a scratch image: the calls of profile_cases.h,
// then where the files are found and what happens when they cannot be.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/kernel/bytes_shown.h"
#include "host/kernel/profile_cases.h"
#include "tests/support/scratch_image.h"
#include "win16.h"

namespace {

// Fills the buffer before a read, so that a byte the call leaves alone can be told from one it
// writes, a terminating NUL included.
constexpr char kUnwritten = '\xcc';
// The same file under two names: as a program names it, and as its place in the scratch image on
// the host. A change to one needs the same change to the other.
constexpr const char kFile[] = "C:\\TEST\\P.INI";
constexpr const char kHostFile[] = "drive_c/TEST/P.INI";

std::string Show(const std::string& bytes) { return host::BytesShown(bytes); }

// Each test gets an image and an installed machine of its own, since the framework builds a new
// fixture for every test. Within a test the cases share the image, so the case tables call
// PlaceFile to start each case afresh.
class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The directory must exist even for a case without a file: a missing file can be created
        // by a write, while a missing directory makes the write fail.
        image_.MakeDir("drive_c/TEST");
        machine_ = &image_.Install();
    }

    // Null content stands for no file at all, which differs from an empty one. The removal comes
    // first so that nothing of the previous case remains; removing a file that is not there is no
    // error.
    void PlaceFile(const char* content) {
        std::filesystem::remove(image_.HostPath(kHostFile));
        if (content != nullptr) image_.Write(kHostFile, content);
    }

    // The buffer after a read of `size` bytes, and the read's result.
    std::string Read(const char* section, const char* key, const char* defaultValue, int size,
                     const char* file, int* result) {
        // The call is told of `size` bytes only; the eight behind them catch a write past the end.
        // A size of 0 still leaves a buffer to point to.
        std::vector<char> buffer(static_cast<size_t>(size) + 8, kUnwritten);
        *result = GetPrivateProfileString(section, key, defaultValue, buffer.data(), size, file);
        // Built from the whole range and not as a C string, so NULs inside the result and the
        // untouched bytes after it stay visible to the caller.
        return std::string(buffer.begin(), buffer.end());
    }

    // Returns "<default>" when the section, the key or the file is not found. The result counts
    // the characters without the terminator, so cutting there leaves the bare value: "windows"
    // gives 7.
    std::string ReadValue(const char* section, const char* key, const char* file) {
        int result = 0;
        const std::string buffer = Read(section, key, "<default>", 256, file, &result);
        return buffer.substr(0, static_cast<size_t>(result));
    }

    testing_support::ScratchImage image_;
    host::Machine* machine_ = nullptr;
};

TEST_F(ProfileTest, ReadsAsTheHostDoes) {
    for (const profile_cases::ReadCase& c : profile_cases::kReads) {
        SCOPED_TRACE(c.what);
        PlaceFile(c.content);
        int result = -1;
        const std::string buffer = Read(c.section, c.key, c.defaultValue, c.size, kFile, &result);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(Show(buffer.substr(0, c.buffer.size())), Show(std::string(c.buffer)));
        // From the end of the expected bytes on, everything must still be filler. With 4 expected
        // bytes and a size of 4, that checks offsets 4 to 11.
        EXPECT_EQ(buffer.find_first_not_of(kUnwritten, c.buffer.size()), std::string::npos)
            << "written beyond: " << Show(buffer);
    }
}

TEST_F(ProfileTest, WritesAsTheHostDoes) {
    for (const profile_cases::WriteCase& c : profile_cases::kWrites) {
        SCOPED_TRACE(c.what);
        PlaceFile(c.content);
        EXPECT_EQ(WritePrivateProfileString(c.section, c.key, c.value, kFile), c.result ? TRUE : FALSE);
        // A null expectation means that no file may exist after the call, so a file created empty
        // fails the case.
        if (c.expected == nullptr) {
            EXPECT_FALSE(image_.Exists(kHostFile));
        } else {
            EXPECT_EQ(Show(image_.Read(kHostFile)), Show(c.expected));
        }
    }
}

TEST_F(ProfileTest, LeavesTheFileAloneWhenNothingChanges) {
    struct Case {
        const char* section;
        const char* key;
        // A null value deletes the key, and a null key deletes the section. Deleting what is not
        // there succeeds without a write.
        const char* value;
    } cases[] = {
        {"S", "k", "1"}, {"S", "k", "  1"}, {"S", "Missing", nullptr}, {"Missing", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + (c.key ? c.key : "NULL"));
        PlaceFile("[S]\r\nk = 1\r\n");
        struct stat before {};
        ASSERT_EQ(stat(image_.HostPath(kHostFile).c_str(), &before), 0);
        EXPECT_TRUE(WritePrivateProfileString(c.section, c.key, c.value, kFile));
        struct stat after {};
        ASSERT_EQ(stat(image_.HostPath(kHostFile).c_str(), &after), 0);
        // The content alone could not show a rewrite with equal bytes; a replaced file has another
        // inode.
        EXPECT_EQ(after.st_ino, before.st_ino) << "the file was replaced";
    }
}

TEST_F(ProfileTest, KeepsBytesAsTheyAre) {
    // Single-byte text: nothing is converted on the way in or out.
    image_.Write(kHostFile, "[Caf\xe9]\r\nN\xe4me=\xff\x80\r\n");
    // The literal is split because a hex escape takes in every hex digit that follows, and "e" is
    // one. The section is found although its accented letter differs in case, so the key is added
    // there and the header keeps its spelling.
    EXPECT_TRUE(WritePrivateProfileString("CAF\xc9", "Stra\xdf" "e", "M\xfcnchen \x93quoted\x94", kFile));
    EXPECT_EQ(Show(image_.Read(kHostFile)),
              Show("[Caf\xe9]\r\nN\xe4me=\xff\x80\r\nStra\xdf" "e=M\xfcnchen \x93quoted\x94\r\n"));
    EXPECT_EQ(ReadValue("caf\xe9", "N\xc4ME", kFile), "\xff\x80");
}

TEST_F(ProfileTest, FindsFilesWhereKernelLooks) {
    // Four files of one name, each holding a word for its own directory, so the value read tells
    // which file was opened.
    image_.Write("drive_c/windows/P.INI", "[S]\r\nk=windows\r\n");
    image_.Write("drive_c/TEST/P.INI", "[S]\r\nk=test\r\n");
    image_.Write("drive_c/TEST/SUB/P.INI", "[S]\r\nk=sub\r\n");
    image_.Write("drive_c/P.INI", "[S]\r\nk=root\r\n");
    ASSERT_EQ(machine_->ChangeDirectory("C:\\TEST", host::NameMatch::Win32), host::kOk);
    struct Case {
        const char* file;
        // "<default>" marks a name that leads to no file: "P" gets no extension added, and NOSUCH
        // does not exist.
        const char* found;
    } cases[] = {
        // A name without a directory is in the Windows directory, not the
        // current one; anything with a directory is relative to the current.
        {"P.INI", "windows"},          {"p.ini", "windows"},     {"SUB\\P.INI", "sub"},
        {"SUB/P.INI", "sub"},          {".\\P.INI", "test"},     {"C:P.INI", "test"},
        {"\\P.INI", "root"},           {"..\\P.INI", "root"},    {"SUB\\..\\P.INI", "test"},
        {"C:\\WINDOWS\\P.INI", "windows"}, {"P", "<default>"},   {"NOSUCH\\P.INI", "<default>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(ReadValue("S", "k", c.file), c.found);
    }

    EXPECT_TRUE(WritePrivateProfileString("S", "k", "new", "NEW.INI"));
    EXPECT_EQ(image_.Read("drive_c/windows/NEW.INI"), "[S]\r\nk=new\r\n");
    EXPECT_TRUE(WritePrivateProfileString("S", "k", "new", "SUB\\NEW.INI"));
    EXPECT_EQ(image_.Read("drive_c/TEST/SUB/NEW.INI"), "[S]\r\nk=new\r\n");
}

TEST_F(ProfileTest, WinIniIsTheProfileOfTheWindowsDirectory) {
    EXPECT_TRUE(WriteProfileString("Desktop", "Wallpaper", "tiles.bmp"));
    EXPECT_EQ(image_.Read("drive_c/windows/WIN.INI"), "[Desktop]\r\nWallpaper=tiles.bmp\r\n");
    char buffer[32];
    // 9 is the length of "tiles.bmp" without its terminator.
    EXPECT_EQ(GetProfileString("desktop", "wallpaper", "", buffer, sizeof buffer), 9);
    EXPECT_STREQ(buffer, "tiles.bmp");
    // The private functions given no file mean WIN.INI as well.
    EXPECT_EQ(ReadValue("Desktop", "Wallpaper", nullptr), "tiles.bmp");
    // Deleting the last key leaves the section's header in place.
    EXPECT_TRUE(WritePrivateProfileString("Desktop", "Wallpaper", nullptr, nullptr));
    EXPECT_EQ(image_.Read("drive_c/windows/WIN.INI"), "[Desktop]\r\n");
}

TEST_F(ProfileTest, WritesFailWhereNoFileCanBe) {
    image_.Write(kHostFile, "[S]\r\nk=1\r\n");
    unsigned attributes = 0;
    host::Resolved file;
    ASSERT_EQ(machine_->Resolve(kFile, host::NameMatch::Win32, &file), host::kOk);
    ASSERT_EQ(machine_->SetAttributes(file, host::kAttrReadOnly), host::kOk);
    ASSERT_EQ(machine_->GetAttributes(file, &attributes), host::kOk);
    // Without the attribute in force, the read-only cases below would prove nothing, so the test
    // stops here.
    ASSERT_NE(attributes & host::kAttrReadOnly, 0u);

    struct Case {
        const char* file;
        const char* key;
        const char* value;
    } cases[] = {
        {"C:\\NODIR\\X.INI", "k", "v"},       // its directory is missing
        {"C:\\NODIR\\X.INI", "k", nullptr},   // even to delete from it
        {"C:\\TEST", "k", "v"},               // a directory
        {kFile, "k", "2"},                    // read-only
        {kFile, "k", nullptr},
        {"Q:\\X.INI", "k", "v"},              // no such drive
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + (c.value ? c.value : "NULL"));
        // A deletion from a missing file succeeds, but with its directory missing the name cannot
        // be resolved, and that fails before anything is looked up.
        EXPECT_FALSE(WritePrivateProfileString("S", c.key, c.value, c.file));
    }
    EXPECT_FALSE(image_.Exists("drive_c/NODIR"));
    EXPECT_EQ(image_.Read(kHostFile), "[S]\r\nk=1\r\n");
    // A read-only file still reads; a directory reads as no file.
    EXPECT_EQ(ReadValue("S", "k", kFile), "1");
    EXPECT_EQ(ReadValue("S", "k", "C:\\TEST"), "<default>");
}

TEST_F(ProfileTest, Windows31KnowsOnlyShortNames) {
    image_.Write("drive_c/TEST/Long Settings.ini", "[S]\r\nk=long\r\n");
    const std::string shortName = "C:\\TEST\\" + host::ShortNameOf("Long Settings.ini");
    EXPECT_EQ(ReadValue("S", "k", "C:\\TEST\\Long Settings.ini"), "long");

    // The same image under another host mode; the long name read just before shows that the mode
    // alone makes the difference.
    image_.Install(host::HostMode::Win31);
    EXPECT_EQ(ReadValue("S", "k", "C:\\TEST\\Long Settings.ini"), "<default>");
    EXPECT_EQ(ReadValue("S", "k", shortName.c_str()), "long");
    EXPECT_TRUE(WritePrivateProfileString("S", "k", "short", shortName.c_str()));
    // The write through the short name reaches the existing file, which keeps its long name.
    EXPECT_EQ(image_.Read("drive_c/TEST/Long Settings.ini"), "[S]\r\nk=short\r\n");
    // A directory on the way that has only a long name is not found.
    image_.MakeDir("drive_c/TEST/Long Directory");
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", "C:\\TEST\\Long Directory\\X.INI"));
    EXPECT_FALSE(image_.Exists("drive_c/TEST/Long Directory/X.INI"));
}

TEST(ProfileWithoutMachine, GivesDefaultsAndWritesNothing) {
    // Cleared here because this test has no fixture and must not depend on what ran before it in
    // the process.
    host::SetCurrentMachine(nullptr);
    char buffer[16];
    EXPECT_EQ(GetPrivateProfileString("S", "k", "none", buffer, sizeof buffer, "X.INI"), 4);
    EXPECT_STREQ(buffer, "none");
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", "X.INI"));
}

}  // namespace
