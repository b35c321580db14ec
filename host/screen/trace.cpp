#include "host/screen/trace.h"

namespace host {

namespace {
std::vector<std::string>& Lines() {
    static std::vector<std::string> lines;
    return lines;
}
std::FILE*& Stream() {
    static std::FILE* stream = nullptr;
    return stream;
}
std::function<void(const std::string&)>& Listener() {
    static std::function<void(const std::string&)> listener;
    return listener;
}
}  // namespace

void SetTraceListener(std::function<void(const std::string&)> listener) { Listener() = std::move(listener); }

void TraceEvent(const std::string& line) {
    Lines().push_back(line);
    if (Listener()) Listener()(line);
    if (Stream() != nullptr) {
        std::fprintf(Stream(), "trace: %s\n", line.c_str());
        std::fflush(Stream());
    }
}

void SetTraceStream(std::FILE* stream) { Stream() = stream; }
const std::vector<std::string>& TraceLines() { return Lines(); }
void ClearTrace() { Lines().clear(); }

}  // namespace host
