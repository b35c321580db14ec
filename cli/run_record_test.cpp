// The report is added up from the program's run events and the change
// record: what the trace says, and in which words, changes nothing of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/run_record.h"
#include "tests/program_fixture.h"

namespace {

// Each test drives a whole run through the fixture and compares what the recorder made of it, so
// recording has to bracket the program's run exactly.
class RunRecord : public testing_support::ProgramTest {
protected:
    // Runs the command line, recording; the report's text and the ending.
    std::string Run(const std::string& commandLine, cli::RunEnding* ending) {
        cli::RecordingSetup setup;
        // Matches the --answers case, which is why the expected reasons speak of "the scripted
        // answers"; dryRun keeps its default, false.
        setup.scripted = true;
        cli::StartRecording(setup);
        RunWinMain(commandLine);
        // Outcomes are settled only here, so the ending and the report are both read after it.
        cli::FinishRecording();
        *ending = cli::Ending();
        // Header and closing stay at their defaults, so two reports can differ only in what was
        // recorded. A cancelled run is therefore checked through the ending, not through the
        // closing's own cancelled field.
        return cli::ReportText(cli::ReportHeader(), cli::ReportClosing());
    }
};

struct RewordCase {
    const char* what;
    const char* answers;
    const char* commandLine;
    // Looked for in the reworded report only; the equality check carries it over to the plain one.
    const char* inReport;  // a part of the report either way
    bool logFailed;
    bool cancelled;
};

TEST_F(RunRecord, RewordedTextsInTheTraceChangeNoReportNorEnding) {
    const RewordCase cases[] = {
        {"the shared question answered No", "dialog: automatic\nmessage-box: no\n", "C:\\STARNOTE\\INSTALL.LOG",
         "\"result\": \"kept\", \"reason\": \"shared, the scripted answers said No\"", false, false},
        {"a custom uninstall", "dialog: custom\nselect: 1\ndialog: continue\nselect: all\ndialog: continue\n"
                               "select: none\ndialog: continue\nselect: all\ndialog: continue\nselect: 2\n"
                               "dialog: continue\nselect: all\ndialog: continue\nselect: 1\ndialog: continue\n"
                               "select: all\ndialog: continue\nmessage-box: yes\n",
         "C:\\STARNOTE\\INSTALL.LOG", "\"result\": \"skipped\", \"reason\": \"not selected\"", false, false},
        {"the progress cancelled", "dialog: automatic\nstep: 3 cancel\n", "C:\\STARNOTE\\INSTALL.LOG",
         "\"reason\": \"not reached: the pass stopped before it\"", false, true},
        {"a selection cancelled", "dialog: custom\nselect: all\ndialog: cancel\n", "C:\\STARNOTE\\INSTALL.LOG",
         "{\"totals\": {\"done\": 0,", false, true},
        {"the type dialog cancelled", "dialog: cancel\n", "C:\\STARNOTE\\INSTALL.LOG",
         "\"reason\": \"not reached: cancelled before the pass\", \"why\": \"cancelled-before-pass\"", false, true},
        {"a log that cannot be opened", "message-box: ok\n", "/A C:\\NONE\\INSTALL.LOG", "{\"totals\"", true, false},
        {"a log that is invalid", "message-box: ok\n", "/A C:\\WINDOWS\\WIN.INI", "{\"totals\"", true, false},
    };
    for (const RewordCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::string reports[2];
        cli::RunEnding endings[2];
        std::string traces[2];
        // Pass 0 keeps the usual texts, pass 1 puts "Otherwise: " into them. Each pass boots and
        // copies the example again, because an uninstall changes the image and the second run must
        // start from the same state as the first.
        for (int reworded = 0; reworded < 2; reworded++) {
            Boot();
            testing_support::CopyExample(image);
            if (reworded) LoadReworded("Otherwise: ");
            Answer(c.answers);
            reports[reworded] = Run(c.commandLine, &endings[reworded]);
            traces[reworded] = Trace();
        }
        // Without these two checks a rewording that never took effect would let the equal reports
        // below pass while proving nothing.
        EXPECT_NE(traces[0], traces[1]) << "the trace was not reworded";
        EXPECT_NE(traces[1].find("Otherwise: "), std::string::npos) << traces[1];
        EXPECT_EQ(reports[0], reports[1]);
        EXPECT_NE(reports[1].find(c.inReport), std::string::npos) << reports[1];
        for (const cli::RunEnding& ending : endings) {
            EXPECT_EQ(ending.logFailed, c.logFailed);
            EXPECT_EQ(ending.personCancelled, c.cancelled);
            // Holds in the log failures too: a log that cannot be read sets logFailed, while
            // anyFailed is kept for items that could not be undone.
            EXPECT_FALSE(ending.anyFailed);
        }
    }
}

}  // namespace
