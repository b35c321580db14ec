// KERNEL OutputDebugString: what a program says to a debugger. There is no
// debugger; the platform's trace stands in for it, one line a call (a
// trailing line end, as programs write one, ends the line and adds none).
#include <string>

#include "host/screen/trace.h"
#include "win16.h"

extern "C" {

void OutputDebugString(LPCSTR text) {
    std::string line = text != nullptr ? text : "";
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    host::TraceEvent(host::OneLine(line));
}

}  // extern "C"
