// KERNEL and USER resource functions over the registered modules' resource
// tables. As on the host, a resource is found (HRSRC), loaded into a global
// handle whose loads are counted (LoadResource, FreeResource), and locked
// for its data (LockResource, GlobalUnlock).
#include <cstring>
#include <vector>

#include "host/kernel/global_heap.h"
#include "host/kernel/modules.h"
#include "win16.h"

namespace host {
namespace {

struct FoundResource {
    HINSTANCE instance = 0;
    const RESOURCE_ENTRY* entry = nullptr;
    HGLOBAL loaded = 0;  // 0 while not loaded
    int loads = 0;
};

// HRSRC n is element n - 1; a resource found again gets its old handle.
std::vector<FoundResource>& Found() {
    static std::vector<FoundResource> found;
    return found;
}

FoundResource* ByHandle(HRSRC resource) {
    auto& found = Found();
    if (resource == 0 || resource > found.size()) return nullptr;
    return &found[resource - 1];
}

FoundResource* ByLoadedHandle(HGLOBAL loaded) {
    if (loaded == 0) return nullptr;
    for (FoundResource& record : Found()) {
        if (record.loaded == loaded) return &record;
    }
    return nullptr;
}

}  // namespace

void ForgetResourceHandles() {
    for (FoundResource& record : Found()) {
        if (record.loaded != 0) RemoveGlobalBlock(record.loaded);
    }
    Found().clear();
}

}  // namespace host

extern "C" {

HRSRC FindResource(HINSTANCE instance, LPCSTR name, LPCSTR type) {
    const RESOURCE_ENTRY* entry = host::FindResourceEntry(instance, type, name);
    if (entry == nullptr) return 0;
    auto& found = host::Found();
    for (size_t i = 0; i < found.size(); ++i) {
        if (found[i].entry == entry && found[i].instance == instance) return static_cast<HRSRC>(i + 1);
    }
    if (found.size() >= 0xFFFF) return 0;
    found.push_back({instance, entry, 0, 0});
    return static_cast<HRSRC>(found.size());
}

HGLOBAL LoadResource(HINSTANCE instance, HRSRC resource) {
    host::FoundResource* record = host::ByHandle(resource);
    if (record == nullptr || record->instance != instance) return 0;
    if (record->loaded == 0) {
        host::GlobalBlock block;
        block.isResource = true;
        block.resource = record->entry->data;
        block.size = record->entry->size;
        record->loaded = host::AddGlobalBlock(std::move(block));
        if (record->loaded == 0) return 0;
    }
    ++record->loads;
    return record->loaded;
}

LPVOID LockResource(HGLOBAL resource) { return GlobalLock(resource); }

// FALSE (success) when a load was released; the block goes with the last.
BOOL FreeResource(HGLOBAL resource) {
    host::FoundResource* record = host::ByLoadedHandle(resource);
    if (record == nullptr) return TRUE;
    if (--record->loads == 0) {
        host::RemoveGlobalBlock(record->loaded);
        record->loaded = 0;
    }
    return FALSE;
}

DWORD SizeofResource(HINSTANCE instance, HRSRC resource) {
    host::FoundResource* record = host::ByHandle(resource);
    return record == nullptr || record->instance != instance ? 0 : record->entry->size;
}

// Copies at most size - 1 characters and terminates; returns the number
// copied. A missing string gives an empty buffer and 0; a size of 0 leaves
// the buffer alone.
int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int size) {
    if (buffer == nullptr || size <= 0) return 0;
    const RESOURCE_ENTRY* entry =
        id > 0xFFFF ? nullptr : host::FindResourceEntry(instance, RT_STRING, MAKEINTRESOURCE(id));
    const char* text = entry != nullptr ? static_cast<const char*>(entry->data) : nullptr;
    if (text == nullptr) {
        buffer[0] = '\0';
        return 0;
    }
    size_t length = strnlen(text, static_cast<size_t>(size - 1));
    std::memcpy(buffer, text, length);
    buffer[length] = '\0';
    return static_cast<int>(length);
}

}  // extern "C"
