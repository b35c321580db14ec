// The registry entries of ADVAPI32.DLL.
#include "host/win32/bridge32.h"

namespace host::win32 {

const Entry32* AdvapiEntries(int* count) {
    *count = 0;
    return nullptr;
}

}  // namespace host::win32
