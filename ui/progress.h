// The progress dialog (template 105) and the paced progress steps of the
// removal pass.
#ifndef QUARN_UI_PROGRESS_H
#define QUARN_UI_PROGRESS_H

#include "win16.h"

// The step timer on the main window.
#define PROGRESS_TIMER_ID 8298
#define PROGRESS_TIMER_PERIOD 250

// The bar in the progress dialog's client coordinates, right and bottom
// exclusive; set when the dialog initialises.
struct ProgressBarRect {
    short left;
    short top;
    short right;
    short bottom;
};
extern ProgressBarRect progressBarRect;

// Puts `text` (NULL: keep the current one) into the dialog (NULL: none, in
// silent runs), has the bar repainted, and pumps messages until the step
// timer has fired once. Returns after at least one timer period, or at once
// when the timer cannot be made or the main window is gone (which asks the
// pass to stop).
void ShowProgressStep(HWND dialog, LPCSTR text);

// Appends `path` to `message`, shortened to at most 32 characters by
// replacing whole directories after the first backslash with "...", where
// that is possible. `message` holds MESSAGE_SIZE bytes.
void AbbreviatePath(LPSTR message, LPCSTR path);

BOOL CALLBACK ProgressDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

#endif
