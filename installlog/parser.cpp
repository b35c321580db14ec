#include "installlog/parser.h"

#include "app/appstate.h"
#include "app/program_entry.h"
#include "installlog/install_log.h"
#include "installlog/inventory.h"
#include "installlog/logpaths.h"
#include "installlog/logreader.h"
#include "installlog/missing_files.h"
#include "installlog/pathset.h"
#include "installlog/textutil.h"
#include "resources/resource_ids.h"
#include "system/filesys.h"
#include "system/separators.h"

#define TITLE_ENDING " INSTALLATION"
#define TITLE_ENDING_LENGTH 13

// What the record loop holds between records: the current line, and whether
// it is examined again instead of reading the next one.
struct ParseState {
    HFILE file;
    char line[LOG_LINE_SIZE];
    BOOL examineAgain;
    char windowsDir[SYS_PATH_SIZE];  // in their full form
    char systemDir[SYS_PATH_SIZE];
};

static void NextLine(ParseState* state)
{
    ReadLogLine(state->line, LOG_LINE_SIZE, state->file);
}

// The value after a prefix, or NULL when the line does not begin with it.
static LPCSTR ValueAfter(LPCSTR line, LPCSTR prefix)
{
    if (!HasPrefixFolded(line, prefix))
        return NULL;
    return line + lstrlen(prefix);
}

static void ShowLogError(UINT messageId)
{
    char caption[TEXT_SIZE];
    char text[TEXT_SIZE];
    LoadString(appState.instance, IDS_APP_NAME, caption, sizeof(caption));
    LoadString(appState.instance, messageId, text, sizeof(text));
    MessageBox(appState.mainWindow, text, caption, MB_OK);
}

// The long form of each entry of the Directories list, by its place there,
// for comparing the directories the list holds: two spellings of one
// directory (C:\PROG~FBU\PEBBLE and C:\Program Files\Pebble) are one entry.
static char directoryLongForms[LIST_CAPACITY][SYS_PATH_SIZE];

static void NoteLongForm(int index, LPCSTR directory)
{
    if (index < 0 || index >= LIST_CAPACITY)
        return;
    lstrcpyn(directoryLongForms[index], directory, SYS_PATH_SIZE);
    NormalizePath(directoryLongForms[index], Long);
    // Kept with its backslash, so that a prefix ends at a name's end.
    int length = lstrlen(directoryLongForms[index]);
    if (length > 0 && directoryLongForms[index][length - 1] != '\\' && length + 1 < SYS_PATH_SIZE)
        lstrcat(directoryLongForms[index], "\\");
}

// The log's own directory is offered for removal unless it is the Windows or
// System directory, lies above one of them, or is the root of a drive, each
// judged on the directory's full form. A bare file name has no directory,
// and a part of a log its runner shows before the part that ends its files
// offers none either.
static void AddLogDirectory(LPCSTR logPath)
{
    char directory[SYS_PATH_SIZE];
    if (LogDirectoryOffer() == RunLogDirectoryLeftOut)
        return;
    if (!HoldsPathSeparator(logPath) || !TakeLogPath(logPath, directory))
        return;
    int cut = LastBackslash(directory);
    if (cut < 0)
        return;
    directory[cut + 1] = '\0';
    if (IsWindowsOrAbove(directory))
        return;

    NormalizePath(directory, Long);
    if (!IsRemovableDirectory(directory))
        return;
    PathEntry* entry = (PathEntry*)NewRecord(Directories);
    if (entry == NULL)
        return;
    lstrcpyn(entry->path, directory, sizeof(entry->path));
    if (AddRecord(Directories, entry))
        NoteLongForm(ListCount(Directories) - 1, directory);
}

static BOOL ListHoldsPath(ListKind kind, LPCSTR path)
{
    return PathListed(kind, path);
}

