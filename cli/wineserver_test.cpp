/*
 * Checks the detection of a Wine server against sockets that really listen. A scratch prefix
 * supplies the device and inode that name the server's directory, a fake server binds its socket
 * there, and the answer is compared while it lives and after. One test runs the installed
 * wineserver instead and stops it with the command under test. TMPDIR belongs to the whole
 * process, so the tests that depend on it set or clear it first.
 */
#include "cli/wineserver.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "tests/support/scratch_image.h"

namespace {

namespace fs = std::filesystem;

// Listens where a Wine server for the prefix would, as long as it lives.
class FakeWineServer {
public:
    explicit FakeWineServer(const std::string& socketPath) : path_(socketPath) {
        fs::create_directories(fs::path(path_).parent_path());
        fd_ = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path_.c_str(), path_.size() + 1);
        EXPECT_EQ(bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        // Nothing here accepts: the kernel completes a connection into the backlog by itself, so a
        // client's connect succeeds as with a live server.
        EXPECT_EQ(listen(fd_, 1), 0);
    }
    // Closing the socket leaves its file behind, so the directory around it goes too; an error
    // there is swallowed, since a destructor must not throw.
    ~FakeWineServer() {
        close(fd_);
        std::error_code ignored;
        fs::remove_all(fs::path(path_).parent_path(), ignored);
    }

private:
    std::string path_;
    int fd_ = -1;
};

// Lower-case hexadecimal without prefix or padding: device 0x801 and inode 0x2a give
// "server-801-2a".
std::string ServerDirectoryOf(const std::string& prefix) {
    struct stat info {};
    EXPECT_EQ(stat(prefix.c_str(), &info), 0);
    char name[64];
    std::snprintf(name, sizeof name, "server-%llx-%llx", static_cast<unsigned long long>(info.st_dev),
                  static_cast<unsigned long long>(info.st_ino));
    return name;
}

TEST(WineServer, UpstreamLayoutIsDetectedOnlyWhileOneAnswersForThisPrefix) {
    testing_support::ScratchImage image;
    const std::string socketPath =
        "/tmp/.wine-" + std::to_string(getuid()) + "/" + ServerDirectoryOf(image.prefix()) + "/socket";
    EXPECT_EQ(cli::WineServerSockets(image.prefix()).front(), socketPath);
    EXPECT_FALSE(cli::WineServerRuns(image.prefix()));
    {
        FakeWineServer server(socketPath);
        EXPECT_TRUE(cli::WineServerRuns(image.prefix()));
        // A second prefix has an inode of its own, so the running server must not count for it.
        testing_support::ScratchImage other;
        EXPECT_FALSE(cli::WineServerRuns(other.prefix()));
    }
    EXPECT_FALSE(cli::WineServerRuns(image.prefix()));
}

// Debian's Wine 8.0: $TMPDIR/wine-XXXXXX/server-<dev>-<ino>/socket, with
// "wine-XXXXXX" in the prefix's file "wineserver" (as the server leaves it:
// read-only, no line end).
TEST(WineServer, DebianLayoutIsDetectedUnderTmpdir) {
    testing_support::ScratchImage image;
    testing_support::ScratchImage tmp;
    const char* savedTmpdir = std::getenv("TMPDIR");
    // Copied, as the setenv below may invalidate the text getenv pointed to; the pointer then only
    // tells set from unset.
    const std::string saved = savedTmpdir ? savedTmpdir : "";
    setenv("TMPDIR", (tmp.prefix() + "/").c_str(), 1);
    const std::string socketPath = tmp.prefix() + "/wine-YCvLc5/" + ServerDirectoryOf(image.prefix()) + "/socket";

    const struct {
        const char* content;  // of the prefix's "wineserver"
        bool detected;
    } cases[] = {
        {"wine-YCvLc5", true},
        {"wine-YCvLc5\n", true},
        {"wine-YCvLc", false},                  // another directory
        {"../wine-YCvLc5", false},              // a path, not a name
        {"wine-YC/Lc5", false},
    };
    {
        FakeWineServer server(socketPath);
        for (const auto& one : cases) {
            SCOPED_TRACE(one.content);
            // The round before left the file read-only, which would stop an ordinary user from
            // rewriting it; removing it needs write access to the directory only.
            fs::remove(image.HostPath("wineserver"));
            std::ofstream(image.HostPath("wineserver")) << one.content;
            chmod(image.HostPath("wineserver").c_str(), 0400);
            EXPECT_EQ(cli::WineServerRuns(image.prefix()), one.detected);
        }
        // A FIFO in the file's place is not waited on.
        fs::remove(image.HostPath("wineserver"));
        // Opening a FIFO for reading normally blocks until a writer comes, so a plain open would
        // hang here.
        ASSERT_EQ(mkfifo(image.HostPath("wineserver").c_str(), 0600), 0);
        EXPECT_FALSE(cli::WineServerRuns(image.prefix()));
        fs::remove(image.HostPath("wineserver"));
        // A valid name goes back in, so that the check after this block depends on the server
        // being gone.
        std::ofstream(image.HostPath("wineserver")) << "wine-YCvLc5";
    }
    // The server has gone; the name it left behind means nothing.
    EXPECT_FALSE(cli::WineServerRuns(image.prefix()));
    if (savedTmpdir) setenv("TMPDIR", saved.c_str(), 1);
    else unsetenv("TMPDIR");
}

// The real thing: Debian's wineserver started for a scratch prefix, also
// with a $TMPDIR of its own that the launcher does not share.
TEST(WineServer, ARealServerIsDetectedUntilItIsStopped) {
    unsetenv("TMPDIR");
    for (const char* serverTmpdir : {"", "TMPDIR=/var/tmp "}) {
        SCOPED_TRACE(serverTmpdir);
        testing_support::ScratchImage image;
        const std::string environment = serverTmpdir + std::string("WINEPREFIX='") + image.prefix() + "' WINEDEBUG=-all ";
        // The option keeps the server up for ten seconds without clients, which leaves time for
        // the checks.
        ASSERT_EQ(std::system((environment + "wineserver -p10").c_str()), 0);
        EXPECT_TRUE(cli::WineServerRuns(image.prefix()));
        const std::string stop = cli::WineServerStopCommand(image.prefix());
        EXPECT_EQ(stop, serverTmpdir + std::string("WINEPREFIX=") + image.prefix() + " wineserver -k");
        // The -w waits for the server to end, so the check below does not race with its exit.
        ASSERT_EQ(std::system((stop + " && " + environment + "wineserver -w").c_str()), 0);
        EXPECT_FALSE(cli::WineServerRuns(image.prefix()));
    }
}

TEST(WineServer, TheStopCommandQuotesWhatTheShellWouldSplit) {
    EXPECT_EQ(cli::WineServerStopCommand("/home/a/.wine"), "WINEPREFIX=/home/a/.wine wineserver -k");
    EXPECT_EQ(cli::WineServerStopCommand("/home/a/old apps"), "WINEPREFIX='/home/a/old apps' wineserver -k");
    // A single quote cannot stand inside single quotes, so the quoting is closed, an escaped quote
    // added and the quoting reopened: it's becomes 'it'\''s'.
    EXPECT_EQ(cli::WineServerStopCommand("/x/it's"), "WINEPREFIX='/x/it'\\''s' wineserver -k");
}

}  // namespace
