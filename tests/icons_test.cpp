// The icon phase end to end: WinMain (or the pass itself) against the real
// Program Manager over the scratch image's Start Menu, checked in its
// folders and in what Program Manager was told.
#include <gtest/gtest.h>

#include <map>

#include "app/mainwindow.h"
#include "host/ddeml/dde_server.h"
#include "host/progman/program_manager.h"
#include "host/progman/start_menu_testing.h"
#include "host/user/window_table.h"
#include "app/appstate.h"
#include "installlog/inventory.h"
#include "installlog/parser.h"
#include "removal/progman_state.h"
#include "removal/removal.h"
#include "system/hostmode.h"
#include "tests/program_fixture.h"

namespace {

using host::progman::testing::AddShortcut;
using host::progman::testing::kWineProgramsOnDisk;
using host::progman::testing::UseProgramsFolder;

// WriteLog puts this before the records, so a test supplies just the entries it is about.
const char kHead[] = "*** Installation Started ***\r\nTitle: Sample\r\n";

// Builds one icon entry of the log, three lines in this order. The command is compared as a whole,
// arguments included, so it must be spelled as the shortcut has it.
std::string Icon(const std::string& group, const std::string& name, const std::string& command) {
    return "Icon Group: " + group + "\r\nIcon Name: " + name + "\r\nIcon Cmd: " + command + "\r\n";
}

// Each test lays out shortcuts, writes a log that names some of them, runs the uninstall and then
// compares the folders on disk with the traced commands.
class Icons : public testing_support::ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        UseProgramsFolder();
    }
    void WriteLog(const std::string& records) { image.Write("drive_c/APP/INSTALL.LOG", kHead + records); }
    int Uninstall() { return RunWinMain("/A C:\\APP\\INSTALL.LOG"); }
    // Takes a group as "App" and an item as "App/App.lnk", because a group is a folder and an item
    // a shortcut file in it.
    bool Has(const std::string& groupOrItem) const {
        return image.Exists(std::string(kWineProgramsOnDisk) + "/" + groupOrItem);
    }
    // What Program Manager was told to do, in order.
    std::vector<std::string> Commands() const {
        std::vector<std::string> commands;
        // Each line is cut to start at its bracket, which keeps the command and its outcome:
        // "[ShowGroup(App,2)] -> group \"App\" active".
        for (const std::string& line : TraceWith("program manager: ["))
            commands.push_back(line.substr(line.find('[')));
        return commands;
    }
    // Watches every execute that reaches Program Manager.
    void Watch(std::function<void(const std::string&)> watcher) {
        // The watcher is part of the options a Program Manager is started with, so call this
        // before the removal runs.
        host::progman::ProgramManagerOptions options;
        options.onExecute = std::move(watcher);
        host::progman::StartProgramManager(options);
    }
};

TEST_F(Icons, AnIconInTwoGroupsGoesFromBothAndEachEmptiedGroupGoes) {
    AddShortcut("App", "App", "C:\\APP\\APP.EXE");
    // This one has another name in a group the log does not mention, so it can be found by its
    // command alone.
    AddShortcut("Copies", "App Too", "C:\\APP\\APP.EXE");
    AddShortcut("Other", "Clock", "C:\\WINDOWS\\CLOCK.EXE");
    WriteLog(Icon("App", "App", "C:\\APP\\APP.EXE"));
    EXPECT_EQ(Uninstall(), 0) << Trace();
    EXPECT_FALSE(Has("App"));
    EXPECT_FALSE(Has("Copies"));
    EXPECT_TRUE(Has("Other/Clock.lnk"));
    auto commands = Commands();
    // Four commands for each of the two groups: show it twice, delete the item, delete the emptied
    // group.
    ASSERT_EQ(commands.size(), 8u) << Trace();
    EXPECT_EQ(commands[0], "[ShowGroup(App,2)] -> group \"App\" active");
    EXPECT_EQ(commands[1], "[ShowGroup(App,1)] -> group \"App\" active");
    // Only the start is compared, as the trace line may go on after the outcome:
    // "[DeleteItem(App)] -> deleted" is 28 characters.
    EXPECT_EQ(commands[2].substr(0, 28), "[DeleteItem(App)] -> deleted");
    EXPECT_EQ(commands[3].substr(0, 30), "[DeleteGroup(App)] -> deleted ");
    EXPECT_EQ(commands[4], "[ShowGroup(Copies,2)] -> group \"Copies\" active");
    EXPECT_EQ(commands[6].substr(0, 32), "[DeleteItem(App Too)] -> deleted");
    EXPECT_EQ(commands[7].substr(0, 32), "[DeleteGroup(Copies)] -> deleted");
    // The icon's step, then the last one without text.
    auto steps = TraceWith("progress step");
    // The log's directory, the icon, and the closing step, which still shows the icon's text.
    ASSERT_EQ(steps.size(), 3u) << Trace();
    EXPECT_NE(steps[1].find("Removing Icon:\\nApp\""), std::string::npos) << steps[1];
    EXPECT_NE(steps[2].find("Removing Icon:\\nApp\""), std::string::npos) << steps[2];
}

