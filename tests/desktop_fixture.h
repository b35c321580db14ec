// The program's backdrop and progress dialog on a scratch machine, with the
// framebuffer to read back.
#ifndef QUARN_TESTS_DESKTOP_FIXTURE_H
#define QUARN_TESTS_DESKTOP_FIXTURE_H

#include "tests/program_fixture.h"

namespace testing_support {

class DesktopTest : public ProgramTest {
protected:
    // A screen of this size, and the maximised backdrop painted on it.
    void ShowBackdrop(int width = 640, int height = 480);
    // The progress dialog over the backdrop, as the removal pass makes it.
    HWND OpenProgressDialog(short total, short done);
    // Registers and subclasses the 3-D control library as start-up does.
    void StartThreeDimensionalControls();
    // Dispatches what is queued (paint) without waiting for a timer.
    void Settle();
};

}  // namespace testing_support

#endif
