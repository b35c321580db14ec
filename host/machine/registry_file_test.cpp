// Hive files are replaced whole and atomically, keep what the disk knows of
// them, and are never written over changes made by someone else.
#include "host/machine/registry_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

#include "host/machine/registry_testing.h"

namespace host::registry {
namespace {

namespace fs = std::filesystem;

// A fresh image for one test. The order of the fields matters: path is initialized from image,
// which must already be constructed.
struct Scratch {
    testing_support::ScratchImage image;
    std::string path = image.HostPath("user.reg");

    // Directory iteration has no fixed order, so the names are sorted to let two listings be
    // compared with ==. A temporary file left by Replace would show up here as an extra
    // ".user.reg." name.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(image.prefix())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

// Follows links, and on failure records a test failure and returns the zeroed field rather than
// stopping the test.
ino_t InodeOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(stat(path.c_str(), &status), 0);
    return status.st_ino;
}

TEST(RegistryFile, ReplacesAtomicallyKeepingWhatTheDiskKnows) {
    Scratch scratch;
    const std::vector<std::string> before = scratch.Entries();
    // Replace's temporary file starts as 0600 from mkostemp, so finding 0640 afterwards shows that
    // the mode was copied from the old hive.
    ASSERT_EQ(chmod(scratch.path.c_str(), 0640), 0);
    // Not every file system takes user attributes; where this fails, the attribute check below is
    // skipped and the rest of the test still runs.
    const bool hasAttributes = setxattr(scratch.path.c_str(), "user.DOSATTRIB", "0x2", 3, 0) == 0;
    const ino_t oldInode = InodeOf(scratch.path);

    HiveFile file(scratch.path);
    std::string content;
    bool exists = false;
    std::string error;
    ASSERT_TRUE(file.Read(&content, &exists, &error)) << error;
    EXPECT_TRUE(exists);
    EXPECT_EQ(content, scratch.image.Read("user.reg"));

    ASSERT_EQ(file.Replace("new content\n", &error), HiveFile::Result::Ok) << error;
    EXPECT_EQ(scratch.image.Read("user.reg"), "new content\n");
    // A new file took the old one's place (a rename, not a rewrite in
    // place), and no temporary file stayed behind.
    EXPECT_NE(InodeOf(scratch.path), oldInode);
    EXPECT_EQ(scratch.Entries(), before);
    struct stat status {};
    ASSERT_EQ(stat(scratch.path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    if (hasAttributes) {
        // The attribute is stored as three characters without a terminator; the zeroed buffer
        // supplies it for the string comparison.
        char value[16] = {};
        EXPECT_EQ(getxattr(scratch.path.c_str(), "user.DOSATTRIB", value, sizeof value), 3);
        EXPECT_STREQ(value, "0x2");
    }
    // What was written is what the next change is checked against.
    ASSERT_EQ(file.Replace("newer content\n", &error), HiveFile::Result::Ok) << error;
    EXPECT_EQ(scratch.image.Read("user.reg"), "newer content\n");
}

// What may stand in a hive's place: each is refused at once, with the hive
// named, and nothing it leads to is read or written.
TEST(RegistryFile, RefusesWhatIsNotARegularFileOfSaneSize) {
    // Each case puts something at the hive's path and gives the words the error must contain. Only
    // the link uses the second path.
    const struct {
        const char* what;
        std::function<void(const std::string& path, const std::string& elsewhere)> make;
        const char* says;
    } cases[] = {
        {"a link to another prefix's hive",
         [](const std::string& path, const std::string& elsewhere) {
             fs::create_symlink(elsewhere, path);
         },
         "is a symbolic link"},
        {"a FIFO", [](const std::string& path, const std::string&) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); },
         "is not a regular file"},
        {"a directory", [](const std::string& path, const std::string&) { fs::create_directory(path); },
         "is not a regular file"},
        {"a file over the bound",
         [](const std::string& path, const std::string&) {
             // resize_file needs an existing file, so a temporary stream creates an empty one and
             // closes it at once.
             std::ofstream{path};
             // One byte past the bound, 268435457 bytes.
             fs::resize_file(path, kLargestHive + 1);  // sparse: costs no disk
         },
         "is too large"},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.what);
        Scratch scratch;
        scratch.image.Write("other/user.reg", "other prefix\n");
        // The name must be free, since mkfifo and create_symlink fail on one that exists.
        fs::remove(scratch.path);
        one.make(scratch.path, scratch.image.HostPath("other/user.reg"));
        HiveFile file(scratch.path);
        std::string content;
        bool exists = false;
        std::string error;
        EXPECT_FALSE(file.Read(&content, &exists, &error));
        EXPECT_NE(error.find(scratch.path), std::string::npos) << error;
        EXPECT_NE(error.find(one.says), std::string::npos) << error;
        EXPECT_TRUE(content.empty());
        // The failed Read leaves the remembered state at "does not exist", while lstat now finds
        // something at the path. Unchanged therefore reports a difference, and Replace stops
        // before it creates a temporary file.
        EXPECT_NE(file.Replace("new\n", &error), HiveFile::Result::Ok);
        EXPECT_EQ(scratch.image.Read("other/user.reg"), "other prefix\n");
    }
}

// The hive is a regular file when read and a link when replaced. Stat uses lstat, so it sees the
// link itself and not the regular file behind it, and that alone makes the check fail.
TEST(RegistryFile, NeverWritesThroughALinkPutInPlaceAfterTheRead) {
    Scratch scratch;
    scratch.image.Write("other/user.reg", "other prefix\n");
    HiveFile file(scratch.path);
    std::string content;
    bool exists = false;
    std::string error;
    ASSERT_TRUE(file.Read(&content, &exists, &error)) << error;
    fs::remove(scratch.path);
    fs::create_symlink(scratch.image.HostPath("other/user.reg"), scratch.path);
    EXPECT_EQ(file.Replace("new\n", &error), HiveFile::Result::Conflict);
    // Still a link, so the rename that would have replaced the name did not happen.
    EXPECT_TRUE(fs::is_symlink(scratch.path));
    EXPECT_EQ(scratch.image.Read("other/user.reg"), "other prefix\n");
}

TEST(RegistryFile, CreatesAMissingHive) {
    Scratch scratch;
    fs::remove(scratch.path);
    HiveFile file(scratch.path);
    // Both outputs start with wrong values, so the checks below pass only if Read resets them for
    // a missing file.
    std::string content = "stale";
    bool exists = true;
    std::string error;
    ASSERT_TRUE(file.Read(&content, &exists, &error)) << error;
    EXPECT_FALSE(exists);
    EXPECT_TRUE(content.empty());
    // Allowed because absent then and absent now count as unchanged; there are no times or sizes
    // to compare.
    ASSERT_EQ(file.Replace("created\n", &error), HiveFile::Result::Ok) << error;
    EXPECT_EQ(scratch.image.Read("user.reg"), "created\n");
    struct stat status {};
    ASSERT_EQ(stat(scratch.path.c_str(), &status), 0);
    // The mask can only be read by setting it, so it is put back at once. It belongs to the whole
    // process, not to this thread.
    const mode_t mask = umask(0);
    umask(mask);
    // With a mask of 022 this is 0644, which differs from the 0600 that mkostemp gives the
    // temporary file.
    EXPECT_EQ(status.st_mode & 07777, 0666u & ~mask);
}

// Whatever another writer did since the read, nothing is written.
TEST(RegistryFile, RefusesToOverwriteAChangedHive) {
    struct Change {
        const char* what;
        // A plain function pointer is enough, as the lambdas below capture nothing.
        void (*apply)(const Scratch&);
    };
    const Change changes[] = {
        {"rewritten in place", [](const Scratch& s) { s.image.Write("user.reg", "theirs\n"); }},
        {"replaced by a rename",
         [](const Scratch& s) {
             // The hive's name now leads to another inode, as when another program replaces the
             // file by a rename.
             s.image.Write("other.reg", "theirs\n");
             fs::rename(s.image.HostPath("other.reg"), s.path);
         }},
        {"removed", [](const Scratch& s) { fs::remove(s.path); }},
        {"touched",
         [](const Scratch& s) {
             // The content stays the same and only the times move. Unchanged compares times before
             // content, so this must still be a conflict; the five seconds make the difference
             // certain however coarse the clock is.
             const std::string same = s.image.Read("user.reg");
             s.image.Write("user.reg", same);
             fs::last_write_time(s.path, fs::last_write_time(s.path) + std::chrono::seconds(5));
         }},
    };
    for (const Change& change : changes) {
        Scratch scratch;
        HiveFile file(scratch.path);
        std::string content;
        bool exists = false;
        std::string error;
        ASSERT_TRUE(file.Read(&content, &exists, &error)) << error;
        change.apply(scratch);
        // Taken after the change, so the comparison is with the other writer's result and not with
        // what was read. A missing file is noted as an empty string; the listing below tells it
        // from an empty file.
        const std::string onDisk =
            scratch.image.Exists("user.reg") ? scratch.image.Read("user.reg") : "";
        const std::vector<std::string> entries = scratch.Entries();
        // The conflict is found by the first check in Replace, before any temporary file is made,
        // so the listing must stay the same too.
        EXPECT_EQ(file.Replace("ours\n", &error), HiveFile::Result::Conflict) << change.what;
        EXPECT_NE(error.find("changed on the disk"), std::string::npos) << error;
        EXPECT_EQ(scratch.image.Exists("user.reg") ? scratch.image.Read("user.reg") : "", onDisk)
            << change.what;
        EXPECT_EQ(scratch.Entries(), entries) << change.what;
    }

    // A hive that was missing and then appeared is someone else's too.
    Scratch scratch;
    // Read remembers the hive as absent, so its mere existence later is a mismatch, whatever it
    // contains.
    fs::remove(scratch.path);
    HiveFile file(scratch.path);
    std::string content;
    bool exists = false;
    std::string error;
    ASSERT_TRUE(file.Read(&content, &exists, &error));
    scratch.image.Write("user.reg", "theirs\n");
    EXPECT_EQ(file.Replace("ours\n", &error), HiveFile::Result::Conflict);
    EXPECT_EQ(scratch.image.Read("user.reg"), "theirs\n");
}

// A missing directory gives the same ENOENT as a missing file, so Read reports an absent hive and
// the unchanged check passes. The trouble shows only when Replace tries to create its temporary
// file there, which is why Failed is expected and not Conflict.
TEST(RegistryFile, ReportsAFileItCannotWrite) {
    HiveFile file("/nonexistent-quarn-directory/user.reg");
    std::string content;
    bool exists = true;
    std::string error;
    ASSERT_TRUE(file.Read(&content, &exists, &error)) << error;
    EXPECT_FALSE(exists);
    EXPECT_EQ(file.Replace("ours\n", &error), HiveFile::Result::Failed);
    EXPECT_NE(error.find("/nonexistent-quarn-directory"), std::string::npos) << error;
}

}  // namespace
}  // namespace host::registry
