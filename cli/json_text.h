// Text as a JSON string for the launcher's reports and listings: the text is
// ANSI, as the program and the platform speak it, and the string is UTF-8
// of it, with quotes, backslashes and control characters escaped.
#ifndef QUARN_CLI_JSON_TEXT_H
#define QUARN_CLI_JSON_TEXT_H

#include <cstdio>
#include <string>

#include "host/machine/codepage.h"

namespace cli {

inline std::string JsonString(const std::string& ansi) {
    const std::string text = host::codepage::AnsiToUtf8(ansi);
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out + "\"";
}

}  // namespace cli

#endif
