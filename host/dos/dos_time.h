// DOS packed date and time, in local time as DOS keeps it.
#ifndef QUARN_HOST_DOS_DOS_TIME_H
#define QUARN_HOST_DOS_DOS_TIME_H

#include <cstdint>

namespace host::dos {

// Date: (year - 1980) << 9 | month << 5 | day; time: hour << 11 |
// minute << 5 | second / 2. Times before 1980 become 1 January 1980.
void ToDosDateTime(int64_t unixSeconds, uint16_t* date, uint16_t* time);

}  // namespace host::dos

#endif
