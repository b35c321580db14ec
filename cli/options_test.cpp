/*
 * Checks how a launcher command line becomes a LaunchOptions. Word lists go through
 * ParseLaunchOptions, and the tests then look at the filled fields, the words left for Windows,
 * the warnings or the one-line error. Accepted lines go through the Parse helper, while lines that
 * must be refused call the parser directly. The last two tests cover the help text made from the
 * option table and the choice of prefix, which reads the process environment.
 */
#include <gtest/gtest.h>

#include "cli/options.h"

namespace {

using cli::LaunchOptions;

// The words start with the first argument; no program name goes in front. EXPECT_TRUE does not
// stop the test, so after a refused line the caller still gets the options as far as they were
// filled, with the parser's message in the failure output.
LaunchOptions Parse(std::vector<std::string> arguments) {
    LaunchOptions options;
    std::string error;
    EXPECT_TRUE(cli::ParseLaunchOptions(arguments, &options, &error)) << error;
    return options;
}

// Both spellings, "--name value" and "--name=value", must give the same result, and a repeated
// single-value option keeps its last value: "/first" then "/last" leaves "/last".
TEST(LaunchOptions, OptionFormsAllFillTheSameFields) {
    struct Row {
        std::vector<std::string> arguments;
        std::string prefix;
        host::HostMode hostMode;
        cli::UiMode ui;
        std::string windowsLine;
    };
    // The first word that is not an option ends the options. "/A" does so because it lacks the
    // leading dash, and a "--prefix" after it stays a Windows word. Only the first "--" is
    // consumed, so "-- -- x" leaves "-- x".
    const Row rows[] = {
        {{}, "", host::HostMode::Win95, cli::UiMode::Default, ""},
        {{"--prefix", "/p", "C:\\I.LOG"}, "/p", host::HostMode::Win95, cli::UiMode::Default, "C:\\I.LOG"},
        {{"--prefix=/p", "C:\\I.LOG"}, "/p", host::HostMode::Win95, cli::UiMode::Default, "C:\\I.LOG"},
        {{"--prefix", "/first", "--prefix=/last"}, "/last", host::HostMode::Win95, cli::UiMode::Default, ""},
        {{"--host", "win31", "--ui=plain"}, "", host::HostMode::Win31, cli::UiMode::Plain, ""},
        {{"--host=winnt", "--ui", "terminal"}, "", host::HostMode::WinNT, cli::UiMode::Terminal, ""},
        {{"--ui", "none", "/A", "C:\\I.LOG"}, "", host::HostMode::Win95, cli::UiMode::None, "/A C:\\I.LOG"},
        // The Windows command line is handed over as it is, whatever it holds.
        {{"--prefix", "/p", "/A", "C:\\I.LOG", "--prefix", "/q"}, "/p", host::HostMode::Win95, cli::UiMode::Default,
         "/A C:\\I.LOG --prefix /q"},
        {{"--", "--not-an-option", "\"My", "App\""}, "", host::HostMode::Win95, cli::UiMode::Default,
         "--not-an-option \"My App\""},
        {{"--", "--", "x"}, "", host::HostMode::Win95, cli::UiMode::Default, "-- x"},
        {{"C:\\I.LOG", "--", "-h"}, "", host::HostMode::Win95, cli::UiMode::Default, "C:\\I.LOG -- -h"},
    };
    for (const Row& row : rows) {
        // Names the row in any failure message, since every row fails at the same source lines.
        SCOPED_TRACE(cli::JoinWords(row.arguments));
        LaunchOptions options = Parse(row.arguments);
        EXPECT_EQ(options.prefix, row.prefix);
        EXPECT_EQ(options.hostMode, row.hostMode);
        EXPECT_EQ(options.ui, row.ui);
        // Quotes are not interpreted: the two words "\"My" and "App\"" come back joined by one
        // space, quotes included.
        EXPECT_EQ(cli::JoinWords(options.windowsWords), row.windowsLine);
    }
}

TEST(LaunchOptions, FlagsAndFileOptions) {
    LaunchOptions options = Parse({"--list", "--trace", "--answers=a.txt", "--screenshots", "/tmp/pictures"});
    EXPECT_TRUE(options.list);
    EXPECT_FALSE(options.noWait);
    // Parsed separately, so that the first line also shows noWait staying false when the option is
    // absent.
    EXPECT_TRUE(Parse({"--no-wait", "/A/S", "C:\\I.LOG"}).noWait);
    EXPECT_TRUE(options.trace);
    EXPECT_EQ(options.answersFile, "a.txt");
    EXPECT_EQ(options.screenshotsDir, "/tmp/pictures");
    EXPECT_FALSE(options.help);
    EXPECT_TRUE(Parse({"-h"}).help);
    EXPECT_TRUE(Parse({"--help", "C:\\I.LOG"}).help);
    EXPECT_TRUE(Parse({"--version"}).version);
    // After the log path "--list" belongs to the Windows command line, so the flag must stay off.
    EXPECT_FALSE(Parse({"C:\\I.LOG", "--list"}).list);

    // A list option takes one value each time and leaves the command line alone.
    options = Parse({"--allow-drive", "/a", "--allow-drive=/b", "/A", "C:\\I.LOG"});
    EXPECT_EQ(options.allowedDrives, (std::vector<std::string>{"/a", "/b"}));
    EXPECT_EQ(cli::JoinWords(options.windowsWords), "/A C:\\I.LOG");
}

TEST(LaunchOptions, BadOptionsGiveOneLineNamingTheClosestOption) {
    struct Row {
        std::vector<std::string> arguments;
        std::string saying;  // a part of the message
    };
    // The rows cover unknown options near to and far from a real one, bad values for a choice, a
    // missing value, and a value given to a flag.
    const Row rows[] = {
        {{"--prefx=/p"}, "unknown option --prefx=/p (the closest is --prefix)"},
        {{"--lsit", "C:\\I.LOG"}, "(the closest is --list)"},
        {{"--ui", "none", "--screnshots", "d"}, "(the closest is --screenshots)"},
        {{"-V"}, "unknown option -V (the closest is --version)"},
        // Far from every option: no option is offered for it.
        {{"-Z"}, "unknown option -Z; see --help"},
        {{"--bogus"}, "unknown option --bogus; see --help"},
        {{"--undo-last"}, "unknown option --undo-last (the closest is --undo)"},
        {{"--host", "win98"}, "\"win98\" (win31, winnt or win95)"},
        {{"--ui=fancy"}, "\"fancy\" (terminal, window, plain or none)"},
        {{"--prefix"}, "option --prefix needs a value"},
        {{"--answers"}, "option --answers needs a value"},
        {{"--list=maybe"}, "option --list takes no value"},
        {{"--version=no"}, "option --version takes no value"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(cli::JoinWords(row.arguments));
        LaunchOptions options;
        std::string error;
        EXPECT_FALSE(cli::ParseLaunchOptions(row.arguments, &options, &error));
        // Only a part of the message is looked for, so a row can give just the words that matter
        // to it.
        EXPECT_NE(error.find(row.saying), std::string::npos) << error;
        EXPECT_NE(error.find("see --help"), std::string::npos) << error;
        // The message is promised as one line, so it must not hold a line break, not even at its
        // end.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

TEST(LaunchOptions, ScreenSizeIsWidthByHeightWithinBounds) {
    LaunchOptions options = Parse({"--screen", "800x600", "--ui", "window"});
    EXPECT_EQ(options.screenWidth, 800);
    EXPECT_EQ(options.screenHeight, 600);
    EXPECT_EQ(options.ui, cli::UiMode::Window);
    // 4096x480 is the widest screen with the lowest height, so both bounds are shown to be
    // inclusive.
    EXPECT_EQ(Parse({"--screen=4096x480"}).screenWidth, 4096);
    EXPECT_EQ(Parse({}).screenWidth, 0);
    // Covers a missing side, a capital X, a sign, a third number, a space, and sizes just outside
    // each bound, such as 4097 and 639.
    for (const char* bad : {"800", "800x", "x600", "800X600", "-800x600", "800x600x2",
                            "4097x600", "800x4097", "99999x600", "8 0x600", "639x480", "640x479"}) {
        LaunchOptions rejected;
        std::string error;
        EXPECT_FALSE(cli::ParseLaunchOptions({"--screen", bad}, &rejected, &error)) << bad;
        EXPECT_NE(error.find("bad screen size"), std::string::npos) << bad << ": " << error;
    }
}

// Options placed after the log path are kept as Windows words and change no field, but each one
// that the launcher knows earns a warning. Here "--ui" and "--trace=yes" give two; "none", "My"
// and "App" give none.
TEST(LaunchOptions, OptionsAfterTheLogPathAreTakenAsTitleWithAWarning) {
    LaunchOptions options = Parse({"C:\\I.LOG", "--ui", "none", "--trace=yes", "My", "App"});
    EXPECT_EQ(options.ui, cli::UiMode::Default);
    EXPECT_EQ(cli::JoinWords(options.windowsWords), "C:\\I.LOG --ui none --trace=yes My App");
    // ASSERT rather than EXPECT, because the lines below index the vector and would read past its
    // end if warnings were missing.
    ASSERT_EQ(options.warnings.size(), 2u);
    EXPECT_NE(options.warnings[0].find("--ui"), std::string::npos);
    EXPECT_NE(options.warnings[0].find("options go first"), std::string::npos);
    EXPECT_NE(options.warnings[1].find("--trace=yes"), std::string::npos);
    // Words that only begin like options, and everything after "--", say nothing.
    EXPECT_TRUE(Parse({"C:\\I.LOG", "--uix", "-x"}).warnings.empty());
    // An explicit "--" marks what follows as meant for Windows, so even a known option there needs
    // no warning.
    EXPECT_TRUE(Parse({"--", "C:\\I.LOG", "--ui", "none"}).warnings.empty());
}

TEST(LaunchOptions, HelpListsEveryOption) {
    std::string usage = cli::UsageText();
    // rfind with position 0 can match only at the very start, so this checks that the text begins
    // with the usage line.
    EXPECT_EQ(usage.rfind("Usage: quarn-uninstall [OPTIONS] [--] [WINDOWS COMMAND LINE]\n", 0), 0u);
    std::vector<std::string> names = cli::OptionNames();
    // Without this the loop below would also pass on an empty list of names.
    EXPECT_NE(std::find(names.begin(), names.end(), "--prefix"), names.end());
    for (const std::string& name : names) EXPECT_NE(usage.find(name), std::string::npos) << name;
}

// Goes through the fallbacks in turn. The environment changes are not undone, so they last for
// whatever runs later in the same process.
TEST(LaunchOptions, PrefixFallsBackToWineprefixThenHome) {
    LaunchOptions options;
    setenv("WINEPREFIX", "/from/env", 1);
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(cli::ChoosePrefix(options), "/from/env");
    unsetenv("WINEPREFIX");
    EXPECT_EQ(cli::ChoosePrefix(options), "/home/someone/.wine");
    options.prefix = "/given";
    EXPECT_EQ(cli::ChoosePrefix(options), "/given");
}

}  // namespace
