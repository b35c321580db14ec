#include "cli/ui_choice.h"

#include <gtest/gtest.h>

namespace {

using cli::UiMode;

TEST(DefaultUi, TheDesktopGetsAWindowOnlyWithoutATerminalToTypeInto) {
    struct Row {
        bool list, in, out, err, display, built;
        UiMode ui;
    };
    const Row rows[] = {
        {false, true, true, true, false, true, UiMode::Terminal},
        {false, true, true, true, true, true, UiMode::Terminal},   // a terminal on the desktop keeps its screen
        {false, false, false, false, true, true, UiMode::Window},  // started from the desktop
        {false, false, true, true, true, true, UiMode::Window},
        {false, false, false, false, true, false, UiMode::None},   // a build without the window
        {false, false, false, false, false, true, UiMode::None},
        {false, true, false, true, true, true, UiMode::Plain},     // output piped from a terminal
        {true, false, false, false, true, true, UiMode::None},     // the listing prints lines
        {true, true, true, true, true, true, UiMode::Plain},
    };
    for (const Row& row : rows) {
        cli::Surroundings s;
        s.list = row.list;
        s.inputTerminal = row.in;
        s.outputTerminal = row.out;
        s.errorTerminal = row.err;
        s.display = row.display;
        s.windowBuilt = row.built;
        EXPECT_EQ(cli::DefaultUi(s), row.ui) << row.list << row.in << row.out << row.err << row.display << row.built;
    }
}

}  // namespace
