// The characters of the host's ANSI code page (Windows-1252) as Unicode.
#ifndef QUARN_HOST_SCREEN_ANSI_TEXT_H
#define QUARN_HOST_SCREEN_ANSI_TEXT_H

#include <string>

namespace host {

unsigned AnsiToUnicode(unsigned char character);
// One character as UTF-8; control characters become a space.
std::string AnsiToUtf8(unsigned char character);

}  // namespace host

#endif
