#include "host/screen/trace.h"

#include <unistd.h>

namespace host {

namespace {
struct TraceState {
    std::vector<std::string> lines;
    bool keep = true;
    std::FILE* stream = nullptr;
    bool held = false;
    std::vector<std::string> waiting;  // printed when the hold ends
    std::function<void(const std::string&)> listener;
};
TraceState& State() {
    static TraceState state;
    return state;
}
void Print(std::FILE* stream, const std::string& line) {
    std::fprintf(stream, "trace: %s\n", line.c_str());
    std::fflush(stream);
}
}  // namespace

void SetTraceListener(std::function<void(const std::string&)> listener) { State().listener = std::move(listener); }

std::string OneLine(const std::string& text) {
    std::string line;
    for (char c : text) {
        if (c == '\n') line += "\\n";
        else if (c != '\r') line += c;
    }
    return line;
}

void TraceEvent(const std::string& line) {
    TraceState& state = State();
    if (state.keep) state.lines.push_back(line);
    if (state.listener) state.listener(line);
    if (state.stream == nullptr) return;
    if (state.held) state.waiting.push_back(line);
    else Print(state.stream, line);
}

void SetTraceStream(std::FILE* stream) { State().stream = stream; }

void HoldTrace(bool hold) {
    TraceState& state = State();
    // Only a terminal is covered by the full screen; a file takes each line
    // as it comes.
    // A stream with no descriptor of its own (a filter put over standard
    // error or output) stands for the standard one.
    int fd = state.stream != nullptr ? fileno(state.stream) : -1;
    if (fd < 0 && state.stream != nullptr && state.stream == stderr) fd = STDERR_FILENO;
    if (fd < 0 && state.stream != nullptr && state.stream == stdout) fd = STDOUT_FILENO;
    bool onTerminal = fd >= 0 && isatty(fd);
    state.held = hold && onTerminal;
    if (state.held) return;
    if (state.stream != nullptr) {
        for (const std::string& line : state.waiting) Print(state.stream, line);
    }
    state.waiting.clear();
}

const std::vector<std::string>& TraceLines() { return State().lines; }
void ClearTrace() { State().lines.clear(); }
void KeepTraceLines(bool keep) { State().keep = keep; }

}  // namespace host
