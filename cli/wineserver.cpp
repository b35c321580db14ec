#include "cli/wineserver.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace cli {
namespace {

// The name Debian's server left in the prefix: "wine-" and six letters or
// digits, as mkdtemp makes it; anything else (a path, a link, a FIFO) is not
// taken.
std::string DebianServerDirectory(const std::string& prefix) {
    const std::string path = prefix + "/wineserver";
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return "";
    struct stat info {};
    char text[32] = {};
    ssize_t got = -1;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) got = read(fd, text, sizeof text - 1);
    close(fd);
    if (got <= 0) return "";
    std::string name(text, static_cast<size_t>(got));
    while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
    if (name.size() != 11 || name.compare(0, 5, "wine-") != 0) return "";
    for (size_t i = 5; i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return "";
    }
    return name;
}

bool Answers(const std::string& socketPath) {
    sockaddr_un address = {};
    if (socketPath.size() >= sizeof(address.sun_path)) return false;
    // Never waits: a server that listens but has not taken the connections
    // already waiting (its queue full) is there all the same.
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    const bool answered = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 ||
                          errno == EAGAIN || errno == EINPROGRESS;
    close(fd);
    return answered;
}

// 'it'\''s' quoting, only when the text needs it.
std::string ShellQuoted(const std::string& text) {
    if (!text.empty() && text.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                "0123456789/._-+,:@%~") == std::string::npos)
        return text;
    std::string quoted = "'";
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace

std::vector<std::string> WineServerSockets(const std::string& prefix) {
    struct stat info {};
    if (stat(prefix.c_str(), &info) != 0) return {};
    char server[64];
    std::snprintf(server, sizeof server, "server-%llx-%llx/socket", static_cast<unsigned long long>(info.st_dev),
                  static_cast<unsigned long long>(info.st_ino));

    std::vector<std::string> sockets{"/tmp/.wine-" + std::to_string(getuid()) + "/" + server};
    const std::string name = DebianServerDirectory(prefix);
    if (!name.empty()) {
        // The server's $TMPDIR may not be ours: ours first, then the usual ones.
        std::vector<std::string> directories;
        const char* tmp = std::getenv("TMPDIR");
        if (tmp != nullptr && tmp[0] == '/') {
            std::string directory = tmp;
            while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
            directories.push_back(directory);
        }
        for (const char* usual : {"/tmp", "/var/tmp"})
            if (directories.empty() || directories.front() != usual) directories.emplace_back(usual);
        for (const std::string& directory : directories) sockets.push_back(directory + "/" + name + "/" + server);
    }
    return sockets;
}

bool WineServerRuns(const std::string& prefix) {
    for (const std::string& socketPath : WineServerSockets(prefix))
        if (Answers(socketPath)) return true;
    return false;
}

std::string WineServerStopCommand(const std::string& prefix) {
    // Debian's wineserver -k looks in its own $TMPDIR: name the server's when
    // it is not the one a shell here would give it.
    std::string ours = "/tmp";
    if (const char* tmp = std::getenv("TMPDIR"); tmp != nullptr && tmp[0] == '/') ours = tmp;
    while (ours.size() > 1 && ours.back() == '/') ours.pop_back();
    std::string tmpdir;
    const std::string name = DebianServerDirectory(prefix);
    for (const std::string& socketPath : WineServerSockets(prefix)) {
        const size_t at = name.empty() ? std::string::npos : socketPath.find("/" + name + "/");
        if (at == std::string::npos || !Answers(socketPath)) continue;
        const std::string directory = socketPath.substr(0, at);
        if (directory != ours) tmpdir = "TMPDIR=" + ShellQuoted(directory) + " ";
        break;
    }
    return tmpdir + "WINEPREFIX=" + ShellQuoted(prefix) + " wineserver -k";
}

}  // namespace cli