static void AddPath(ListKind kind, LPCSTR path)
{
    // A path that does not fit its record would name another file.
    if (lstrlen(path) >= PATH_SIZE)
        return;
    PathEntry* entry = (PathEntry*)NewRecord(kind);
    if (entry == NULL)
        return;
    lstrcpy(entry->path, path);
    if (AddRecord(kind, entry))
        NotePathListed(kind, ListCount(kind) - 1);
}

static void HandleFileCopy(ParseState* state, LPCSTR value)
{
    char path[SYS_PATH_SIZE];
    if (!TakeLogPath(value, path)) {
        state->examineAgain = FALSE;
        return;
    }
    if (PathMissing(path)) {
        NoteMissingFile(path);
    } else {
        char directory[PATH_SIZE];
        lstrcpyn(directory, path, sizeof(directory));
        int cut = LastBackslash(directory);
        directory[cut < 0 ? 0 : cut] = '\0';
        ListKind kind = PrivateFiles;
        if (lstrcmpi(directory, state->windowsDir) == 0 || lstrcmpi(directory, state->systemDir) == 0)
            kind = SystemFiles;
        if (!ListHoldsPath(kind, path))
            AddPath(kind, path);
    }
    state->examineAgain = FALSE;
}

static void HandleIniNew(ParseState* state, LPCSTR value)
{
    char path[SYS_PATH_SIZE];
    if (TakeLogPath(value, path) && !PathMissing(path) && !ListHoldsPath(IniFiles, path))
        AddPath(IniFiles, path);
    // The INI records logged directly after a created INI file are not listed.
    while (HasPrefixFolded(state->line, "INI "))
        NextLine(state);
    state->examineAgain = TRUE;
}

static void HandleIniFile(ParseState* state, LPCSTR file)
{
    IniEditEntry* entry = (IniEditEntry*)NewRecord(IniEdits);
    if (entry == NULL) {
        state->examineAgain = FALSE;
        return;
    }
    lstrcpyn(entry->file, file, sizeof(entry->file));
    state->examineAgain = TRUE;

    NextLine(state);
    LPCSTR section = ValueAfter(state->line, "INI Sect: ");
    if (section == NULL) {
        DiscardRecord(entry);
        return;
    }
    lstrcpyn(entry->section, section, sizeof(entry->section));

    NextLine(state);
    LPCSTR item = ValueAfter(state->line, "INI Item: ");
    if (item == NULL) {
        DiscardRecord(entry);
        return;
    }
    lstrcpyn(entry->item, item, sizeof(entry->item));

    NextLine(state);
    char current[TEXT_SIZE];
    GetPrivateProfileString(entry->section, entry->item, "", current, sizeof(current), entry->file);
    if (current[0] == '\0' || ValueAfter(state->line, "INI Val: ") == NULL) {
        DiscardRecord(entry);
        return;
    }

    NextLine(state);
    LPCSTR oldValue = ValueAfter(state->line, "INI Old: ");
    if (oldValue != NULL) {
        lstrcpyn(entry->oldValue, oldValue, sizeof(entry->oldValue));
        state->examineAgain = FALSE;
    }
    AddRecord(IniEdits, entry);
}

static void HandleIconGroup(ParseState* state, LPCSTR group)
{
    IconEntry* entry = (IconEntry*)NewRecord(Icons);
    if (entry == NULL) {
        state->examineAgain = FALSE;
        return;
    }
    lstrcpyn(entry->group, group, sizeof(entry->group));
    state->examineAgain = TRUE;

    NextLine(state);
    LPCSTR name = ValueAfter(state->line, "Icon Name: ");
    if (name == NULL) {
        DiscardRecord(entry);
        return;
    }
    lstrcpyn(entry->name, name, sizeof(entry->name));

    NextLine(state);
    LPCSTR command = ValueAfter(state->line, "Icon Cmd: ");
    if (command == NULL) {
        DiscardRecord(entry);
        return;
    }
    lstrcpyn(entry->command, command, sizeof(entry->command));
    AddRecord(Icons, entry);
    state->examineAgain = FALSE;
}

