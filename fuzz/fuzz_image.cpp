/*
 * Gives the fuzz targets a machine image they may overwrite; writing and opening both go through
 * ImagePrefix, so whichever comes first makes the copy, and a failed step aborts instead of
 * fuzzing a broken image.
 */
#include "fuzz/fuzz_image.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fuzzing {
namespace {

namespace fs = std::filesystem;

struct ScratchCopy {
    std::string prefix;
    ScratchCopy() {
        std::string pattern = (fs::temp_directory_path() / "quarn-fuzz-XXXXXX").string();
        // mkdtemp fills in the X's in place, so the pattern is the directory's name only after
        // this call.
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        prefix = pattern;
        fs::copy(std::string(QUARN_SOURCE_DIR) + "/examples/machine", prefix,
                 fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    }
    ~ScratchCopy() {
        std::error_code ignored;
        fs::remove_all(prefix, ignored);
    }
};

}  // namespace

const std::string& ImagePrefix() {
    // Made on the first call and destroyed at normal exit; an abort skips the destructor and
    // leaves the directory.
    static const ScratchCopy copy;
    return copy.prefix;
}

void PutFile(const std::string& relative, const uint8_t* data, size_t size) {
    std::ofstream out(ImagePrefix() + "/" + relative, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) std::abort();
}

std::unique_ptr<host::Machine> OpenImage(host::HostMode mode) {
    std::string error;
    auto machine = host::Machine::Open(ImagePrefix(), mode, &error);
    if (!machine) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::abort();
    }
    return machine;
}

}  // namespace fuzzing
