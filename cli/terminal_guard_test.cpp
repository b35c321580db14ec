#include "cli/terminal_guard.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

TEST(TerminalGuard, ControlCharactersOfALogNeverReachTheTerminal) {
    // A title that would retitle the window, turn the text red and clear
    // the screen; a path with a carriage return that would overwrite its
    // line. Line feeds, tabs and UTF-8 text stay.
    EXPECT_EQ(cli::ShowableOnTerminal("Nice\x1b]0;pwned\x07\x1b[31mRED\x1b[2J"), "Nice?]0;pwned??[31mRED?[2J");
    EXPECT_EQ(cli::ShowableOnTerminal("C:\\APP\rC:\\OK\x7f\b"), "C:\\APP?C:\\OK??");
    EXPECT_EQ(cli::ShowableOnTerminal("a\tb\nkept \xE2\x80\x94 report"), "a\tb\nkept \xE2\x80\x94 report");

    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    std::FILE* guarded = cli::GuardedStream(ends[1]);
    ASSERT_NE(guarded, nullptr);
    std::fprintf(guarded, "Title: %s\n", "T\x1b[2J");
    char read_back[64] = {};
    ssize_t got = read(ends[0], read_back, sizeof read_back - 1);
    EXPECT_EQ(std::string(read_back, got > 0 ? static_cast<size_t>(got) : 0), "Title: T?[2J\n")
        << "written at once, with no buffer left to flush";
    std::fclose(guarded);
    close(ends[0]);
    close(ends[1]);
}

}  // namespace
