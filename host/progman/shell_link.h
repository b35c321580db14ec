// Shortcut (.lnk) files in the published Shell Link binary format: written
// here byte by byte, read with liblnk. Texts are in the ANSI code page
// (1252), as the program sees them.
#ifndef QUARN_HOST_PROGMAN_SHELL_LINK_H
#define QUARN_HOST_PROGMAN_SHELL_LINK_H

#include <cstdint>
#include <string>

#include "host/machine/machine.h"
#include "win16.h"

namespace host::progman {

struct ShellLink {
    std::string target;            // the local path the shortcut points at
    std::string arguments;
    std::string workingDirectory;
    std::string description;
    std::string iconLocation;
    int iconIndex = 0;
    int showCommand = SW_SHOWNORMAL;
    uint16_t hotKey = 0;
};

// The bytes of a shortcut: the header, a LinkInfo with the target as its
// local base path, and the strings that are set, in UTF-16.
std::string EncodeShellLink(const ShellLink& link);

// Reads a shortcut file of the image (a link is followed only inside the
// drives); false when it cannot be read or is not a shortcut. A shortcut
// without a local path takes its relative path as the target.
bool ReadShellLink(const Machine& machine, const Resolved& file, ShellLink* link);

// Whether every part of a shortcut's bytes that states its own size lies
// within them; ReadShellLink reads nothing else.
bool ShellLinkPartsFit(const std::string& bytes);

// Writes a shortcut file at a Windows path (the folder must exist), replacing
// it atomically. Returns a DOS error code.
int WriteShellLink(Machine& machine, const std::string& windowsPath, const ShellLink& link);

// Makes a folder and every folder above it that is missing (as an installer
// makes a group's folder). Returns a DOS error code.
int CreateFolderPath(Machine& machine, const std::string& windowsFolder);

// The command line Program Manager shows for a shortcut: the target, and
// after a space its arguments when it has any.
std::string CommandLineOf(const ShellLink& link);

}  // namespace host::progman

#endif
