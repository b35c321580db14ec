#include "installlog/appstate.h"
#include "installlog/inventory.h"
#include "installlog/textutil.h"
#include "removal/removal.h"
#include "resources/resource_ids.h"
#include "system/filesys.h"
#include "system/hostmode.h"

#define SHARED_DLLS_KEY "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs"
#define SHARED_DATA_SIZE 256
#define QUESTION_SIZE 512

// The shared count a value holds: REG_SZ decimal text or the low 16 bits of
// a REG_DWORD. FALSE for any other type, which carries no count.
static BOOL ReadCount(DWORD type, BYTE* data, DWORD size, short* count)
{
    if (type == REG_SZ) {
        // The text is read up to its terminator, or to the end of what came.
        data[size < SHARED_DATA_SIZE ? size : SHARED_DATA_SIZE - 1] = '\0';
        *count = (short)(WORD)(DWORD)ParseDecimal((LPCSTR)data);
        return TRUE;
    }
    if (type == REG_DWORD && size >= 4) {
        DWORD value = (DWORD)data[0] | ((DWORD)data[1] << 8) | ((DWORD)data[2] << 16) | ((DWORD)data[3] << 24);
        *count = (short)LOWORD(value);
        return TRUE;
    }
    return FALSE;
}

// Asks whether the shared file whose last reference goes may be deleted;
// a silent run answers Yes, unless the host keeps shared files.
static BOOL ConfirmSharedDelete(HWND dialog, LPCSTR path)
{
    if (appState.silent)
        return SilentRunRemovesSharedFiles();
    char format[TEXT_SIZE];
    char question[QUESTION_SIZE];
    char caption[TEXT_SIZE];
    LoadString(appState.instance, IDS_SHARED_FILE_QUESTION, format, sizeof(format));
    wnsprintf(question, sizeof(question), format, path);
    LoadString(appState.instance, IDS_SHARED_FILE_CAPTION, caption, sizeof(caption));
    return MessageBox(dialog, question, caption, MB_YESNO) == IDYES;
}

static BOOL OpenSharedDlls(HKEY* key)
{
    return CallWin32(win32Bridge.entries[EntryRegOpenKeyEx], 9, 5, (DWORD_PTR)HKEY_LOCAL_MACHINE,
                     (DWORD_PTR)SHARED_DLLS_KEY, (DWORD_PTR)0, (DWORD_PTR)KEY_ALL_ACCESS, (DWORD_PTR)key) == 0;
}

// The last reference goes with the file: only once the file is gone.
static void DropSharedCount(LPCSTR path)
{
    HKEY key = 0;
    if (!OpenSharedDlls(&key))
        return;
    CallWin32(win32Bridge.entries[EntryRegDeleteValue], 1, 2, (DWORD_PTR)key, (DWORD_PTR)path);
    CallWin32(win32Bridge.entries[EntryRegCloseKey], 0, 1, (DWORD_PTR)key);
}

// Releases one reference of a file listed under SharedDLLs; FALSE when the
// file must be kept. The last reference, answered Yes, is left for the
// caller to drop once the file is gone (*lastReference).
static BOOL ReleaseSharedCount(HWND dialog, LPCSTR path, int* allowDelete, BOOL* lastReference)
{
    HKEY key = 0;
    if (!OpenSharedDlls(&key))
        return TRUE;

    BOOL marked = TRUE;
    BYTE data[SHARED_DATA_SIZE];
    DWORD type = 0;
    DWORD size = SHARED_DATA_SIZE;
    short count = 0;
    if (CallWin32(win32Bridge.entries[EntryRegQueryValueEx], 0x1F, 6, (DWORD_PTR)key, (DWORD_PTR)path,
                  (DWORD_PTR)0, (DWORD_PTR)&type, (DWORD_PTR)data, (DWORD_PTR)&size) == 0 &&
        ReadCount(type, data, size, &count)) {
        if (count == 1) {
            if (ConfirmSharedDelete(dialog, path)) {
                *lastReference = TRUE;
                *allowDelete = 1;
            } else {
                marked = FALSE;
            }
        } else if (count > 1) {
            marked = FALSE;
            DWORD lowered = (DWORD)(count - 1);
            BYTE bytes[4] = {(BYTE)lowered, (BYTE)(lowered >> 8), (BYTE)(lowered >> 16), (BYTE)(lowered >> 24)};
            CallWin32(win32Bridge.entries[EntryRegSetValueEx], 0x12, 6, (DWORD_PTR)key, (DWORD_PTR)path,
                      (DWORD_PTR)0, (DWORD_PTR)REG_DWORD, (DWORD_PTR)bytes, (DWORD_PTR)4);
        }
    }
    CallWin32(win32Bridge.entries[EntryRegCloseKey], 0, 1, (DWORD_PTR)key);
    return marked;
}

int RemoveInstalledFile(HWND dialog, LPCSTR path, int allowDelete)
{
    BOOL marked = TRUE;
    BOOL lastReference = FALSE;
    // Only a Win95 host keeps shared counts; without a complete bridge the
    // registry cannot be read and the file counts as not shared.
    if (hostMode == Win95 && Win32BridgeComplete())
        marked = ReleaseSharedCount(dialog, path, &allowDelete, &lastReference);
    if (allowDelete != 1 || !marked)
        return 0;
    SysSetAttributes(path, 0);
    SysDeleteFile(path);
    // A file that is still there (immutable, a directory in its place) keeps
    // its count and is not reported as removed.
    if (PathExists(path))
        return 0;
    if (lastReference)
        DropSharedCount(path);
    return 1;
}
