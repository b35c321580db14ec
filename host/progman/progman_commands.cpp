/*
 * Splits an execute string into bracketed commands with a single index that only moves forward.
 * ParseProgmanCommands finds the brackets and the name, then lends the index to ParseArguments
 * just past a "(" and gets it back just past the closing ")". The first fault ends the parse.
 * Whether a name is known or its argument count fits is left to the caller.
 */
#include "host/progman/progman_commands.h"

namespace host::progman {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

void SkipBlanks(const std::string& text, size_t* at) {
    while (*at < text.size() && IsBlank(text[*at])) ++*at;
}

std::string Trimmed(const std::string& text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsBlank(text[begin])) begin++;
    while (end > begin && IsBlank(text[end - 1])) end--;
    return text.substr(begin, end - begin);
}

// At a ")": true when only blanks stand between it and a "]".
bool ClosesList(const std::string& text, size_t at) {
    size_t next = at + 1;
    SkipBlanks(text, &next);
    return next < text.size() && text[next] == ']';
}

// The arguments after "(", up to and past the ")" that closes them.
bool ParseArguments(const std::string& text, size_t* at, std::vector<std::string>* arguments) {
    for (;;) {
        SkipBlanks(text, at);
        std::string argument;
        if (*at < text.size() && text[*at] == '"') {
            size_t close = text.find('"', *at + 1);
            if (close == std::string::npos) return false;
            argument = text.substr(*at + 1, close - *at - 1);
            *at = close + 1;
            SkipBlanks(text, at);
        } else {
            // A ")" inside unquoted text does not end it unless a "]" follows: in [DeleteItem(Tool
            // (x86))] the first ")" is followed by another ")" and stays, the second closes the
            // list, and the argument is "Tool (x86)".
            size_t start = *at;
            while (*at < text.size() && text[*at] != ',' && !(text[*at] == ')' && ClosesList(text, *at))) ++*at;
            argument = Trimmed(text.substr(start, *at - start));
        }
        if (*at >= text.size()) return false;
        // An empty place still counts: "()" gives one empty argument and "(a,)" gives two.
        arguments->push_back(argument);
        if (text[*at] == ',') {
            ++*at;
            continue;
        }
        // Reached with another character only after a quoted argument, as in ("a"b): text behind
        // the closing quote is a fault.
        if (text[*at] != ')') return false;
        ++*at;
        return true;
    }
}

}  // namespace

bool ParseProgmanCommands(const std::string& execute, std::vector<ProgmanCommand>* commands) {
    commands->clear();
    size_t at = 0;
    SkipBlanks(execute, &at);
    if (at >= execute.size()) return false;
    while (at < execute.size()) {
        if (execute[at] != '[') return false;
        size_t start = at++;
        ProgmanCommand command;
        size_t nameStart = at;
        while (at < execute.size() && execute[at] != '(' && execute[at] != ']') at++;
        command.name = Trimmed(execute.substr(nameStart, at - nameStart));
        if (at >= execute.size() || command.name.empty()) return false;
        if (execute[at] == '(') {
            at++;
            if (!ParseArguments(execute, &at, &command.arguments)) return false;
            SkipBlanks(execute, &at);
        }
        if (at >= execute.size() || execute[at] != ']') return false;
        at++;
        command.text = execute.substr(start, at - start);
        commands->push_back(command);
        SkipBlanks(execute, &at);
    }
    return true;
}

}  // namespace host::progman
