// The profile cache: a file is read once and looked up from memory until it
// changes, by this run or on the disk behind it, or a new run begins.
#include "host/kernel/profile_cache.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "tests/support/scratch_image.h"
#include "win16.h"

namespace {

constexpr const char kFile[] = "C:\\TEST\\P.INI";
constexpr const char kHostFile[] = "drive_c/TEST/P.INI";

std::string Value(const char* key) {
    char buffer[64] = {};
    GetPrivateProfileString("Main", key, "<none>", buffer, sizeof buffer, kFile);
    return buffer;
}

// Moves the file's modification time ten seconds back, as for a file that
// has been there for a while and whose time has long settled.
void Age(const std::string& path) {
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    timespec times[2] = {info.st_atim, info.st_mtim};
    times[1].tv_sec -= 10;
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST(ProfileCache, ReadsOnceAndSeesEveryChange) {
    struct Case {
        const char* what;
        std::function<void(const testing_support::ScratchImage&)> change;
        const char* value;  // of "Key" afterwards
        // Whether the lookup after the change reads the file; unset where it
        // depends on the clock (a file the platform has just written is read
        // again until its time settles, or taken from the cache after that).
        std::optional<bool> reads;
    };
    const std::string same = "[Main]\r\nKey=old\r\n";
    const Case cases[] = {
        {"nothing changes", [](const auto&) {}, "old", false},
        {"written by the platform",
         [](const auto&) { WritePrivateProfileString("Main", "Key", "new", kFile); }, "new", std::nullopt},
        {"rewritten in place on the disk, same size",
         [](const auto& image) {
             FILE* file = std::fopen(image.HostPath(kHostFile).c_str(), "r+");
             std::fputs("[Main]\r\nKey=NEW\r\n", file);
             std::fclose(file);
         },
         "NEW", true},
        {"replaced on the disk by another file",
         [](const auto& image) {
             image.Write("drive_c/TEST/OTHER.INI", "[Main]\r\nKey=other\r\n");
             std::rename(image.HostPath("drive_c/TEST/OTHER.INI").c_str(), image.HostPath(kHostFile).c_str());
         },
         "other", true},
        {"removed on the disk", [](const auto& image) { std::remove(image.HostPath(kHostFile).c_str()); },
         "<none>", false},
        {"made read-only on the disk",
         [](const auto& image) { chmod(image.HostPath(kHostFile).c_str(), 0444); }, "old", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::ScratchImage image;
        image.Write(kHostFile, same);
        Age(image.HostPath(kHostFile));
        image.Install();
        ASSERT_EQ(Value("Key"), "old");
        const size_t reads = host::profile::ProfileReads();
        ASSERT_EQ(Value("Key"), "old");
        ASSERT_EQ(host::profile::ProfileReads(), reads) << "a second lookup read the file again";

        c.change(image);
        EXPECT_EQ(Value("Key"), c.value);
        if (c.reads) {
            EXPECT_EQ(host::profile::ProfileReads() > reads, *c.reads);
        }
    }
}

TEST(ProfileCache, ANewRunReadsTheFileAgain) {
    testing_support::ScratchImage image;
    image.Write(kHostFile, "[Main]\r\nKey=first\r\n");
    Age(image.HostPath(kHostFile));
    image.Install();
    ASSERT_EQ(Value("Key"), "first");
    const size_t reads = host::profile::ProfileReads();

    image.Install();
    EXPECT_EQ(Value("Key"), "first");
    EXPECT_EQ(host::profile::ProfileReads(), reads + 1);
}

TEST(ProfileCache, AFreshlyChangedFileIsReadUntilItsTimeSettles) {
    testing_support::ScratchImage image;
    image.Write(kHostFile, "[Main]\r\nKey=one\r\n");
    image.Install();
    ASSERT_EQ(Value("Key"), "one");
    // Within the clock's granularity a rewrite of the same size can keep the
    // time; the file is not trusted yet.
    FILE* file = std::fopen(image.HostPath(kHostFile).c_str(), "r+");
    std::fputs("[Main]\r\nKey=two\r\n", file);
    std::fclose(file);
    EXPECT_EQ(Value("Key"), "two");
}

}  // namespace
