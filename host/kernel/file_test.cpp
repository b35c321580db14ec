/*
 * Runs OpenFile, _lopen, _lread, _lwrite and _lclose against a scratch machine image and checks
 * the outcome twice: through the returned value or OFSTRUCT, and by looking at the image's files
 * from the host side. Install comes before the first KERNEL call in each test, because the
 * functions fail without a current machine and take their name rules from its host mode. The
 * handle table behind them is static and outlives a test, so handles that were opened are closed
 * again.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host/api/win16.h"
#include "host/machine/machine.h"
#include "tests/support/scratch_image.h"

namespace fs = std::filesystem;

namespace {

// OFSTRUCT is packed: its fields are read by value.
unsigned ErrorOf(const OFSTRUCT& record) { return record.nErrCode; }

// GoogleTest builds a new fixture for each test, so `log` starts empty and changes to the image do
// not carry over. The host mode is left to the test.
class KernelFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The pattern repeats every 26 bytes and 1024 is no multiple of 26 (the remainder is 10),
        // so the second chunk starts with 'K' and a repeated or skipped chunk shows.
        for (int i = 0; i < 2500; ++i) log += static_cast<char>('A' + i % 26);
        image.Write("drive_c/Program Files/Quarn/INSTALL.LOG", log);
        image.Write("drive_c/APP/README.TXT", "readme");
        image.Write("drive_c/windows/QUARN.INI", "[x]\n");
    }

    testing_support::ScratchImage image;
    std::string log;
};

TEST_F(KernelFileTest, LreadDeliversTheFileInChunks) {
    image.Install(host::HostMode::Win95);
    const HFILE file = _lopen("C:\\Program Files\\Quarn\\INSTALL.LOG", READ);
    ASSERT_NE(file, HFILE_ERROR);
    std::string read;
    char buffer[1024];
    // 1024 + 1024 + 452 = 2500; after that each read finds the end at once and returns 0, which is
    // not an error.
    const UINT expected[] = {1024, 1024, 452, 0, 0};
    for (UINT size : expected) {
        const UINT got = _lread(file, buffer, sizeof buffer);
        EXPECT_EQ(got, size);
        // HFILE_ERROR as a UINT would be a huge length, and EXPECT_EQ does not stop the test, so a
        // failed read must append nothing.
        read.append(buffer, got == static_cast<UINT>(HFILE_ERROR) ? 0 : got);
    }
    EXPECT_EQ(read, log);
    EXPECT_EQ(_lclose(file), 0);
    // The first close took the handle out of the table, so neither call gets as far as a
    // descriptor.
    EXPECT_EQ(_lclose(file), HFILE_ERROR);
    EXPECT_EQ(_lread(file, buffer, sizeof buffer), static_cast<UINT>(HFILE_ERROR));
}

TEST_F(KernelFileTest, LwriteWritesAndAnEmptyWriteCutsTheFile) {
    image.Install(host::HostMode::Win95);
    const HFILE file = _lopen("C:\\APP\\README.TXT", READ_WRITE);
    ASSERT_NE(file, HFILE_ERROR);
    EXPECT_EQ(_lwrite(file, "RE", 2), 2u);
    // The position is 2 after "RE", so the file is cut there; without this call it would hold
    // "REadme".
    EXPECT_EQ(_lwrite(file, "", 0), 0u);
    EXPECT_EQ(_lclose(file), 0);
    EXPECT_EQ(image.Read("drive_c/APP/README.TXT"), "RE");

    ASSERT_EQ(_dos_setfileattr("C:\\APP\\README.TXT", _A_RDONLY), 0u);
    EXPECT_EQ(_lopen("C:\\APP\\README.TXT", WRITE), HFILE_ERROR);
    const HFILE reader = _lopen("C:\\APP\\README.TXT", READ);
    EXPECT_NE(reader, HFILE_ERROR);
    EXPECT_EQ(_lclose(reader), 0);
}

TEST_F(KernelFileTest, OpenFileDeleteRefusesAReadOnlyFile) {
    image.Install(host::HostMode::Win31);
    ASSERT_EQ(_dos_setfileattr("C:\\APP\\README.TXT", _A_RDONLY), 0u);
    OFSTRUCT record;
    EXPECT_EQ(OpenFile("c:\\app\\readme.txt", &record, OF_DELETE), HFILE_ERROR);
    EXPECT_EQ(unsigned{record.cBytes}, sizeof(OFSTRUCT));
    EXPECT_EQ(sizeof(OFSTRUCT), 136u);
    EXPECT_EQ(ErrorOf(record), unsigned{DOSERR_ACCESS_DENIED});
    // Typed in lower case, reported in capitals: Win31 selects DOS name matching, and OpenFile
    // then upper-cases the path.
    EXPECT_STREQ(record.szPathName, "C:\\APP\\README.TXT");
    EXPECT_TRUE(image.Exists("drive_c/APP/README.TXT"));

    ASSERT_EQ(_dos_setfileattr("C:\\APP\\README.TXT", 0), 0u);
    EXPECT_NE(OpenFile("C:\\APP\\README.TXT", &record, OF_DELETE), HFILE_ERROR);
    EXPECT_EQ(ErrorOf(record), 0u);
    EXPECT_FALSE(image.Exists("drive_c/APP/README.TXT"));
    EXPECT_EQ(OpenFile("C:\\APP\\README.TXT", &record, OF_DELETE), HFILE_ERROR);
    EXPECT_EQ(ErrorOf(record), unsigned{DOSERR_FILE_NOT_FOUND});
}

TEST_F(KernelFileTest, NothingOutsideTheImageIsReached) {
    testing_support::ScratchImage outside;
    outside.Write("victim.txt", "keep");
    fs::create_symlink(outside.HostPath("victim.txt"), image.HostPath("drive_c/APP/LINK.TXT"));
    image.Install(host::HostMode::WinNT);

    const struct {
        const char* path;
        unsigned error;
    } rows[] = {
        {"C:\\..\\..\\..\\etc\\passwd", DOSERR_PATH_NOT_FOUND},
        {"C:\\..\\system.reg", DOSERR_FILE_NOT_FOUND},
        {"Z:\\etc\\passwd", DOSERR_ACCESS_DENIED},
        {"C:\\APP\\LINK.TXT", DOSERR_ACCESS_DENIED},  // a link to a file outside
        {"C:\\APP\\NUL", DOSERR_ACCESS_DENIED},
    };
    for (const auto& row : rows) {
        OFSTRUCT record;
        EXPECT_EQ(OpenFile(row.path, &record, OF_READ), HFILE_ERROR) << row.path;
        EXPECT_EQ(ErrorOf(record), row.error) << row.path;
        // _lopen fills no record, so only the failure itself can be checked.
        EXPECT_EQ(_lopen(row.path, READ), HFILE_ERROR) << row.path;
    }
    // Deleting the link removes the link, not what it points to.
    OFSTRUCT record;
    // An error from Resolve would end OpenFile before its delete branch, so success here shows
    // that the link resolves and that it was the opening that was refused above.
    EXPECT_NE(OpenFile("C:\\APP\\LINK.TXT", &record, OF_DELETE), HFILE_ERROR);
    EXPECT_FALSE(image.Exists("drive_c/APP/LINK.TXT"));
    EXPECT_EQ(outside.Read("victim.txt"), "keep");
}

TEST_F(KernelFileTest, LongNamesOnlyWhereTheHostKernelTakesThem) {
    const char* longPath = "C:\\Program Files\\Quarn\\INSTALL.LOG";
    const char* shortPath = "C:\\PROG~FBU\\QUARN\\INSTALL.LOG";
    const struct {
        host::HostMode hostMode;
        bool longNames;
    } rows[] = {{host::HostMode::Win31, false}, {host::HostMode::WinNT, true}, {host::HostMode::Win95, true}};
    for (const auto& row : rows) {
        image.Install(row.hostMode);
        OFSTRUCT record;
        // OF_EXIST closes the file again and returns TRUE, not a handle, so there is nothing to
        // close.
        EXPECT_EQ(OpenFile(longPath, &record, OF_EXIST) != HFILE_ERROR, row.longNames)
            << host::HostModeName(row.hostMode);
        EXPECT_NE(OpenFile(shortPath, &record, OF_EXIST), HFILE_ERROR) << host::HostModeName(row.hostMode);
        const HFILE file = _lopen(longPath, READ);
        EXPECT_EQ(file != HFILE_ERROR, row.longNames) << host::HostModeName(row.hostMode);
        if (file != HFILE_ERROR) _lclose(file);
    }
}

TEST_F(KernelFileTest, TheRecordNamesTheFullPath) {
    host::Machine& machine = image.Install(host::HostMode::Win95);
    ASSERT_EQ(machine.ChangeDirectory("C:\\WINDOWS", host::NameMatch::Win32), host::kOk);
    OFSTRUCT record;
    EXPECT_NE(OpenFile("..\\APP\\.\\readme.txt", &record, OF_EXIST), HFILE_ERROR);
    EXPECT_STREQ(record.szPathName, "C:\\APP\\readme.txt");

    // A bare name is also looked for in the Windows directory, to read it.
    ASSERT_EQ(machine.ChangeDirectory("C:\\APP", host::NameMatch::Win32), host::kOk);
    const HFILE ini = OpenFile("quarn.ini", &record, OF_READ);
    EXPECT_NE(ini, HFILE_ERROR);
    // The directory comes from the search, the name keeps the case the caller typed, not the
    // QUARN.INI on the disk.
    EXPECT_STREQ(record.szPathName, "C:\\WINDOWS\\quarn.ini");
    _lclose(ini);
    // ...but never to delete it.
    EXPECT_EQ(OpenFile("quarn.ini", &record, OF_DELETE), HFILE_ERROR);
    EXPECT_TRUE(image.Exists("drive_c/windows/QUARN.INI"));

    // The path has 3 + 200 + 6 = 209 characters. OF_PARSE returns 0 although no such file exists,
    // and the record keeps the first 127 characters and a terminator.
    const std::string deep = "C:\\" + std::string(200, 'D') + "\\X.TXT";
    EXPECT_EQ(OpenFile(deep.c_str(), &record, OF_PARSE), 0);
    EXPECT_EQ(std::string(record.szPathName), deep.substr(0, 127));
}

}  // namespace
