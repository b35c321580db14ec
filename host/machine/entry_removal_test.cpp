/*
 * Checks the deleting of files and the making and removing of directories by two things: the DOS
 * error code that comes back and what is then left on the host disk. A fixture lays out a scratch
 * image, installs a machine on it and turns Windows paths into the Resolved values the operations
 * take. A Resolved holds what was found when it was made, so a path is resolved again to see the
 * effect of a deletion.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "host/machine/machine.h"
#include "tests/support/scratch_image.h"

namespace fs = std::filesystem;
using host::NameMatch;

namespace {

class RemovalTest : public ::testing::Test {
protected:
    void SetUp() override {
        image.Write("drive_c/APP/README.TXT", "text");
        image.MakeDir("drive_c/APP/EMPTY");
        machine = &image.Install(host::HostMode::Win95);
    }

    // A missing last component still resolves with kOk and `exists` false, so this serves for
    // absent and not yet created paths too. EXPECT is used because a fatal ASSERT cannot stand in
    // a function that returns a value.
    host::Resolved At(const char* path) {
        host::Resolved resolved;
        EXPECT_EQ(machine->Resolve(path, NameMatch::Win32, &resolved), host::kOk) << path;
        return resolved;
    }

    testing_support::ScratchImage image;
    // Follows the machine installed last: a test that installs again must set it anew, since At
    // goes through it.
    host::Machine* machine = nullptr;
};

TEST_F(RemovalTest, AReadOnlyFileStaysUntilItsAttributeIsCleared) {
    ASSERT_EQ(machine->SetAttributes(At("C:\\APP\\README.TXT"), host::kAttrReadOnly), host::kOk);
    EXPECT_EQ(machine->DeleteFile(At("C:\\APP\\README.TXT")), host::kErrAccessDenied);
    EXPECT_TRUE(image.Exists("drive_c/APP/README.TXT"));

    ASSERT_EQ(machine->SetAttributes(At("C:\\APP\\README.TXT"), 0), host::kOk);
    EXPECT_EQ(machine->DeleteFile(At("C:\\APP\\README.TXT")), host::kOk);
    EXPECT_FALSE(image.Exists("drive_c/APP/README.TXT"));
    EXPECT_EQ(machine->DeleteFile(At("C:\\APP\\README.TXT")), host::kErrFileNotFound);
}

TEST_F(RemovalTest, ALinkToADirectoryIsRemovedAsALink) {
    testing_support::ScratchImage outside;
    outside.Write("keep/IMPORTANT.DOC", "keep me");
    image.Write("drive_c/TARGET/KEEP.TXT", "keep me too");
    fs::create_directory_symlink(image.HostPath("drive_c/TARGET"), image.HostPath("drive_c/APP/INSIDE"));
    fs::create_directory_symlink(outside.HostPath("keep"), image.HostPath("drive_c/APP/OUTSIDE"));

    for (const char* link : {"C:\\APP\\INSIDE", "C:\\APP\\OUTSIDE"}) {
        const host::Resolved resolved = At(link);
        ASSERT_TRUE(resolved.exists) << link;
        EXPECT_TRUE(resolved.entry.isLink) << link;
        // The target is a directory, but the entry is marked as a link, and that is refused before
        // anything is unlinked.
        EXPECT_EQ(machine->RemoveDirectory(resolved), host::kErrPathNotFound) << link;
        EXPECT_EQ(machine->SetAttributes(resolved, 0), host::kOk) << link;
        EXPECT_EQ(machine->DeleteFile(resolved), host::kOk) << link;
    }
    EXPECT_FALSE(image.Exists("drive_c/APP/INSIDE"));
    EXPECT_FALSE(image.Exists("drive_c/APP/OUTSIDE"));
    EXPECT_EQ(image.Read("drive_c/TARGET/KEEP.TXT"), "keep me too");
    EXPECT_EQ(outside.Read("keep/IMPORTANT.DOC"), "keep me");
}

TEST_F(RemovalTest, RemoveDirectoryRefusesAsDosDoes) {
    image.Write("drive_c/APP/EMPTY2/.keep", "");
    // Makes this the current directory of C:, which the C:\windows row needs. The check compares
    // host paths, so the other spelling still matches, and it comes before the unlinking, hence
    // error 16 and not 5.
    ASSERT_EQ(machine->ChangeDirectory("C:\\WINDOWS", NameMatch::Win32), host::kOk);
    const struct {
        const char* path;
        int error;
    } rows[] = {
        {"C:\\APP", host::kErrAccessDenied},            // not empty
        {"C:\\APP\\EMPTY2", host::kErrAccessDenied},    // a hidden file is still a file
        {"C:\\", host::kErrAccessDenied},               // a root
        {"C:\\APP\\README.TXT", host::kErrPathNotFound},  // a file
        {"C:\\APP\\MISSING", host::kErrPathNotFound},
        {"C:\\windows", host::kErrCurrentDirectory},
        {"C:\\APP\\EMPTY", host::kOk},
    };
    for (const auto& row : rows) EXPECT_EQ(machine->RemoveDirectory(At(row.path)), row.error) << row.path;
    EXPECT_FALSE(image.Exists("drive_c/APP/EMPTY"));
    EXPECT_TRUE(image.Exists("drive_c/windows"));
}

// Windows ignores read-only on a directory, and Wine does: the bit is
// never set there, so what is inside can still go, and the directory too.
TEST_F(RemovalTest, ADirectoryIsNeverMadeReadOnly) {
    image.Write("drive_c/APP/EMPTY/INSIDE.TXT", "i");
    ASSERT_EQ(machine->SetAttributes(At("C:\\APP\\EMPTY"), host::kAttrReadOnly | host::kAttrDirectory), host::kOk);
    unsigned attributes = 0;
    ASSERT_EQ(machine->GetAttributes(At("C:\\APP\\EMPTY"), &attributes), host::kOk);
    EXPECT_EQ(attributes, host::kAttrDirectory);
    // The write bit must stay on the disk as well: Linux asks for it on the directory when an
    // entry inside is unlinked.
    EXPECT_NE(fs::status(image.HostPath("drive_c/APP/EMPTY")).permissions() & fs::perms::owner_write, fs::perms::none);
    EXPECT_EQ(machine->DeleteFile(At("C:\\APP\\EMPTY\\INSIDE.TXT")), host::kOk);
    EXPECT_EQ(machine->RemoveDirectory(At("C:\\APP\\EMPTY")), host::kOk);
}

// A directory read-only on the disk shows the bit, and clearing it gives
// the write permission back, as under Wine.
TEST_F(RemovalTest, ClearingReadOnlyGivesADirectoryItsWriteBitBack) {
    fs::permissions(image.HostPath("drive_c/APP/EMPTY"), fs::perms::owner_write | fs::perms::group_write |
                    fs::perms::others_write, fs::perm_options::remove);
    // A machine installed after the mode change looks at the directory afresh.
    machine = &image.Install(host::HostMode::Win95);
    unsigned attributes = 0;
    ASSERT_EQ(machine->GetAttributes(At("C:\\APP\\EMPTY"), &attributes), host::kOk);
    EXPECT_EQ(attributes, host::kAttrDirectory | host::kAttrReadOnly);
    // Leaving the read-only bit out is what clears it: 0x11 goes to 0x10.
    ASSERT_EQ(machine->SetAttributes(At("C:\\APP\\EMPTY"), host::kAttrDirectory), host::kOk);
    EXPECT_NE(fs::status(image.HostPath("drive_c/APP/EMPTY")).permissions() & fs::perms::owner_write, fs::perms::none);
    // RemoveDirectory refuses an entry that shows read-only, so kOk means the machine's own view
    // was updated too.
    EXPECT_EQ(machine->RemoveDirectory(At("C:\\APP\\EMPTY")), host::kOk);
}

TEST_F(RemovalTest, DeleteFileLeavesDirectoriesAlone) {
    // The directory bit alone causes this refusal; the root below is turned away earlier, by
    // `isRoot`.
    EXPECT_EQ(machine->DeleteFile(At("C:\\APP\\EMPTY")), host::kErrAccessDenied);
    EXPECT_EQ(machine->DeleteFile(At("C:\\")), host::kErrAccessDenied);
    EXPECT_TRUE(image.Exists("drive_c/APP/EMPTY"));
}

TEST_F(RemovalTest, CreateDirectory) {
    EXPECT_EQ(machine->CreateDirectory(At("C:\\APP\\New Folder")), host::kOk);
    EXPECT_TRUE(fs::is_directory(image.HostPath("drive_c/APP/New Folder")));
    // Linux would allow a second name differing only in case; the match ignores case, finds the
    // first folder and refuses.
    EXPECT_EQ(machine->CreateDirectory(At("C:\\app\\new folder")), host::kErrAccessDenied);
    // A star is legal in a Linux name, so the refusal has to come before mkdir.
    EXPECT_EQ(machine->CreateDirectory(At("C:\\APP\\a*b")), host::kErrAccessDenied);
}

}  // namespace
