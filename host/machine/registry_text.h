// The lines of Wine's registry text format ("WINE REGISTRY Version 2"):
// escaped names and strings, value lines and key lines, written exactly as
// Wine 8 writes them and read in every form it writes.
#ifndef QUARN_HOST_MACHINE_REGISTRY_TEXT_H
#define QUARN_HOST_MACHINE_REGISTRY_TEXT_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host::registry {

// Value types the format writes in a form of their own; every other type is
// a list of bytes.
enum : uint32_t {
    kRegNone = 0,
    kRegSz = 1,
    kRegExpandSz = 2,
    kRegBinary = 3,
    kRegDword = 4,
    kRegMultiSz = 7,
};

struct Value {
    std::u16string name;  // empty for the key's unnamed value
    uint32_t type = kRegNone;
    std::string data;     // as stored: the string types in UTF-16, little-endian
};

// Which characters a quoted text escapes besides the backslash: a key path
// escapes the brackets, a value name or string the double quote.
enum class Quoting { KeyName, String };

// Wine's escapes: \\ and the quoting's own; \a \b \e \f \n \r \t \v; other
// controls in octal; characters above 0x7F as \x with their hex number. An
// octal or hex number is padded to full width (3 or 4 digits) only when the
// next character would otherwise be read as one of its digits.
std::string EscapeText(std::u16string_view text, Quoting quoting);

// Reads escaped text from line[*pos] up to the first unescaped `end`, and
// leaves *pos just past it. False when `end` never comes.
bool ReadEscaped(std::string_view line, size_t* pos, char end, std::u16string* text);

// The value as Wine writes it: its line, and for a byte list the
// continuation lines, each ended by "\n".
std::string RenderValue(const Value& value);

// Parses one value from its line, continuation lines already joined (the
// trailing backslash and the next line's indent removed).
bool ParseValue(std::string_view line, Value* value);

// "[Path\\To\\Key] 1797944952" from the key's path below the hive's root;
// the root itself is "[]".
std::string RenderKeyLine(const std::vector<std::u16string>& path, int64_t unixSeconds);
bool ParseKeyLine(std::string_view line, std::vector<std::u16string>* path,
                  std::optional<int64_t>* unixSeconds);

// Modification times: Windows FILETIME (100 ns since 1601) and the Unix
// seconds of the key line.
constexpr uint64_t kFileTimeOfUnixEpoch = 116444736000000000ULL;
// The latest key-line time whose FILETIME fits in 64 bits.
constexpr int64_t kMaxKeyLineSeconds =
    static_cast<int64_t>(UINT64_MAX / 10000000ULL) - 11644473600LL;
int64_t FileTimeToUnixSeconds(uint64_t fileTime);
uint64_t UnixSecondsToFileTime(int64_t seconds);
std::string RenderTimeLine(uint64_t fileTime);  // "#time=1dd9215a33a4e7a"

}  // namespace host::registry

#endif
