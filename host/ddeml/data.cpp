// DDE data handles: bytes owned by an instance until they are freed, passed
// on by a transaction, or the instance ends.
#include <algorithm>
#include <cstring>

#include "host/ddeml/ddeml_state.h"

namespace host::dde {

HDDEDATA NewData(DWORD instance, std::string bytes, HSZ item, UINT format, bool appOwned) {
    DdemlState& state = TheDdeml();
    // Handles count up from 1, which leaves 0 free to mean failure.
    HDDEDATA handle = state.nextData++;
    DataEntry entry;
    entry.instance = instance;
    entry.bytes = std::move(bytes);
    entry.item = item;
    entry.format = format;
    entry.appOwned = appOwned;
    state.data[handle] = std::move(entry);
    return handle;
}

}  // namespace host::dde

using host::dde::TheDdeml;

HDDEDATA DdeCreateDataHandle(DWORD instance, LPBYTE source, DWORD size, DWORD offset, HSZ item, UINT format,
                             UINT command) {
    if (host::dde::FindInstance(instance) == nullptr) return 0;
    std::string bytes(size, '\0');
    // The offset applies to the source, not to the new data: size 12 and offset 4 copy source
    // bytes 4 to 15. With a null source the handle holds `size` zero bytes.
    if (source != nullptr && size > 0) std::memcpy(bytes.data(), source + offset, size);
    return host::dde::NewData(instance, std::move(bytes), item, format, (command & HDATA_APPOWNED) != 0);
}

DWORD DdeGetData(HDDEDATA data, LPBYTE buffer, DWORD size, DWORD offset) {
    auto& table = TheDdeml().data;
    auto it = table.find(data);
    if (it == table.end()) return 0;
    const std::string& bytes = it->second.bytes;
    // A null buffer asks for the whole length; size and offset are ignored.
    if (buffer == nullptr) return static_cast<DWORD>(bytes.size());
    // An offset equal to the length is allowed and copies nothing. Of 11 bytes, offset 8 with room
    // for 4 copies 3, while offset 12 is an error. The check also keeps the subtraction below from
    // wrapping.
    if (offset > bytes.size()) {
        host::dde::RecordError(it->second.instance, DMLERR_INVALIDPARAMETER);
        return 0;
    }
    size_t copied = std::min<size_t>(size, bytes.size() - offset);
    std::memcpy(buffer, bytes.data() + offset, copied);
    return static_cast<DWORD>(copied);
}

BOOL DdeFreeDataHandle(HDDEDATA data) { return TheDdeml().data.erase(data) > 0 ? TRUE : FALSE; }
