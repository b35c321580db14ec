/*
 * Builds the display line of one inventory entry. The kind selects the accessor and the layout,
 * the text is formed in a local buffer, and a single copy at the end cuts it to the caller's size.
 */
#include "installlog/inventory.h"

// Line texts are formatted into a buffer of this size (511 characters) and
// then cut to the caller's buffer.
#define LINE_SIZE 512

void InventoryLineText(ListKind kind, int index, LPSTR line, int size)
{
    char text[LINE_SIZE];
    // An index outside the list or an unknown kind leaves this untouched, so the caller gets an
    // empty line.
    text[0] = '\0';

    switch (kind) {
    case PrivateFiles:
    case SystemFiles:
    case IniFiles: {
        PathEntry* entry = PathAt(kind, index);
        if (entry != NULL)
            lstrcpyn(text, entry->path, LINE_SIZE);
        break;
    }
    case Directories: {
        PathEntry* entry = PathAt(kind, index);
        if (entry != NULL) {
            lstrcpyn(text, entry->path, LINE_SIZE);
            // Shown without the trailing backslash; an empty path stays empty.
            int length = lstrlen(text);
            // Drops the last character without looking at it, relying on the rule that Directories
            // paths end with a backslash: "C:\APP\" is shown as "C:\APP".
            if (length > 0)
                text[length - 1] = '\0';
        }
        break;
    }
    case IniEdits: {
        IniEditEntry* entry = IniEditAt(index);
        if (entry != NULL)
            wnsprintf(text, LINE_SIZE, "%s: [%s] %s=%s", entry->file, entry->section,
                      entry->item, entry->oldValue);
        break;
    }
    case NewRegKeys: {
        NewRegKeyEntry* entry = NewRegKeyAt(index);
        if (entry == NULL)
            break;
        // An empty value name means the entry concerns the key itself, so the key stands alone.
        if (entry->valueName[0] != '\0')
            wnsprintf(text, LINE_SIZE, "%s Value Name: %s", entry->key, entry->valueName);
        else
            lstrcpyn(text, entry->key, LINE_SIZE);
        break;
    }
    case ChangedRegKeys: {
        ChangedRegKeyEntry* entry = ChangedRegKeyAt(index);
        if (entry == NULL)
            break;
        // Only the first string of the old data is shown.
        if (entry->valueName[0] != '\0')
            wnsprintf(text, LINE_SIZE, "%s Value Name: %s=%s", entry->key, entry->valueName,
                      entry->oldData);
        else
            wnsprintf(text, LINE_SIZE, "%s=%s", entry->key, entry->oldData);
        break;
    }
    case Icons: {
        IconEntry* entry = IconAt(index);
        if (entry != NULL)
            lstrcpyn(text, entry->name, LINE_SIZE);
        break;
    }
    }
    // Copies at most size - 1 characters and ends the line with a NUL.
    lstrcpyn(line, text, size);
}