TEST_F(Icons, MarkedItemsAndDeletedGroupsAreNotLookedAtAgain) {
    AddShortcut("App", "App", "C:\\APP\\APP.EXE");
    AddShortcut("App", "Readme", "C:\\WINDOWS\\NOTEPAD.EXE", "C:\\APP\\README.TXT");
    AddShortcut("Tools", "Tool", "C:\\APP\\TOOL.EXE");
    // The same item twice, while its group keeps another; then a group's
    // last item, and the same group again with another command.
    WriteLog(Icon("App", "App", "C:\\APP\\APP.EXE") + Icon("Elsewhere", "Anything", "C:\\APP\\APP.EXE") +
             Icon("Tools", "Tool", "C:\\APP\\TOOL.EXE") + Icon("Tools", "Tool", "C:\\APP\\OTHER.EXE"));
    EXPECT_EQ(Uninstall(), 0) << Trace();
    EXPECT_FALSE(Has("App/App.lnk"));
    // Its command is another one and no entry names it, so it stays and keeps its group alive.
    EXPECT_TRUE(Has("App/Readme.lnk"));
    EXPECT_FALSE(Has("Tools"));
    auto commands = Commands();
    // Three for App, which keeps Readme and so gets no DeleteGroup, and four for Tools. The second
    // and fourth entries add none, since what they would match is already gone.
    ASSERT_EQ(commands.size(), 7u) << Trace();
    EXPECT_EQ(commands[2].substr(0, 28), "[DeleteItem(App)] -> deleted");
    EXPECT_EQ(commands[3], "[ShowGroup(Tools,2)] -> group \"Tools\" active");
    EXPECT_EQ(commands[6].substr(0, 32), "[DeleteGroup(Tools)] -> deleted ");
    EXPECT_EQ(TraceWith("Removing Icon:").size(), 5u);  // four entries and the last step
}

// One log entry tried against the same single shortcut; `removed` tells whether it should match.
struct MatchCase {
    const char* name;
    const char* group;
    const char* item;
    const char* command;
    bool removed;
};

void PrintTo(const MatchCase& c, std::ostream* os) { *os << c.name; }

class IconMatching : public Icons, public ::testing::WithParamInterface<MatchCase> {};

TEST_P(IconMatching, ByEqualCommandOrByGroupAndName) {
    const MatchCase& c = GetParam();
    // The shortcut's arguments belong to its command, so an entry has to say "C:\\APP\\SAMPLE.EXE
    // /fast" to match by command.
    AddShortcut("Sample App", "Sample", "C:\\APP\\SAMPLE.EXE", "/fast");
    WriteLog(Icon(c.group, c.item, c.command));
    EXPECT_EQ(Uninstall(), 0) << Trace();
    // The item is alone in its group, so a match also takes the group's folder away; looking for
    // the folder is enough.
    EXPECT_EQ(!Has("Sample App"), c.removed) << Trace();
    // A match costs two ShowGroup, one DeleteItem and one DeleteGroup. Without one, not even a
    // ShowGroup is sent.
    EXPECT_EQ(Commands().size(), c.removed ? 4u : 0u);
}

// An entry matches by its whole command in any group, or by group and item name together. Both
// ways are case-sensitive, which is why "SAMPLE APP" succeeds only in the row whose command is
// equal.
const MatchCase kMatchCases[] = {
    {"NameInItsGroup", "Sample App", "Sample", "C:\\APP\\OTHER.EXE", true},
    {"CommandInAnyGroup", "Elsewhere", "Other", "C:\\APP\\SAMPLE.EXE /fast", true},
    {"GroupInOtherCaseButSameCommand", "SAMPLE APP", "Sample", "C:\\APP\\SAMPLE.EXE /fast", true},
    {"GroupInOtherCase", "sample app", "Sample", "C:\\APP\\OTHER.EXE", false},
    {"NameInOtherCase", "Sample App", "SAMPLE", "C:\\APP\\OTHER.EXE", false},
    {"CommandInOtherCase", "Elsewhere", "Other", "c:\\app\\sample.exe /fast", false},
    {"CommandWithoutItsArguments", "Elsewhere", "Other", "C:\\APP\\SAMPLE.EXE", false},
};

