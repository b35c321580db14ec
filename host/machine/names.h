// Name handling shared by the machine's files: case folding (the image's
// names are matched without regard to case, as Windows does), the
// DOS device names, and the order in which directories are listed.
#ifndef QUARN_HOST_MACHINE_NAMES_H
#define QUARN_HOST_MACHINE_NAMES_H

#include <string>
#include <string_view>

namespace host::names {

char UpperAscii(char c);
std::string UpperAscii(const std::string& text);
// Names the program gives, in the ANSI code page: upper-cased as the code
// page's letters are (host/machine/codepage.h), so "CAF\xC9.TXT" folds as
// "Caf\xE9.txt" does; and compared so.
std::string FoldName(std::string_view ansi);
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

// The listing order: by name without regard to case, ties by bytes, so that
// it does not depend on the order the disk hands out its entries.
bool ListsBefore(const std::string& a, const std::string& b);

// CON, PRN, AUX, NUL, COM1-COM9, LPT1-LPT9, in any case and with any
// extension: DOS sees these devices in every directory, never a file.
bool IsDeviceName(const std::string& component);

bool HasWildcard(const std::string& component);

// A name Windows lets a program create: no wildcard, no control character,
// none of < > : " / \ |.
bool IsCreatableName(const std::string& name);

}  // namespace host::names

#endif
