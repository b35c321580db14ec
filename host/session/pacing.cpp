/*
 * Handles one tick of the program's pacing: it traces the step, asks for a picture if a window
 * shows, lets the screen settle, and only then asks the person what to do, so the answer follows
 * what was shown.
 */
#include "host/session/pacing.h"

#include <string>

#include "host/screen/person.h"
#include "host/screen/snapshot.h"
#include "host/screen/trace.h"
#include "host/user/clock.h"
#include "host/user/message_queue.h"
#include "host/user/window_table.h"

namespace host {
namespace {

bool AnyWindowShows() {
    for (HWND handle : TopLevelWindows()) {
        const WindowRecord* record = FindWindowRecord(handle);
        if (record != nullptr && record->visible) return true;
    }
    return false;
}

}  // namespace

void SeeProgressStep(int step) {
    TraceEvent("progress step " + std::to_string(step) + " at " + std::to_string(Now()) + " ms" +
               DescribeTopModeless());
    // A silent run shows nothing: its steps make no pictures.
    if (AnyWindowShows()) RequestSnapshot("step");
    ScreenSettled();
    switch (CurrentPerson().DuringStep(step, TopModelessShown())) {
    case StepAction::None:
        break;
    case StepAction::Cancel:
        PressTopModelessCancel();
        break;
    case StepAction::CloseMainWindow:
        // The close is posted, not sent, so the main window handles it when the queue is next
        // read, not inside this tick.
        if (WindowRecord* main = MainWindowRecord()) PostMessage(main->handle, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    }
}

}  // namespace host
