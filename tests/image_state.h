// What must come back when a run is taken back, read from the disk and the
// hives of a scratch image, and the difference of two such states for a
// failure's message.
#ifndef QUARN_TESTS_IMAGE_STATE_H
#define QUARN_TESTS_IMAGE_STATE_H

#include <sys/stat.h>
#include <sys/xattr.h>

#include <filesystem>
#include <map>
#include <string>

#include "host/machine/registry.h"
#include "tests/launch.h"

namespace testing_support {

inline void DumpKey(host::Registry& registry, const host::RegistryKey& key, const std::string& path,
                    std::map<std::string, std::string>* out) {
    std::string name, data;
    uint32_t type = 0;
    for (uint32_t i = 0; registry.EnumValue(key, i, &name, &type, &data) == host::kRegOk; i++)
        (*out)[path + " [" + name + "]"] = std::to_string(type) + ":" + data;
    (*out)[path] = "key";
    for (uint32_t i = 0; registry.EnumKey(key, i, &name) == host::kRegOk; i++) {
        host::RegistryKey child;
        if (registry.OpenKey(key, name, &child) == host::kRegOk) DumpKey(registry, child, path + "\\" + name, out);
    }
}

// Every key and value of the image's three hives.
inline void DumpRegistry(const ScratchImage& image, std::map<std::string, std::string>* state) {
    host::Registry registry(image.prefix());
    DumpKey(registry, host::Registry::Root(host::RegistryRoot::LocalMachine), "HKLM", state);
    DumpKey(registry, host::Registry::Root(host::RegistryRoot::CurrentUser), "HKCU", state);
    host::RegistryKey defaults;
    if (registry.OpenKey(host::Registry::Root(host::RegistryRoot::Users), ".Default", &defaults) == host::kRegOk)
        DumpKey(registry, defaults, "HKU\\.Default", state);
}

// Under drive_c every name, its bytes (a file's size and where its data
// lies, for a file too large to read), mode, DOS attribute, link target and
// a file's modification time to the nanosecond; every registry key and value.
inline std::map<std::string, std::string> FullImageState(const ScratchImage& image) {
    std::map<std::string, std::string> state;
    const std::string drive = image.HostPath("drive_c");
    for (auto walk = std::filesystem::recursive_directory_iterator(drive);
         walk != std::filesystem::recursive_directory_iterator(); ++walk) {
        const std::string path = walk->path().string();
        struct stat info {};
        lstat(path.c_str(), &info);
        std::string described = std::to_string(info.st_mode);
        char attribute[64] = {};
        const ssize_t length = lgetxattr(path.c_str(), "user.DOSATTRIB", attribute, sizeof attribute - 1);
        if (length > 0) described += " dos=" + std::string(attribute, static_cast<size_t>(length));
        if (S_ISLNK(info.st_mode)) described += " -> " + std::filesystem::read_symlink(walk->path()).string();
        if (S_ISREG(info.st_mode)) {
            described += " " + std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec) +
                         " size " + std::to_string(info.st_size);
            described += info.st_size <= (1 << 20) ? " " + ReadWhole(path)
                                                   : " blocks " + std::to_string(info.st_blocks / 1024);
        }
        state[path.substr(drive.size())] = described;
    }
    DumpRegistry(image, &state);
    return state;
}

inline std::string StateDifference(const std::map<std::string, std::string>& a,
                                   const std::map<std::string, std::string>& b) {
    std::string text;
    for (const auto& [path, state] : a) {
        auto other = b.find(path);
        if (other == b.end()) text += "only before: " + path + "\n";
        else if (other->second != state)
            text += "changed: " + path + ": " + state.substr(0, 80) + " / " + other->second.substr(0, 80) + "\n";
    }
    for (const auto& [path, state] : b)
        if (a.find(path) == a.end()) text += "only after: " + path + "\n";
    return text;
}

}  // namespace testing_support

#endif