static void HandleMadeDir(ParseState* state, LPCSTR path)
{
    state->examineAgain = FALSE;
    char directory[PATH_SIZE];
    // The backslash is always appended; a value with no room for it is not
    // a directory this log can name.
    if (lstrlen(path) + 1 >= PATH_SIZE)
        return;
    lstrcpy(directory, path);
    lstrcat(directory, "\\");
    // A drive's root, or a path that climbs with "..", is never a directory
    // the installation made: merging it would widen an entry to the root.
    // Nor is the Windows or System directory, however it is spelt.
    if (!IsRemovableDirectory(directory) || !TakeLogPath(directory, directory))
        return;
    if (!IsRemovableDirectory(directory) || IsWindowsOrAbove(directory))
        return;

    // A directory in or above one listed merges with it into the one above,
    // compared in long form: by the directories they name, not their texts.
    int count = ListCount(Directories);
    NoteLongForm(count, directory);
    LPCSTR longForm = count < LIST_CAPACITY ? directoryLongForms[count] : directory;
    int length = lstrlen(longForm);
    for (int i = 0; i < count && i < LIST_CAPACITY; i++) {
        PathEntry* entry = PathAt(Directories, i);
        int entryLength = lstrlen(directoryLongForms[i]);
        int shorter = length < entryLength ? length : entryLength;
        if (EqualFolded(longForm, directoryLongForms[i], shorter)) {
            if (length < entryLength) {
                lstrcpyn(entry->path, directory, sizeof(entry->path));
                lstrcpyn(directoryLongForms[i], longForm, SYS_PATH_SIZE);
            }
            return;
        }
    }
    AddPath(Directories, directory);
}

// Signed decimal, as the log writes root and type numbers: leading spaces
// and tabs, an optional sign, digits; the low 16 bits are kept.
static short LogNumber(LPCSTR text)
{
    return (short)(WORD)(DWORD)ParseDecimal(text);
}

static void HandleRegKey(ParseState* state, LPCSTR key)
{
    char keyText[TEXT_SIZE];
    lstrcpyn(keyText, key, sizeof(keyText));
    state->examineAgain = TRUE;

    NextLine(state);
    if (ValueAfter(state->line, "RegDB Val: ") == NULL)
        return;

    char valueName[TEXT_SIZE] = "";
    short root = 0;
    short type = 0;
    NextLine(state);
    LPCSTR value = ValueAfter(state->line, "RegDB Name: ");
    if (value != NULL) {
        lstrcpyn(valueName, value, sizeof(valueName));
        NextLine(state);
    }
    value = ValueAfter(state->line, "RegDB Type: ");
    if (value != NULL) {
        type = LogNumber(value);
        NextLine(state);
    }
    value = ValueAfter(state->line, "RegDB Root: ");
    if (value != NULL) {
        root = LogNumber(value);
        NextLine(state);
    }

    value = ValueAfter(state->line, "RegDB Old: ");
    if (value == NULL) {
        NewRegKeyEntry* entry = (NewRegKeyEntry*)NewRecord(NewRegKeys);
        if (entry == NULL)
            return;
        lstrcpy(entry->key, keyText);
        lstrcpy(entry->valueName, valueName);
        entry->root = root;
        AddRecord(NewRegKeys, entry);
        return;
    }

    ChangedRegKeyEntry* entry = (ChangedRegKeyEntry*)NewRecord(ChangedRegKeys);
    if (entry == NULL)
        return;
    lstrcpy(entry->key, keyText);
    lstrcpy(entry->valueName, valueName);
    entry->root = root;
    entry->type = type;
    // Strings one after another, each with its NUL, then one more NUL. Old
    // data that would not fit is cut after the last whole string that does,
    // so the final NUL always has its place.
    int used = 0;
    BOOL full = FALSE;
    while (value != NULL) {
        int length = lstrlen(value);
        if (!full && used + length + 1 < OLD_DATA_SIZE) {
            lstrcpy(entry->oldData + used, value);
            used += length + 1;
        } else {
            full = TRUE;
        }
        NextLine(state);
        value = ValueAfter(state->line, "RegDB Old: ");
    }
    entry->oldData[used] = '\0';
    AddRecord(ChangedRegKeys, entry);
}

