/*
 * Turns a typed selection into line indexes from 0, word by word, checking each number against the
 * list's length.
 */
#include "host/screen/line_selection.h"

#include <algorithm>

#include "host/screen/answer_text.h"

namespace host {

namespace {

bool LineNumber(const std::string& text, size_t count, int* line) {
    // At most six digits, so std::stoi cannot overflow an int.
    if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    *line = std::stoi(text);
    return *line >= 1 && static_cast<size_t>(*line) <= count;
}

}  // namespace

// For "3,1-2" and a count of 5, `lines` becomes 2, 0, 1. When it returns false, `lines` may still
// hold the words read before the bad one.
bool ParseLineSelection(const std::string& text, size_t count, std::vector<int>* lines) {
    std::string typed = LowerAscii(TrimBlanks(text));
    lines->clear();
    if (typed == "none") return true;
    if (typed == "all") {
        for (size_t i = 0; i < count; i++) lines->push_back(static_cast<int>(i));
        return true;
    }
    size_t start = 0;
    while (start < typed.size()) {
        size_t end = typed.find_first_of(" ,", start);
        if (end == std::string::npos) end = typed.size();
        std::string word = typed.substr(start, end - start);
        start = end + 1;
        if (word.empty()) continue;
        size_t dash = word.find('-');
        int first = 0;
        // Without a dash the whole word is the number. "1-" fails below, as its second half is
        // empty.
        if (!LineNumber(word.substr(0, dash), count, &first)) return false;
        int last = first;
        if (dash != std::string::npos && (!LineNumber(word.substr(dash + 1), count, &last) || last < first))
            return false;
        for (int line = first; line <= last; line++) {
            if (std::find(lines->begin(), lines->end(), line - 1) == lines->end()) lines->push_back(line - 1);
        }
    }
    return true;
}

}  // namespace host
