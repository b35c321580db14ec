// Running the launcher as a user does, for the program tests that look at
// its exit status, its output and the image it leaves.
#ifndef QUARN_TESTS_LAUNCH_H
#define QUARN_TESTS_LAUNCH_H

#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "tests/support/scratch_image.h"

namespace testing_support {

struct LaunchResult {
    int status = -1;
    std::string out;  // standard output and standard error together
};

// Where the launched runs keep their journals: a scratch directory of the
// test, never the user's own.
inline const std::string& StateHome() {
    static ScratchImage state;
    return state.prefix();
}

// The launcher run with `arguments` behind `before` (variables to set, a
// command to run it under) and `input` on its standard input (none when
// empty; printf escapes as in "3\\n").
inline LaunchResult LaunchWith(const std::string& before, const std::string& arguments,
                               const std::string& input = "") {
    std::string command = before + std::string(QUARN_LAUNCHER) + " " + arguments + " 2>&1";
    if (!input.empty()) command = "printf '" + input + "' | " + command;
    else command += " </dev/null";
    LaunchResult result;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return result;
    std::array<char, 4096> chunk;
    size_t got;
    while ((got = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0) result.out.append(chunk.data(), got);
    int raw = pclose(pipe);
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return result;
}

inline LaunchResult LaunchQuarn(const std::string& arguments) {
    return LaunchWith("XDG_STATE_HOME=" + StateHome() + " ", arguments);
}

inline std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Everything the disk says about the image: per path its kind, mode, DOS
// attribute, modification time, link target and bytes.
inline std::map<std::string, std::string> DiskState(const std::string& prefix) {
    std::map<std::string, std::string> state;
    for (auto walk = std::filesystem::recursive_directory_iterator(prefix);
         walk != std::filesystem::recursive_directory_iterator(); ++walk) {
        const std::string path = walk->path().string();
        struct stat info {};
        lstat(path.c_str(), &info);
        std::string described = std::to_string(info.st_mode) + " " + std::to_string(info.st_mtim.tv_sec) + "." +
                                std::to_string(info.st_mtim.tv_nsec);
        char attribute[64] = {};
        const ssize_t length = lgetxattr(path.c_str(), "user.DOSATTRIB", attribute, sizeof attribute - 1);
        if (length > 0) described += " dos=" + std::string(attribute, static_cast<size_t>(length));
        if (S_ISLNK(info.st_mode)) described += " -> " + std::filesystem::read_symlink(walk->path()).string();
        else if (S_ISREG(info.st_mode)) described += " " + ReadWhole(path);
        state[path.substr(prefix.size())] = described;
    }
    return state;
}

}  // namespace testing_support

#endif
