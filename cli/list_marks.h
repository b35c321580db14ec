// The mark --list gives an entry whose file a name of its path cannot tell:
// more than one entry of the image answers to that name, so the run does
// nothing through it and reports the item as failed.
#ifndef QUARN_CLI_LIST_MARKS_H
#define QUARN_CLI_LIST_MARKS_H

#include "cli/listing_output.h"
#include "host/machine/machine.h"

namespace cli {

inline constexpr const char kAmbiguousMark[] = "  [ambiguous name: nothing is done through it]";

// The listing with the mark after each such entry of the file, directory
// and INI lists.
Listing WithAmbiguityMarks(const Listing& listing, const host::Machine* machine);

}  // namespace cli

#endif
