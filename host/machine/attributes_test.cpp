/*
 * Sets and reads DOS attributes through a Machine on a scratch image, then checks both what the
 * machine reports and what the host file system holds: mode bits and the user.DOSATTRIB text. The
 * AttributesTest fixture writes its tree first and installs the machine last, and its two helpers
 * resolve the path afresh on each call. The link test at the end builds an image per case instead,
 * because it must keep one Resolved while the entry under it is swapped.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <string>

#include "host/machine/entry_calls.h"
#include "host/machine/machine.h"
#include "tests/support/scratch_image.h"

using host::NameMatch;

namespace {

// The value is built from the returned length, so a NUL inside it would count in a comparison. A
// failed getxattr gives "(none)" whatever its errno.
std::string DosAttrib(const std::string& path) {
    char value[64];
    const ssize_t length = getxattr(path.c_str(), "user.DOSATTRIB", value, sizeof value);
    return length < 0 ? "(none)" : std::string(value, static_cast<size_t>(length));
}

class AttributesTest : public ::testing::Test {
protected:
    void SetUp() override {
        image.Write("drive_c/APP/SETUP.INI", "[x]\n");
        image.Write("drive_c/APP/.config", "");
        image.MakeDir("drive_c/APP/DATA");
        const std::string probe = image.HostPath("drive_c/APP/SETUP.INI");
        // Skipping here also keeps the test body from running, so no test meets the null machine
        // pointer.
        if (setxattr(probe.c_str(), "user.probe", "1", 1, 0) != 0)
            GTEST_SKIP() << "the scratch file system keeps no user attributes";
        removexattr(probe.c_str(), "user.probe");
        machine = &image.Install(host::HostMode::Win95);
    }

    unsigned Attributes(const char* path) {
        host::Resolved resolved;
        EXPECT_EQ(machine->Resolve(path, NameMatch::Win32, &resolved), host::kOk);
        // A start value that none of the tests expects, so a failed GetAttributes cannot pass for
        // a right answer. The checks are EXPECT because ASSERT cannot return from a function with
        // a result.
        unsigned attributes = 0xFFFF;
        EXPECT_EQ(machine->GetAttributes(resolved, &attributes), host::kOk) << path;
        return attributes;
    }

    // A failed ASSERT leaves only this helper; the calling test goes on to its own checks.
    void Set(const char* path, unsigned attributes) {
        host::Resolved resolved;
        ASSERT_EQ(machine->Resolve(path, NameMatch::Win32, &resolved), host::kOk);
        ASSERT_EQ(machine->SetAttributes(resolved, attributes), host::kOk) << path;
    }

    testing_support::ScratchImage image;
    // Borrowed from image.Install; the fixture never deletes it.
    host::Machine* machine = nullptr;
};

TEST_F(AttributesTest, DosAttribRoundTrip) {
    const std::string file = image.HostPath("drive_c/APP/SETUP.INI");
    EXPECT_EQ(Attributes("C:\\APP\\SETUP.INI"), host::kAttrArchive);  // a fresh file, as Wine shows it

    Set("C:\\APP\\SETUP.INI", host::kAttrHidden | host::kAttrSystem | host::kAttrReadOnly);
    // Hidden is 0x2 and system 0x4, which makes 0x6. Read-only is not in the text: it shows only
    // in the mode, checked next.
    EXPECT_EQ(DosAttrib(file), "0x6");
    struct stat info {};
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0222, 0u);
    EXPECT_EQ(Attributes("C:\\APP\\SETUP.INI"),
              host::kAttrHidden | host::kAttrSystem | host::kAttrReadOnly | host::kAttrArchive);

    // Back to the defaults: nothing is left in the attribute.
    Set("C:\\APP\\SETUP.INI", host::kAttrArchive);
    EXPECT_EQ(DosAttrib(file), "(none)");
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    // The mode had no write bit left, so clearing read-only adds the owner's alone; the group's
    // and others' bits are not given back.
    EXPECT_NE(info.st_mode & S_IWUSR, 0u);
    EXPECT_EQ(Attributes("C:\\APP\\SETUP.INI"), host::kAttrArchive);
}

// What SetFileAttributes leaves GetFileAttributes reporting under Wine 8.0
// (a MinGW probe under wine64; the directory's bit is added by Windows):
// a file keeps its archive bit whatever is set, a directory never gets one,
// and setting the archive bit alone writes nothing.
TEST_F(AttributesTest, TheArchiveBitIsWines) {
    // One call and its result: `set` is passed to SetAttributes, `reported` is what GetAttributes
    // then gives, and `stored` is the text left in user.DOSATTRIB.
    struct Case {
        const char* path;
        const char* hostPath;
        unsigned set;
        unsigned reported;
        const char* stored;
    };
    const char* file = "C:\\APP\\SETUP.INI";
    const char* hostFile = "drive_c/APP/SETUP.INI";
    // The rows share one image and run in order, each starting from what the row before left.
    // Setting read-only alone, for example, also clears the hidden bit of the row above, so its
    // stored text goes from "0x2" to "(none)", and the next row's 0 takes the read-only bit off
    // again.
    const Case cases[] = {
        {file, hostFile, 0, host::kAttrArchive, "(none)"},
        {file, hostFile, host::kAttrHidden, host::kAttrHidden | host::kAttrArchive, "0x2"},
        {file, hostFile, host::kAttrHidden | host::kAttrArchive, host::kAttrHidden | host::kAttrArchive, "0x2"},
        {file, hostFile, host::kAttrReadOnly, host::kAttrReadOnly | host::kAttrArchive, "(none)"},
        {file, hostFile, 0, host::kAttrArchive, "(none)"},
        {"C:\\APP\\DATA", "drive_c/APP/DATA", host::kAttrArchive | host::kAttrDirectory, host::kAttrDirectory, "(none)"},
        {"C:\\APP\\DATA", "drive_c/APP/DATA", host::kAttrDirectory, host::kAttrDirectory, "(none)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " set " + std::to_string(c.set));
        Set(c.path, c.set);
        EXPECT_EQ(Attributes(c.path), c.reported);
        EXPECT_EQ(DosAttrib(image.HostPath(c.hostPath)), c.stored);
    }
}

// The values are written straight to the disk, most of them after the machine has already read the
// file, so a listing it holds must not hide the newer value.
TEST_F(AttributesTest, ReadsWhatWineAndSambaStore) {
    const std::string file = image.HostPath("drive_c/APP/SETUP.INI");
    // Wine writes the bare text; Samba may follow it with a binary record.
    ASSERT_EQ(setxattr(file.c_str(), "user.DOSATTRIB", "0x6", 3, 0), 0);
    EXPECT_EQ(Attributes("C:\\APP\\SETUP.INI"), host::kAttrHidden | host::kAttrSystem | host::kAttrArchive);
    // The text ends at the first NUL and the record after it is ignored: 0x22 is archive (0x20)
    // plus hidden (0x2). The size passed is one less than the array's, to leave out the literal's
    // own terminator.
    const char samba[] = "0x22\0\x04\x00\x04\x00";
    ASSERT_EQ(setxattr(file.c_str(), "user.DOSATTRIB", samba, sizeof samba - 1, 0), 0);
    EXPECT_EQ(Attributes("C:\\APP\\SETUP.INI"), host::kAttrHidden | host::kAttrArchive);
    ASSERT_EQ(setxattr(file.c_str(), "user.DOSATTRIB", "junk", 4, 0), 0);
    // Text that is no number counts as no stored bits, which leaves just the file's archive bit.
    EXPECT_EQ(Attributes("C:\\APP\\SETUP.INI"), host::kAttrArchive);
    // A stored archive bit is not Wine's to keep: a file has it anyway.
    ASSERT_EQ(setxattr(file.c_str(), "user.DOSATTRIB", "0x0", 3, 0), 0);
    EXPECT_EQ(Attributes("C:\\APP\\SETUP.INI"), host::kAttrArchive);
    ASSERT_EQ(setxattr(file.c_str(), "user.DOSATTRIB", "0x4", 3, 0), 0);
    EXPECT_EQ(Attributes("C:\\APP\\SETUP.INI"), host::kAttrSystem | host::kAttrArchive);
}

// As under Wine: the name hides it, whatever is stored, and only what is
// asked for is stored.
TEST_F(AttributesTest, ADotNameStaysHidden) {
    EXPECT_EQ(Attributes("C:\\APP\\.config"), host::kAttrHidden | host::kAttrArchive);
    Set("C:\\APP\\.config", host::kAttrSystem);
    EXPECT_EQ(Attributes("C:\\APP\\.config"), host::kAttrHidden | host::kAttrSystem | host::kAttrArchive);
    // Not "0x6": SetAttributes takes the bits to store from the request before it adds the hidden
    // bit that the name brings.
    EXPECT_EQ(DosAttrib(image.HostPath("drive_c/APP/.config")), "0x4");
    Set("C:\\APP\\.config", 0);
    EXPECT_EQ(Attributes("C:\\APP\\.config"), host::kAttrHidden | host::kAttrArchive);
    EXPECT_EQ(DosAttrib(image.HostPath("drive_c/APP/.config")), "(none)");
}

TEST_F(AttributesTest, DirectoriesKeepTheirDirectoryBit) {
    EXPECT_EQ(Attributes("C:\\APP\\DATA"), host::kAttrDirectory);
    Set("C:\\APP\\DATA", host::kAttrHidden | host::kAttrDirectory);
    EXPECT_EQ(Attributes("C:\\APP\\DATA"), host::kAttrHidden | host::kAttrDirectory);
    EXPECT_EQ(DosAttrib(image.HostPath("drive_c/APP/DATA")), "0x2");
    // The root is answered with a constant, before any directory listing is looked up.
    EXPECT_EQ(Attributes("C:\\"), host::kAttrDirectory);
}

}  // namespace

namespace {

// An entry swapped for a link to a file outside the image after it was
// resolved: setting its attributes writes nothing through the link, with
// the kernel's calls relative to the directory and with their fallbacks.
TEST(AttributesThroughALink, NothingOutsideTheImageChanges) {
    struct Case {
        const char* what;
        unsigned attributes;
        bool fallback;
    };
    const Case cases[] = {
        {"read-only", host::kAttrReadOnly, false},
        {"hidden and system", host::kAttrHidden | host::kAttrSystem, false},
        {"all of them", host::kAttrReadOnly | host::kAttrHidden | host::kAttrSystem, false},
        {"read-only, fallback", host::kAttrReadOnly, true},
        {"hidden and system, fallback", host::kAttrHidden | host::kAttrSystem, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host::disk::UseFallbackCalls(c.fallback);
        // A fresh image for each case, since the swap below destroys the entry.
        testing_support::ScratchImage image;
        image.Write("drive_c/APP/SETUP.INI", "[x]\n");
        image.Write("outside/PRECIOUS.DAT", "keep");
        const std::string outside = image.HostPath("outside/PRECIOUS.DAT");
        // A fixed starting mode, whatever the umask. Read-only applied through the link would turn
        // 0644 into 0444.
        ASSERT_EQ(chmod(outside.c_str(), 0644), 0);
        host::Machine& machine = image.Install(host::HostMode::Win95);
        host::Resolved resolved;
        ASSERT_EQ(machine.Resolve("C:\\APP\\SETUP.INI", NameMatch::Win32, &resolved), host::kOk);
        ASSERT_TRUE(resolved.exists);

        const std::string entry = image.HostPath("drive_c/APP/SETUP.INI");
        // The swap comes after Resolve, so `resolved` still describes a plain file and the early
        // return for links in SetAttributes does not apply.
        ASSERT_EQ(unlink(entry.c_str()), 0);
        ASSERT_EQ(symlink(outside.c_str(), entry.c_str()), 0);
        // The result is left unchecked: the call may refuse or succeed, as long as the target
        // stays as it was.
        machine.SetAttributes(resolved, c.attributes);
        host::disk::UseFallbackCalls(false);

        struct stat info {};
        ASSERT_EQ(stat(outside.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0644u);
        // Hidden and system written through the link would show here as "0x6".
        EXPECT_EQ(DosAttrib(outside), "(none)");
    }
}

}  // namespace
