// DDE string handles: one table of texts for the session, as global atoms
// are, with each instance's uses counted.
#include <algorithm>
#include <cstring>

#include "host/ddeml/ddeml_state.h"

namespace host::dde {

namespace {

// Counted without the closing NUL: 255 characters are accepted and 256 refused.
constexpr size_t kLongestString = 255;

bool KnownCodePage(int codePage) { return codePage == 0 || codePage == CP_WINANSI; }

}  // namespace

const std::string* StringText(HSZ string) {
    auto& strings = TheDdeml().strings;
    auto it = strings.find(string);
    return it == strings.end() ? nullptr : &it->second.text;
}

}  // namespace host::dde

using host::dde::TheDdeml;

// Texts that differ only in case share one handle, and the first spelling is the one kept: after
// "Topic", creating "TOPIC" returns the same handle, and DdeQueryString still gives "Topic". An
// unknown instance gets 0 with no error recorded, as there is nowhere to record it.
HSZ DdeCreateStringHandle(DWORD instance, LPCSTR text, int codePage) {
    if (host::dde::FindInstance(instance) == nullptr) return 0;
    if (text == nullptr || !host::dde::KnownCodePage(codePage) || std::strlen(text) > host::dde::kLongestString) {
        host::dde::RecordError(instance, DMLERR_INVALIDPARAMETER);
        return 0;
    }
    // An empty text names nothing: its handle is 0.
    if (*text == '\0') return 0;
    host::dde::DdemlState& state = TheDdeml();
    for (auto& [handle, entry] : state.strings) {
        if (host::dde::SameDdeName(entry.text, text)) {
            entry.uses[instance]++;
            return handle;
        }
    }
    HSZ handle = state.nextString++;
    host::dde::StringEntry entry;
    entry.text = text;
    entry.uses[instance] = 1;
    state.strings[handle] = entry;
    return handle;
}

// An instance can give back only uses it holds itself. After two creates it must free twice; the
// text leaves the table when no instance has a use left.
BOOL DdeFreeStringHandle(DWORD instance, HSZ string) {
    auto& strings = TheDdeml().strings;
    auto it = strings.find(string);
    if (host::dde::FindInstance(instance) == nullptr || it == strings.end()) return FALSE;
    auto use = it->second.uses.find(instance);
    if (use == it->second.uses.end()) return FALSE;
    if (--use->second == 0) it->second.uses.erase(use);
    if (it->second.uses.empty()) strings.erase(it);
    return TRUE;
}

// Adds a use even if this instance never created the string, and that use needs its own
// DdeFreeStringHandle.
BOOL DdeKeepStringHandle(DWORD instance, HSZ string) {
    auto& strings = TheDdeml().strings;
    auto it = strings.find(string);
    if (host::dde::FindInstance(instance) == nullptr || it == strings.end()) return FALSE;
    it->second.uses[instance]++;
    return TRUE;
}

// A null buffer asks for the length, which leaves out the NUL, so the caller needs one byte more.
// A short buffer gets a cut text: "Topic" with size 4 stores "Top" and returns 3.
DWORD DdeQueryString(DWORD instance, HSZ string, LPSTR buffer, DWORD size, int codePage) {
    const std::string* text = host::dde::StringText(string);
    if (host::dde::FindInstance(instance) == nullptr || text == nullptr || !host::dde::KnownCodePage(codePage))
        return 0;
    if (buffer == nullptr) return static_cast<DWORD>(text->size());
    // Without this check, size - 1 would wrap to a huge count.
    if (size == 0) return 0;
    size_t copied = std::min<size_t>(text->size(), size - 1);
    std::memcpy(buffer, text->data(), copied);
    buffer[copied] = '\0';
    return static_cast<DWORD>(copied);
}

// Equal handles mean equal texts ignoring case, because the table shares them. Otherwise the order
// is that of the handle numbers, not of the alphabet.
int DdeCmpStringHandles(HSZ a, HSZ b) {
    if (a == b) return 0;
    return a < b ? -1 : 1;
}
