/*
 * Builds a small Wine prefix in a temporary directory and removes it again when the test is done.
 * Tests fill and inspect it by relative paths, which HostPath joins to the prefix, and Install
 * opens it and makes it the current machine. CopyExample swaps the contents for the example's
 * while the prefix keeps its path.
 */
#include "tests/support/scratch_image.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace testing_support {

ScratchImage::ScratchImage() {
    std::string pattern = (fs::temp_directory_path() / "quarn-image-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's, so it needs a buffer it can change. On failure
    // prefix_ stays empty, and the destructor then deletes nothing.
    char* made = mkdtemp(pattern.data());
    if (made == nullptr) {
        ADD_FAILURE() << "cannot create a scratch directory";
        return;
    }
    prefix_ = made;
    MakeDir("drive_c/windows/system");
    MakeDir("drive_c/windows/system32");
    MakeDir("dosdevices");
    // The target is relative to dosdevices, so the link stays within this prefix.
    fs::create_directory_symlink("../drive_c", fs::path(prefix_) / "dosdevices" / "c:");
    Write("system.reg", "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n#arch=win64\n");
    Write("user.reg", "WINE REGISTRY Version 2\n;; All keys relative to \\\\User\\\\S-1-5-21-0-0-0-1000\n\n#arch=win64\n");
    Write("userdef.reg", "WINE REGISTRY Version 2\n;; All keys relative to \\\\User\\\\.Default\n\n#arch=win64\n");
}

ScratchImage::~ScratchImage() {
    // The current machine is let go before its files are deleted.
    host::SetCurrentMachine(nullptr);
    if (!prefix_.empty()) {
        std::error_code ignored;
        // Give write permission back so read-only test files can go.
        for (auto it = fs::recursive_directory_iterator(prefix_, ignored);
             it != fs::recursive_directory_iterator(); it.increment(ignored)) {
            // Changing permissions follows a link to its target, so links are passed over.
            if (!it->is_symlink())
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        }
        fs::remove_all(prefix_, ignored);
    }
}

std::string ScratchImage::HostPath(const std::string& relative) const {
    return (fs::path(prefix_) / relative).string();
}

void ScratchImage::Write(const std::string& relative, const std::string& content) const {
    fs::path path = HostPath(relative);
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out) ADD_FAILURE() << "cannot write " << path;
}

void ScratchImage::MakeDir(const std::string& relative) const {
    fs::create_directories(HostPath(relative));
}

bool ScratchImage::Exists(const std::string& relative) const {
    std::error_code ignored;
    // Looks at the link itself, so a link whose target is gone still exists.
    return fs::exists(fs::symlink_status(HostPath(relative), ignored));
}

// A file that cannot be opened reads as empty; Exists tells the two cases apart.
std::string ScratchImage::Read(const std::string& relative) const {
    std::ifstream in(HostPath(relative), std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

std::set<std::string> ScratchImage::Entries() const {
    std::set<std::string> paths;
    // The iterator does not enter linked directories, so the files of drive_c are not listed a
    // second time below "c:".
    for (auto it = fs::recursive_directory_iterator(prefix_); it != fs::recursive_directory_iterator(); ++it)
        paths.insert(it->path().lexically_relative(prefix_).string() +
                     (it->is_directory() && !it->is_symlink() ? "/" : ""));
    return paths;
}

host::Machine& ScratchImage::Install(host::HostMode mode) const {
    std::string error;
    auto machine = host::Machine::Open(prefix_, mode, &error);
    if (!machine) {
        ADD_FAILURE() << "cannot open the scratch image: " << error;
        // There is no machine to return a reference to, so the test program ends here.
        std::abort();
    }
    // Taken before the move: the machine changes its owner but not its address.
    host::Machine& installed = *machine;
    host::SetCurrentMachine(std::move(machine));
    return installed;
}

std::string SourceDir() {
    // CTest says where the sources are; a test binary run by hand knows
    // where it was built from.
    const char* dir = std::getenv("QUARN_SOURCE_DIR");
    return dir != nullptr ? dir : QUARN_DEFAULT_SOURCE_DIR;
}

void CopyExample(const ScratchImage& image) {
    for (const auto& entry : fs::directory_iterator(image.prefix())) fs::remove_all(entry.path());
    // Links are copied as links, so their targets are not copied in their place.
    fs::copy(SourceDir() + "/examples/machine", image.prefix(), fs::copy_options::recursive | fs::copy_options::copy_symlinks);
}

}  // namespace testing_support
