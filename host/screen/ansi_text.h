// The characters of the host's ANSI code page (Windows-1252) as Unicode.
#ifndef QUARN_HOST_SCREEN_ANSI_TEXT_H
#define QUARN_HOST_SCREEN_ANSI_TEXT_H

#include <string>

namespace host {

unsigned AnsiToUnicode(unsigned char character);
// One character as UTF-8; control characters become a space.
std::string AnsiToUtf8(unsigned char character);
// The characters of UTF-8 text that the code page has, in ANSI; the others
// are left out.
std::string Utf8ToAnsi(const std::string& text);

}  // namespace host

#endif
