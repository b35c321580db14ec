#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "cli/wineserver.h"
#include "tests/support/scratch_image.h"

namespace {

// Listens where a Wine server for the prefix would, as long as it lives.
class FakeWineServer {
public:
    explicit FakeWineServer(const std::string& socketPath) : path_(socketPath) {
        std::filesystem::create_directories(std::filesystem::path(path_).parent_path());
        fd_ = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path_.c_str(), path_.size() + 1);
        EXPECT_EQ(bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        EXPECT_EQ(listen(fd_, 1), 0);
    }
    ~FakeWineServer() {
        close(fd_);
        std::error_code ignored;
        std::filesystem::remove_all(std::filesystem::path(path_).parent_path(), ignored);
    }

private:
    std::string path_;
    int fd_ = -1;
};

TEST(WineServer, DetectedOnlyWhileOneAnswersForThisPrefix) {
    testing_support::ScratchImage image;
    std::string socketPath = cli::WineServerSocket(image.prefix());
    ASSERT_FALSE(socketPath.empty());
    EXPECT_FALSE(cli::WineServerRuns(image.prefix()));
    {
        FakeWineServer server(socketPath);
        EXPECT_TRUE(cli::WineServerRuns(image.prefix()));
        testing_support::ScratchImage other;
        EXPECT_FALSE(cli::WineServerRuns(other.prefix()));
    }
    EXPECT_FALSE(cli::WineServerRuns(image.prefix()));
}

}  // namespace
