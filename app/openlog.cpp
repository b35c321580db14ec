/*
 * Settles which log to read, from the command line or else the file-open dialog, and then parses
 * it. SettleLogPath must run before ReadSettledLog, which takes an empty installLog.path to mean
 * that no log was chosen and publishes one event whatever the outcome.
 */
#include "app/startup.h"

#include "app/run_events.h"
#include "app/appstate.h"
#include "installlog/install_log.h"
#include "installlog/parser.h"
#include "resources/resource_ids.h"

#define FILTER_SIZE 256
#define LOG_PATTERN "install.log"

BOOL AskForLogPath(LPSTR path)
{
    // One filter: its description, its pattern, and the double terminator.
    char filter[FILTER_SIZE];
    // The limit is 256 - 12 - 1 = 243 bytes, so length is at most 242; the pattern then starts at
    // 243 and the last zero lands at 255.
    int length = LoadString(appState.instance, IDS_FILTER_DESCRIPTION, filter,
                            FILTER_SIZE - (int)sizeof(LOG_PATTERN) - 1);
    lstrcpy(filter + length + 1, LOG_PATTERN);
    filter[length + 1 + lstrlen(LOG_PATTERN) + 1] = '\0';

    lstrcpy(path, "INSTALL.LOG");
    OPENFILENAME request;
    BYTE* bytes = (BYTE*)&request;
    // Fields not set below must be zero, as the dialog reads them too.
    for (size_t i = 0; i < sizeof(request); i++)
        bytes[i] = 0;
    request.lStructSize = sizeof(OPENFILENAME);
    request.hwndOwner = appState.mainWindow;
    request.hInstance = appState.instance;
    request.lpstrFilter = filter;
    request.lpstrFile = path;
    request.nMaxFile = 256;
    request.Flags = OFN_FILEMUSTEXIST;
    return GetOpenFileName(&request);
}

void SettleLogPath(LPCSTR commandLinePath)
{
    installLog.path[0] = '\0';
    if (commandLinePath[0] != '\0') {
        lstrcpyn(installLog.path, commandLinePath, sizeof(installLog.path));
        return;
    }
    // A separate buffer, because AskForLogPath writes a default name before asking; after a cancel
    // installLog.path must still be empty.
    char chosen[256];
    if (AskForLogPath(chosen))
        lstrcpyn(installLog.path, chosen, sizeof(installLog.path));
}

BOOL ReadSettledLog(void)
{
    RunEvent event = {};
    event.kind = RunLogRead;
    event.text = installLog.path;
    event.title = "";
    if (installLog.path[0] == '\0') {
        event.logResult = RunLogNotChosen;
        PublishRunEvent(&event);
        return FALSE;
    }
    int parsed = ParseInstallLog(installLog.path);
    event.logResult = parsed == LOG_PARSED ? RunLogValid : parsed == LOG_CANNOT_OPEN ? RunLogCannotOpen : RunLogInvalid;
    if (parsed == LOG_PARSED)
        event.title = installLog.title;
    PublishRunEvent(&event);
    return parsed == LOG_PARSED;
}
