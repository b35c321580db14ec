/*
 * Keeps one process-wide guard, empty until set; without one, HiveWriteAllowed says yes and leaves
 * `why` untouched.
 */
#include "host/machine/hive_write_guard.h"

#include <utility>

namespace host {

namespace {

HiveWriteGuard& TheGuard() {
    static HiveWriteGuard guard;
    return guard;
}

}  // namespace

void SetHiveWriteGuard(HiveWriteGuard guard) { TheGuard() = std::move(guard); }

bool HiveWriteAllowed(std::string* why) { return !TheGuard() || TheGuard()(why); }

}  // namespace host
