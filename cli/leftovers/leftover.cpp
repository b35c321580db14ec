/*
 * Turns a leftover's kind into its printed name, and a log's root number into the registry root
 * and that root's name; the two root functions share one numbering, 0 to 3, and must stay in step.
 */
#include "cli/leftovers/leftover.h"

namespace cli::leftovers {

const char* KindName(Kind kind) {
    switch (kind) {
    case Kind::File: return "file";
    case Kind::Document: return "document";
    case Kind::Directory: return "directory";
    case Kind::IniEntry: return "ini-entry";
    case Kind::IniSection: return "ini-section";
    case Kind::RegistryKey: return "registry-key";
    case Kind::Association: return "association";
    case Kind::Shortcut: return "shortcut";
    case Kind::Group: return "group";
    }
    // Reached only by a value outside the enum; with no default case, a compiler can warn about a
    // kind that lacks a name.
    return "?";
}

const char* RootName(int root) {
    static const char* const kNames[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE",
                                         "HKEY_USERS"};
    // A Leftover without a registry key keeps root -1 and gets the empty name.
    return root >= 0 && root < 4 ? kNames[root] : "";
}

host::RegistryRoot RegistryRootOf(int root) {
    switch (root) {
    case 1: return host::RegistryRoot::CurrentUser;
    case 2: return host::RegistryRoot::LocalMachine;
    case 3: return host::RegistryRoot::Users;
    default: return host::RegistryRoot::ClassesRoot;
    }
}

}  // namespace cli::leftovers
