// KERNEL and USER text functions over NUL-terminated single-byte text.
#include <cstdint>
#include <cstring>

#include "host/kernel/ansi_charset.h"
#include "host/kernel/collation.h"
#include "win16.h"

namespace {

// AnsiUpper and AnsiLower take either a text or, in a pointer whose high
// bits are zero, a single character in the low byte.
bool IsSingleCharacter(LPSTR text) { return (reinterpret_cast<uintptr_t>(text) >> 16) == 0; }

template <typename Map>
LPSTR MapCase(LPSTR text, Map map) {
    if (IsSingleCharacter(text)) {
        auto c = static_cast<unsigned char>(reinterpret_cast<uintptr_t>(text) & 0xFF);
        return reinterpret_cast<LPSTR>(static_cast<uintptr_t>(map(c)));
    }
    for (char* p = text; *p; ++p) *p = static_cast<char>(map(static_cast<unsigned char>(*p)));
    return text;
}

// A missing text sorts before every text, as on the host.
int CompareNullable(LPCSTR a, LPCSTR b, host::CaseRule rule) {
    if (a == nullptr || b == nullptr) return (a != nullptr) - (b != nullptr);
    return host::CollateAnsi(a, b, rule);
}

}  // namespace

extern "C" {

// A null text is a fault on the host; here it makes the call fail with NULL
// and leaves the destination alone.
LPSTR lstrcpy(LPSTR dest, LPCSTR src) {
    if (dest == nullptr || src == nullptr) return nullptr;
    std::memmove(dest, src, std::strlen(src) + 1);
    return dest;
}

LPSTR lstrcat(LPSTR dest, LPCSTR src) {
    if (dest == nullptr || src == nullptr) return nullptr;
    std::memmove(dest + std::strlen(dest), src, std::strlen(src) + 1);
    return dest;
}

LPSTR lstrcpyn(LPSTR dest, LPCSTR src, int size) {
    if (dest == nullptr || src == nullptr) return nullptr;
    if (size <= 0) return dest;
    size_t length = strnlen(src, static_cast<size_t>(size - 1));
    std::memmove(dest, src, length);
    dest[length] = '\0';
    return dest;
}

LPSTR lstrcatn(LPSTR dest, LPCSTR src, int size) {
    if (dest == nullptr || src == nullptr) return nullptr;
    if (size <= 0) return dest;
    const void* end = std::memchr(dest, '\0', static_cast<size_t>(size));
    if (end == nullptr) return dest;  // not a text within its own buffer: leave it
    size_t used = static_cast<size_t>(static_cast<const char*>(end) - dest);
    size_t length = strnlen(src, static_cast<size_t>(size) - used - 1);
    std::memmove(dest + used, src, length);
    dest[used + length] = '\0';
    return dest;
}

int lstrlen(LPCSTR text) { return text == nullptr ? 0 : static_cast<int>(std::strlen(text)); }

int lstrcmp(LPCSTR a, LPCSTR b) { return CompareNullable(a, b, host::CaseRule::Sensitive); }

int lstrcmpi(LPCSTR a, LPCSTR b) { return CompareNullable(a, b, host::CaseRule::Insensitive); }

LPSTR AnsiUpper(LPSTR text) { return MapCase(text, host::AnsiToUpper); }

LPSTR AnsiLower(LPSTR text) { return MapCase(text, host::AnsiToLower); }

}  // extern "C"
