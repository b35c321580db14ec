// What the registry's tests share: the Wine fixture hives, and line diffs.
#ifndef QUARN_HOST_MACHINE_REGISTRY_TESTING_H
#define QUARN_HOST_MACHINE_REGISTRY_TESTING_H

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/scratch_image.h"

namespace registry_testing {

// The hives of a fresh Wine 8.0 prefix, kept beside the source tree (a copy
// of shared/ lies next to the clone); empty when they are not there.
inline std::string WineFixtureDir() {
    return testing_support::SourceDir() + "/tests/data/wine-8.0-prefix";
}

inline std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// The lines of `text`, each without its "\n".
inline std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Where two texts differ, by lines: the lines of each that lie between the
// longest common beginning and the longest common end.
struct LineDiff {
    std::vector<std::string> removed;
    std::vector<std::string> added;
};

inline LineDiff DiffLines(const std::string& before, const std::string& after) {
    const std::vector<std::string> a = LinesOf(before);
    const std::vector<std::string> b = LinesOf(after);
    size_t head = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head]) ++head;
    size_t tail = 0;
    while (tail < a.size() - head && tail < b.size() - head &&
           a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) {
        ++tail;
    }
    LineDiff diff;
    diff.removed.assign(a.begin() + static_cast<std::ptrdiff_t>(head),
                        a.end() - static_cast<std::ptrdiff_t>(tail));
    diff.added.assign(b.begin() + static_cast<std::ptrdiff_t>(head),
                      b.end() - static_cast<std::ptrdiff_t>(tail));
    return diff;
}

}  // namespace registry_testing

#endif
