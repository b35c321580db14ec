// What an uninstall left behind: the installed program's own files and
// settings, the installation's half-undone entries, and pointers into the
// directories it removed. Each is offered for removal on its own.
#ifndef QUARN_CLI_LEFTOVERS_LEFTOVER_H
#define QUARN_CLI_LEFTOVERS_LEFTOVER_H

#include <cstdint>
#include <string>
#include <vector>

#include "host/machine/registry.h"

namespace cli::leftovers {

enum class Kind {
    File,         // a file the program wrote in its directories
    Document,     // a file there that looks like a person's: never preselected
    Directory,    // a directory of the installation, empty once its files go
    IniEntry,     // an INI entry the installation added (or one the program's
                  // association keeps in win.ini [Extensions])
    IniSection,   // a section such entries leave empty
    RegistryKey,  // a key of the installation's, with what is below it
    Association,  // a class or extension key whose commands lead into the
                  // removed directories
    Shortcut,     // a Start Menu shortcut to a file that was removed
    Group,        // a Start Menu group left with only such shortcuts
};

// "file", "document", "directory", "ini-entry", "ini-section",
// "registry-key", "association", "shortcut", "group".
const char* KindName(Kind kind);

struct Leftover {
    Kind kind = Kind::File;
    // What a person reads: a Windows path, "FILE [Section] Entry",
    // "FILE [Section]", or a key's full path.
    std::string where;
    std::string detail;  // "2 KB, 2026-12-20 14:03", "left empty", ...
    bool preselected = true;
    // How to remove it.
    std::string file;      // files, directories, shortcuts, groups; INI files
    std::string section;   // INI
    std::string entry;     // INI
    int root = -1;         // registry: 0 classes root .. 3 users
    std::string key;       // registry: the path below the root
    bool whole = false;    // registry: the key with all below it; else
                           // only while it is empty
};

// The registry root's name for a root number, "" for none, and the root
// itself (the classes root for a number the log gives no meaning).
const char* RootName(int root);
host::RegistryRoot RegistryRootOf(int root);

}  // namespace cli::leftovers

#endif
