// Which lines of a list a person or a script names: "1 3 5-7", "3,1-2",
// "all" or "none", lines counted from 1, ranges inclusive.
#ifndef QUARN_HOST_SCREEN_LINE_SELECTION_H
#define QUARN_HOST_SCREEN_LINE_SELECTION_H

#include <string>
#include <vector>

namespace host {

// The lines (from 0, each once, in the order named) of a list of `count`;
// false when a word is not a line or a range of it.
bool ParseLineSelection(const std::string& text, size_t count, std::vector<int>* lines);

}  // namespace host

#endif
