// A file system mounted inside a drive, seen through the probe that stands
// in for the disk: every search and change there is refused, the rest of
// the drive is not. (tests/confinement_test.cpp mounts one for real.)
#include "host/machine/mounts.h"

#include <gtest/gtest.h>

#include <string>

#include "host/machine/machine.h"
#include "tests/support/scratch_image.h"

namespace {

using host::NameMatch;

std::string& MountedDirectory() {
    static std::string directory;
    return directory;
}

// The mounted directory and everything below it are on another device.
bool ProbeWithAMount(const std::string& path, host::mounts::Identity* identity) {
    const std::string& mounted = MountedDirectory();
    if (path != mounted && path.rfind(mounted + "/", 0) != 0) return false;
    *identity = {0xFFFF, 0xFFFF};
    return true;
}

class MountInDrive : public ::testing::Test {
protected:
    void SetUp() override {
        image.Write("drive_c/APP/A.EXE", "a");
        image.Write("drive_c/APP/MNT/THEIRS.TXT", "another file system's");
        image.MakeDir("drive_c/APP/MNT/SUB");
        machine = &image.Install(host::HostMode::Win95);
        MountedDirectory() = machine->DriveRoot('C') + "/APP/MNT";
        host::mounts::SetProbeForTesting(ProbeWithAMount);
    }
    void TearDown() override { host::mounts::SetProbeForTesting(nullptr); }

    host::Resolved At(const char* path) {
        host::Resolved resolved;
        EXPECT_EQ(machine->Resolve(path, NameMatch::Win32, &resolved), host::kOk) << path;
        return resolved;
    }

    testing_support::ScratchImage image;
    host::Machine* machine = nullptr;
};

TEST_F(MountInDrive, NothingThereIsSearchedOrChanged) {
    std::vector<host::DirEntry> entries;
    EXPECT_EQ(machine->List(At("C:\\APP\\MNT"), &entries), host::kErrNotSameDevice);
    EXPECT_EQ(machine->ListNames(At("C:\\APP\\MNT\\SUB"), &entries), host::kErrNotSameDevice);
    EXPECT_EQ(machine->SetAttributes(At("C:\\APP\\MNT\\THEIRS.TXT"), host::kAttrReadOnly), host::kErrNotSameDevice);
    EXPECT_EQ(machine->DeleteFile(At("C:\\APP\\MNT\\THEIRS.TXT")), host::kErrNotSameDevice);
    EXPECT_EQ(machine->WriteFile(At("C:\\APP\\MNT\\THEIRS.TXT"), "x"), host::kErrNotSameDevice);
    EXPECT_EQ(machine->WriteFile(At("C:\\APP\\MNT\\NEW.TXT"), "x"), host::kErrNotSameDevice);
    EXPECT_EQ(machine->OpenForWriting(At("C:\\APP\\MNT\\THEIRS.TXT"), false), -1);
    EXPECT_EQ(machine->CreateDirectory(At("C:\\APP\\MNT\\NEW")), host::kErrNotSameDevice);
    EXPECT_EQ(machine->RemoveDirectory(At("C:\\APP\\MNT\\SUB")), host::kErrNotSameDevice);
    EXPECT_EQ(machine->RemoveDirectory(At("C:\\APP\\MNT")), host::kErrNotSameDevice);
    EXPECT_EQ(image.Read("drive_c/APP/MNT/THEIRS.TXT"), "another file system's");
    EXPECT_TRUE(image.Exists("drive_c/APP/MNT/SUB"));
    EXPECT_FALSE(image.Exists("drive_c/APP/MNT/NEW.TXT"));

    // The drive's own file system around it is as ever.
    EXPECT_EQ(machine->List(At("C:\\APP"), &entries), host::kOk);
    EXPECT_EQ(entries.size(), 2u);
    EXPECT_EQ(machine->DeleteFile(At("C:\\APP\\A.EXE")), host::kOk);
}

}  // namespace
