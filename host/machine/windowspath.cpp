// The Windows name of a Linux path that lies inside one of the drives.
#include <unistd.h>

#include <climits>

#include "host/machine/disk.h"
#include "host/machine/machine.h"
#include "host/machine/machine_state.h"

namespace host {
namespace {

std::string Absolute(const std::string& path) {
    if (!path.empty() && path[0] == '/') return disk::LexicallyNormal(path);
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd) == nullptr) return {};
    return disk::LexicallyNormal(disk::Join(cwd, path));
}

// The real path of the deepest existing ancestor, with the rest appended.
std::string RealPathOfPrefix(const std::string& normal) {
    std::string head = normal;
    std::string tail;
    while (!head.empty()) {
        const std::string real = disk::RealPath(head);
        if (!real.empty()) return tail.empty() ? real : disk::Join(real, tail);
        if (head == "/") break;
        const size_t slash = head.rfind('/');
        const std::string name = head.substr(slash + 1);
        tail = tail.empty() ? name : name + "/" + tail;
        head = slash == 0 ? "/" : head.substr(0, slash);
    }
    return {};
}

}  // namespace

bool Machine::WindowsPathOf(const std::string& linuxPath, std::string* windowsPath) const {
    const std::string normal = Absolute(linuxPath);
    if (normal.empty()) return false;
    for (const std::string& candidate : {normal, RealPathOfPrefix(normal)}) {
        // The most specific drive wins: a drive mapped inside another one
        // names its own files.
        char bestDrive = 0;
        size_t bestLength = 0;
        for (const auto& [letter, root] : state_->drives) {
            if (disk::IsWithin(candidate, root) && (bestDrive == 0 || root.size() > bestLength)) {
                bestDrive = letter;
                bestLength = root.size();
            }
        }
        if (bestDrive == 0) continue;
        std::string rest = candidate.substr(bestLength);
        if (!rest.empty() && rest[0] == '/') rest.erase(0, 1);
        // Each name as Windows shows it, so that the path leads back here.
        std::string result = std::string(1, bestDrive) + ":";
        for (size_t start = 0; start < rest.size();) {
            size_t end = rest.find('/', start);
            if (end == std::string::npos) end = rest.size();
            (result += "\\") += WindowsNameOf(rest.substr(start, end - start));
            start = end + 1;
        }
        if (rest.empty()) result += "\\";
        *windowsPath = result;
        return true;
    }
    return false;
}

}  // namespace host
