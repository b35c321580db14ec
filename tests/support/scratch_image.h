// A throw-away machine image for tests: a Wine prefix in a temporary
// directory with drive_c, the Windows and System directories and empty
// registry hives. Files are placed and read back by their path below the
// prefix ("drive_c/APP/INSTALL.LOG"), so a test states exactly what the disk
// holds.
#ifndef QUARN_TESTS_SUPPORT_SCRATCH_IMAGE_H
#define QUARN_TESTS_SUPPORT_SCRATCH_IMAGE_H

#include <set>
#include <string>

#include "host/machine/machine.h"

namespace testing_support {

class ScratchImage {
public:
    ScratchImage();
    ~ScratchImage();
    ScratchImage(const ScratchImage&) = delete;
    ScratchImage& operator=(const ScratchImage&) = delete;

    const std::string& prefix() const { return prefix_; }
    std::string HostPath(const std::string& relative) const;

    // Creates the file (and the directories above it) with this content.
    void Write(const std::string& relative, const std::string& content) const;
    void MakeDir(const std::string& relative) const;
    bool Exists(const std::string& relative) const;
    std::string Read(const std::string& relative) const;
    // Every file, directory and link below the prefix, by its relative path;
    // a directory's ends with a slash.
    std::set<std::string> Entries() const;

    // Opens the image as the machine the platform functions act on.
    host::Machine& Install(host::HostMode mode = host::HostMode::Win95) const;

private:
    std::string prefix_;
};

// The source tree's root, for fixtures.
std::string SourceDir();

// The scratch image emptied and filled with the bundled example image.
void CopyExample(const ScratchImage& image);

}  // namespace testing_support

#endif
