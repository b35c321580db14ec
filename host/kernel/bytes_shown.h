// Bytes as a test message shows them: printable ASCII as it is, everything
// else (and the backslash) as \xNN.
#ifndef QUARN_HOST_KERNEL_BYTES_SHOWN_H
#define QUARN_HOST_KERNEL_BYTES_SHOWN_H

#include <cstdio>
#include <string>

namespace host {

inline std::string BytesShown(const std::string& bytes) {
    std::string shown;
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            shown += static_cast<char>(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            shown += escaped;
        }
    }
    return shown;
}

}  // namespace host

#endif
