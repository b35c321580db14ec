/*
 * Checks how a command line is split into switches, log path and window title, and what the main
 * window makes of the title. The table cases call ParseCommandLine directly and compare the fields
 * of its result; the window test runs the whole program and reads the window's caption from the
 * trace.
 */
#include <gtest/gtest.h>

#include "app/cmdline.h"
#include "tests/program_fixture.h"

namespace {

struct CommandLineCase {
    const char* text;
    bool automatic;
    bool silent;
    const char* logPath;
    const char* title;  // nullptr: absent
};

void PrintTo(const CommandLineCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class CommandLineGrammar : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineGrammar, ReadsByPosition) {
    const CommandLineCase& c = GetParam();
    CommandLine result;
    ParseCommandLine(c.text, &result);
    EXPECT_EQ(result.automatic, c.automatic);
    EXPECT_EQ(result.silent, c.silent);
    EXPECT_STREQ(result.logPath, c.logPath);
    // An absent title is a null pointer and differs from an empty one; EXPECT_STREQ would compare
    // them as unequal too.
    if (c.title == nullptr)
        EXPECT_EQ(result.windowTitle, nullptr);
    else
        EXPECT_STREQ(result.windowTitle, c.title);
}

// Position decides, not content: in "/A /S path" the blank ends the switches, so "/S" is taken as
// the log path and the real path as the title. One blank after the path is enough to give an empty
// title.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineGrammar,
    ::testing::Values(
        CommandLineCase{"/a/s D:\\APP\\INSTALL.LOG", true, true, "D:\\APP\\INSTALL.LOG", nullptr},
        CommandLineCase{"/S D:\\APP\\INSTALL.LOG", true, true, "D:\\APP\\INSTALL.LOG", nullptr},
        CommandLineCase{"/A /S D:\\APP\\INSTALL.LOG", true, false, "/S", "D:\\APP\\INSTALL.LOG"},
        CommandLineCase{"/S/A X.LOG", true, true, "/A", "X.LOG"},
        CommandLineCase{"C:\\I.LOG \"My Application\"", false, false, "C:\\I.LOG", "My Application"},
        CommandLineCase{"C:\\I.LOG  \"a \"b\" \"", false, false, "C:\\I.LOG", " \"a \"b\" "},
        CommandLineCase{"C:\\I.LOG \"", false, false, "C:\\I.LOG", ""},
        CommandLineCase{"C:\\I.LOG ", false, false, "C:\\I.LOG", ""},
        CommandLineCase{"", false, false, "", nullptr},
        CommandLineCase{"/A", true, false, "", nullptr},
        CommandLineCase{"/A   ", true, false, "", nullptr},
        CommandLineCase{"   C:\\I.LOG", false, false, "C:\\I.LOG", nullptr}));

// The copy holds 255 characters. The path starts after "/A ", which takes 3 of them, so 252
// remain.
TEST(CommandLineGrammarLimits, LongCommandLineIsCutNotOverrun) {
    std::string text = "/A C:\\" + std::string(400, 'X');
    CommandLine result;
    ParseCommandLine(text.c_str(), &result);
    EXPECT_EQ(std::string(result.text).size(), 255u);
    EXPECT_EQ(std::string(result.logPath).size(), 255u - 3);
}

class MainWindowText : public testing_support::ProgramTest {};

// Only an absent title brings in the program's own name; an empty one stays empty. A silent run
// shows no window.
TEST_F(MainWindowText, TitleOrProductNameAndVisibility) {
    struct Case {
        const char* commandLine;
        const char* shown;  // nullptr: the window is never shown
    } cases[] = {
        {"C:\\NONE\\INSTALL.LOG \"My Application\"", "window \"My Application\" shown maximised"},
        {"C:\\NONE\\INSTALL.LOG ", "window \"\" shown maximised"},
        {"C:\\NONE\\INSTALL.LOG", "window \"Quarn Uninstall\" shown maximised"},
        {"/a/s C:\\NONE\\INSTALL.LOG", nullptr},
    };
    for (const Case& c : cases) {
        Boot();
        EXPECT_EQ(RunWinMain(c.commandLine), 0) << c.commandLine;
        auto shown = TraceWith(" shown");
        if (c.shown == nullptr) {
            EXPECT_TRUE(shown.empty()) << c.commandLine << "\n" << Trace();
        } else {
            ASSERT_EQ(shown.size(), 1u) << c.commandLine << "\n" << Trace();
            EXPECT_EQ(shown[0], c.shown);
        }
    }
}

}  // namespace
