// Runs 200 progress steps over the backdrop on the real clock and reports
// how long they took against 200 timer periods, and how much of that time
// the processor was busy. Exits 1 when the wall time exceeds 1.01 periods'
// worth or the processor was busy for 1 % of it or more. With --window the
// steps show in the desktop window (run it on a display, or under xvfb-run).
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/mainwindow.h"
#include "host/screen/desktop_window.h"
#include "host/screen/person.h"
#include "host/session/session.h"
#include "host/user/clock.h"
#include "app/appstate.h"
#include "resources/resource_ids.h"
#include "resources/resources.h"
#include "ui/progress.h"

namespace {

constexpr int kSteps = 200;

double ProcessorSeconds() {
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    bool window = argc > 1 && std::strcmp(argv[1], "--window") == 0;
    host::ResetPlatform();
    if (window) {
        std::string error;
        auto person = host::MakeDesktopWindowPerson("progress_bench", &error);
        if (!person) {
            std::fprintf(stderr, "progress_bench: %s\n", error.c_str());
            return 2;
        }
        host::SetPerson(std::move(person));
    } else {
        host::SetPerson(host::MakeNobody(stderr));
    }
    host::UseClock(host::ClockKind::Real);
    HINSTANCE instance = host::LoadProgram("UNINST", ProgramResources);
    appState.buttonFaceColor = RGB(255, 255, 255);
    if (!RegisterMainWindowClass(instance) || !CreateMainWindow(instance)) {
        std::fprintf(stderr, "progress_bench: cannot make the main window\n");
        return 2;
    }
    appState.progressTotal = kSteps;
    appState.progressDone = 0;
    HWND dialog = CreateDialog(instance, MAKEINTRESOURCE(IDD_PROGRESS), appState.mainWindow, ProgressDlgProc);
    char text[64];

    auto start = std::chrono::steady_clock::now();
    double processorStart = ProcessorSeconds();
    for (int step = 0; step < kSteps; step++) {
        wsprintf(text, "Removing File:\nC:\\APP\\FILE%04d.DAT", step);
        ShowProgressStep(dialog, text);
        appState.progressDone++;
    }
    double processor = ProcessorSeconds() - processorStart;
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    double wallRatio = wall / (kSteps * PROGRESS_TIMER_PERIOD / 1000.0);
    double busyRatio = processor / wall;
    std::printf("%s%d steps: wall %.3f s, %.4f of %d x %d ms; processor %.4f s, %.4f of the wall time\n",
                window ? "desktop window: " : "", kSteps, wall, wallRatio, kSteps, PROGRESS_TIMER_PERIOD, processor,
                busyRatio);
    DestroyWindow(appState.mainWindow);
    bool fine = wallRatio <= 1.01 && busyRatio <= 0.01;
    if (!fine) std::printf("over the limits (wall 1.01, processor 0.01)\n");
    return fine ? 0 : 1;
}
