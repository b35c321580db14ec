// The registry keeps its names and strings in UTF-16, as Wine does; the
// program speaks the image's single-byte ANSI code page (host/machine/
// codepage.h: 1252 unless the image names another). These convert between
// the two and compare names the way the registry matches them.
#ifndef QUARN_HOST_MACHINE_REGISTRY_CODEPAGE_H
#define QUARN_HOST_MACHINE_REGISTRY_CODEPAGE_H

#include <string>
#include <string_view>

namespace host::registry {

// Every byte has a character: a byte the code page leaves unused (in 1252:
// 0x81, 0x8D, 0x8F, 0x90, 0x9D) stands for the control character of the
// same number, as Windows maps it.
char16_t AnsiToUnit(unsigned char c);
std::u16string AnsiToUtf16(std::string_view ansi);

// A character outside the code page becomes '?'.
std::string Utf16ToAnsi(std::u16string_view text);

// Letter case over all of Unicode: the ASCII and Latin-1 letters and those
// of code page 1252 at once, the others (Cyrillic, Greek) by their Unicode
// lower case.
char16_t FoldCase(char16_t c);

// The registry's name order: by the folded characters, a name before every
// longer name it begins. Wine keeps subkeys and values in this order.
int CompareNames(std::u16string_view a, std::u16string_view b);
bool SameName(std::u16string_view a, std::u16string_view b);

// Data of the string types, as stored (UTF-16, little-endian) and as the
// program sees it (ANSI). An odd trailing byte has no character and is lost
// on the way to ANSI, as Wine's ANSI functions lose it.
std::string AnsiDataToStored(std::string_view ansi);
std::string StoredDataToAnsi(std::string_view stored);

// UTF-16 text as little-endian bytes and back.
std::string Utf16ToBytes(std::u16string_view text);
std::u16string BytesToUtf16(std::string_view bytes);

}  // namespace host::registry

#endif
