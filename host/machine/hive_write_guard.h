// A last look before each hive is written: the launcher can refuse the write
// (a Wine server for the image has started since the run began, and would
// write its own copy of the registry back over it). The hive then stays as
// it is, and the change that asked for the write fails.
#ifndef QUARN_HOST_MACHINE_HIVE_WRITE_GUARD_H
#define QUARN_HOST_MACHINE_HIVE_WRITE_GUARD_H

#include <functional>
#include <string>

namespace host {

// True to let the hive be written; false with a sentence in `why`.
using HiveWriteGuard = std::function<bool(std::string* why)>;
// Null: every write goes ahead.
void SetHiveWriteGuard(HiveWriteGuard guard);
bool HiveWriteAllowed(std::string* why);

}  // namespace host

#endif
