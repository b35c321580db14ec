// The framebuffer's text layer, the terminal's input and the PNG pictures.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <thread>
#include <fstream>

#include "host/screen/framebuffer.h"
#include "host/screen/snapshot.h"
#include "host/screen/terminal.h"
#include "host/screen/trace.h"
#include "host/screen/viewport.h"
#include "tests/support/scratch_image.h"
#include "win16.h"

namespace {

using host::InputEvent;

TEST(Framebuffer, GlyphsGoWhenPaintCoversTheirMiddleOnly) {
    host::Framebuffer screen(64, 32);
    screen.DrawGlyph('A', 8, 0, {8, 0, 16, 16}, RGB(0, 0, 0), RGB(255, 255, 255), true);
    screen.DrawGlyph('B', 16, 0, {16, 0, 24, 16}, RGB(0, 0, 0), RGB(255, 255, 255), true);
    EXPECT_EQ(screen.TextIn({0, 0, 64, 32}), "AB");
    screen.Fill({0, 0, 64, 1}, RGB(0, 0, 0));  // a frame line along the top
    EXPECT_EQ(screen.TextIn({0, 0, 64, 32}), "AB");
    screen.Fill({8, 0, 16, 16}, RGB(0, 0, 255));  // painted over
    EXPECT_EQ(screen.TextIn({0, 0, 64, 32}), "B");
    EXPECT_EQ(screen.Pixel(10, 10), RGB(0, 0, 255));
    // A glyph drawn in two parts reads as one character: the one that shows,
    // with the other part's colour where that part was drawn.
    screen.DrawGlyph('C', 32, 16, {32, 16, 37, 32}, RGB(255, 255, 255), RGB(0, 0, 127), true, true);
    screen.DrawGlyph('C', 32, 16, {38, 16, 40, 32}, RGB(0, 0, 127), RGB(255, 255, 255), true, false);
    EXPECT_EQ(screen.TextIn({32, 16, 48, 32}), "C");
    const host::Glyph* shown = screen.GlyphAt(4, 1);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->foreground, RGB(255, 255, 255));
    EXPECT_EQ(screen.ForegroundAt(*shown, 38, 20), RGB(0, 0, 127));
    EXPECT_EQ(screen.ForegroundAt(*shown, 37, 20), RGB(255, 255, 255)) << "drawn by neither part";
    EXPECT_FALSE(screen.PartDrawnAt(*shown, 37, 20));
    // A caption's character standing half below its bar keeps showing when
    // what lies below the bar is painted.
    screen.DrawGlyph('O', 0, 16, {0, 16, 8, 24}, RGB(255, 255, 255), RGB(0, 0, 128), true, true);
    screen.Fill({0, 24, 64, 32}, RGB(255, 255, 255));
    ASSERT_NE(screen.GlyphAt(0, 1), nullptr);
    EXPECT_EQ(screen.GlyphAt(0, 1)->character, 'O');
    // A character whose cell's middle the clip did not hold shows nowhere.
    screen.DrawGlyph('D', 48, 16, {48, 16, 51, 32}, RGB(0, 0, 0), RGB(255, 255, 255), true, false);
    EXPECT_EQ(screen.GlyphAt(6, 1), nullptr);
    EXPECT_EQ(screen.TextIn({48, 16, 64, 32}), "");
}

TEST(Framebuffer, AGlyphDrawnBetweenCellsKeepsItsCellAndItsPlace) {
    // A text drawn half a cell left of and 5 pixels below the cells 1 and 2
    // of row 1: its boxes are at 4 and 12, from 21; each opaque box paints
    // over the left half of the next cell, which must not hide a character.
    host::Framebuffer screen(64, 48);
    screen.DrawGlyph('A', 8, 16, {4, 21, 12, 37}, RGB(0, 0, 0), RGB(255, 255, 255), true, true, -4, 5);
    screen.DrawGlyph('B', 16, 16, {12, 21, 20, 37}, RGB(0, 0, 0), RGB(255, 255, 255), true, true, -4, 5);
    EXPECT_EQ(screen.TextIn({0, 0, 64, 48}), "AB");
    const host::Glyph* a = screen.GlyphAt(1, 1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->character, 'A');
    EXPECT_TRUE(screen.PartDrawnAt(*a, 4, 36)) << "its box, where it was drawn";
    EXPECT_FALSE(screen.PartDrawnAt(*a, 12, 21)) << "the next character's box";
    EXPECT_FALSE(screen.PartDrawnAt(*a, 8, 18)) << "its cell above its box";
    EXPECT_EQ(screen.Pixel(4, 21), RGB(255, 255, 255));
    EXPECT_EQ(screen.Pixel(8, 18), RGB(0, 0, 0)) << "its background is painted where it was drawn";
    // Paint over the middle of the cell of a character that shows hides it.
    screen.Fill({11, 23, 12, 24}, RGB(0, 0, 255));
    EXPECT_EQ(screen.TextIn({0, 0, 64, 48}), "B");
}

