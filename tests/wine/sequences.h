// Random sequences of platform calls for the differential check, drawn
// from one seed: registry work on a key of their own, file work and
// searches (with the patterns the program uses: "\*.*" and plain names) in
// a directory of their own, profile work on an INI file of its own. Each
// sequence starts with "= N" and ends with a look at everything it
// touched, so that a difference in what is left shows too.
#ifndef QUARN_TESTS_WINE_SEQUENCES_H
#define QUARN_TESTS_WINE_SEQUENCES_H

#include <cstdint>
#include <string>
#include <vector>

namespace wine_check {

enum class SequenceKind { Registry, FileSearch, Profile };

const char* KindName(SequenceKind kind);

// Sequence `number` of the kind drawn from `seed`; the same arguments give
// the same lines.
std::vector<std::string> MakeSequence(SequenceKind kind, uint32_t seed, int number);

// The lines a script needs once before sequences of the kind.
std::vector<std::string> ScriptStart(SequenceKind kind);

// A script line written with readable texts: every '...' is turned into the
// script's hexadecimal, with %HH for any byte ("vs #0 'a' 1 'x%00' 1").
std::string ScriptLine(const std::string& readable);

}  // namespace wine_check

#endif
