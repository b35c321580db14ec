#include "cli/find_logs.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>

namespace cli {
namespace {

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

std::vector<FoundLog> FindLogFiles(const host::Machine& machine) {
    namespace fs = std::filesystem;
    std::vector<FoundLog> found;
    std::set<std::string> seen;  // host paths already listed
    for (char letter : machine.Drives()) {
        std::error_code failed;
        fs::recursive_directory_iterator walk(machine.DriveRoot(letter), fs::directory_options::skip_permission_denied,
                                              failed);
        for (; !failed && walk != fs::recursive_directory_iterator(); walk.increment(failed)) {
            const fs::directory_entry& entry = *walk;
            std::error_code statFailed;
            if (!entry.is_regular_file(statFailed) || entry.is_symlink(statFailed)) continue;
            if (Lower(entry.path().filename().string()) != "install.log") continue;
            const std::string hostPath = entry.path().string();
            if (!seen.insert(hostPath).second) continue;
            std::string windowsPath;
            if (!machine.WindowsPathOf(hostPath, &windowsPath)) continue;
            host::Resolved where;
            if (machine.Resolve(windowsPath, host::NameMatch::Win32, &where) != host::kOk || !where.exists) continue;
            found.push_back(FoundLog{where.windowsPath, where.shortPath});
        }
    }
    std::sort(found.begin(), found.end(), [](const FoundLog& a, const FoundLog& b) {
        const std::string la = Lower(a.windowsPath), lb = Lower(b.windowsPath);
        return la != lb ? la < lb : a.windowsPath < b.windowsPath;
    });
    return found;
}

}  // namespace cli
