/*
 * Cuts a copy of the command line in place, so logPath and windowTitle last only as long as the
 * result.
 */
#include "app/cmdline.h"

#include "installlog/textutil.h"

void ParseCommandLine(LPCSTR commandLine, CommandLine* result)
{
    lstrcpyn(result->text, commandLine != NULL ? commandLine : "", COMMAND_LINE_SIZE);
    result->automatic = FALSE;
    result->silent = FALSE;
    result->windowTitle = NULL;

    LPSTR position = result->text;
    if (HasPrefixFolded(position, "/A")) {
        result->automatic = TRUE;
        position += 2;
    }
    // Matched only at the start or directly after /A, as spaces are skipped later.
    if (HasPrefixFolded(position, "/S")) {
        result->silent = TRUE;
        result->automatic = TRUE;
        position += 2;
    }
    while (*position == ' ')
        position++;

    result->logPath = position;
    while (*position != '\0' && *position != ' ')
        position++;
    // A path that ends the text leaves windowTitle NULL; X.LOG "My App" yields My App.
    if (*position != ' ')
        return;

    *position = '\0';
    LPSTR title = position + 1;
    if (*title == '"')
        title++;
    int length = lstrlen(title);
    if (length > 0 && title[length - 1] == '"')
        title[length - 1] = '\0';
    result->windowTitle = title;
}