TEST(TerminalInput, KeysAndMouseReports) {
    struct Case {
        const char* bytes;
        InputEvent::Kind kind;
        int key;
        bool shift, alt;
        int x, y;
    };
    using K = InputEvent::Kind;
    for (Case c : {Case{"\t", K::Key, VK_TAB, false, false, 0, 0}, Case{"\x1b[Z", K::Key, VK_TAB, true, false, 0, 0},
                   Case{"\r", K::Key, VK_RETURN, false, false, 0, 0}, Case{" ", K::Key, VK_SPACE, false, false, 0, 0},
                   Case{"\x1b[A", K::Key, VK_UP, false, false, 0, 0}, Case{"\x1b[6~", K::Key, VK_NEXT, false, false, 0, 0},
                   Case{"\x1b[1;3S", K::Key, VK_F4, false, true, 0, 0}, Case{"y", K::Key, 'Y', false, false, 0, 0},
                   Case{"\x1b[3~", K::Key, VK_DELETE, false, false, 0, 0}, Case{".", K::Key, 0, false, false, 0, 0},
                   Case{"(", K::Key, 0, false, false, 0, 0},
                   Case{"\x1b[<0;3;2M", K::MouseDown, 0, false, false, 20, 24},
                   Case{"\x1b[<0;3;2m", K::MouseUp, 0, false, false, 20, 24},
                   Case{"\x1b[<65;1;1M", K::WheelDown, 0, false, false, 4, 8}}) {
        host::TerminalInput input;
        auto events = input.Feed(c.bytes, true);
        ASSERT_EQ(events.size(), 1u) << c.bytes + 1;
        EXPECT_EQ(events[0].kind, c.kind);
        EXPECT_EQ(events[0].virtualKey, c.key);
        EXPECT_EQ(events[0].shift, c.shift);
        EXPECT_EQ(events[0].alt, c.alt);
        EXPECT_EQ(events[0].x, c.x);
        EXPECT_EQ(events[0].y, c.y);
    }
    // A sequence split between two reads waits for its end; a lone ESC is
    // the Escape key only once nothing follows.
    host::TerminalInput input;
    EXPECT_TRUE(input.Feed("\x1b[<0;3", false).empty());
    EXPECT_EQ(input.Feed(";2M", false).size(), 1u);
    EXPECT_TRUE(input.Feed("\x1b", false).empty());
    auto escape = input.Feed("", true);
    ASSERT_EQ(escape.size(), 1u);
    EXPECT_EQ(escape[0].virtualKey, VK_ESCAPE);
    // The terminal flushes every read that does not end in ESC: a click
    // whose release is cut in two still arrives whole, and its tail is
    // never taken for typed keys.
    auto down = input.Feed("\x1b[<0;15;19M\x1b[<0;1", true);
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].kind, K::MouseDown);
    auto up = input.Feed("5;19m", true);
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].kind, K::MouseUp);
    EXPECT_EQ(up[0].x, 14 * 8 + 4);
    // A run that never ends is dropped once it is longer than any report.
    EXPECT_TRUE(input.Feed("\x1b[" + std::string(40, '1'), true).empty());
    auto after = input.Feed("y", true);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].virtualKey, 'Y');
}

std::string Head(const std::string& path, size_t bytes) {
    std::ifstream in(path, std::ios::binary);
    std::string head(bytes, '\0');
    in.read(head.data(), static_cast<long>(bytes));
    head.resize(static_cast<size_t>(in.gcount()));
    return head;
}

