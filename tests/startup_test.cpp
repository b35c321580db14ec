/*
 * Runs the program from its entry point with various command lines, logs and resources, and checks
 * how it starts or why it stops. Each test puts a log in the scratch image or queues an answer for
 * a dialog, calls RunWinMain or RunList, and then compares the trace, the listing or the files
 * left. The test of the missing type dialog also listens to the run's events, which Tell gathers
 * in a Told.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/run_events.h"
#include "host/session/session.h"
#include "resources/resources.h"
#include "tests/program_fixture.h"

namespace {

using testing_support::ProgramTest;

// Just the header line and a title, with no items. The header is what makes it a valid log.
const char kMinimalLog[] = "*** Installation Started 01/02/1996 10:00 ***\r\nTitle: Demo\r\n";

class Startup : public ProgramTest {};

TEST_F(Startup, FileOpenDialogOffersTheLogAndCancelEndsQuietly) {
    // An option without a path asks for the log just as an empty command line does. Each pass
    // boots anew and expects exactly one dialog.
    for (const char* commandLine : {"", "/A"}) {
        Boot();
        Answer("open-file: cancel\n");
        EXPECT_EQ(RunWinMain(commandLine), 0);
        auto dialogs = TraceWith("open file dialog");
        ASSERT_EQ(dialogs.size(), 1u) << Trace();
        EXPECT_EQ(dialogs[0],
                  "open file dialog \"Open\": Installation Logs (install.log), file name "
                  "\"INSTALL.LOG\" -> cancelled");
        EXPECT_TRUE(TraceWith("message box").empty()) << Trace();
    }
}

// What the run told: the type, and each item's end.
struct Told {
    // Stays -1 if no type is ever told.
    int type = -1;
    std::vector<RunEvent> ended;
};

// `context` is the Told handed to SetRunEventProc. Ended items are copied, so they can be checked
// after the run.
void Tell(const RunEvent* event, LPVOID context) {
    Told* told = static_cast<Told*>(context);
    if (event->kind == RunTypeChosen) told->type = event->type;
    if (event->kind == RunItemEnded) told->ended.push_back(*event);
}

TEST_F(Startup, ATypeDialogThatCannotBeShownRemovesNothingAndTellsEveryItemWhy) {
    testing_support::CopyExample(image);
    std::vector<RESOURCE_ENTRY> resources;
    // The table ends at the entry with a null type. The loop stops before that entry, so it is
    // added again below.
    for (const RESOURCE_ENTRY* entry = ProgramResources; entry->type != nullptr; entry++)
        if (!(entry->type == RT_DIALOG && entry->id == IDD_UNINSTALL_TYPE)) resources.push_back(*entry);
    resources.push_back(RESOURCE_ENTRY{nullptr, 0, nullptr, 0});
    instance = host::LoadProgram("UNINST", resources.data());
    Told told;
    SetRunEventProc(Tell, &told);
    RunWinMain("C:\\STARNOTE\\INSTALL.LOG");
    // Told lives only as long as this test, so no later event may reach it.
    SetRunEventProc(nullptr, nullptr);
    EXPECT_EQ(told.type, RunTypeNotShown);
    // The example's 16 items, each skipped for that reason; the log stays.
    ASSERT_EQ(told.ended.size(), 16u);
    for (const RunEvent& ended : told.ended) {
        EXPECT_EQ(ended.result, RunSkipped);
        EXPECT_EQ(ended.reason, RunTypeDialogNotShown);
    }
    EXPECT_TRUE(image.Exists("drive_c/STARNOTE/INSTALL.LOG"));
    EXPECT_TRUE(image.Exists("drive_c/STARNOTE/STARNOTE.EXE"));
}

TEST_F(Startup, LogChosenInTheDialogIsParsed) {
    image.Write("drive_c/APP/INSTALL.LOG", kMinimalLog);
    Answer("open-file: C:\\APP\\INSTALL.LOG\n");
    std::string listing;
    EXPECT_EQ(RunList("", &listing), 0) << Trace();
    // The log names no directory, yet the one it lies in is listed.
    EXPECT_EQ(listing, "Title: Demo\nDirectories (1)\n  C:\\APP");
    // The 19 characters end just after the title's first letter. If no dialog was traced, at(0)
    // throws and the test fails.
    EXPECT_EQ(TraceWith("open file dialog").at(0).substr(0, 19), "open file dialog \"O");
}

TEST_F(Startup, OptionsWithASpaceBetweenThemMakeTheLogPathSlashS) {
    image.Write("drive_c/APP/INSTALL.LOG", kMinimalLog);
    // Only /A counts as an option here. The text after the space, starting with /S, is taken as
    // the path, so opening fails and the log stays.
    EXPECT_EQ(RunWinMain("/A /S C:\\APP\\INSTALL.LOG"), 0);
    auto boxes = TraceWith("message box");
    ASSERT_EQ(boxes.size(), 1u) << Trace();
    EXPECT_EQ(boxes[0], "message box \"Quarn Uninstall\": Could not open INSTALL.LOG file. [OK] -> OK");
    EXPECT_TRUE(image.Exists("drive_c/APP/INSTALL.LOG"));
}

TEST_F(Startup, LogErrorsAppearInSilentRunsToo) {
    // The first line is not the header, so the log is refused before any window is shown.
    image.Write("drive_c/APP/INSTALL.LOG", "no header\r\nTitle: X\r\n");
    EXPECT_EQ(RunWinMain("/S C:\\APP\\INSTALL.LOG"), 0);
    auto boxes = TraceWith("message box");
    ASSERT_EQ(boxes.size(), 1u) << Trace();
    EXPECT_EQ(boxes[0], "message box \"Quarn Uninstall\": Invalid INSTALL.LOG file. [OK] -> OK");
    EXPECT_TRUE(TraceWith(" shown").empty());
}

TEST_F(Startup, SecondInstanceUsesTheRegisteredClass) {
    image.Write("drive_c/APP/INSTALL.LOG", kMinimalLog);
    EXPECT_EQ(RunWinMain("C:\\APP\\INSTALL.LOG"), 0);
    // The class is still registered: registering it again would fail, so the
    // second instance only runs normally if it skips the registration.
    EXPECT_EQ(RunWinMain("C:\\APP\\INSTALL.LOG", instance), 0);
    // One maximised window for each of the two runs.
    EXPECT_EQ(TraceWith("shown maximised").size(), 2u) << Trace();
    EXPECT_TRUE(TraceWith("message box").empty()) << Trace();
}

}  // namespace
