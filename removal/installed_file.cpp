#include "app/program_entry.h"
#include "app/run_events.h"
#include "app/appstate.h"
#include "installlog/inventory.h"
#include "installlog/textutil.h"
#include "removal/removal.h"
#include "resources/resource_ids.h"
#include "shared_dlls.h"
#include "system/filesys.h"
#include "system/hostmode.h"

#define SHARED_DATA_SIZE 256
#define QUESTION_SIZE 512
#define DECIDED_LINE_SIZE (QUESTION_SIZE + TEXT_SIZE + 64)

// A shared count as the registry stores it, read whole: the number of
// references, or none (0) when it is zero or below.
typedef struct {
    DWORDLONG references;
    DWORD type;  // the type it was read from
} SharedCount;

// Decimal text, whole: leading blanks, an optional sign, the digits up to
// the first other character; no digits give 0. A number beyond 64 bits is
// kept at the largest, which is never lowered to a last reference.
static DWORDLONG ParseCountText(LPCSTR text, BOOL* negative)
{
    while (*text == ' ' || *text == '\t')
        text++;
    *negative = *text == '-';
    if (*text == '-' || *text == '+')
        text++;
    DWORDLONG value = 0;
    for (; *text >= '0' && *text <= '9'; text++) {
        DWORD digit = (DWORD)(*text - '0');
        value = value > (~(DWORDLONG)0 - digit) / 10 ? ~(DWORDLONG)0 : value * 10 + digit;
    }
    return value;
}

static DWORDLONG LittleEndian(const BYTE* data, DWORD size)
{
    DWORDLONG value = 0;
    for (DWORD i = size; i > 0; i--)
        value = (value << 8) | data[i - 1];
    return value;
}

// The whole number a value holds, as Windows and Wine keep shared counts:
// a REG_DWORD of four bytes (as every installer writes it), and also the
// other forms a count may take: REG_SZ decimal text, a REG_QWORD, a
// big-endian REG_DWORD. FALSE for any other type or size, which carries no
// count. Reading only the low 16 bits of a count made 40,000 references a
// negative number and 65,537 a last one.
static BOOL ReadCount(DWORD type, BYTE* data, DWORD size, SharedCount* count)
{
    count->type = type;
    if (type == REG_SZ) {
        // The text is read up to its terminator, or to the end of what came.
        data[size < SHARED_DATA_SIZE ? size : SHARED_DATA_SIZE - 1] = '\0';
        BOOL negative = FALSE;
        DWORDLONG value = ParseCountText((LPCSTR)data, &negative);
        count->references = negative ? 0 : value;
        return TRUE;
    }
    if ((type == REG_DWORD && size == 4) || (type == REG_QWORD && size == 8)) {
        count->references = LittleEndian(data, size);
        return TRUE;
    }
    if (type == REG_DWORD_BIG_ENDIAN && size == 4) {
        count->references = ((DWORDLONG)data[0] << 24) | ((DWORDLONG)data[1] << 16) | ((DWORDLONG)data[2] << 8) | data[3];
        return TRUE;
    }
    return FALSE;
}

// Writes the count less one back under the same name: as a REG_DWORD, as
// the host writes counts, unless the number no longer fits one; then in
// the type it came in (a REG_QWORD, or decimal text).
static void WriteLoweredCount(HKEY key, LPCSTR path, const SharedCount* count)
{
    DWORDLONG lowered = count->references - 1;
    BYTE bytes[SHARED_DATA_SIZE];
    DWORD type = REG_DWORD;
    DWORD size = 4;
    if (lowered > 0xFFFFFFFFu && count->type == REG_SZ) {
        type = REG_SZ;
        char digits[24];
        int length = 0;
        for (DWORDLONG rest = lowered; rest != 0; rest /= 10)
            digits[length++] = (char)('0' + (int)(rest % 10));
        for (int i = 0; i < length; i++)
            bytes[i] = (BYTE)digits[length - 1 - i];
        bytes[length] = '\0';
        size = (DWORD)length + 1;
    } else {
        if (lowered > 0xFFFFFFFFu) {
            type = REG_QWORD;
            size = 8;
        }
        for (DWORD i = 0; i < size; i++)
            bytes[i] = (BYTE)(lowered >> (8 * i));
    }
    CallWin32Entry(EntryRegSetValueEx, (DWORD_PTR)key, (DWORD_PTR)path, (DWORD_PTR)0,
              (DWORD_PTR)type, (DWORD_PTR)bytes, (DWORD_PTR)size);
}

// The shared-file question for `path`, and the message box's caption.
static void SharedFileQuestion(LPCSTR path, LPSTR question, LPSTR caption)
{
    char format[TEXT_SIZE];
    LoadString(appState.instance, IDS_SHARED_FILE_QUESTION, format, sizeof(format));
    wnsprintf(question, QUESTION_SIZE, format, path);
    LoadString(appState.instance, IDS_SHARED_FILE_CAPTION, caption, TEXT_SIZE);
}

