/*
 * Checks how a machine built over a scratch directory tree tracks drives and directories, turns
 * Linux paths into Windows ones, and reports the host it imitates. The first two tests fill the
 * tree, then install a machine over it and query that. The last opens its own machine for each
 * host mode, all over one image. The directory test is a single sequence: each step starts from
 * the state the earlier ones left.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "host/machine/machine.h"
#include "tests/support/scratch_image.h"

namespace fs = std::filesystem;
using host::NameMatch;

namespace {

TEST(CurrentDirectoryTest, IsKeptPerDriveInTheFormItWasSet) {
    testing_support::ScratchImage image;
    image.MakeDir("drive_c/Program Files/Quarn");
    image.MakeDir("drive_d/data");
    image.Write("drive_c/FILE.TXT", "");
    // The relative target is resolved from the folder holding the link, so `d:` leads to the
    // image's own drive_d.
    fs::create_directory_symlink("../drive_d", fs::path(image.HostPath("dosdevices")) / "d:");
    host::Machine& machine = image.Install();

    EXPECT_EQ(machine.CurrentDrive(), 'C');
    EXPECT_EQ(machine.CurrentDirectory('C'), "C:\\");
    // The `.` and the trailing backslash go, but the typed lower case stays instead of the disk's
    // `Program Files`.
    ASSERT_EQ(machine.ChangeDirectory("c:\\program files\\.\\Quarn\\", NameMatch::Win32), host::kOk);
    EXPECT_EQ(machine.CurrentDirectory('c'), "C:\\program files\\Quarn");
    // Going up from `C:\program files\Quarn` under DOS matching stores the short name; capitals
    // alone would give `PROGRAM FILES`.
    ASSERT_EQ(machine.ChangeDirectory("..", NameMatch::Dos), host::kOk);
    EXPECT_EQ(machine.CurrentDirectory('C'), "C:\\PROG~FBU");

    // With no backslash after the colon the path is relative to D's own directory, still the root
    // as none was set.
    ASSERT_EQ(machine.ChangeDirectory("D:data", NameMatch::Dos), host::kOk);
    EXPECT_EQ(machine.CurrentDirectory('D'), "D:\\DATA");
    EXPECT_EQ(machine.CurrentDrive(), 'C');  // changing a directory does not change the drive
    machine.SetCurrentDrive('d');
    EXPECT_EQ(machine.CurrentDrive(), 'D');
    machine.SetCurrentDrive('Q');  // not a drive
    EXPECT_EQ(machine.CurrentDrive(), 'D');

    for (const char* bad : {"C:\\FILE.TXT", "C:\\MISSING", "Q:\\", "C:\\NUL"})
        EXPECT_EQ(machine.ChangeDirectory(bad, NameMatch::Win32), host::kErrPathNotFound) << bad;
    // A refused change returns before the stored directory is written, so the one set by `..`
    // survives all four.
    EXPECT_EQ(machine.CurrentDirectory('C'), "C:\\PROG~FBU");
}

// A drive's folder must match as a whole name, so `drive_c_other` is outside, and `..` is worked
// out before deciding. `New.log` gets a path though it was never created.
TEST(WindowsPathOfTest, NamesPathsInsideTheDrivesOnly) {
    testing_support::ScratchImage image;
    image.Write("drive_c/app/Install.log", "");
    testing_support::ScratchImage other;
    fs::create_directory_symlink(image.HostPath("drive_c/app"), other.HostPath("shortcut"));
    host::Machine& machine = image.Install();

    const struct {
        std::string linuxPath;
        bool inside;
        const char* windowsPath;
    } rows[] = {
        {image.HostPath("drive_c/app/Install.log"), true, "C:\\app\\Install.log"},
        {image.HostPath("drive_c"), true, "C:\\"},
        {image.HostPath("drive_c/app/../app/./New.log"), true, "C:\\app\\New.log"},
        {other.HostPath("shortcut/Install.log"), true, "C:\\app\\Install.log"},  // by its real path
        {image.HostPath("drive_c/../system.reg"), false, ""},
        {image.HostPath("drive_c_other/x"), false, ""},
        {"/etc/passwd", false, ""},
    };
    for (const auto& row : rows) {
        std::string windowsPath;
        EXPECT_EQ(machine.WindowsPathOf(row.linuxPath, &windowsPath), row.inside) << row.linuxPath;
        // The output is compared only on success; the empty strings in the table are placeholders.
        if (row.inside) {
            EXPECT_EQ(windowsPath, row.windowsPath) << row.linuxPath;
        }
    }
}

TEST(ProfileTest, WhatEachHostReports) {
    const struct {
        const char* name;
        uint32_t versionLowWord;
        bool winnt;
        const char* systemDirectory;
    } rows[] = {
        {"win31", 0x0A03, false, "C:\\WINDOWS\\SYSTEM"},
        {"winnt", 0x0A03, true, "C:\\WINDOWS\\SYSTEM32"},
        {"win95", 0x5F03, false, "C:\\WINDOWS\\SYSTEM"},
    };
    testing_support::ScratchImage image;
    for (const auto& row : rows) {
        host::HostMode mode;
        // Stops the test on failure, since `mode` has no initial value to go on with.
        ASSERT_TRUE(host::ParseHostMode(row.name, &mode)) << row.name;
        EXPECT_STREQ(host::HostModeName(mode), row.name);
        std::string error;
        auto machine = host::Machine::Open(image.prefix(), mode, &error);
        ASSERT_NE(machine, nullptr) << error;
        EXPECT_EQ(machine->hostMode(), mode);
        EXPECT_EQ(machine->Version() & 0xFFFF, row.versionLowWord) << row.name;
        // win31 and winnt expect the same version word, so this bit tells them apart.
        EXPECT_EQ((machine->WinFlags() & 0x4000) != 0, row.winnt) << row.name;
        EXPECT_NE(machine->WinFlags() & 0x0001, 0u) << row.name;  // protected mode
        EXPECT_EQ(machine->WindowsDirectory(), "C:\\WINDOWS");
        EXPECT_EQ(machine->SystemDirectory(), row.systemDirectory) << row.name;
    }
    host::HostMode mode;
    // Unlisted names are refused, and case counts: `win31` parses but `WIN31` does not.
    EXPECT_FALSE(host::ParseHostMode("win98", &mode));
    EXPECT_FALSE(host::ParseHostMode("WIN31", &mode));
}

}  // namespace
