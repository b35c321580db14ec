// Version, flags and directories as each host mode reports them.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/scratch_image.h"
#include "win16.h"

namespace {

// The low word holds the major version in its low byte and the minor in its high byte, so 3.95 is
// 0x5F03. Win31 and WinNT both report 3.10; only the WF_WINNT flag and the system directory tell
// them apart.
TEST(Version, ReportsTheHostMode) {
    struct Case {
        host::HostMode hostMode;
        int major;
        int minor;
        bool nt;
        const char* systemDirectory;
    } cases[] = {
        {host::HostMode::Win31, 3, 10, false, "C:\\WINDOWS\\SYSTEM"},
        {host::HostMode::WinNT, 3, 10, true, "C:\\WINDOWS\\SYSTEM32"},
        {host::HostMode::Win95, 3, 95, false, "C:\\WINDOWS\\SYSTEM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(host::HostModeName(c.hostMode));
        testing_support::ScratchImage image;
        // Must precede the calls below, which read the current machine.
        image.Install(c.hostMode);
        DWORD version = GetVersion();
        EXPECT_EQ(LOBYTE(LOWORD(version)), c.major);
        EXPECT_EQ(HIBYTE(LOWORD(version)), c.minor);
        EXPECT_EQ((GetWinFlags() & WF_WINNT) != 0, c.nt);
        char buffer[64];
        EXPECT_EQ(GetSystemDirectory(buffer, sizeof buffer), std::strlen(c.systemDirectory));
        EXPECT_STREQ(buffer, c.systemDirectory);
    }
}

// As wine's GetWindowsDirectoryA: the length without the terminator, or,
// when the buffer is too small, the size needed with it, copying nothing.
TEST(Version, WindowsDirectoryNeedsRoomForItsTerminator) {
    testing_support::ScratchImage image;
    image.Install(host::HostMode::Win95);
    // The path has 10 characters: size 11 just fits it with the terminator and returns 10, while
    // size 10 copies nothing and returns the 11 needed.
    struct Case {
        UINT size;
        UINT returned;
        bool copied;
    } cases[] = {{64, 10, true}, {11, 10, true}, {10, 11, false}, {5, 11, false}, {0, 11, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        char buffer[64];
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(GetWindowsDirectory(buffer, c.size), c.returned);
        if (c.copied) {
            EXPECT_STREQ(buffer, "C:\\WINDOWS");
        } else {
            EXPECT_EQ(buffer[0], '#');
        }
    }
    // A null buffer is a valid way to ask for the size needed.
    EXPECT_EQ(GetWindowsDirectory(nullptr, 0), 11u);
}

TEST(Version, NoMachineNoHost) {
    // With no current machine the directory call returns before any copying, so the buffer keeps
    // its mark instead of becoming an empty text.
    host::SetCurrentMachine(nullptr);
    char buffer[16] = "#";
    EXPECT_EQ(GetVersion(), 0u);
    EXPECT_EQ(GetWindowsDirectory(buffer, sizeof buffer), 0u);
    EXPECT_STREQ(buffer, "#");
}

}  // namespace
