// The uninstall-type dialog and the selection dialogs of a custom
// uninstall, driven by scripted answers.
#include <gtest/gtest.h>

#include "tests/program_fixture.h"
#include "tests/registry_helpers.h"

namespace {

using testing_support::LogLines;

using testing_support::ProgramTest;

// Run() puts the records straight after this text, so it has to end with a line break. The title
// is what the type dialog is later expected to show.
const char kHead[] = "*** Installation Started ***\r\nTitle: Sample\r\n";


// Each test goes through Run(), which leaves a log in the image and queues the answers, and then
// judges the run by the files that remain and by the trace. Opened() reduces that trace to the
// dialog captions, so a test can also prove that a dialog did not appear.
class Dialogs : public ProgramTest {
protected:
    // A log in the Windows directory, so that no directory of its own is listed.
    int Run(const std::string& records, const std::string& answers) {
        // The log and the answers must both be in place before the program starts, since
        // RunWinMain() returns only when the run is over.
        image.Write("drive_c/windows/INSTALL.LOG", kHead + records);
        Answer(answers);
        return RunWinMain("C:\\WINDOWS\\INSTALL.LOG");
    }
    // The captions of the dialogs that asked something, in order (not the
    // progress dialog).
    std::vector<std::string> Opened() {
        std::vector<std::string> captions;
        for (const std::string& line : TraceWith("dialog \"")) {
            // Only a line that begins with the dialog text announces an opening. Lines with an
            // arrow after a closing quote, and lines that have the text further in, are passed
            // over so that no caption is counted twice.
            if (line.find("\" -> ") != std::string::npos || line.rfind("dialog \"", 0) != 0) continue;
            // The caption starts at offset 8, the length of the word dialog, a space and the
            // opening quote, and runs to the next quote.
            std::string caption = line.substr(8, line.find('"', 8) - 8);
            if (caption != "Uninstalling") captions.push_back(caption);
        }
        return captions;
    }
};

// Cancelling is not an error: the run still returns 0, with the file and the log both left in
// place.
TEST_F(Dialogs, CancelInTheTypeDialogTouchesNothing) {
    image.Write("drive_c/APP/A.EXE", "a");
    EXPECT_EQ(Run(LogLines({"File Copy: C:\\APP\\A.EXE"}), "dialog: Cancel\n"), 0);
    EXPECT_TRUE(image.Exists("drive_c/APP/A.EXE"));
    EXPECT_TRUE(image.Exists("drive_c/windows/INSTALL.LOG"));
    EXPECT_EQ(Opened(), (std::vector<std::string>{"Select Type of Uninstall"}));
    EXPECT_EQ(TraceWith("\"Sample\"").size(), 1u) << Trace();  // the product title in control 1002
}

TEST_F(Dialogs, AutomaticFromTheDialogRemovesEverythingAndTheLog) {
    image.Write("drive_c/APP/A.EXE", "a");
    EXPECT_EQ(Run(LogLines({"File Copy: C:\\APP\\A.EXE"}), "dialog: Automatic\n"), 0);
    EXPECT_FALSE(image.Exists("drive_c/APP/A.EXE"));
    EXPECT_FALSE(image.Exists("drive_c/windows/INSTALL.LOG"));
}

// The log has icon records only, so two answers are enough: one for the type dialog and one for
// the icon list. A dialog for an empty list would show up as a further caption.
TEST_F(Dialogs, OnlyNonEmptyListsGetADialog) {
    EXPECT_EQ(Run(LogLines({"Icon Group: G", "Icon Name: Sample App", "Icon Cmd: A.EXE"}),
                  "dialog: Custom\ndialog: Continue\n"),
              0);
    EXPECT_EQ(Opened(), (std::vector<std::string>{"Select Type of Uninstall", "Select icons to Remove"}));
}

// The log fills three lists: files, directories and new INI files. Everything is selected in the
// first and the second is cancelled, so the third never opens and even the selection already
// confirmed is not carried out.
TEST_F(Dialogs, CancelInTheSecondDialogEndsTheUninstall) {
    image.Write("drive_c/APP/A.EXE", "a");
    image.Write("drive_c/windows/NEW.INI", "n");
    EXPECT_EQ(Run(LogLines({"File Copy: C:\\APP\\A.EXE", "Made Dir: C:\\APP", "INI New: C:\\WINDOWS\\NEW.INI"}),
                  "dialog: Custom\nselect: all\ndialog: Continue\ndialog: Cancel\n"),
              0);
    EXPECT_EQ(Opened(), (std::vector<std::string>{"Select Type of Uninstall", "Select Private Files to Remove",
                                                  "Select Directories to Remove"}));
    EXPECT_TRUE(image.Exists("drive_c/APP/A.EXE"));
    EXPECT_TRUE(image.Exists("drive_c/windows/NEW.INI"));
    EXPECT_TRUE(image.Exists("drive_c/windows/INSTALL.LOG"));
    // No progress step was traced, which shows that the cancel came before any removal began, not
    // halfway through it.
    EXPECT_TRUE(TraceWith("progress step").empty());
}

// Selection numbers count from 1 in log order: 1 and 3 pick A.EXE and C.EXE, so B.EXE stays. The
// second Continue answers the dialog for NEW.INI.
TEST_F(Dialogs, OnlySelectedLinesAreRemoved) {
    image.Write("drive_c/APP/A.EXE", "a");
    image.Write("drive_c/APP/B.EXE", "b");
    image.Write("drive_c/APP/C.EXE", "c");
    image.Write("drive_c/windows/NEW.INI", "n");
    EXPECT_EQ(Run(LogLines({"File Copy: C:\\APP\\A.EXE", "File Copy: C:\\APP\\B.EXE", "File Copy: C:\\APP\\C.EXE",
                         "INI New: C:\\WINDOWS\\NEW.INI"}),
                  "dialog: Custom\nselect: 1 3\ndialog: Continue\ndialog: Continue\n"),
              0);
    EXPECT_FALSE(image.Exists("drive_c/APP/A.EXE"));
    EXPECT_TRUE(image.Exists("drive_c/APP/B.EXE"));
    EXPECT_FALSE(image.Exists("drive_c/APP/C.EXE"));
    EXPECT_TRUE(image.Exists("drive_c/windows/NEW.INI"));  // Continue with nothing selected
    // Unlike the automatic run, this one leaves the log, which still lists B.EXE and NEW.INI.
    EXPECT_TRUE(image.Exists("drive_c/windows/INSTALL.LOG"));
}

// Select All only marks the lines and leaves the dialog open, so the script needs a separate
// Continue to confirm them.
TEST_F(Dialogs, SelectAllThenContinueRemovesTheWholeList) {
    image.Write("drive_c/APP/A.EXE", "a");
    image.Write("drive_c/APP/B.EXE", "b");
    EXPECT_EQ(Run(LogLines({"File Copy: C:\\APP\\A.EXE", "File Copy: C:\\APP\\B.EXE"}),
                  "dialog: Custom\ndialog: Select All\ndialog: Continue\n"),
              0);
    EXPECT_FALSE(image.Exists("drive_c/APP/A.EXE"));
    EXPECT_FALSE(image.Exists("drive_c/APP/B.EXE"));
}

// The records after a RegDB Key decide its list and its text. With RegDB Old the key goes to the
// edit list and the old value follows an equals sign; without it the key goes to the removal list.
// RegDB Name adds the value name in either case. The four Continue answers match the four lists
// that are filled.
TEST_F(Dialogs, LinesShowEachKindInItsForm) {
    image.Write("drive_c/windows/WIN.INI", "[Desktop]\r\nWallpaper=new.bmp\r\n");
    EXPECT_EQ(Run(LogLines({"Made Dir: C:\\APP\\DATA", "INI File: C:\\WINDOWS\\WIN.INI", "INI Sect: Desktop",
                         "INI Item: Wallpaper", "INI Val: new.bmp", "RegDB Key: Software\\New", "RegDB Val: v",
                         "RegDB Key: Software\\Named", "RegDB Val: v", "RegDB Name: Count",
                         "RegDB Key: Software\\Changed", "RegDB Val: v", "RegDB Old: old",
                         "RegDB Key: Software\\ChangedNamed", "RegDB Val: v", "RegDB Name: Mode", "RegDB Old: was"}),
                  "dialog: Custom\ndialog: Continue\ndialog: Continue\ndialog: Continue\ndialog: Continue\n"),
              0);
    struct Expected {
        const char* caption;
        const char* list;
    } expected[] = {
        {"Select Directories to Remove", "list [\"C:\\APP\\DATA\"]"},
        {"Select INI Items to Edit", "list [\"C:\\WINDOWS\\WIN.INI: [Desktop] Wallpaper=\"]"},
        {"Select Registration Database Keys to Remove",
         "list [\"Software\\New\", \"Software\\Named Value Name: Count\"]"},
        {"Select Registration Database Keys to Edit",
         "list [\"Software\\Changed=old\", \"Software\\ChangedNamed Value Name: Mode=was\"]"},
    };
    // The colon after the caption narrows the search to the line that lists the controls. Exactly
    // one must match before dialogs[0] may be read, and it is searched for the list text because
    // the line can hold other controls too.
    for (const Expected& e : expected) {
        auto dialogs = TraceWith(std::string("dialog \"") + e.caption + "\": ");
        ASSERT_EQ(dialogs.size(), 1u) << e.caption << "\n" << Trace();
        EXPECT_NE(dialogs[0].find(e.list), std::string::npos) << dialogs[0];
    }
    // Nothing was selected: the edit stays as the installation left it.
    EXPECT_EQ(image.Read("drive_c/windows/WIN.INI"), "[Desktop]\r\nWallpaper=new.bmp\r\n");
}

}  // namespace
