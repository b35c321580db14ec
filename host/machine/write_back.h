// Hives and INI files written back once a phase, not once a change.
//
// While write-back is on, a change to a hive or to an INI file is made in
// memory (after the change record has seen it, so a journal keeps it before
// it is made) and the file is written whole, atomically, when the machine
// is told to write back: at the end of each phase of the removal pass and
// before the run ends or stops. Everything the machine reads meanwhile sees
// the changes. Off, each change is on the disk before its call returns.
#ifndef QUARN_HOST_MACHINE_WRITE_BACK_H
#define QUARN_HOST_MACHINE_WRITE_BACK_H

#include <string>
#include <vector>

namespace host {

void SetWriteBack(bool later);
bool WriteBackLater();

// Writes every hive and INI file the current machine holds changed, each
// whole under a temporary name, flushed and renamed. False when one could
// not be written; each such file is then noted in the change record as a
// refused write (with the registry's or DOS's error code), and `failures`
// (when given) gets one sentence per file.
bool WriteBackNow(std::vector<std::string>* failures = nullptr);

}  // namespace host

#endif
