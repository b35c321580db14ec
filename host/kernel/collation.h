// The order in which lstrcmp and lstrcmpi sort text of the ANSI code page
// 1252: a word sort, as the host's language support sorts.
//
//  1. Letters and digits first: punctuation and symbols sort before digits,
//     digits before letters, and an accented letter sorts with its base
//     letter (ligatures as their two letters). Hyphens, apostrophes and
//     control characters are passed over at this level, so "co-op" sorts
//     beside "coop".
//  2. Then accents: a plain letter before its accented forms.
//  3. Then case (lstrcmp only): lower case before upper case.
//  4. Then the passed-over hyphens, apostrophes and control characters.
//  5. Last the bytes themselves (case folded for lstrcmpi), so that only
//     texts that are the same letter for letter compare equal.
#ifndef QUARN_HOST_KERNEL_COLLATION_H
#define QUARN_HOST_KERNEL_COLLATION_H

namespace host {

enum class CaseRule { Sensitive, Insensitive };

// Negative, zero or positive as a sorts before, with or after b.
int CollateAnsi(const char* a, const char* b, CaseRule rule);

}  // namespace host

#endif
