#include "ui/progress.h"

#include "installlog/appstate.h"

#define WORK_SIZE 256
#define SHORT_PATH_LIMIT 32

void AbbreviatePath(LPSTR message, LPCSTR path)
{
    // A path longer than the work buffer is cut to its 255 characters; the
    // cut one is shortened like any other.
    char work[WORK_SIZE];
    lstrcpyn(work, path != NULL ? path : "", WORK_SIZE);
    int length = lstrlen(work);

    int first = -1;
    for (int i = 0; i < length; i++) {
        if (work[i] == '\\') {
            first = i;
            break;
        }
    }
    if (length > SHORT_PATH_LIMIT && first >= 0) {
        for (int j = first + 1; j < length; j++) {
            if (work[j] != '\\')
                continue;
            if (length - j + first + 4 > SHORT_PATH_LIMIT)
                continue;
            // Up to the first backslash, then "...", then the tail from this
            // backslash: the longest tail of whole components that fits.
            char shortened[WORK_SIZE];
            lstrcpyn(shortened, work, first + 2);
            lstrcatn(shortened, "...", WORK_SIZE);
            lstrcatn(shortened, work + j, WORK_SIZE);
            lstrcpyn(work, shortened, WORK_SIZE);
            break;
        }
    }
    lstrcatn(message, work, MESSAGE_SIZE);
}
