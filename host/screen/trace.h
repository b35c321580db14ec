// The trace: one line for each thing a person would see: windows shown and
// closed, dialogs as they open (caption, texts, buttons, list lines) and the
// button that ended them, message boxes with their answers, the file-open
// dialog, and each progress step (timer tick) with its time and what the
// progress dialog shows. Tests read it; the launcher's --trace prints it on
// standard error.
#ifndef QUARN_HOST_SCREEN_TRACE_H
#define QUARN_HOST_SCREEN_TRACE_H

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace host {

void TraceEvent(const std::string& line);
// Text with its line ends shown as \n, so that one text is one trace line.
std::string OneLine(const std::string& text);
// Also print each line to this stream (null: record only).
void SetTraceStream(std::FILE* stream);
// While the full-screen terminal covers the terminal, lines for a stream
// that is a terminal are held back; they are printed when the hold ends.
void HoldTrace(bool hold);
const std::vector<std::string>& TraceLines();
void ClearTrace();
// Whether TraceLines keeps the lines (it does unless told not to): a run of
// the launcher, which never reads them back, keeps none.
void KeepTraceLines(bool keep);
// Also hand each line to this function (empty: nobody).
void SetTraceListener(std::function<void(const std::string&)> listener);

}  // namespace host

#endif
