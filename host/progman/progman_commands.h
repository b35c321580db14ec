// The execute strings Program Manager takes: one or more commands, each
// "[Name(argument,argument,...)]" or "[Name]". An argument runs to the next
// comma, or to the ")" that closes the list before its "]"; one in double
// quotes may hold commas and keeps what lies between its quotes. Spaces
// around commands, names and unquoted arguments do not count.
#ifndef QUARN_HOST_PROGMAN_PROGMAN_COMMANDS_H
#define QUARN_HOST_PROGMAN_PROGMAN_COMMANDS_H

#include <string>
#include <vector>

namespace host::progman {

struct ProgmanCommand {
    std::string text;  // the command as it was written, brackets included
    std::string name;
    std::vector<std::string> arguments;
};

// False when the string is not a list of commands; `commands` then holds
// those before the first fault.
bool ParseProgmanCommands(const std::string& execute, std::vector<ProgmanCommand>* commands);

}  // namespace host::progman

#endif
