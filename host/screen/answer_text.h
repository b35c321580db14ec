// Small helpers for reading what a person typed or a script says.
#ifndef QUARN_HOST_SCREEN_ANSWER_TEXT_H
#define QUARN_HOST_SCREEN_ANSWER_TEXT_H

#include <cctype>
#include <string>

namespace host {

inline std::string TrimBlanks(const std::string& text) {
    size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos) return "";
    size_t end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

inline std::string LowerAscii(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace host

#endif
