// quarn-write-shortcut: writes a shortcut file into a machine image, as a
// program's installer would have made it. It made the example image's
// shortcuts.
//
//   quarn-write-shortcut PREFIX SHORTCUT TARGET [ARGUMENTS [WORKING-DIRECTORY]]
//
// SHORTCUT is the Windows path of the .lnk file; its folder is made when it
// is missing.
#include <cstdio>
#include <string>

#include "host/machine/machine.h"
#include "host/progman/shell_link.h"

int main(int argc, char** argv) {
    if (argc < 4 || argc > 6) {
        std::fprintf(stderr, "usage: %s PREFIX SHORTCUT TARGET [ARGUMENTS [WORKING-DIRECTORY]]\n", argv[0]);
        return 2;
    }
    std::string error;
    auto machine = host::Machine::Open(argv[1], host::HostMode::Win95, &error);
    if (!machine) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    host::progman::ShellLink link;
    link.target = argv[3];
    if (argc > 4) link.arguments = argv[4];
    if (argc > 5) link.workingDirectory = argv[5];
    std::string shortcut = argv[2];
    size_t folderEnd = shortcut.rfind('\\');
    bool written = folderEnd != std::string::npos &&
                   host::progman::CreateFolderPath(*machine, shortcut.substr(0, folderEnd)) == host::kOk &&
                   host::progman::WriteShellLink(*machine, shortcut, link) == host::kOk;
    if (!written) {
        std::fprintf(stderr, "cannot write %s\n", shortcut.c_str());
        return 1;
    }
    return 0;
}
