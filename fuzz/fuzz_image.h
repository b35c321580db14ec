// A scratch copy of the example machine image for the fuzz targets, made
// once per process and removed when it ends.
#ifndef QUARN_FUZZ_FUZZ_IMAGE_H
#define QUARN_FUZZ_FUZZ_IMAGE_H

#include <memory>
#include <string>

#include "host/machine/machine.h"

namespace fuzzing {

// The prefix of the scratch image (a copy of examples/machine).
const std::string& ImagePrefix();

// Replaces a file of the image (path below the prefix) with these bytes.
void PutFile(const std::string& relative, const uint8_t* data, size_t size);

// The image opened afresh with this host mode.
std::unique_ptr<host::Machine> OpenImage(host::HostMode mode);

}  // namespace fuzzing

#endif
