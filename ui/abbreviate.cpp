#include "ui/progress.h"

#include "app/appstate.h"

#define WORK_SIZE 256
#define SHORT_PATH_LIMIT 32

void AbbreviatePath(LPSTR message, LPCSTR path)
{
    if (path == NULL)
        path = "";
    // The rule looks at the whole path, so that one longer than the work
    // buffer (inventory paths hold up to 259 characters) still keeps its
    // tail when it is shortened; unshortened, it is cut to 255 characters.
    int length = lstrlen(path);
    int first = -1;
    for (int i = 0; i < length; i++) {
        if (path[i] == '\\') {
            first = i;
            break;
        }
    }
    char work[WORK_SIZE];
    lstrcpyn(work, path, WORK_SIZE);
    if (length > SHORT_PATH_LIMIT && first >= 0) {
        for (int j = first + 1; j < length; j++) {
            if (path[j] != '\\' || length - j + first + 4 > SHORT_PATH_LIMIT)
                continue;
            // Up to the first backslash, then "...", then the tail from this
            // backslash: the longest tail of whole components that fits.
            lstrcpyn(work, path, first + 2);
            lstrcatn(work, "...", WORK_SIZE);
            lstrcatn(work, path + j, WORK_SIZE);
            break;
        }
    }
    lstrcatn(message, work, MESSAGE_SIZE);
}