// Asks whether the shared file whose last reference goes may be deleted. An
// answer the runner gave in advance is taken without asking, and the debug
// output says so where the box would have been shown; a silent run, which
// asks nobody, answers Yes.
static BOOL ConfirmSharedDelete(HWND dialog, LPCSTR path)
{
    RunSharedAnswer told = SharedFileAnswer();
    char question[QUESTION_SIZE];
    char caption[TEXT_SIZE];
    BOOL yes;
    int answeredBy;
    if (told != RunSharedAsk) {
        yes = told == RunSharedRemove;
        answeredBy = RunAnsweredByOption;
        if (!appState.silent) {
            char line[DECIDED_LINE_SIZE];
            SharedFileQuestion(path, question, caption);
            wnsprintf(line, sizeof(line), "message box \"%s\": %s [Yes] [No] -> %s (decided without asking)",
                      caption, question, yes ? "Yes" : "No");
            OutputDebugString(line);
        }
    } else if (appState.silent) {
        yes = TRUE;
        answeredBy = RunAnsweredSilently;
    } else {
        SharedFileQuestion(path, question, caption);
        yes = MessageBox(dialog, question, caption, MB_YESNO) == IDYES;
        answeredBy = RunAnsweredInBox;
    }
    PublishQuestionAnswered(path, yes, answeredBy);
    return yes;
}

static BOOL OpenSharedDlls(HKEY* key)
{
    return CallWin32Entry(EntryRegOpenKeyEx, (DWORD_PTR)HKEY_LOCAL_MACHINE,
                     (DWORD_PTR)SHARED_DLLS_KEY, (DWORD_PTR)0, (DWORD_PTR)KEY_ALL_ACCESS, (DWORD_PTR)key) == 0;
}

// The last reference goes with the file: only once the file is gone.
static void DropSharedCount(LPCSTR path)
{
    HKEY key = 0;
    if (!OpenSharedDlls(&key))
        return;
    CallWin32Entry(EntryRegDeleteValue, (DWORD_PTR)key, (DWORD_PTR)path);
    CallWin32Entry(EntryRegCloseKey, (DWORD_PTR)key);
}

// Releases one reference of a file listed under SharedDLLs; FALSE when the
// file must be kept (`outcome` says why). The last reference, answered Yes,
// is left for the caller to drop once the file is gone (*lastReference).
static BOOL ReleaseSharedCount(HWND dialog, LPCSTR path, int* allowDelete, BOOL* lastReference,
                               PassOutcome* outcome)
{
    HKEY key = 0;
    if (!OpenSharedDlls(&key))
        return TRUE;

    BOOL marked = TRUE;
    BYTE data[SHARED_DATA_SIZE];
    DWORD type = 0;
    DWORD size = SHARED_DATA_SIZE;
    SharedCount count;
    if (CallWin32Entry(EntryRegQueryValueEx, (DWORD_PTR)key, (DWORD_PTR)path,
                  (DWORD_PTR)0, (DWORD_PTR)&type, (DWORD_PTR)data, (DWORD_PTR)&size) == 0 &&
        ReadCount(type, data, size, &count)) {
        if (count.references == 1) {
            if (ConfirmSharedDelete(dialog, path)) {
                *lastReference = TRUE;
                *allowDelete = 1;
            } else {
                marked = FALSE;
                outcome->result = RunKept;
                outcome->reason = RunSharedAnsweredNo;
            }
        } else if (count.references > 1) {
            marked = FALSE;
            outcome->result = RunKept;
            outcome->reason = RunSharedCountLowered;
            outcome->countBefore = count.references;
            outcome->countAfter = count.references - 1;
            WriteLoweredCount(key, path, &count);
        }
    }
    CallWin32Entry(EntryRegCloseKey, (DWORD_PTR)key);
    return marked;
}

int RemoveInstalledFile(HWND dialog, LPCSTR path, int allowDelete, PassOutcome* outcome)
{
    BOOL marked = TRUE;
    BOOL lastReference = FALSE;
    outcome->result = RunHandled;
    outcome->reason = RunNoReason;
    // Only a Win95 host keeps shared counts; without a complete bridge the
    // registry cannot be read and the file counts as not shared.
    if (hostMode == Win95 && Win32BridgeComplete())
        marked = ReleaseSharedCount(dialog, path, &allowDelete, &lastReference, outcome);
    if (!marked)
        return 0;
    BOOL existed = PathExists(path);
    if (allowDelete != 1) {
        // A system file the automatic way leaves, with no last reference to release.
        outcome->result = existed ? RunKept : RunSkipped;
        outcome->reason = existed ? RunNoSharedCount : RunNotFound;
        return 0;
    }
    SysSetAttributes(path, 0);
    SysDeleteFile(path);
    if (!existed) {
        outcome->result = RunSkipped;
        outcome->reason = RunNotFound;
        return 0;
    }
    // A file that is still there (immutable, a directory in its place) keeps
    // its count and is not reported as removed.
    if (PathExists(path)) {
        outcome->result = RunFailed;
        return 0;
    }
    if (lastReference)
        DropSharedCount(path);
    return 1;
}
