// A new key goes only when a probe says for certain that nothing is left in
// it: a name too long for the probe's buffer, or any other failure, keeps
// the key and what it holds.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "tests/program_fixture.h"
#include "tests/registry_helpers.h"

namespace {

using host::RegistryRoot;
using testing_support::GetRegValue;
using testing_support::LogLines;
using testing_support::ProgramTest;
using testing_support::RegKeyExists;
using testing_support::SetRegValue;
using testing_support::Sz;

// Goes in front of each case's records to make the whole log, so a row of the table spells out
// only its registry lines.
const char kHead[] = "*** Installation Started ***\r\nTitle: Sample\r\n";
// Used both as a value's name and as a subkey's name: a name that does not fit must count as
// something left in the key, not as nothing there.
const std::string kLongName(300, 'n');

// Names one value; an empty `name` is the key's default value, as in the `.sam` rows.
struct Entry {
    std::string key;
    std::string name;
};

// One row of the table, run once for each of its host modes. An empty `kept` or `goneKeys` checks
// nothing, so each row fills one of the two.
struct ProbeCase {
    const char* name;
    std::vector<host::HostMode> hostModes;
    RegistryRoot root;
    std::vector<Entry> before;  // values set before the run, each "x"
    std::string records;        // log lines
    std::vector<Entry> kept;    // values still there after it
    std::vector<std::string> goneKeys;
};

// GoogleTest finds this by argument lookup and prints a failing case by name instead of dumping
// its bytes.
void PrintTo(const ProbeCase& c, std::ostream* os) { *os << c.name; }

// These lists and `kLongName` must stay above the table: it copies them while the file's globals
// are initialized, which happens in order of definition.
const std::vector<host::HostMode> kWin32 = {host::HostMode::WinNT, host::HostMode::Win95};
const std::vector<host::HostMode> kWin16 = {host::HostMode::Win31};

const ProbeCase kProbeCases[] = {
    {"EmptiedKeyGoes", kWin32, RegistryRoot::LocalMachine, {{"Software\\Sample", "Path"}},
     LogLines({"RegDB Key: Software\\Sample", "RegDB Val: v", "RegDB Name: Path", "RegDB Root: 2"}), {},
     {"Software\\Sample"}},
    {"ValueWithALongNameKeepsTheKey", kWin32, RegistryRoot::LocalMachine,
     {{"Software\\Sample", "Path"}, {"Software\\Sample", kLongName}},
     LogLines({"RegDB Key: Software\\Sample", "RegDB Val: v", "RegDB Name: Path", "RegDB Root: 2"}),
     {{"Software\\Sample", kLongName}}, {}},
    {"SubkeyWithALongNameKeepsTheKeyAndItsTree", kWin32, RegistryRoot::LocalMachine,
     {{"Software\\Sample", "Path"}, {"Software\\Sample\\" + kLongName + "\\Deeper", "Mine"}},
     LogLines({"RegDB Key: Software\\Sample", "RegDB Val: v", "RegDB Name: Path", "RegDB Root: 2"}),
     {{"Software\\Sample\\" + kLongName + "\\Deeper", "Mine"}}, {}},
    {"DatabaseLeafGoes", kWin16, RegistryRoot::ClassesRoot, {{".sam", ""}},
     LogLines({"RegDB Key: .sam", "RegDB Val: v"}), {}, {".sam"}},
    {"DatabaseKeyWithASubkeyStays", kWin16, RegistryRoot::ClassesRoot,
     {{".sam", ""}, {".sam\\ShellNew", "FileName"}}, LogLines({"RegDB Key: .sam", "RegDB Val: v"}),
     {{".sam", ""}, {".sam\\ShellNew", "FileName"}}, {}},
    {"DatabaseKeyWithALongSubkeyNameStays", kWin16, RegistryRoot::ClassesRoot,
     {{".sam", ""}, {".sam\\" + kLongName, ""}}, LogLines({"RegDB Key: .sam", "RegDB Val: v"}),
     {{".sam", ""}, {".sam\\" + kLongName, ""}}, {}},
};

// Pairs each row with its modes: three Win32 rows in two modes and three Win16 rows in one make
// nine runs.
std::vector<std::tuple<host::HostMode, ProbeCase>> ProbeRuns() {
    std::vector<std::tuple<host::HostMode, ProbeCase>> runs;
    for (const ProbeCase& c : kProbeCases)
        for (host::HostMode mode : c.hostModes) runs.emplace_back(mode, c);
    return runs;
}

// The parameter comes in through `WithParamInterface` because `ProgramTest` is already the fixture
// base; `TestWithParam` would bring in a second `testing::Test`.
class NewKeyProbes : public ProgramTest,
                     public ::testing::WithParamInterface<std::tuple<host::HostMode, ProbeCase>> {};

TEST_P(NewKeyProbes, OnlyNoMoreItemsMeansEmpty) {
    const auto& [mode, c] = GetParam();
    // Comes before the values are set, since `SetRegValue` writes to the current machine's
    // registry.
    Boot(mode);
    for (const Entry& e : c.before) SetRegValue(c.root, e.key, e.name, Sz("x"));
    image.Write("drive_c/APP/INSTALL.LOG", kHead + c.records);
    // The exit status is 0 in the rows that keep their key too: keeping it is not a failure of the
    // run.
    EXPECT_EQ(RunWinMain("/S C:\\APP\\INSTALL.LOG"), 0) << Trace();
    // Compares type and data together, and a missing value reads as `nullopt`, which equals no
    // value.
    for (const Entry& e : c.kept) EXPECT_EQ(GetRegValue(c.root, e.key, e.name), Sz("x")) << e.key;
    for (const std::string& key : c.goneKeys) EXPECT_FALSE(RegKeyExists(c.root, key)) << key;
}

// The mode goes into the name because a Win32 row runs twice and GoogleTest wants each name in a
// suite to be unique.
INSTANTIATE_TEST_SUITE_P(Cases, NewKeyProbes, ::testing::ValuesIn(ProbeRuns()), [](const auto& test) {
    return std::string(host::HostModeName(std::get<0>(test.param))) + "_" + std::get<1>(test.param).name;
});

}  // namespace
