/*
 * Keeps noted paths in a fixed table, with a separate total that goes on growing once the table is
 * full.
 */
#include "installlog/missing_files.h"

#include "installlog/inventory.h"

static char missingPaths[MISSING_FILES_KEPT][PATH_SIZE];
static int missingKept;
static int missingCount;

void ForgetMissingFiles(void)
{
    missingKept = 0;
    missingCount = 0;
}

void NoteMissingFile(LPCSTR path)
{
    for (int i = 0; i < missingKept; i++) {
        if (lstrcmpi(missingPaths[i], path) == 0)
            return;
    }
    missingCount++;
    // A path cut to fit would name another file.
    if (missingKept < MISSING_FILES_KEPT && lstrlen(path) < PATH_SIZE)
        lstrcpyn(missingPaths[missingKept++], path, PATH_SIZE);
}

int MissingFileCount(void)
{
    return missingCount;
}

LPCSTR MissingFileAt(int index)
{
    // The total can exceed the paths kept, so a caller walking up to MissingFileCount must expect
    // NULL.
    return index >= 0 && index < missingKept ? missingPaths[index] : NULL;
}
