#include "app/appstate.h"
#include "installlog/inventory.h"
#include "installlog/textutil.h"
#include "removal/pass_state.h"
#include "resources/resource_ids.h"
#include "system/hostmode.h"

#define REGISTRY_TABLE_SIZE 4
#define SHOWN_KEY_LENGTH 32
#define SHOWN_KEY_CUT 29
#define PROBE_NAME_SIZE 256

static const HKEY registryRoots[REGISTRY_TABLE_SIZE] = {
    HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS,
};

static const DWORD registryTypes[REGISTRY_TABLE_SIZE] = {
    REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ, REG_DWORD,
};

// A root or type number outside the tables names nothing: such an entry
// changes nothing.
static BOOL InTable(short number)
{
    return number >= 0 && number < REGISTRY_TABLE_SIZE;
}

static BOOL UsesWin32Registry(void)
{
    return hostMode != Win16 && Win32BridgeComplete();
}

static DWORD OpenKey(HKEY root, LPCSTR path, HKEY* key)
{
    return CallWin32Entry(EntryRegOpenKeyEx, (DWORD_PTR)root, (DWORD_PTR)path, (DWORD_PTR)0,
                     (DWORD_PTR)KEY_ALL_ACCESS, (DWORD_PTR)key);
}

static void CloseKey(HKEY key)
{
    CallWin32Entry(EntryRegCloseKey, (DWORD_PTR)key);
}

// A probe of index 0 with a name buffer. Only "no more items" finds nothing:
// a name too long for the buffer, or any other failure, may stand for what
// the key still holds.
static BOOL ProbeFinds(int entry, HKEY key)
{
    char name[PROBE_NAME_SIZE];
    DWORD size = PROBE_NAME_SIZE;
    return CallWin32Entry(entry, (DWORD_PTR)key, (DWORD_PTR)0, (DWORD_PTR)name,
                     (DWORD_PTR)&size, (DWORD_PTR)0, (DWORD_PTR)0, (DWORD_PTR)0, (DWORD_PTR)0) !=
           ERROR_NO_MORE_ITEMS;
}

// The registration database deletes a key with everything below it: only a
// key that holds no subkey, as far as the database can tell, goes.
// RunNoReason for such a key, else why it stays.
static int DatabaseKeyState(LPCSTR path)
{
    HKEY key = 0;
    if (RegOpenKey(HKEY_CLASSES_ROOT, path, &key) != ERROR_SUCCESS)
        return RunNotFound;
    char name[PROBE_NAME_SIZE];
    BOOL leaf = RegEnumKey(key, 0, name, sizeof(name)) == ERROR_NO_MORE_ITEMS;
    RegCloseKey(key);
    return leaf ? RunNoReason : RunKeyHoldsSubkeys;
}

static void SetOutcome(PassOutcome* outcome, int result, int reason)
{
    outcome->result = result;
    outcome->reason = reason;
}

// The key part of phase 6's message holds at most 32 characters.
static void ShowNewKeyStep(const RemovalPass* pass, LPCSTR key)
{
    char shown[SHOWN_KEY_LENGTH + 1];
    if (lstrlen(key) > SHOWN_KEY_LENGTH) {
        lstrcpyn(shown, key, SHOWN_KEY_CUT + 1);
        lstrcat(shown, "...");
    } else {
        lstrcpy(shown, key);
    }
    ShowStepWithText(pass, IDS_REMOVING_REG_KEY, shown);
}

static void RemoveNewKey(const NewRegKeyEntry* entry, PassOutcome* outcome)
{
    if (!UsesWin32Registry()) {
        // The registration database has one root and one unnamed value per key.
        if (entry->valueName[0] != '\0' || entry->root != 0) {
            SetOutcome(outcome, RunSkipped, RunNotInDatabase);
            return;
        }
        int state = DatabaseKeyState(entry->key);
        if (state == RunNoReason) {
            BOOL deleted = RegDeleteKey(HKEY_CLASSES_ROOT, entry->key) == ERROR_SUCCESS;
            SetOutcome(outcome, deleted ? RunHandled : RunFailed, RunNoReason);
        } else {
            SetOutcome(outcome, state == RunNotFound ? RunSkipped : RunKept, state);
        }
        return;
    }
    SetOutcome(outcome, RunSkipped, RunNotFound);
    if (!InTable(entry->root))
        return;
    HKEY root = registryRoots[entry->root];
    HKEY key = 0;
    if (OpenKey(root, entry->key, &key) != 0)
        return;
    BOOL valueGone = CallWin32Entry(EntryRegDeleteValue, (DWORD_PTR)key,
                               (DWORD_PTR)entry->valueName) == ERROR_SUCCESS;
    if (ProbeFinds(EntryRegEnumValue, key)) {
        CloseKey(key);
        if (valueGone)
            SetOutcome(outcome, RunHandled, RunKeyHoldsValues);
        return;
    }
    BOOL hasSubkey = ProbeFinds(EntryRegEnumKeyEx, key);
    CloseKey(key);
    if (hasSubkey) {
        if (valueGone)
            SetOutcome(outcome, RunHandled, RunKeyHoldsSubkeys);
        return;
    }
    BOOL keyGone = CallWin32Entry(EntryRegDeleteKey, (DWORD_PTR)root, (DWORD_PTR)entry->key) ==
                   ERROR_SUCCESS;
    SetOutcome(outcome, keyGone ? RunHandled : RunFailed, RunNoReason);
}

