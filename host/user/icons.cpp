#include "host/kernel/modules.h"
#include "win16.h"

// Icons and cursors are handles to resources; the desktop draws them.
HICON LoadIcon(HINSTANCE instance, LPCSTR name) {
    if (instance == 0) return name == IDI_APPLICATION ? 0x7F00 : 0;
    const RESOURCE_ENTRY* entry = host::FindResourceEntry(instance, RT_ICON, name);
    return entry != nullptr ? static_cast<HICON>(0x7000 + entry->id) : 0;
}

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name) {
    if (instance == 0 && name == IDC_ARROW) return 0x7F01;
    return 0;
}
