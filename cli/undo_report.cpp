/*
 * Turns the outcomes of an undo into text for people and for programs. The three forms go by the
 * result strings "done", "would", "already" and "skipped"; the summary and the report take their
 * totals from Count.
 */
#include "cli/undo_report.h"

#include "cli/json_text.h"

#include <map>

namespace cli {

namespace {


std::map<std::string, int> Count(const std::vector<UndoOutcome>& outcomes) {
    std::map<std::string, int> counts;
    for (const UndoOutcome& outcome : outcomes) counts[outcome.result]++;
    return counts;
}

std::string Changes(int count) { return std::to_string(count) + (count == 1 ? " change" : " changes"); }

}  // namespace

std::string UndoSummary(const std::vector<UndoOutcome>& outcomes, bool dryRun) {
    // Not const, as operator[] adds a zero for a result that did not occur. Twelve done, two
    // already and one skipped give "12 changes taken back, 2 as before already; 1 change not taken
    // back".
    std::map<std::string, int> counts = Count(outcomes);
    std::string line = Changes(dryRun ? counts["would"] : counts["done"]) +
                       (dryRun ? " would be taken back" : " taken back");
    if (counts["already"] > 0) line += ", " + std::to_string(counts["already"]) + " as before already";
    if (counts["skipped"] > 0) line += "; " + Changes(counts["skipped"]) + " not taken back";
    return line;
}

void PrintUndoOutcomes(const std::vector<UndoOutcome>& outcomes, std::FILE* out) {
    for (const UndoOutcome& outcome : outcomes) {
        // Changes done or as before already get no line here; UndoSummary counts them.
        if (outcome.result != "would" && outcome.result != "skipped") continue;
        std::fprintf(out, "  %s %s: %s%s\n", outcome.change.c_str(), outcome.where.c_str(),
                     outcome.result == "skipped" ? "not taken back: " : "",
                     outcome.reason.empty() ? "taken back" : outcome.reason.c_str());
    }
}

std::string UndoReportText(const std::vector<UndoOutcome>& outcomes) {
    std::string text;
    for (const UndoOutcome& outcome : outcomes)
        text += "{\"phase\": \"undo\", \"change\": " + JsonString(outcome.change) + ", \"item\": " + JsonString(outcome.where) +
                ", \"result\": " + JsonString(outcome.result) + ", \"reason\": " + JsonString(outcome.reason) + "}\n";
    std::map<std::string, int> counts = Count(outcomes);
    text += "{\"totals\": {";
    bool first = true;
    // A fixed list rather than the map's own order and keys, so that each total appears even at
    // zero, as in {"totals": {"done": 12, "would": 0, "already": 2, "skipped": 1}}.
    for (const char* result : {"done", "would", "already", "skipped"}) {
        text += std::string(first ? "" : ", ") + "\"" + result + "\": " + std::to_string(counts[result]);
        first = false;
    }
    return text + "}}\n";
}

}  // namespace cli