BOOL RemoveNewRegistryKeys(const RemovalPass* pass)
{
    PublishPhaseBegun(RunNewRegKeys);
    for (int i = 0; i < ListCount(NewRegKeys); i++) {
        if (appState.abortRequested) {
            PublishNotReached(RunNewRegKeys, i);
            return FALSE;
        }
        PublishItemBegun(RunNewRegKeys, i, NULL);
        NewRegKeyEntry* entry = NewRegKeyAt(i);
        PassOutcome outcome = {RunSkipped, RunNotSelected, 0, 0, 0};
        if (EntryHandled(pass, entry->selected)) {
            ShowNewKeyStep(pass, entry->key);
            RemoveNewKey(entry, &outcome);
        }
        PublishItemEnded(RunNewRegKeys, i, &outcome);
        appState.progressDone++;
    }
    return TRUE;
}

// The size of REG_MULTI_SZ old data: each string with its terminator, and
// the final terminator.
static DWORD MultiStringSize(LPCSTR data)
{
    DWORD size = 0;
    while (size < OLD_DATA_SIZE - 1 && data[size] != '\0')
        size += (DWORD)lstrlen(data + size) + 1;
    return size + 1;
}

// Handled means the value is as it was before the installation; the
// platform changes nothing when it is so already.
static void RestoreChangedKey(const ChangedRegKeyEntry* entry, PassOutcome* outcome)
{
    if (!UsesWin32Registry()) {
        if (entry->valueName[0] != '\0' || entry->root != 0) {
            SetOutcome(outcome, RunSkipped, RunNotInDatabase);
            return;
        }
        BOOL set = RegSetValue(HKEY_CLASSES_ROOT, entry->key, REG_SZ, entry->oldData, 0) == ERROR_SUCCESS;
        SetOutcome(outcome, set ? RunHandled : RunFailed, RunNoReason);
        return;
    }
    SetOutcome(outcome, RunSkipped, RunNotFound);
    if (!InTable(entry->root) || !InTable(entry->type))
        return;
    HKEY key = 0;
    // A key that has gone since the installation is not made again.
    if (OpenKey(registryRoots[entry->root], entry->key, &key) != 0)
        return;
    BYTE number[4];
    const BYTE* data = (const BYTE*)entry->oldData;
    DWORD size;
    switch (registryTypes[entry->type]) {
    case REG_DWORD: {
        DWORD value = (DWORD)ParseDecimal(entry->oldData);
        number[0] = (BYTE)value;
        number[1] = (BYTE)(value >> 8);
        number[2] = (BYTE)(value >> 16);
        number[3] = (BYTE)(value >> 24);
        data = number;
        size = 4;
        break;
    }
    case REG_MULTI_SZ:
        size = MultiStringSize(entry->oldData);
        break;
    default:
        size = (DWORD)lstrlen(entry->oldData) + 1;
        break;
    }
    BOOL set = CallWin32Entry(EntryRegSetValueEx, (DWORD_PTR)key,
                         (DWORD_PTR)entry->valueName, (DWORD_PTR)0, (DWORD_PTR)registryTypes[entry->type],
                         (DWORD_PTR)data, (DWORD_PTR)size) == ERROR_SUCCESS;
    CloseKey(key);
    SetOutcome(outcome, set ? RunHandled : RunFailed, RunNoReason);
}

BOOL RestoreChangedRegistryKeys(const RemovalPass* pass)
{
    PublishPhaseBegun(RunChangedRegKeys);
    for (int i = 0; i < ListCount(ChangedRegKeys); i++) {
        if (appState.abortRequested) {
            PublishNotReached(RunChangedRegKeys, i);
            return FALSE;
        }
        PublishItemBegun(RunChangedRegKeys, i, NULL);
        ChangedRegKeyEntry* entry = ChangedRegKeyAt(i);
        PassOutcome outcome = {RunSkipped, RunNotSelected, 0, 0, 0};
        if (EntryHandled(pass, entry->selected)) {
            ShowStepWithText(pass, IDS_EDITING_REG_KEY, entry->key);
            RestoreChangedKey(entry, &outcome);
        }
        PublishItemEnded(RunChangedRegKeys, i, &outcome);
        appState.progressDone++;
    }
    return TRUE;
}