static void ParseRecords(ParseState* state)
{
    NextLine(state);
    while (state->line[0] != '\0') {
        state->examineAgain = FALSE;
        LPCSTR value;
        if ((value = ValueAfter(state->line, "File Copy: ")) != NULL) {
            char path[LOG_LINE_SIZE];
            lstrcpy(path, value);
            HandleFileCopy(state, path);
        } else if ((value = ValueAfter(state->line, "INI New: ")) != NULL) {
            char path[LOG_LINE_SIZE];
            lstrcpy(path, value);
            HandleIniNew(state, path);
        } else if ((value = ValueAfter(state->line, "INI File: ")) != NULL) {
            char file[LOG_LINE_SIZE];
            lstrcpy(file, value);
            HandleIniFile(state, file);
        } else if ((value = ValueAfter(state->line, "Icon Group: ")) != NULL) {
            char group[LOG_LINE_SIZE];
            lstrcpy(group, value);
            HandleIconGroup(state, group);
        } else if ((value = ValueAfter(state->line, "Made Dir: ")) != NULL) {
            char path[LOG_LINE_SIZE];
            lstrcpy(path, value);
            HandleMadeDir(state, path);
        } else if ((value = ValueAfter(state->line, "RegDB Key: ")) != NULL) {
            char key[LOG_LINE_SIZE];
            lstrcpy(key, value);
            HandleRegKey(state, key);
        }
        if (!state->examineAgain)
            NextLine(state);
    }
}

// The title is the text from the eighth character on; a trailing
// " INSTALLATION" is dropped from a longer title.
static void TakeTitle(LPCSTR line)
{
    installLog.title[0] = '\0';
    if (lstrlen(line) > 7)
        lstrcpyn(installLog.title, line + 7, sizeof(installLog.title));
    int length = lstrlen(installLog.title);
    if (length > TITLE_ENDING_LENGTH &&
        EqualFolded(installLog.title + length - TITLE_ENDING_LENGTH, TITLE_ENDING,
                    TITLE_ENDING_LENGTH))
        installLog.title[length - TITLE_ENDING_LENGTH] = '\0';
}

static BOOL StartsExactly(LPCSTR line, LPCSTR prefix)
{
    int length = lstrlen(prefix);
    for (int i = 0; i < length; i++) {
        if (line[i] != prefix[i])
            return FALSE;
    }
    return TRUE;
}

int ParseInstallLog(LPCSTR logPath)
{
    ForgetMissingFiles();
    AddLogDirectory(logPath);

    // Static, kept off the small stack of a 16-bit program: it holds whole lines and paths.
    static ParseState state;
    state.file = _lopen(logPath, READ);
    if (state.file == HFILE_ERROR) {
        ShowLogError(IDS_LOG_OPEN_ERROR);
        return LOG_CANNOT_OPEN;
    }
    logReader.count = 0;
    logReader.position = 0;
    ReadWindowsDirectory(state.windowsDir);
    ReadSystemDirectory(state.systemDir);

    BOOL valid = FALSE;
    NextLine(&state);
    if (StartsExactly(state.line, "*** ")) {
        do {
            NextLine(&state);
        } while (state.line[0] != '\0' && !StartsExactly(state.line, "Title:"));
        valid = state.line[0] != '\0';
    }
    if (!valid) {
        ShowLogError(IDS_LOG_INVALID);
        _lclose(state.file);
        return LOG_INVALID;
    }
    TakeTitle(state.line);

    ParseRecords(&state);
    _lclose(state.file);
    return LOG_PARSED;
}
