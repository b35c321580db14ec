/*
 * Copies profile results into a caller's fixed buffer, always ending them with a NUL and returning
 * the count without the last one. Single values are cut to size - 1 characters, lists to size - 2.
 * Callers must rule out a null buffer and a size below 1 first, since size - 1 is computed
 * unsigned.
 */
#include "host/kernel/profile_buffer.h"

#include <algorithm>
#include <cstring>

namespace host::profile {
namespace {

// The length check keeps a lone quote from matching itself as both ends.
bool IsQuoted(const std::string& value) {
    return value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0];
}

}  // namespace

int CopyValue(const std::string& value, char* buffer, int size) {
    const size_t room = static_cast<size_t>(size) - 1;
    size_t from = 0;
    size_t length = value.size();
    if (IsQuoted(value)) {
        from = 1;
        length -= 2;
        // For "hello" in quotes, size 6 gives room 5, equal to the length, so 4 characters are
        // copied; size 7 copies all 5.
        if (length == room) --length;
    }
    length = std::min(length, room);
    std::memcpy(buffer, value.data() + from, length);
    buffer[length] = '\0';
    return static_cast<int>(length);
}

int CopyText(const std::string& value, char* buffer, int size) {
    const size_t length = std::min(value.size(), static_cast<size_t>(size) - 1);
    std::memcpy(buffer, value.data(), length);
    buffer[length] = '\0';
    return static_cast<int>(length);
}

int CopyList(const std::vector<std::string>& names, char* buffer, int size) {
    std::string list;
    for (const std::string& name : names) {
        list += name;
        list += '\0';
    }
    const size_t room = static_cast<size_t>(size);
    if (room < 2) {
        buffer[0] = '\0';
        return 0;
    }
    // One byte more than needed is asked for: S and TT make 5 bytes, so size 7 fits, but size 6 is
    // cut to 4.
    if (list.size() + 2 <= room) {
        std::memcpy(buffer, list.data(), list.size());
        buffer[list.size()] = '\0';
        return static_cast<int>(list.size());
    }
    std::memcpy(buffer, list.data(), room - 2);
    buffer[room - 2] = '\0';
    buffer[room - 1] = '\0';
    return static_cast<int>(room - 2);
}

std::string TrimmedDefault(const char* defaultValue) {
    std::string text = defaultValue == nullptr ? "" : defaultValue;
    while (text.size() > 1 && text.back() == ' ') text.pop_back();
    return text;
}

}  // namespace host::profile
