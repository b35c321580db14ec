// The directory cache: a directory is read once, stays true through the
// machine's own changes without being read again, and still shows what
// others changed on the disk, at the latest in the next run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "host/machine/changes.h"
#include "host/machine/machine.h"
#include "tests/support/scratch_image.h"

namespace {

using host::NameMatch;
using Image = testing_support::ScratchImage;

std::set<std::string> Names(host::Machine& machine) {
    host::Resolved directory;
    std::vector<host::DirEntry> entries;
    std::set<std::string> names;
    if (machine.Resolve("C:\\APP", NameMatch::Win32, &directory) != host::kOk ||
        machine.List(directory, &entries) != host::kOk)
        return names;
    for (const host::DirEntry& entry : entries) names.insert(entry.longName);
    return names;
}

// The attributes of C:\APP\<name> found by its short name, or -1 when it
// is not found.
int Attributes(host::Machine& machine, const std::string& name) {
    host::Resolved resolved;
    if (machine.Resolve("C:\\APP\\" + host::ShortNameOf(name), NameMatch::Win32, &resolved) != host::kOk ||
        !resolved.exists)
        return -1;
    return static_cast<int>(resolved.entry.attributes);
}

// Moves the modification times of the directory and its files ten seconds
// back, as for entries that have been there a while: a time within the file
// system clock's tick of a look cannot tell a later change apart.
void Age(const Image& image, const std::string& directory) {
    for (const auto& item : std::filesystem::directory_iterator(image.HostPath(directory))) {
        struct stat info {};
        ASSERT_EQ(stat(item.path().c_str(), &info), 0);
        timespec times[2] = {info.st_atim, {info.st_mtim.tv_sec - 10, info.st_mtim.tv_nsec}};
        ASSERT_EQ(utimensat(AT_FDCWD, item.path().c_str(), times, 0), 0);
    }
    struct stat info {};
    ASSERT_EQ(stat(image.HostPath(directory).c_str(), &info), 0);
    timespec times[2] = {info.st_atim, {info.st_mtim.tv_sec - 10, info.st_mtim.tv_nsec}};
    ASSERT_EQ(utimensat(AT_FDCWD, image.HostPath(directory).c_str(), times, 0), 0);
}

host::Resolved At(host::Machine& machine, const std::string& path) {
    host::Resolved resolved;
    machine.Resolve(path, NameMatch::Win32, &resolved);
    return resolved;
}

TEST(DirectoryCache, SeesEveryChangeByThePlatformAndOnTheDisk) {
    enum class By { Platform, DiskBetweenRuns };
    struct Case {
        const char* what;
        By by;
        std::function<void(host::Machine&, const Image&)> change;
        std::set<std::string> names;  // in C:\APP afterwards
        const char* probed;           // a name whose attributes are then checked
        int attributes;               // -1: not found
    };
    const Case cases[] = {
        {"a file made by the platform", By::Platform,
         [](host::Machine& m, const Image&) { m.WriteFile(At(m, "C:\\APP\\New File.txt"), "n"); },
         {"Long Name.txt", "OLD.TXT", "New File.txt"}, "New File.txt", host::kAttrArchive},
        {"a directory made by the platform", By::Platform,
         [](host::Machine& m, const Image&) { m.CreateDirectory(At(m, "C:\\APP\\Sub Dir")); },
         {"Long Name.txt", "OLD.TXT", "Sub Dir"}, "Sub Dir", host::kAttrDirectory},
        {"a file removed by the platform", By::Platform,
         [](host::Machine& m, const Image&) { m.DeleteFile(At(m, "C:\\APP\\Long Name.txt")); },
         {"OLD.TXT"}, "Long Name.txt", -1},
        {"a file re-attributed by the platform", By::Platform,
         [](host::Machine& m, const Image&) {
             m.SetAttributes(At(m, "C:\\APP\\Long Name.txt"), host::kAttrHidden | host::kAttrReadOnly);
         },
         {"Long Name.txt", "OLD.TXT"}, "Long Name.txt", host::kAttrHidden | host::kAttrReadOnly | host::kAttrArchive},
        {"a file made on the disk", By::DiskBetweenRuns,
         [](host::Machine&, const Image& image) { image.Write("drive_c/APP/Made Later.txt", "m"); },
         {"Long Name.txt", "OLD.TXT", "Made Later.txt"}, "Made Later.txt", host::kAttrArchive},
        {"a file removed on the disk", By::DiskBetweenRuns,
         [](host::Machine&, const Image& image) {
             std::filesystem::remove(image.HostPath("drive_c/APP/Long Name.txt"));
         },
         {"OLD.TXT"}, "Long Name.txt", -1},
        {"a file renamed on the disk", By::DiskBetweenRuns,
         [](host::Machine&, const Image& image) {
             std::filesystem::rename(image.HostPath("drive_c/APP/Long Name.txt"),
                                     image.HostPath("drive_c/APP/Renamed File.txt"));
         },
         {"OLD.TXT", "Renamed File.txt"}, "Renamed File.txt", host::kAttrArchive},
        {"a file re-attributed on the disk", By::DiskBetweenRuns,
         [](host::Machine&, const Image& image) {
             ASSERT_EQ(setxattr(image.HostPath("drive_c/APP/Long Name.txt").c_str(), "user.DOSATTRIB", "0x4",
                                3, 0),
                       0);
         },
         {"Long Name.txt", "OLD.TXT"}, "Long Name.txt", host::kAttrSystem | host::kAttrArchive},
    };
    // The platform's changes also as a dry run, which shows them from its
    // overlay over the listing it read and leaves the disk as it was.
    for (const Case& c : cases) {
        for (const bool dryRun : {false, true}) {
            if (dryRun && c.by != By::Platform) continue;
            SCOPED_TRACE(std::string(c.what) + (dryRun ? ", as a dry run" : ""));
            Image image;
            image.Write("drive_c/APP/Long Name.txt", "l");
            image.Write("drive_c/APP/OLD.TXT", "o");
            Age(image, "drive_c/APP");
            host::Machine* machine = &image.Install();
            ASSERT_EQ(Names(*machine), (std::set<std::string>{"Long Name.txt", "OLD.TXT"}));
            ASSERT_EQ(Attributes(*machine, "Long Name.txt"), static_cast<int>(host::kAttrArchive));
            const size_t reads = machine->DirectoryReads();

            host::SetDryRun(dryRun);
            c.change(*machine, image);
            if (c.by == By::DiskBetweenRuns) machine = &image.Install();
            EXPECT_EQ(Names(*machine), c.names);
            EXPECT_EQ(Attributes(*machine, c.probed), c.attributes);
            host::SetDryRun(false);
            // The machine's own changes keep the directory true without a
            // second read; a new run reads it afresh.
            if (c.by == By::Platform) {
                EXPECT_EQ(machine->DirectoryReads(), reads);
            }
            if (dryRun) {
                std::set<std::string> onDisk;
                for (const auto& item : std::filesystem::directory_iterator(image.HostPath("drive_c/APP")))
                    onDisk.insert(item.path().filename().string());
                EXPECT_EQ(onDisk, (std::set<std::string>{"Long Name.txt", "OLD.TXT"}));
                struct stat info {};
                ASSERT_EQ(stat(image.HostPath("drive_c/APP/Long Name.txt").c_str(), &info), 0);
                EXPECT_NE(info.st_mode & S_IWUSR, 0u);
            }
        }
    }
}

TEST(DirectoryCache, ALookupDoesNotReadTheDirectoryAgain) {
    Image image;
    for (int i = 0; i < 50; ++i) image.Write("drive_c/APP/File Number " + std::to_string(i) + ".txt", "");
    host::Machine& machine = image.Install();
    ASSERT_TRUE(At(machine, "C:\\APP\\file number 0.TXT").exists);
    const size_t reads = machine.DirectoryReads();
    for (int i = 0; i < 50; ++i) {
        const std::string name = "File Number " + std::to_string(i) + ".txt";
        EXPECT_TRUE(At(machine, "C:\\app\\" + host::ShortNameOf(name)).exists) << name;
        EXPECT_TRUE(At(machine, "C:\\APP\\" + name).exists) << name;
    }
    EXPECT_EQ(machine.DirectoryReads(), reads);
}

// Nor once a dry run has changed something: each name after a deletion is
// found in the listing already read, the deleted ones no more.
TEST(DirectoryCache, ADryRunDoesNotReadTheDirectoryAgainOnceItChangedSomething) {
    Image image;
    for (int i = 0; i < 50; ++i) image.Write("drive_c/APP/File Number " + std::to_string(i) + ".txt", "");
    Age(image, "drive_c/APP");
    host::Machine& machine = image.Install();
    ASSERT_TRUE(At(machine, "C:\\APP\\file number 0.TXT").exists);
    const size_t reads = machine.DirectoryReads();
    host::SetDryRun(true);
    for (int i = 0; i < 50; ++i) {
        const std::string name = "File Number " + std::to_string(i) + ".txt";
        const host::Resolved found = At(machine, "C:\\app\\" + host::ShortNameOf(name));
        EXPECT_TRUE(found.exists) << name;
        EXPECT_EQ(machine.DeleteFile(found), host::kOk) << name;
        EXPECT_FALSE(At(machine, "C:\\APP\\" + name).exists) << name;
    }
    host::Resolved directory;
    std::vector<host::DirEntry> entries;
    EXPECT_EQ(machine.Resolve("C:\\APP", NameMatch::Win32, &directory), host::kOk);
    EXPECT_EQ(machine.List(directory, &entries), host::kOk);
    EXPECT_TRUE(entries.empty());
    EXPECT_EQ(machine.DirectoryReads(), reads);
    EXPECT_EQ(machine.RemoveDirectory(directory), host::kOk);
    EXPECT_FALSE(At(machine, "C:\\APP").exists);
    host::SetDryRun(false);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(image.HostPath("drive_c/APP")),
                            std::filesystem::directory_iterator()),
              50);
}

}  // namespace

namespace {

// A directory replaced by a link after it was looked up: the deletion goes
// through the handle on the directory it found, or not at all, and never
// reaches the link's target.
TEST(DirectoryCache, ADirectorySwappedForALinkLeadsNoDeletionOutside) {
    Image image;
    Image outside;
    image.Write("drive_c/APP/F.TXT", "inside");
    outside.Write("F.TXT", "outside");
    host::Machine& machine = image.Install();
    const host::Resolved file = At(machine, "C:\\APP\\F.TXT");
    ASSERT_TRUE(file.exists);

    std::filesystem::rename(image.HostPath("drive_c/APP"), image.HostPath("drive_c/MOVED"));
    std::filesystem::create_directory_symlink(outside.HostPath(""), image.HostPath("drive_c/APP"));
    EXPECT_EQ(machine.DeleteFile(file), host::kOk);
    EXPECT_EQ(outside.Read("F.TXT"), "outside");
    EXPECT_FALSE(image.Exists("drive_c/MOVED/F.TXT"));
    EXPECT_TRUE(std::filesystem::is_symlink(image.HostPath("drive_c/APP")));
}

}  // namespace
