/*
 * Exercises whole-file reading and writing through a Machine installed on a scratch image, and
 * compares what the machine reports with what the disk really holds. Each test gets its own
 * fixture with a known WIN.INI, resolves Windows paths afresh through At, and then looks at the
 * same files by their host paths. The cases cover atomic replacement, delayed writing, read-only
 * files, links, and things that are not ordinary files.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "host/machine/machine.h"
#include "host/machine/write_back.h"
#include "tests/support/scratch_image.h"

namespace fs = std::filesystem;
using host::NameMatch;

namespace {

class ContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // These six bytes are the "old content" that later checks look for, both on disk and
        // through a descriptor opened earlier.
        image.Write("drive_c/windows/WIN.INI", "[old]\n");
        machine = &image.Install(host::HostMode::Win95);
    }

    // A Resolved records whether the file existed when it was resolved, so tests call this again
    // for each step instead of keeping one. A missing file in an existing directory still resolves
    // with kOk. EXPECT is used because a fatal ASSERT cannot stand in a function that returns a
    // value.
    host::Resolved At(const char* path) {
        host::Resolved resolved;
        EXPECT_EQ(machine->Resolve(path, NameMatch::Win32, &resolved), host::kOk) << path;
        return resolved;
    }

    testing_support::ScratchImage image;
    host::Machine* machine = nullptr;
};

TEST_F(ContentTest, AtomicWriteKeepsAttributes) {
    const std::string file = image.HostPath("drive_c/windows/WIN.INI");
    // The write makes a new file and renames it into place, so the mode survives only if it is
    // copied over. 0640 differs from the 0600 that mkostemp gives.
    chmod(file.c_str(), 0640);
    ASSERT_EQ(machine->SetAttributes(At("C:\\WINDOWS\\WIN.INI"), host::kAttrHidden | host::kAttrSystem),
              host::kOk);
    // A reader that opened the file before the write keeps the old content.
    const int reader = machine->OpenForReading(At("C:\\WINDOWS\\WIN.INI"));
    ASSERT_GE(reader, 0);

    ASSERT_EQ(machine->WriteFile(At("C:\\WINDOWS\\WIN.INI"), "[new]\n"), host::kOk);
    EXPECT_EQ(image.Read("drive_c/windows/WIN.INI"), "[new]\n");
    char old[16] = {};
    // The rename changes only which file the name leads to; this descriptor still holds the
    // replaced one, with its six bytes.
    EXPECT_EQ(read(reader, old, sizeof old - 1), 6);
    EXPECT_STREQ(old, "[old]\n");
    close(reader);

    unsigned attributes = 0;
    ASSERT_EQ(machine->GetAttributes(At("C:\\WINDOWS\\WIN.INI"), &attributes), host::kOk);
    EXPECT_EQ(attributes, host::kAttrHidden | host::kAttrSystem | host::kAttrArchive);
    struct stat info {};
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(image.HostPath("drive_c/windows")),
                            fs::directory_iterator()),
              3);
}

TEST_F(ContentTest, WriteCreatesAMissingFileButNoDirectory) {
    ASSERT_EQ(machine->WriteFile(At("C:\\WINDOWS\\Quarn.ini"), "[a]\n"), host::kOk);
    EXPECT_EQ(image.Read("drive_c/windows/Quarn.ini"), "[a]\n");
    std::string content;
    // Written as Quarn.ini and read as QUARN.INI: the lookup must ignore case, while the host file
    // keeps the spelling it was created with.
    EXPECT_EQ(machine->ReadFile(At("C:\\windows\\QUARN.INI"), &content), host::kOk);
    EXPECT_EQ(content, "[a]\n");

    host::Resolved resolved;
    // The missing directory already stops the resolving, so there is no path to hand to WriteFile.
    // A missing file resolves, and the error comes from ReadFile instead.
    EXPECT_EQ(machine->Resolve("C:\\NEW\\A.INI", NameMatch::Win32, &resolved), host::kErrPathNotFound);
    EXPECT_EQ(machine->ReadFile(At("C:\\WINDOWS\\NONE.INI"), &content), host::kErrFileNotFound);
}

// Kept for write-back, a file reads as written and the disk keeps the old
// content until the machine writes back (or until anything else changes
// the files around it).
TEST_F(ContentTest, AFileWrittenLaterReadsAsWrittenUntilItIsWrittenBack) {
    // Delayed writing is a switch outside the machine. The destructor turns it off even when a
    // failed ASSERT leaves the test early, so later tests do not inherit it.
    struct Later {
        Later() { host::SetWriteBack(true); }
        ~Later() { host::SetWriteBack(false); }
    } later;
    ASSERT_EQ(machine->WriteFileLater(At("C:\\WINDOWS\\WIN.INI"), "[one]\n"), host::kOk);
    // The second write to the same path replaces the kept content, and the path stays pending
    // once; only "[two]" ever reaches the disk.
    ASSERT_EQ(machine->WriteFileLater(At("C:\\WINDOWS\\WIN.INI"), "[two]\n"), host::kOk);
    ASSERT_EQ(machine->WriteFileLater(At("C:\\WINDOWS\\NEW.INI"), "[new]\n"), host::kOk);
    EXPECT_EQ(image.Read("drive_c/windows/WIN.INI"), "[old]\n");
    EXPECT_FALSE(image.Exists("drive_c/windows/NEW.INI"));
    std::string content;
    ASSERT_EQ(machine->ReadFile(At("C:\\WINDOWS\\WIN.INI"), &content), host::kOk);
    EXPECT_EQ(content, "[two]\n");
    // The file is in memory only at this point, yet it must resolve as existing.
    ASSERT_TRUE(At("C:\\WINDOWS\\NEW.INI").exists);

    std::vector<std::string> failures;
    ASSERT_TRUE(machine->WriteBack(&failures));
    EXPECT_EQ(image.Read("drive_c/windows/WIN.INI"), "[two]\n");
    EXPECT_EQ(image.Read("drive_c/windows/NEW.INI"), "[new]\n");

    // A deletion of a file kept in memory writes it first, and deletes it.
    ASSERT_EQ(machine->WriteFileLater(At("C:\\WINDOWS\\MADE.INI"), "[made]\n"), host::kOk);
    ASSERT_EQ(machine->DeleteFile(At("C:\\WINDOWS\\MADE.INI")), host::kOk);
    EXPECT_FALSE(image.Exists("drive_c/windows/MADE.INI"));
    EXPECT_FALSE(At("C:\\WINDOWS\\MADE.INI").exists);
    // Nothing may be left pending for the deleted file, or this write-back would bring it back.
    ASSERT_TRUE(machine->WriteBack(&failures));
    EXPECT_FALSE(image.Exists("drive_c/windows/MADE.INI"));
    EXPECT_TRUE(failures.empty());
}

TEST_F(ContentTest, AReadOnlyFileIsNotOverwritten) {
    ASSERT_EQ(machine->SetAttributes(At("C:\\WINDOWS\\WIN.INI"), host::kAttrReadOnly), host::kOk);
    // Write reads the attributes from the directory entry and refuses before it makes a temporary
    // file, so the old content is untouched.
    EXPECT_EQ(machine->WriteFile(At("C:\\WINDOWS\\WIN.INI"), "[new]\n"), host::kErrAccessDenied);
    EXPECT_EQ(machine->OpenForWriting(At("C:\\WINDOWS\\WIN.INI"), false), -1);
    EXPECT_EQ(image.Read("drive_c/windows/WIN.INI"), "[old]\n");
}

TEST_F(ContentTest, ALinkIsReadOnlyWhenItsTargetIsInside) {
    // A second scratch image gives a target that lies under none of the first image's drives.
    testing_support::ScratchImage outside;
    outside.Write("secret.txt", "outside");
    fs::create_symlink(image.HostPath("drive_c/windows/WIN.INI"), image.HostPath("drive_c/in.ini"));
    fs::create_symlink(outside.HostPath("secret.txt"), image.HostPath("drive_c/out.ini"));

    std::string content;
    EXPECT_EQ(machine->ReadFile(At("C:\\IN.INI"), &content), host::kOk);
    EXPECT_EQ(content, "[old]\n");
    EXPECT_EQ(machine->ReadFile(At("C:\\OUT.INI"), &content), host::kErrAccessDenied);
    // ReadFile turns this -1 into kErrAccessDenied; the check here shows that the refusal comes
    // from opening, not from reading.
    EXPECT_EQ(machine->OpenForReading(At("C:\\OUT.INI")), -1);
    // Nothing is written through a link.
    EXPECT_EQ(machine->WriteFile(At("C:\\OUT.INI"), "changed"), host::kErrAccessDenied);
    // Where the link leads does not matter for writing: one that can be read is refused just the
    // same.
    EXPECT_EQ(machine->WriteFile(At("C:\\IN.INI"), "changed"), host::kErrAccessDenied);
    EXPECT_EQ(machine->OpenForWriting(At("C:\\IN.INI"), true), -1);
    EXPECT_EQ(outside.Read("secret.txt"), "outside");
    EXPECT_EQ(image.Read("drive_c/windows/WIN.INI"), "[old]\n");
}

// Nothing in a file's place stalls a reader or swamps it: each of these is
// refused at once, for that file alone.
TEST_F(ContentTest, OnlyARegularFileOfSaneSizeIsRead) {
    // Extends an empty file without writing data, so even the sizes at the bounds take almost no
    // disk space.
    const auto sparse = [](const std::string& path, uint64_t size) {
        std::ofstream{path};
        fs::resize_file(path, size);
    };
    const struct {
        const char* what;
        std::function<void(const std::string& path)> make;
        // The two expectations differ because the bounds do: OpenForReading allows up to
        // kLargestOpenedFile, ReadFile only up to kLargestWholeFile. One byte over the smaller
        // bound still opens but cannot be read whole.
        bool opens;  // OpenForReading
        bool reads;  // ReadFile
    } cases[] = {
        {"a FIFO", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }, false, false},
        {"a link to a FIFO inside the drive",
         [this](const std::string& path) {
             // The FIFO lies inside the drive, so the link passes the test of where it leads, and
             // the refusal has to come from the kind of file.
             ASSERT_EQ(mkfifo(image.HostPath("drive_c/fifo").c_str(), 0600), 0);
             fs::create_symlink(image.HostPath("drive_c/fifo"), path);
         },
         false, false},
        {"a link to a device", [](const std::string& path) { fs::create_symlink("/dev/zero", path); }, false, false},
        {"a file over the whole-file bound",
         [&](const std::string& path) { sparse(path, host::kLargestWholeFile + 1); }, true, false},
        {"a file at the whole-file bound", [&](const std::string& path) { sparse(path, host::kLargestWholeFile); },
         true, true},
        {"a file past what a 16-bit offset reaches",
         [&](const std::string& path) { sparse(path, host::kLargestOpenedFile + 1); }, false, false},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.what);
        const std::string path = image.HostPath("drive_c/windows/SYSTEM.INI");
        // Clears what the previous case left under this name. A link is removed itself, not its
        // target, and a missing file is no error.
        fs::remove(path);
        one.make(path);
        const int fd = machine->OpenForReading(At("C:\\WINDOWS\\SYSTEM.INI"));
        EXPECT_EQ(fd >= 0, one.opens);
        if (fd >= 0) close(fd);
        std::string content;
        EXPECT_EQ(machine->ReadFile(At("C:\\WINDOWS\\SYSTEM.INI"), &content) == host::kOk, one.reads);
        if (!one.reads) {
            // A refused read must leave the string empty and not partly filled.
            EXPECT_TRUE(content.empty());
        }
        // Opening for writing never waits either; a regular file of any size opens.
        const int writer = machine->OpenForWriting(At("C:\\WINDOWS\\SYSTEM.INI"), true);
        // symlink_status looks at the link itself, so every link counts as not regular here,
        // matching the rule that nothing is written through one.
        EXPECT_EQ(writer >= 0, fs::is_regular_file(fs::symlink_status(path)));
        if (writer >= 0) close(writer);
    }
}

}  // namespace
