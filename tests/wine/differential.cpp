#include "tests/wine/differential.h"

#include "host/kernel/profile_text.h"
#include "tests/support/scratch_image.h"
#include "tests/wine/replay_script.h"

namespace wine_check {
namespace {

bool IsMark(const std::string& line) { return line.rfind("= ", 0) == 0; }

// Each sequence's lines in the script, by the index of its first line.
struct Placed {
    size_t begin = 0, end = 0;
};

std::vector<Placed> Sequences(const std::vector<std::string>& script) {
    std::vector<Placed> placed;
    for (size_t i = 0; i < script.size(); ++i) {
        if (IsMark(script[i])) {
            if (!placed.empty()) placed.back().end = i;
            placed.push_back(Placed{i, script.size()});
        }
    }
    return placed;
}

std::string Contents(const std::string& text) { return host::profile::ReaderContents(text); }

// Answers agree when they are the same, or, for an INI file's bytes, when
// a reader finds the same in both: Wine writes the whole file anew in its
// own form (CR LF line ends, no blank lines, the blanks around a value it
// read dropped), where we change only the lines the call is about.
bool Agree(const std::string& ours, const std::string& wine) {
    if (ours == wine) return true;
    if (ours.rfind("pd ", 0) != 0 || wine.rfind("pd ", 0) != 0 || ours == "pd -" || wine == "pd -") return false;
    return Contents(Unhex(ours.substr(3))) == Contents(Unhex(wine.substr(3)));
}

// The first line of [begin, end) answered differently, or `end`.
size_t FirstDifference(const std::vector<std::string>& ours, const std::vector<std::string>& wine, size_t begin,
                       size_t end) {
    for (size_t i = begin; i < end; ++i) {
        if (i >= ours.size() || i >= wine.size() || !Agree(ours[i], wine[i])) return i;
    }
    return end;
}

// The lines with every text that names the sequence's own place (its key
// "...\\r7", directory "...\\f7" or file "...\\i7.ini") naming another.
std::vector<std::string> Relocated(const std::vector<std::string>& lines, int number, const std::string& suffix) {
    std::vector<std::string> moved;
    for (const std::string& line : lines) {
        std::string out;
        for (const std::string& field : Fields(line)) {
            std::string bytes = field.size() > 4 && field.size() % 2 == 0 ? Unhex(field) : std::string();
            bool changed = false;
            for (const char* kind : {"\\r", "\\f", "\\i"}) {
                const std::string place = kind + std::to_string(number);
                for (size_t at = bytes.find(place); at != std::string::npos; at = bytes.find(place, at + 1)) {
                    const size_t after = at + place.size();
                    if (after < bytes.size() && bytes[after] >= '0' && bytes[after] <= '9') continue;
                    bytes.insert(after, suffix);
                    changed = true;
                }
            }
            out += (out.empty() ? "" : " ") + (changed ? Hex(bytes) : field);
        }
        moved.push_back(out);
    }
    return moved;
}

}  // namespace

std::vector<std::string> ReplayOverOurs(const std::vector<std::string>& script) {
    // Wine's registry is Windows NT's: a key with subkeys is not deleted
    // (Windows 95 deletes it with them, as the win95 profile does).
    testing_support::ScratchImage image;
    image.Install(host::HostMode::WinNT);
    ResetReplay();
    std::vector<std::string> answers;
    answers.reserve(script.size());
    for (const std::string& line : script) answers.push_back(ReplayLine(line));
    ResetReplay();
    return answers;
}

Comparison Compare(WineRunner& wine, SequenceKind kind, uint32_t seed, int first, int count) {
    Comparison comparison;
    std::vector<std::string> script = ScriptStart(kind);
    for (int n = first; n < first + count; ++n) {
        const std::vector<std::string> lines = MakeSequence(kind, seed, n);
        script.insert(script.end(), lines.begin(), lines.end());
    }
    const std::vector<std::string> theirs = wine.Run(script);
    if (theirs.empty()) {
        comparison.failure = wine.failure();
        return comparison;
    }
    const std::vector<std::string> ours = ReplayOverOurs(script);
    for (const Placed& placed : Sequences(script)) {
        if (script[placed.begin] == "= start") continue;
        ++comparison.sequences;
        const size_t at = FirstDifference(ours, theirs, placed.begin, placed.end);
        if (at == placed.end) {
            ++comparison.matched;
            continue;
        }
        Difference difference;
        difference.sequence = std::atoi(script[placed.begin].c_str() + 2);
        difference.script.assign(script.begin() + static_cast<long>(placed.begin),
                                 script.begin() + static_cast<long>(placed.end));
        difference.line = at - placed.begin;
        difference.ours = at < ours.size() ? ours[at] : "<none>";
        difference.wine = at < theirs.size() ? theirs[at] : "<none>";
        comparison.differences.push_back(difference);
    }
    return comparison;
}

Difference Minimize(WineRunner& wine, const Difference& difference) {
    Difference best = difference;
    bool shorter = true;
    while (shorter && best.script.size() > 2) {
        shorter = false;
        // Every way of leaving out one line (never the mark and the first
        // call, which makes the sequence's key or directory), tried in one
        // run under Wine; each in a place of its own.
        std::vector<std::vector<std::string>> candidates;
        for (size_t leave = 2; leave < best.script.size(); ++leave) {
            std::vector<std::string> candidate = best.script;
            candidate.erase(candidate.begin() + static_cast<long>(leave));
            candidates.push_back(candidate);
        }
        std::vector<std::string> script = ScriptStart(SequenceKind::FileSearch);
        std::vector<Placed> placed;
        for (size_t c = 0; c < candidates.size(); ++c) {
            const std::vector<std::string> moved = Relocated(candidates[c], difference.sequence, std::string("m").append(std::to_string(c)));
            placed.push_back(Placed{script.size(), script.size() + moved.size()});
            script.insert(script.end(), moved.begin(), moved.end());
        }
        const std::vector<std::string> theirs = wine.Run(script);
        if (theirs.size() != script.size()) break;
        const std::vector<std::string> ours = ReplayOverOurs(script);
        for (size_t c = 0; c < candidates.size(); ++c) {
            const size_t at = FirstDifference(ours, theirs, placed[c].begin, placed[c].end);
            if (at == placed[c].end) continue;
            best.script = candidates[c];  // in its own place again
            best.line = at - placed[c].begin;
            best.ours = ours[at];
            best.wine = theirs[at];
            shorter = true;
            break;
        }
    }
    return best;
}

}  // namespace wine_check
