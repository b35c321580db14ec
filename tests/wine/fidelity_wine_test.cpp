// The platform's file and registry functions answer as Wine's do: each row
// is a short script replayed over our platform and, by the MinGW
// replayer, under Wine, every answer compared. The rows of kWineDiffers
// are where we answer otherwise on purpose, each with why; they fail when
// Wine comes to answer as we do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/wine/differential.h"
#include "tests/wine/replay_script.h"
#include "tests/wine/sequences.h"
#include "tests/wine/wine_runner.h"

namespace wine_check {
namespace {

// One line of a row's script gives one answer, so a row can be checked by index alone: the two
// answer lists run parallel to the script.
struct Row {
    // Shown through SCOPED_TRACE when a line of the row fails, so it should say what behaviour the
    // row pins down.
    const char* what;
    std::vector<std::string> lines;  // readable script lines (ScriptLine)
};

// Builds value names on both sides of the length limit: 16,383 letters is tried as the longest
// name, 16,384 as the first that is too long.
std::string Letters(size_t count) { return std::string(count, 'n'); }

// Where Wine agrees with Windows: our answers are Wine's.
const Row kAgreed[] = {
    {"a read-only directory reports 16 and its files can still be deleted, and the directory too",
     {"md 'C:\\qf\\ro'", "mf 'C:\\qf\\ro\\f.txt' 'abc'", "sa 'C:\\qf\\ro' 1", "ga 'C:\\qf\\ro'", "ff 'C:\\qf\\ro'",
      "df 'C:\\qf\\ro\\f.txt'", "rd 'C:\\qf\\ro'", "ga 'C:\\qf\\ro'"}},
    {"a directory keeps hidden and system but never read-only",
     {"md 'C:\\qf\\hs'", "sa 'C:\\qf\\hs' 7", "ga 'C:\\qf\\hs'", "ff 'C:\\qf\\hs'", "sa 'C:\\qf\\hs' 80",
      "ga 'C:\\qf\\hs'"}},
    {"a dot file stays hidden after its attributes are cleared",
     {"mf 'C:\\qf\\.dot' 'x'", "ga 'C:\\qf\\.dot'", "sa 'C:\\qf\\.dot' 80", "ga 'C:\\qf\\.dot'", "ff 'C:\\qf\\.dot'",
      "sa 'C:\\qf\\.dot' 4", "ga 'C:\\qf\\.dot'", "sa 'C:\\qf\\.dot' 20", "ff 'C:\\qf\\*.*'"}},
    {"a directory's . entry carries its stored hidden and system bits, .. its own",
     {"md 'C:\\qf\\hid'", "sa 'C:\\qf\\hid' 6", "ff 'C:\\qf\\hid\\*.*'", "md 'C:\\qf\\hid\\in'",
      "ff 'C:\\qf\\hid\\in\\*.*'", "md 'C:\\qf\\.dd'", "ff 'C:\\qf\\.dd\\*.*'", "ga 'C:\\qf\\.dd'"}},
    {"patterns that end in .* and plain names with a final dot list as on Windows",
     {"md 'C:\\qw'", "mf 'C:\\qw\\e' ''", "mf 'C:\\qw\\ee.e' ''", "mf 'C:\\qw\\abc.txt' ''", "mf 'C:\\qw\\a.b.c' ''",
      "mf 'C:\\qw\\Long Name.html' ''", "mf 'C:\\qw\\noext' ''", "ff 'C:\\qw\\*.*'", "ff 'C:\\qw\\*'",
      "ff 'C:\\qw\\?.*'", "ff 'C:\\qw\\*e.*'", "ff 'C:\\qw\\e.*'", "ff 'C:\\qw\\noext.*'", "ff 'C:\\qw\\noext.'",
      "ff 'C:\\qw\\*e'", "ff 'C:\\qw\\*.t*'", "ff 'C:\\qw\\*~*'", "ff 'C:\\qw\\LONG~M2P.HTM'", "ff 'C:\\qw\\.'"}},
    {"a string set without its terminator gets one when the byte after it is a NUL, as NT does",
     {"kc 0 HKCU 'Software\\qs'", "vs #0 'a' 1 'text' 4", "vq #0 'a' 64 64", "vs #0 'b' 1 'text!' 4",
      "vq #0 'b' 64 64", "vq #0 'b' 4 4", "vs #0 'c' 2 't' 1", "vq #0 'c' 64 64", "vs #0 'd' 7 'a%00b%00' 4",
      "vq #0 'd' 64 64", "vs #0 'u' 7 'a%00b' 3", "vq #0 'u' 64 64", "vs #0 'e' 3 'ab' 2", "vq #0 'e' 64 64",
      "vs #0 'f' 1 'x' 1", "vq #0 'f' 64 64", "vs #0 'g' 1 '' 1", "vq #0 'g' 64 64", "vs #0 'h' 1 '' 0",
      "vq #0 'h' 64 64", "kt HKCU 'Software\\qs'"}},
    {"RegDeleteKeyA of a NULL subkey deletes nothing",
     {"kc 0 HKCU 'Software\\qn'", "kc 1 #0 'sub'", "kd #0 -", "kd #1 -", "kd HKCU -", "kd HKCU ''", "kd #0 ''",
      "kt HKCU 'Software\\qn'", "kd #1 ''", "kt HKCU 'Software\\qn'"}},
    {"invalid parameters are 87, checked before the handle and the value",
     {"kc 0 HKCU 'Software\\qp'", "vs #0 'a' 1 'ab' 2", "vq #0 'a' 64 -", "vq #0 'zz' 64 -", "vq !x 'a' 64 -",
      "vq !x 'a' 64 64", "vq #0 'zz' 64 64", "ve #0 0 - 4 64 64", "ve #0 0 4 - 64 64", "ve #0 0 4 4 64 -",
      "ve !x 0 - 4 64 64", "ve !x 0 4 4 64 64", "vs #0 'n' 3 - 3", "vs #0 'n' 4 - 4", "vs !x 'n' 3 - 3",
      "vs !x 'n' 3 'ab' 2", "vd !x 'a'", "kd !x 'a'", "kx !x", "ko 1 !x -"}},
    {"a key deleted under an open handle answers 1018",
     {"kc 0 HKCU 'Software\\qd'", "kc 1 #0 'gone'", "ko 2 HKCU 'Software\\qd\\gone'", "kd #0 'gone'",
      "vs #2 'a' 1 'ab' 2", "vq #2 'a' 64 64", "ve #2 0 4 4 64 64", "ke #2 0 4 4", "ko 3 #2 -", "kd #2 ''",
      "kd #2 -", "vd #2 'a'", "kx #2"}},
    {"a value name of 16,384 characters is refused",
     {"kc 0 HKCU 'Software\\ql'", "vs #0 '" + Letters(16383) + "' 1 'ab' 2", "vs #0 '" + Letters(16384) + "' 1 'ab' 2",
      "vq #0 '" + Letters(16384) + "' 64 64", "vd #0 '" + Letters(16384) + "'", "ve #0 0 64 64 64 64",
      "kt HKCU 'Software\\ql'"}},
    {"RegEnumValueA with a small name or data buffer",
     {"kc 0 HKCU 'Software\\qe'", "vs #0 'abc' 1 'text' 5", "vs #0 'de' 4 '%01%02%03%04' 4", "ve #0 0 2 2 64 64",
      "ve #0 0 3 3 64 64", "ve #0 0 4 4 64 64", "ve #0 0 64 64 2 2", "ve #0 0 2 2 2 2", "ve #0 0 2 2 - 16",
      "ve #0 0 64 0 64 64", "ve #0 1 3 3 - -", "ve #0 1 2 2 64 64", "ve #0 2 64 64 64 64", "ve #0 2 1 1 64 64",
      "vq #0 'abc' 3 3", "vq #0 'abc' 0 0", "vq #0 'abc' - 64", "vq #0 'abc' - -", "ke HKCU 0 1 1"}},
};

// Where we answer otherwise: the line of the row that differs, our answer
// and why.
struct Kept {
    // The trace text of a failing row, as in Row.
    const char* what;
    std::vector<std::string> lines;
    // Counted from 0 within `lines`, without the mark that ScriptOf puts in front. In the first
    // row 1 means the vs call, not the kc before it.
    size_t line;
    // The whole answer, compared exactly. It therefore changes with the answer format in
    // replay_ours.cpp as well as with the platform's behaviour.
    const char* ours;
    // Printed by both checks on the differing line, whether our answer moved or Wine's did.
    const char* why;
};

// Each row sets up its own key or directory, since its test makes no common one first, and ends
// with the line that differs. Earlier lines must still agree with Wine, and a line placed after
// the differing one would not be compared. The \? escapes keep a run of question marks before a
// quote from being read as a trigraph.
const Kept kWineDiffers[] = {
    {"RegSetValueExA of a string with no data but a size",
     {"kc 0 HKCU 'Software\\qc'", "vs #0 'n' 1 - 3"}, 1, "vs 998",
     "Wine 8.0 reads the byte before the size from the null pointer and crashes; Windows and Wine's other "
     "types answer ERROR_NOACCESS"},
    {"*. lists the names without an extension",
     {"md 'C:\\qx'", "mf 'C:\\qx\\e' ''", "mf 'C:\\qx\\abc.txt' ''", "mf 'C:\\qx\\noext' ''", "ff 'C:\\qx\\*.'"}, 4,
     "ff 2e//10 2e2e//10 65//20 6e6f657874//20", "Wine 8.0 drops the final dot and lists every name, as for *"},
    {"a*. lists the names that begin with a and have no extension",
     {"md 'C:\\qy'", "mf 'C:\\qy\\a' ''", "mf 'C:\\qy\\abc.txt' ''", "mf 'C:\\qy\\a.b.c' ''", "ff 'C:\\qy\\a*.'"}, 4,
     "ff 61//20", "Wine 8.0 drops the final dot and lists every name that begins with a"},
    {"*.? lists the names with an extension of at most one character, and those without",
     {"md 'C:\\qz'", "mf 'C:\\qz\\e' ''", "mf 'C:\\qz\\ee.e' ''", "mf 'C:\\qz\\abc.txt' ''", "ff 'C:\\qz\\*.?'"}, 4,
     "ff 2e//10 2e2e//10 65//20 65652e65//20",
     "Wine 8.0 takes ? as exactly one character, so neither e nor . matches"},
    {"?\?\?\? lists the names of at most four characters without a dot",
     {"md 'C:\\qv'", "mf 'C:\\qv\\e' ''", "mf 'C:\\qv\\ee.e' ''", "mf 'C:\\qv\\abcde' ''", "ff 'C:\\qv\\?\?\?\?'"}, 4,
     "ff 65//20",
     "Wine 8.0 takes each ? as exactly one character, a dot too, so e does not match and ee.e does"},
};

// Turns readable lines into replayable ones under a mark. The result is one longer than `lines`,
// so lines[k] sits at index k + 1 of it; both tests rely on that offset.
std::vector<std::string> ScriptOf(const std::vector<std::string>& lines, size_t number) {
    // The mark is answered with itself, so it takes up one place among the answers as it does in
    // the script.
    std::vector<std::string> script = {"= " + std::to_string(number)};
    for (const std::string& line : lines) script.push_back(ScriptLine(line));
    return script;
}

// All rows go through Wine in one run and share one machine on each side, so what a row leaves
// behind is seen by later ones. The dot file row lists the whole of C:\qf, for example, and finds
// the hs directory of the row before it. Adding or moving a row can change such a listing, on both
// sides alike.
TEST(WineFidelity, AnswersAsWineDoes) {
    // The first rows put files into C:\qf without making it, so it has to exist before row 0.
    std::vector<std::string> script = {"= start", ScriptLine("md 'C:\\qf'")};
    std::vector<size_t> starts;
    for (size_t i = 0; i < std::size(kAgreed); ++i) {
        // Where the row's mark will land. Row 0 starts at 2, after the two lines above; with its
        // mark and 8 lines it fills 2 to 10, so row 1 starts at 11.
        starts.push_back(script.size());
        const std::vector<std::string> lines = ScriptOf(kAgreed[i].lines, i);
        script.insert(script.end(), lines.begin(), lines.end());
    }
    // Wine is asked first, and a run that gave too few answers ends the test before our side is
    // replayed.
    WineRunner wine(QUARN_WINE_REPLAYER);
    const std::vector<std::string> theirs = wine.Run(script);
    // This must be an ASSERT: the loops below index both lists by script position, and a short
    // list would be read past its end.
    ASSERT_EQ(theirs.size(), script.size()) << wine.failure();
    const std::vector<std::string> ours = ReplayOverOurs(script);
    for (size_t i = 0; i < std::size(kAgreed); ++i) {
        SCOPED_TRACE(kAgreed[i].what);
        // The + 1 takes in the mark as well as the row's lines, and the - 1 in the message steps
        // back over it to the readable line. That line is cut to 80 characters because the long
        // name row has names of 16,384 letters. Equality is exact here, without the allowance
        // Compare makes for the layout of INI files.
        for (size_t line = starts[i]; line < starts[i] + kAgreed[i].lines.size() + 1; ++line)
            EXPECT_EQ(ours[line], theirs[line]) << "at " << kAgreed[i].lines[line - starts[i] - 1].substr(0, 80);
    }
}

// Checks three things for each row: both sides agree up to the differing line, ours answers there
// as recorded, and Wine does not.
TEST(WineFidelity, DiffersOnlyWhereWineIsNotWindows) {
    // No common directory is made here, so the first row's mark is at index 0.
    std::vector<std::string> script;
    std::vector<size_t> starts;
    for (size_t i = 0; i < std::size(kWineDiffers); ++i) {
        starts.push_back(script.size());
        const std::vector<std::string> lines = ScriptOf(kWineDiffers[i].lines, i);
        script.insert(script.end(), lines.begin(), lines.end());
    }
    WineRunner wine(QUARN_WINE_REPLAYER);
    const std::vector<std::string> theirs = wine.Run(script);
    ASSERT_EQ(theirs.size(), script.size()) << wine.failure();
    const std::vector<std::string> ours = ReplayOverOurs(script);
    for (size_t i = 0; i < std::size(kWineDiffers); ++i) {
        const Kept& row = kWineDiffers[i];
        SCOPED_TRACE(row.what);
        const size_t at = starts[i] + 1 + row.line;
        // A difference in the setup lines would make the last one meaningless, so these have to
        // match before the recorded difference counts for anything.
        for (size_t line = starts[i]; line < at; ++line) EXPECT_EQ(ours[line], theirs[line]);
        EXPECT_EQ(ours[at], row.ours) << row.why;
        EXPECT_NE(theirs[at], row.ours) << "Wine answers so now: " << row.why;
    }
}

}  // namespace
}  // namespace wine_check