TEST(Pictures, PngOfTheFramebufferWithOrWithoutTheFont) {
    testing_support::ScratchImage scratch;
    host::Framebuffer screen(16, 16);
    screen.Fill({0, 0, 16, 16}, RGB(0, 0, 255));
    screen.DrawGlyph('X', 0, 0, {0, 0, 8, 16}, RGB(255, 255, 255), RGB(0, 0, 255), true);
    std::string warning, error;
    std::string path = scratch.HostPath("with.png");
    ASSERT_TRUE(host::WritePng(screen, path, host::DefaultFontPath(), &warning, &error)) << error;
    EXPECT_EQ(Head(path, 8), "\x89PNG\r\n\x1a\n");
    std::string fontless = scratch.HostPath("without.png");
    ASSERT_TRUE(host::WritePng(screen, fontless, scratch.HostPath("no-such-font.ttf"), &warning, &error)) << error;
    EXPECT_NE(warning.find("no-such-font.ttf"), std::string::npos) << warning;
    EXPECT_EQ(Head(fontless, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_FALSE(host::WritePng(screen, scratch.HostPath("missing/dir/x.png"), host::DefaultFontPath(), &warning, &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace

namespace {

TEST(PlainPerson, DialogsAsLinesOfText) {
    host::DialogQuestion question;
    question.caption = "Select Directories to Remove";
    using Kind = host::DialogQuestion::Control::Kind;
    question.controls.push_back({Kind::DefaultButton, IDOK, "Continue", {}, {}});
    question.controls.push_back({Kind::Button, IDCANCEL, "Cancel", {}, {}});
    question.controls.push_back({Kind::List, 1003, "", {"C:\\APP", "C:\\APP\\DATA"}, {false, true}});
    question.controls.push_back({Kind::Text, 1002, "The following directories were created.", {}, {}});
    char typed[] = "7\n1\nnope\ncontinue\n";
    std::FILE* in = fmemopen(typed, sizeof(typed) - 1, "r");
    char* shown = nullptr;
    size_t shownSize = 0;
    std::FILE* out = open_memstream(&shown, &shownSize);
    auto person = host::MakePlainPerson(in, out);
    host::DialogAnswer answer = person->AnswerDialog(question);
    std::fclose(out);
    std::fclose(in);
    std::string text(shown, shownSize);
    free(shown);
    EXPECT_FALSE(answer.declined);
    EXPECT_TRUE(answer.selectLines);
    EXPECT_EQ(answer.lines, std::vector<int>{0});
    EXPECT_EQ(answer.button, IDOK);
    for (const char* part : {"Select Directories to Remove\n", "  2. C:\\APP\\DATA  (selected)\n",
                             "The following directories were created.\n", "Not lines of the list.", "[1] Continue  [2] Cancel"})
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
}

// What a person types at the list prompt, then the button: which lines end
// up selected. A line that is not a list of lines is asked again.
TEST(PlainPerson, SelectionAsNumbersAndRanges) {
    host::DialogQuestion question;
    question.caption = "Select Files to Remove";
    using Kind = host::DialogQuestion::Control::Kind;
    question.controls.push_back(
        {Kind::List, 1003, "", {"a", "b", "c", "d", "e", "f", "g", "h"}, std::vector<bool>(8, false)});
    question.controls.push_back({Kind::DefaultButton, IDOK, "Continue", {}, {}});
    question.controls.push_back({Kind::Button, IDCANCEL, "Cancel", {}, {}});
    struct Case {
        std::string typed;
        bool declined, selectLines;
        std::vector<int> lines;
        int button;
    };
    for (const Case& c : std::vector<Case>{
             {"1 3 5-7\n1\n", false, true, {0, 2, 4, 5, 6}, IDOK},
             {"all\n2\n", false, true, {0, 1, 2, 3, 4, 5, 6, 7}, IDCANCEL},
             {"NONE\ncontinue\n", false, true, {}, IDOK},
             {"\n1\n", false, false, {}, IDOK},
             {"3,1-2 2\n1\n", false, true, {2, 0, 1}, IDOK},
             {"7-5\n0\n2-9\n8-\nx\n8\n1\n", false, true, {7}, IDOK},
             {"1 3", false, true, {0, 2}, 0},
             {"", true, false, {}, 0},
         }) {
        SCOPED_TRACE(c.typed);
        std::FILE* in = fmemopen(const_cast<char*>(c.typed.data()), c.typed.size(), "r");
        if (c.typed.empty()) in = std::fopen("/dev/null", "r");
        std::FILE* out = std::fopen("/dev/null", "w");
        ASSERT_NE(in, nullptr);
        host::DialogAnswer answer = host::MakePlainPerson(in, out)->AnswerDialog(question);
        std::fclose(out);
        std::fclose(in);
        EXPECT_EQ(answer.declined, c.declined || c.button == 0);
        if (answer.declined) continue;
        EXPECT_EQ(answer.selectLines, c.selectLines);
        EXPECT_EQ(answer.lines, c.lines);
        EXPECT_EQ(answer.button, c.button);
    }
}

}  // namespace

namespace {

// Along one axis: a view of 384 pixels (24 rows) on a 480-pixel screen.
TEST(Viewport, KeepsTheActiveWindowAndItsFocusInView) {
    struct Case {
        const char* name;
        int current, windowStart, windowEnd, focusStart, focusEnd, start;
    };
    for (Case c : {Case{"a window in view stays put", 0, 100, 300, 200, 220, 0},
                   Case{"one below the view is brought up", 0, 150, 450, 400, 420, 80},
                   Case{"one above it is brought down", 96, 40, 200, 60, 80, 32},
                   // 410 pixels of selection dialog: its caption row and the
                   // focused control as far as both fit, else the focus.
                   Case{"a tall window shows its top with a focus near it", 96, 35, 445, 90, 120, 32},
                   Case{"and its bottom with the focus there", 0, 35, 445, 411, 439, 64},
                   Case{"never beyond the screen", 0, 200, 700, 650, 690, 96}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(host::ViewStart(384, 480, 16, c.current, c.windowStart, c.windowEnd, c.focusStart, c.focusEnd),
                  c.start);
    }
}

TEST(Viewport, TerminalsThatCannotShowTheScreen) {
    EXPECT_EQ(host::FullScreenUnfit("xterm-256color", 80, 24), "");
    EXPECT_EQ(host::FullScreenUnfit("xterm-256color", 40, 12),
              "the terminal is 40\xc3\x97" "12; Quarn Uninstall needs at least 80\xc3\x97" "24");
    EXPECT_NE(host::FullScreenUnfit("xterm", 79, 30), "");
    EXPECT_NE(host::FullScreenUnfit("dumb", 80, 30).find("TERM=dumb"), std::string::npos);
    EXPECT_NE(host::FullScreenUnfit(nullptr, 80, 30), "");
}

}  // namespace

namespace {

std::string Drain(int fd) {
    std::string got;
    char buffer[4096];
    for (;;) {
        struct pollfd ready = {fd, POLLIN, 0};
        if (poll(&ready, 1, 50) <= 0) break;
        ssize_t n = read(fd, buffer, sizeof(buffer));
        if (n <= 0) break;
        got.append(buffer, static_cast<size_t>(n));
    }
    return got;
}

// A run that shows no window leaves the terminal's screen alone; the first
// window takes the alternate screen, and letting the person go gives it back.
TEST(TerminalScreen, TakesTheAlternateScreenOnlyWhenAWindowShows) {
    int master = -1, slave = -1;
    struct winsize size = {24, 80, 0, 0};
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
    std::string error;
    auto person = host::MakeTerminalPerson(slave, slave, &error);
    ASSERT_TRUE(person) << error;
    host::InteractiveScreen* screen = person->screen();
    ASSERT_NE(screen, nullptr);
    screen->Follow(false, 0, 0, 0, 0, 0, 0, 0, 0);
    screen->Present();
    EXPECT_EQ(Drain(master).find("\x1b[?1049h"), std::string::npos);
    screen->Follow(true, 100, 100, 300, 200, 120, 150, 170, 170);
    screen->Present();
    EXPECT_NE(Drain(master).find("\x1b[?1049h"), std::string::npos);
    person.reset();
    EXPECT_NE(Drain(master).find("\x1b[?1049l"), std::string::npos);
    close(slave);
    close(master);
    host::ResetFramebuffer();
}

}  // namespace

namespace {

struct PlainRun {
    std::string shown;
    char* buffer = nullptr;
    size_t size = 0;
    std::FILE* out = open_memstream(&buffer, &size);
    std::string Close() {
        std::fclose(out);
        std::string text(buffer, size);
        free(buffer);
        return text;
    }
};

// Enter alone takes the default button, as on the screen; a dialog without
// one takes its first, where the focus starts. The texts come in the order
// the dialog shows them, the explanation before the list, and the prompt
// says what is selected.
TEST(PlainPerson, EmptyAnswersTakeTheDefaultAndTextsComeInReadingOrder) {
    using Kind = host::DialogQuestion::Control::Kind;
    host::DialogQuestion selection;
    selection.caption = "Select Directories to Remove";
    selection.controls = {{Kind::DefaultButton, IDOK, "Continue", {}, {}, 52, 356},
                          {Kind::Button, IDCANCEL, "Cancel", {}, {}, 425, 356},
                          {Kind::List, 1003, "", {"C:\\APP", "C:\\APP\\DATA", "C:\\APP\\LOGS"}, {true, false, true}, 25, 84},
                          {Kind::Text, 1002, "The following directories were created.", {}, {}, 20, 8},
                          {Kind::Text, 1004, "Press Cancel to abort the uninstall.", {}, {}, 38, 312}};
    host::DialogQuestion type;
    type.caption = "Select Type of Uninstall";
    type.controls = {{Kind::Button, 1000, "Automatic", {}, {}, 35, 108},
                     {Kind::Button, 1001, "Custom", {}, {}, 35, 162}};
    char typed[] = "\n\n\n\n\n";
    std::FILE* in = fmemopen(typed, sizeof(typed) - 1, "r");
    PlainRun run;
    auto person = host::MakePlainPerson(in, run.out);
    host::DialogAnswer answer = person->AnswerDialog(selection);
    EXPECT_EQ(answer.button, IDOK);
    EXPECT_FALSE(answer.selectLines);
    EXPECT_EQ(person->AnswerDialog(type).button, 1000);
    EXPECT_EQ(person->AnswerMessageBox({"Remove Shared File?", "Remove it?", MB_YESNO}), IDYES);
    EXPECT_EQ(person->AnswerMessageBox({"Note", "Go on?", MB_OKCANCEL}), IDOK);
    std::fclose(in);
    std::string text = run.Close();
    size_t explanation = text.find("The following directories"), list = text.find("1. C:\\APP  (selected)\n"),
           footer = text.find("Press Cancel to abort"), prompt = text.find("Selected: 1, 3.");
    EXPECT_LT(explanation, list) << text;
    EXPECT_LT(list, footer) << text;
    EXPECT_LT(footer, prompt) << text;
    EXPECT_NE(text.find("[Enter: Continue]"), std::string::npos) << text;
    EXPECT_NE(text.find("[Enter: Automatic]"), std::string::npos) << text;
}

// Each progress step is one line of text; the first says how to cancel;
// "c" and Enter, or a first Ctrl+C, cancels once; a second Ctrl+C is left to
// stop the program.
TEST(PlainPerson, ProgressLinesAndCancel) {
    int master = -1, slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    std::FILE* in = fdopen(slave, "r");
    PlainRun run;
    auto person = host::MakePlainPerson(in, run.out);
    EXPECT_EQ(person->DuringStep(1, ""), host::StepAction::None) << "no progress dialog, nothing to say";
    EXPECT_EQ(person->DuringStep(2, "Removing File: C:\\PEBBLE\\PEBBLE.EXE   12%"), host::StepAction::None);
    ASSERT_EQ(write(master, "x\nc\n", 4), 4);
    // The terminal hands the lines over once its line discipline has them.
    for (int tries = 0; tries < 200; tries++) {
        struct pollfd ready = {slave, POLLIN, 0};
        if (poll(&ready, 1, 10) > 0) break;
    }
    EXPECT_EQ(person->DuringStep(3, "Removing File: C:\\PEBBLE\\PEBBLE.HLP   25%"), host::StepAction::Cancel);
    EXPECT_EQ(person->DuringStep(4, "Removing File: C:\\PEBBLE\\PEBBLE.HLP   25%"), host::StepAction::None)
        << "cancelled once";
    std::string text = run.Close();
    EXPECT_EQ(text.find("Removing File"), text.find("To cancel") + text.substr(text.find("To cancel")).find('\n') + 1)
        << text;
    EXPECT_NE(text.find("type c and Enter or press Ctrl+C"), std::string::npos) << text;
    EXPECT_NE(text.find("\nRemoving File: C:\\PEBBLE\\PEBBLE.EXE   12%\n"), std::string::npos) << text;
    std::fclose(in);
    close(master);

    PlainRun second;
    auto interrupted = host::MakePlainPerson(stdin, second.out);
    EXPECT_EQ(interrupted->DuringStep(1, "Removing Icon: Pebble   90%"), host::StepAction::None);
    raise(SIGINT);
    EXPECT_EQ(interrupted->DuringStep(2, "Removing Icon: Pebble   95%"), host::StepAction::Cancel);
    // The next Ctrl+C stops the program (after saying how to go on).
    const pid_t child = fork();
    if (child == 0) {
        raise(SIGINT);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << "the next Ctrl+C stops the program";
    second.Close();
}

// Answers piped in are the questions' answers: the progress reads none of them.
TEST(PlainPerson, PipedAnswersAreLeftForTheQuestions) {
    int typed[2];
    ASSERT_EQ(pipe(typed), 0);
    std::FILE* in = fdopen(typed[0], "r");
    PlainRun run;
    auto person = host::MakePlainPerson(in, run.out);
    ASSERT_EQ(write(typed[1], "y\n", 2), 2);
    EXPECT_EQ(person->DuringStep(1, "Removing File: C:\\PEBBLE\\PEBBLE.EXE   12%"), host::StepAction::None);
    close(typed[1]);
    EXPECT_EQ(person->AnswerMessageBox({"Remove Shared File?", "Remove it?", MB_YESNO}), IDYES)
        << "the answer was read by the progress, and the box met the end of its input";
    std::fclose(in);
    run.Close();
}

// What was typed before a question shows does not answer it.
TEST(PlainPerson, TypeAheadNeverAnswersAQuestion) {
    int master = -1, slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(write(master, "y\n", 2), 2);
    std::FILE* in = fdopen(slave, "r");
    PlainRun run;
    auto person = host::MakePlainPerson(in, run.out);
    std::thread later([master] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ssize_t wrote = write(master, "n\n", 2);
        (void)wrote;
    });
    EXPECT_EQ(person->AnswerMessageBox({"Remove Shared File?", "Remove it?", MB_YESNO}), IDNO);
    later.join();
    run.Close();
    std::fclose(in);
    close(master);
}

}  // namespace

namespace {

// Trace lines for a terminal wait while the full screen covers it, and come
// when it is given back; a file takes them at once.
TEST(Trace, HeldBackOnlyFromATerminalWhileTheFullScreenShows) {
    int master = -1, slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    std::FILE* terminal = fdopen(slave, "w");
    host::SetTraceStream(terminal);
    host::HoldTrace(true);
    host::TraceEvent("dialog \"Select Type of Uninstall\"");
    EXPECT_EQ(Drain(master), "");
    host::HoldTrace(false);
    EXPECT_NE(Drain(master).find("trace: dialog \"Select Type of Uninstall\""), std::string::npos);

    PlainRun file;
    host::SetTraceStream(file.out);
    host::HoldTrace(true);
    host::TraceEvent("window closed");
    host::HoldTrace(false);
    host::SetTraceStream(nullptr);
    EXPECT_EQ(file.Close(), "trace: window closed\n");
    std::fclose(terminal);
    close(master);
    host::ClearTrace();
}

}  // namespace

namespace {

// Piped answers that run out decline the question, and say so on standard
// error, as --ui none does.
TEST(PlainPerson, AnswersThatRunOutAreSaid) {
    int typed[2];
    ASSERT_EQ(pipe(typed), 0);
    std::FILE* in = fdopen(typed[0], "r");
    close(typed[1]);
    PlainRun run;
    auto person = host::MakePlainPerson(in, run.out);
    testing::internal::CaptureStderr();
    EXPECT_EQ(person->AnswerMessageBox({"Remove Shared File?", "Remove it?", MB_YESNO}), IDNO);
    host::DialogQuestion dialog;
    dialog.caption = "Select Type of Uninstall";
    host::DialogQuestion::Control automatic;
    automatic.kind = host::DialogQuestion::Control::Kind::DefaultButton;
    automatic.id = 1000;
    automatic.text = "&Automatic";
    dialog.controls.push_back(automatic);
    EXPECT_TRUE(person->AnswerDialog(dialog).declined);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("quarn-uninstall: no answer left on standard input for \"Remove Shared File?\"; declined\n"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("no answer left on standard input for \"Select Type of Uninstall\"; cancelled\n"),
              std::string::npos)
        << said;
    std::fclose(in);
    run.Close();
}

TEST(PlainPerson, TextsAreWrappedToTheTerminalsWidth) {
    const struct {
        const char* text;
        int columns;
        const char* wrapped;
    } cases[] = {
        {"This program will remove the software", 16, "This program\nwill remove the\nsoftware"},
        {"short", 16, "short"},
        {"C:\\A\\VERY\\LONG\\PATH\\THAT\\HAS\\NO\\BLANK and more", 10,
         "C:\\A\\VERY\\LONG\\PATH\\THAT\\HAS\\NO\\BLANK\nand more"},
        {"first line\n\nafter a blank line that is long", 20, "first line\n\nafter a blank line\nthat is long"},
    };
    for (const auto& c : cases) EXPECT_EQ(host::WrapPlainText(c.text, c.columns), c.wrapped) << c.text;
}

}  // namespace
