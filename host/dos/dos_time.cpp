/*
 * Breaks Unix seconds into local calendar fields and packs them into two 16-bit words.
 */
#include "host/dos/dos_time.h"

#include <ctime>

namespace host::dos {

void ToDosDateTime(int64_t unixSeconds, uint16_t* date, uint16_t* time) {
    const std::time_t seconds = static_cast<std::time_t>(unixSeconds);
    std::tm local {};
    if (localtime_r(&seconds, &local) == nullptr || local.tm_year < 80) {
        *date = (1 << 5) | 1;
        *time = 0;
        return;
    }
    // The year has seven bits, so 2108 and later are stored as 127, which reads as 2107, with
    // month and day unchanged.
    const int year = local.tm_year + 1900 - 1980;
    *date = static_cast<uint16_t>(((year > 127 ? 127 : year) << 9) | ((local.tm_mon + 1) << 5) |
                                  local.tm_mday);
    *time = static_cast<uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
}

}  // namespace host::dos