INSTANTIATE_TEST_SUITE_P(Icons, IconMatching, ::testing::ValuesIn(kMatchCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(Icons, WithoutProgramManagerTheIconsAreStillShownAndCounted) {
    AddShortcut("App", "App", "C:\\APP\\APP.EXE");
    WriteLog(Icon("App", "App", "C:\\APP\\APP.EXE") + Icon("App", "Help", "C:\\APP\\HELP.EXE"));
    // Stopped after the shortcut is in place, so the item exists and there is merely no one to ask
    // for its removal.
    host::progman::StopProgramManager();
    EXPECT_EQ(Uninstall(), 0);
    EXPECT_TRUE(Has("App/App.lnk"));
    EXPECT_TRUE(TraceWith("program manager").empty());
    auto steps = TraceWith("progress step");
    // The directory, two icons and the closing step.
    ASSERT_EQ(steps.size(), 4u) << Trace();
    EXPECT_NE(steps[1].find("Removing Icon:\\nApp\""), std::string::npos) << steps[1];
    EXPECT_NE(steps[2].find("Removing Icon:\\nHelp\""), std::string::npos) << steps[2];
    // Steps come 250 ms apart, so the fourth falls at 4 * 250 = 1000 ms: nothing was spent waiting
    // for a Program Manager.
    EXPECT_NE(steps[3].find("at 1000 ms"), std::string::npos) << steps[3];
}

TEST_F(Icons, AProgramManagerThatDoesNotAnswerCostsItsTimeOutAndNothingElse) {
    AddShortcut("App", "App", "C:\\APP\\APP.EXE");
    WriteLog(Icon("App", "App", "C:\\APP\\APP.EXE"));
    host::progman::ProgramManagerOptions hung;
    // It takes the conversation but does not reply, which is a different case from having none
    // running.
    hung.answers = false;
    host::progman::StartProgramManager(hung);
    EXPECT_EQ(Uninstall(), 0);
    EXPECT_TRUE(Has("App/App.lnk"));
    auto steps = TraceWith("progress step");
    ASSERT_EQ(steps.size(), 3u) << Trace();
    // The directory's step, then the group list's 5 s, then the icon.
    EXPECT_NE(steps[0].find("at 250 ms"), std::string::npos) << steps[0];
    // 250 ms for the first step, 5000 for the unanswered request and 250 for the icon's own step
    // make 5500. A second wait would push this later.
    EXPECT_NE(steps[1].find("at 5500 ms"), std::string::npos) << steps[1];
    // The conversation is closed even though the request failed.
    EXPECT_EQ(TraceWith("conversation ends").size(), 1u);
}

TEST_F(Icons, RepliesAndGroupsBeyondTheBuffersAreLeftOut) {
    // 130 groups, each with the installation's item: the first 128 are
    // searched. One group's reply runs past 8192 bytes: its items beyond
    // the last whole line that fits are not found.
    std::string log;
    // Room for "Group 129", nine characters and the terminator.
    char name[16];
    for (int group = 0; group < 130; group++) {
        std::snprintf(name, sizeof(name), "Group %03d", group);
        AddShortcut(name, "App", "C:\\APP\\APP.EXE");
    }
    // With this padding an item's line is over 150 characters, so 60 of them pass 9000 bytes and
    // overrun the 8192-byte reply, with Item 00 near its start and Item 59 beyond its end.
    std::string padding(150, 'x');
    for (int item = 0; item < 60; item++) {
        std::snprintf(name, sizeof(name), "Item %02d", item);
        AddShortcut("Group 000", name, "C:\\APP\\" + padding + std::to_string(item) + ".EXE");
    }
    log += Icon("Any", "Any", "C:\\APP\\APP.EXE");
    // No shortcut has the command "none", so these two entries can match by group and name alone.
    log += Icon("Group 000", "Item 00", "none");
    log += Icon("Group 000", "Item 59", "none");
    WriteLog(log);
    EXPECT_EQ(Uninstall(), 0);
    // Numbering starts at 000, so Group 127 is the 128th and last one searched; 128 and 129 keep
    // their items although the command matches.
    EXPECT_FALSE(Has("Group 127"));
    EXPECT_TRUE(Has("Group 128/App.lnk"));
    EXPECT_TRUE(Has("Group 129/App.lnk"));
    EXPECT_FALSE(Has("Group 000/App.lnk"));
    EXPECT_FALSE(Has("Group 000/Item 00.lnk"));
    // The log names this item correctly, so it remains just because its line did not fit.
    EXPECT_TRUE(Has("Group 000/Item 59.lnk"));
}

// A Program Manager whose replies the test writes byte for byte.
class ScriptedProgman : public host::dde::Server {
public:
    // Takes any topic, so the tests depend on the requests and not on the name the conversation is
    // opened with.
    bool AcceptsTopic(const std::string&) override { return true; }
    void Connected(const std::string&) override {}
    void Disconnected(const std::string&) override {}
    host::dde::Answer Request(const std::string&, const std::string& item, UINT, std::string* data) override {
        // Noted before the lookup, so requests without a scripted reply are on record too.
        requests.push_back(item);
        auto reply = replies.find(item);
        if (reply == replies.end()) return host::dde::Answer::NotProcessed;
        *data = reply->second + '\0';
        // The terminator added above is part of the data, as the reply is text.
        return host::dde::Answer::Done;
    }
    host::dde::Answer Execute(const std::string&, const std::string& command) override {
        // Each command is noted and reported as done, but the replies stay as scripted; a deleted
        // item would still be listed if asked for again.
        executes.push_back(command);
        return host::dde::Answer::Done;
    }

    // Keyed by the requested item: "GROUPS" for the list of groups, otherwise a group's name.
    std::map<std::string, std::string> replies;
    std::vector<std::string> requests;
    std::vector<std::string> executes;
};

TEST_F(Icons, NamesAndRepliesTooLongForTheBuffersAreLeftOutNeverCut) {
    auto progman = std::make_shared<ScriptedProgman>();
    host::dde::RegisterServer("PROGMAN", progman);
    // The group list runs past 8192 bytes: its last line would be cut to
    // "Group B", a group that exists; a 256-character name would be cut to
    // a 255-character one that exists too.
    std::string longName(256, 'L');
    // The loop adds 202-byte lines and the line after it fills up to exactly 8184 bytes. Seven
    // more, "Group B", make 8191 and leave one for the terminator, so a plain cut at 8192 would
    // end in a valid group name.
    std::string list = longName + "\r\nGroup A\r\n";
    while (list.size() < 8184 - 202) list += std::string(200, 'f') + "\r\n";
    list += std::string(8184 - list.size() - 2, 'g') + "\r\n";
    ASSERT_EQ(list.size(), 8184u);
    list += "Group B Extended\r\n";
    progman->replies["GROUPS"] = list;
    // Both names a cut could produce lead to a group with a matching item, so following either one
    // would show up in the requests and commands.
    progman->replies["Group B"] = "\"Group B\",C:\\B,1,1\r\n\"B\",\"C:\\APP\\APP.EXE\",,,0,0,0,0,0\r\n";
    progman->replies[longName.substr(0, 255)] = progman->replies["Group B"];
    // An item whose name is too long for "[DeleteItem(%s)]" in 256 bytes, and
    // one whose command line is longer than any entry's, which can still
    // match by its name.
    std::string longItem(242, 'i');
    // "[DeleteItem(" and ")]" add 14 characters to the 242 of the name: 256, and no room for the
    // terminator. Kept matches nothing and makes sure the group is not emptied.
    progman->replies["Group A"] = "\"Group A\",C:\\A,3,1\r\n\"" + longItem +
                                  "\",\"C:\\APP\\APP.EXE\",,,0,0,0,0,0\r\n\"Wide\",\"C:\\" + std::string(300, 'w') +
                                  "\",,,0,0,0,0,0\r\n\"Kept\",\"C:\\KEPT.EXE\",,,0,0,0,0,0\r\n";
    // The first entry matches the item with the long name by its command, the second matches Wide
    // by group and name.
    WriteLog(Icon("X", "X", "C:\\APP\\APP.EXE") + Icon("Group A", "Wide", "C:\\OTHER.EXE"));
    EXPECT_EQ(Uninstall(), 0);

    for (const std::string& request : progman->requests) {
        EXPECT_NE(request, "Group B");
        // The name of 256 letters must be skipped, not asked for with its last letter missing.
        EXPECT_NE(request.size(), 255u);
    }
    EXPECT_EQ(progman->requests.front(), "GROUPS");
    EXPECT_EQ(progman->requests[1], "Group A");
    // No DeleteItem for the long name, and no DeleteGroup because items remain.
    EXPECT_EQ(progman->executes, (std::vector<std::string>{"[ShowGroup(Group A,2)]", "[ShowGroup(Group A,1)]",
                                                           "[DeleteItem(Wide)]"}));
}

// The pass on its own, over a window the test owns, to see the main
// window's place in the z-order before, during and after the phase.
class IconPhase : public Icons {
protected:
    // Does what has to precede RunRemoval, in order: window, host mode, state, parsed log. Write
    // the log before calling it. A failed ASSERT leaves this function but not the test that called
    // it.
    void Parse() {
        ASSERT_TRUE(RegisterMainWindowClass(instance));
        ASSERT_EQ(CreateMainWindow(instance), 1);
        DetectHostMode();
        ASSERT_TRUE(CreateAppState());
        ASSERT_EQ(ParseInstallLog("C:\\APP\\INSTALL.LOG"), 0) << Trace();
    }
    bool Topmost() const {
        // A window without a record counts as not topmost.
        host::WindowRecord* record = host::FindWindowRecord(appState.mainWindow);
        return record != nullptr && record->topmost;
    }
    void TearDown() override {
        // The window goes first because its handle is read from appState, which the next call
        // releases.
        DestroyWindow(appState.mainWindow);
        ReleaseAppState();
        Icons::TearDown();
    }
};

TEST_F(IconPhase, TheBackdropStaysTopmostWhileProgramManagerWorksAndCancelStillClosesUp) {
    AddShortcut("App", "One", "C:\\APP\\ONE.EXE");
    AddShortcut("App", "Two", "C:\\APP\\TWO.EXE");
    WriteLog(Icon("App", "One", "C:\\APP\\ONE.EXE") + Icon("App", "Two", "C:\\APP\\TWO.EXE"));
    Parse();
    std::vector<bool> topmostMeanwhile;
    // Samples the window at the moment each command arrives, since the state after the run would
    // not show what happened in between.
    Watch([&](const std::string&) { topmostMeanwhile.push_back(Topmost()); });
    // Step 1 is the log's directory, step 2 the first icon: Cancel there.
    Answer("step: 2 cancel\n");
    ASSERT_FALSE(Topmost());
    RunRemoval(Automatic);

    // Two ShowGroup and one DeleteItem for the first icon. Two is still in the group, so no
    // DeleteGroup follows.
    EXPECT_EQ(topmostMeanwhile, std::vector<bool>(3, true));
    EXPECT_FALSE(Topmost());
    EXPECT_FALSE(Has("App/One.lnk"));  // its step had begun
    EXPECT_TRUE(Has("App/Two.lnk"));
    EXPECT_EQ(TraceWith("conversation begins").size(), 1u);
    EXPECT_EQ(TraceWith("conversation ends").size(), 1u);
    // Cancel must take the same way out as a full run: conversation ended, both handles cleared.
    EXPECT_EQ(progmanState.conversation, 0u);
    EXPECT_EQ(progmanState.ddeInstance, 0u);
    auto steps = TraceWith("progress step");
    // The directory, the first icon and the closing step are traced, while progressDone stays at
    // 2.
    ASSERT_EQ(steps.size(), 3u) << Trace();
    EXPECT_EQ(appState.progressDone, 2);
}

TEST_F(IconPhase, AnAbortBeforeThePhaseLeavesTheZOrderAndProgramManagerAlone) {
    AddShortcut("App", "One", "C:\\APP\\ONE.EXE");
    WriteLog(Icon("App", "One", "C:\\APP\\ONE.EXE"));
    Parse();
    // Made topmost by hand because the phase ends with the window not topmost; if it is still
    // topmost afterwards, the phase did not touch it.
    SetWindowPos(appState.mainWindow, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
    // Step 1 is the log's directory, which comes before any icon.
    Answer("step: 1 cancel\n");
    RunRemoval(Automatic);
    EXPECT_TRUE(Topmost());
    EXPECT_TRUE(Has("App/One.lnk"));
    EXPECT_TRUE(TraceWith("program manager").empty());
    EXPECT_EQ(TraceWith("progress step").size(), 1u);
}

TEST_F(IconPhase, AnEmptyListMakesNoConversationButStillBracketsTheZOrder) {
    AddShortcut("App", "One", "C:\\APP\\ONE.EXE");
    // A log with just the head: it parses, but has no icon entries.
    WriteLog("");
    Parse();
    SetWindowPos(appState.mainWindow, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
    RunRemoval(Automatic);
    // The window was topmost before the run, so this shows that the phase was entered and left
    // even with nothing to do.
    EXPECT_FALSE(Topmost());
    EXPECT_TRUE(TraceWith("program manager").empty());
    EXPECT_EQ(TraceWith("progress step").size(), 1u);  // the log's directory only
}

}  // namespace
