/*
 * Runs the global _dos_ calls for attributes, directory removal and the current directory against
 * a scratch drive C. The fixture fills the image and installs it before each test body, because
 * the calls themselves name no machine. The tests hold the calls to short names: a directory with
 * a long name is reached as PROG~FBU and refused under its long name.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host/api/win16.h"
#include "host/machine/machine.h"
#include "tests/support/scratch_image.h"

namespace fs = std::filesystem;

namespace {

class DosServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        image.Write("drive_c/APP/README.TXT", "x");
        image.Write("drive_c/Program Files/Quarn/APP.EXE", "MZ");
        image.MakeDir("drive_c/APP/EMPTY");
        machine = &image.Install(host::HostMode::Win31);
    }

    testing_support::ScratchImage image;
    host::Machine* machine = nullptr;
};

TEST_F(DosServicesTest, FileAttributes) {
    unsigned attributes = 0;
    ASSERT_EQ(_dos_getfileattr("c:\\app\\readme.txt", &attributes), 0u);
    // The path was given in lower case, so this also shows that lookup ignores case.
    EXPECT_EQ(attributes, unsigned{_A_ARCH});
    ASSERT_EQ(_dos_setfileattr("C:\\APP\\README.TXT", _A_RDONLY | _A_HIDDEN), 0u);
    ASSERT_EQ(_dos_getfileattr("C:\\APP\\README.TXT", &attributes), 0u);
    // The archive bit stays although the set call left it out: 0x03 goes in, 0x23 comes back.
    EXPECT_EQ(attributes, unsigned{_A_RDONLY | _A_HIDDEN | _A_ARCH});
    EXPECT_EQ(_dos_setfileattr("C:\\APP\\README.TXT", _A_SUBDIR), unsigned{DOSERR_ACCESS_DENIED});
    ASSERT_EQ(_dos_getfileattr("C:\\APP\\EMPTY", &attributes), 0u);
    EXPECT_EQ(attributes, unsigned{_A_SUBDIR});

    // A missing last part is a file error, a missing or long-named directory on the way a path
    // error.
    const struct {
        const char* path;
        unsigned error;
    } failures[] = {
        {"C:\\APP\\MISSING.TXT", DOSERR_FILE_NOT_FOUND},
        {"C:\\NOWHERE\\README.TXT", DOSERR_PATH_NOT_FOUND},
        {"C:\\Program Files\\Quarn\\APP.EXE", DOSERR_PATH_NOT_FOUND},
        {"C:\\APP\\NUL", DOSERR_ACCESS_DENIED},
    };
    for (const auto& row : failures) {
        EXPECT_EQ(_dos_getfileattr(row.path, &attributes), row.error) << row.path;
        EXPECT_EQ(_dos_setfileattr(row.path, 0), row.error) << row.path;
    }
    // The file refused above under its long path is found here, so the name was the cause.
    EXPECT_EQ(_dos_getfileattr("C:\\PROG~FBU\\QUARN\\APP.EXE", &attributes), 0u);
}

TEST_F(DosServicesTest, RemoveDirectory) {
    EXPECT_EQ(_dos_rmdir("C:\\APP"), unsigned{DOSERR_ACCESS_DENIED});  // not empty
    ASSERT_EQ(_dos_chdir("C:\\APP"), 0u);
    EXPECT_EQ(_dos_rmdir("C:\\APP\\NONE"), unsigned{DOSERR_PATH_NOT_FOUND});
    EXPECT_EQ(_dos_rmdir("C:\\Program Files\\Quarn"), unsigned{DOSERR_PATH_NOT_FOUND});
    EXPECT_EQ(_dos_rmdir("EMPTY"), 0u);
    EXPECT_FALSE(image.Exists("drive_c/APP/EMPTY"));
    // Made again because the next checks need an empty directory: only its being current can then
    // refuse the removal.
    image.MakeDir("drive_c/APP/EMPTY");
    ASSERT_EQ(_dos_chdir("EMPTY"), 0u);
    EXPECT_EQ(_dos_rmdir("C:\\APP\\EMPTY"), unsigned{DOSERR_CURRENT_DIRECTORY});
    EXPECT_EQ(_dos_rmdir("C:\\"), unsigned{DOSERR_ACCESS_DENIED});
}

TEST_F(DosServicesTest, CurrentDriveAndDirectory) {
    unsigned drive = 0;
    _dos_getdrive(&drive);
    EXPECT_EQ(drive, 3u);
    char buffer[80];
    // Drive 0 means the current drive; 3 is C, counted from A as 1.
    ASSERT_EQ(_dos_getdcwd(0, buffer, sizeof buffer), 0u);
    EXPECT_STREQ(buffer, "C:\\");

    // Set by its long name, reported by its short one.
    ASSERT_EQ(machine->ChangeDirectory("C:\\Program Files\\Quarn", host::NameMatch::Win32), host::kOk);
    ASSERT_EQ(_dos_getdcwd(3, buffer, sizeof buffer), 0u);
    EXPECT_STREQ(buffer, "C:\\PROG~FBU\\QUARN");
    // The path needs 18 bytes with its terminator, so 10 are too few, and the buffer comes back as
    // an empty string.
    EXPECT_EQ(_dos_getdcwd(3, buffer, 10), unsigned{DOSERR_INVALID_FUNCTION});
    EXPECT_STREQ(buffer, "");

    EXPECT_EQ(_dos_chdir("C:\\Program Files"), unsigned{DOSERR_PATH_NOT_FOUND});
    // Starts from C:\PROG~FBU\QUARN, which the refused change above must have left current; two
    // steps up reach the root.
    ASSERT_EQ(_dos_chdir("..\\..\\app"), 0u);
    ASSERT_EQ(_dos_getdcwd(0, buffer, sizeof buffer), 0u);
    EXPECT_STREQ(buffer, "C:\\APP");
    ASSERT_EQ(_dos_chdir("\\"), 0u);
    ASSERT_EQ(_dos_getdcwd(0, buffer, sizeof buffer), 0u);
    EXPECT_STREQ(buffer, "C:\\");

    EXPECT_EQ(_dos_getdcwd(4, buffer, sizeof buffer), unsigned{DOSERR_INVALID_DRIVE});
    EXPECT_EQ(_dos_chdir("C:\\APP\\README.TXT"), unsigned{DOSERR_PATH_NOT_FOUND});
}

}  // namespace
