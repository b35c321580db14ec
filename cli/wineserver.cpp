#include "cli/wineserver.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace cli {

std::string WineServerSocket(const std::string& prefix) {
    struct stat info;
    if (stat(prefix.c_str(), &info) != 0) return "";
    char path[256];
    std::snprintf(path, sizeof(path), "/tmp/.wine-%u/server-%llx-%llx/socket", static_cast<unsigned>(getuid()),
                  static_cast<unsigned long long>(info.st_dev), static_cast<unsigned long long>(info.st_ino));
    return path;
}

bool WineServerRuns(const std::string& prefix) {
    std::string socketPath = WineServerSocket(prefix);
    sockaddr_un address = {};
    if (socketPath.empty() || socketPath.size() >= sizeof(address.sun_path)) return false;
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    bool answered = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    close(fd);
    return answered;
}

}  // namespace cli
