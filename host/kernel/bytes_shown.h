// Bytes in tests: as a test message shows them, and as the wine probe's
// script carries them.
#ifndef QUARN_HOST_KERNEL_BYTES_SHOWN_H
#define QUARN_HOST_KERNEL_BYTES_SHOWN_H

#include <cstdio>
#include <cstring>
#include <string>

namespace host {

// Printable ASCII as it is, everything else (and the backslash) as \xNN.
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

// The probe script's field form: two hex digits a byte, "." for no bytes,
// "-" for a null pointer.
inline std::string ProbeHex(const char* text, size_t length) {
    if (text == nullptr) return "-";
    if (length == 0) return ".";
    std::string hex;
    char pair[3];
    for (size_t i = 0; i < length; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", static_cast<unsigned char>(text[i]));
        hex += pair;
    }
    return hex;
}

inline std::string ProbeHex(const char* text) { return ProbeHex(text, text == nullptr ? 0 : std::strlen(text)); }

inline std::string ProbeUnhex(const std::string& hex) {
    std::string bytes;
    if (hex == ".") return bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

}  // namespace host

#endif
