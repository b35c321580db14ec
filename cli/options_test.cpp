#include <gtest/gtest.h>

#include "cli/options.h"

namespace {

using cli::LaunchOptions;

LaunchOptions Parse(std::vector<std::string> arguments, bool expectOk = true) {
    LaunchOptions options;
    std::string error;
    EXPECT_EQ(cli::ParseLaunchOptions(arguments, &options, &error), expectOk) << error;
    return options;
}

TEST(LaunchOptions, OptionsComeFirstAndTheRestIsTheWindowsCommandLine) {
    LaunchOptions options = Parse({"--prefix", "/p", "--host", "win31", "--list", "/A", "C:\\I.LOG", "--trace"});
    EXPECT_EQ(options.prefix, "/p");
    EXPECT_EQ(options.profile, host::Profile::Win31);
    EXPECT_TRUE(options.list);
    EXPECT_FALSE(options.trace);
    EXPECT_EQ(cli::JoinWords(options.windowsWords), "/A C:\\I.LOG --trace");

    options = Parse({"--ui", "none", "--", "--not-an-option", "\"My", "App\""});
    EXPECT_EQ(options.ui, cli::UiMode::None);
    EXPECT_EQ(cli::JoinWords(options.windowsWords), "--not-an-option \"My App\"");

    options = Parse({"--ui", "terminal", "--screenshots", "/tmp/pictures", "C:\\I.LOG"});
    EXPECT_EQ(options.ui, cli::UiMode::Terminal);
    EXPECT_EQ(options.screenshotsDir, "/tmp/pictures");
    EXPECT_EQ(Parse({}).screenshotsDir, "");

    EXPECT_TRUE(Parse({}).windowsWords.empty());
    EXPECT_EQ(Parse({}).profile, host::Profile::Win95);
}

TEST(LaunchOptions, BadOptionsAreRefused) {
    for (auto arguments : std::vector<std::vector<std::string>>{
             {"--host", "win98"}, {"--ui", "fancy"}, {"--prefix"}, {"--frobnicate"}, {"--answers"}, {"--screenshots"}}) {
        LaunchOptions options;
        std::string error;
        EXPECT_FALSE(cli::ParseLaunchOptions(arguments, &options, &error)) << arguments[0];
        EXPECT_FALSE(error.empty());
    }
}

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
