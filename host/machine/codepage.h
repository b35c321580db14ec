// The ANSI code page the program sees names in, and the UTF-8 the Linux
// disk keeps them in, as Wine keeps them. The image names its code page in
// HKEY_LOCAL_MACHINE\System\CurrentControlSet\Control\Nls\CodePage, value
// ACP (Wine writes there the code page of the locale the prefix was made
// or last updated in); 1252 when it names none, or one that is not a
// single-byte code page.
//
// One code page is in use at a time, the one of the image opened last.
#ifndef QUARN_HOST_MACHINE_CODEPAGE_H
#define QUARN_HOST_MACHINE_CODEPAGE_H

#include <string>
#include <string_view>

namespace host::codepage {

constexpr unsigned kDefault = 1252;

// The code page the hive file `systemHive` (system.reg) names; kDefault
// when it names none or cannot be read. The hive is read as text, without
// following a link, only as a regular file.
unsigned ImageCodePage(const std::string& systemHive);

// Takes `codePage` for every later conversion; false (and 1252) when it is
// not a single-byte code page this host can convert.
bool Use(unsigned codePage);
unsigned InUse();

// The UTF-16 unit of an ANSI byte. Every byte has one: a byte the code page
// leaves unused stands for the control character of the same number, as
// Windows maps it.
char16_t ToUnit(unsigned char c);
// The ANSI byte of a UTF-16 unit; false when the code page has none.
bool FromUnit(char16_t unit, unsigned char* c);

// ANSI text as UTF-8, byte for byte through the code page.
std::string AnsiToUtf8(std::string_view ansi);
// UTF-8 as ANSI; false when the text is not valid UTF-8 or holds a
// character the code page has not.
bool Utf8ToAnsi(std::string_view utf8, std::string* ansi);

// The name as Wine reads a Linux name into UTF-16: a byte sequence that is
// not valid UTF-8 becomes U+FFFD (a sequence cut short by the end of the
// name takes what is left with it). False when there was such a sequence.
bool DecodeUtf8(std::string_view utf8, std::u16string* units);

// Letter case of the code page's letters: the upper and lower case of a
// letter whose other case the code page holds too (e with acute and E with
// acute); any other byte is its own.
unsigned char Upper(unsigned char c);
// Lower case of a UTF-16 unit, over all of Unicode (for the short-name hash).
char16_t LowerUnit(char16_t unit);

}  // namespace host::codepage

#endif
