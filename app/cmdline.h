// The command line: "/A", "/S", the log path up to the first space, and an
// optional window title after it.
#ifndef QUARN_APP_CMDLINE_H
#define QUARN_APP_CMDLINE_H

#include "win16.h"

#define COMMAND_LINE_SIZE 256

struct CommandLine {
    char text[COMMAND_LINE_SIZE];  // the copy, cut in place
    BOOL automatic;
    BOOL silent;
    LPSTR logPath;      // points into text; empty when none
    LPSTR windowTitle;  // points into text; NULL when absent
};

// Parses by position. A command line longer than 255 characters is cut to
// 255 before it is parsed.
void ParseCommandLine(LPCSTR commandLine, CommandLine* result);

#endif
