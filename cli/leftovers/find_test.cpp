// The finder on logs that name what every program shares: nothing there is
// offered, however the log names it.
#include <gtest/gtest.h>

#include <string>

#include "cli/leftovers/find.h"
#include "tests/registry_helpers.h"
#include "tests/support/scratch_image.h"

namespace {

using cli::leftovers::FindLeftovers;
using cli::leftovers::Installation;
using cli::leftovers::ReadLogRecords;

// One row for each claim a log can make on a place it does not own. The registry rows need a file
// too, so they name an unrelated one in the root.
struct SharedPlace {
    // Becomes the end of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    const char* record;  // the log's record naming it
    const char* file;    // a file of someone else's there
};

class SharedPlaces : public ::testing::TestWithParam<SharedPlace> {};

// What lies in C:\APP may be offered, since the log is kept there; a leftover found anywhere else
// fails the test.
TEST_P(SharedPlaces, AreNeverOffered) {
    testing_support::ScratchImage image;
    image.Write(std::string("drive_c/") + GetParam().file, "theirs");
    image.Write("drive_c/APP/INSTALL.LOG", "x");
    host::Machine& machine = image.Install();
    testing_support::SetRegValue(host::RegistryRoot::LocalMachine, "Software\\Microsoft\\Windows\\CurrentVersion\\Run",
                                 "", testing_support::Sz(""));
    testing_support::SetRegValue(host::RegistryRoot::ClassesRoot, "CLSID\\{1}\\Inproc", "", testing_support::Sz("x"));
    const std::string log = std::string("*** Installation ***\r\nTitle: App\r\n") + GetParam().record + "\r\n";
    const Installation app{"C:\\APP\\INSTALL.LOG", ReadLogRecords(log)};
    // Records that failed to parse could make the finder return nothing, and the loop would then
    // pass without having tested the claim.
    ASSERT_TRUE(app.records.valid);
    // rfind with position 0 matches only at the start of the string, so a registry path such as
    // HKEY_LOCAL_MACHINE\... gives npos and fails.
    for (const cli::leftovers::Leftover& leftover : FindLeftovers(machine, app, {}))
        EXPECT_EQ(leftover.where.rfind("C:\\APP", 0), 0u) << GetParam().name << " offered " << leftover.where;
}

// Two rows spell a shared directory another way: C:\APP\.. is C:\, and C:\PROGRA~1\COMMON~1 is the
// short form of C:\Program Files\Common Files. Comparing the log's text alone would miss both.
INSTANTIATE_TEST_SUITE_P(
    Logs, SharedPlaces,
    ::testing::Values(SharedPlace{"root", "Made Dir: C:\\", "AUTOEXEC.BAT"},
                      SharedPlace{"root_by_dots", "Made Dir: C:\\APP\\..", "AUTOEXEC.BAT"},
                      SharedPlace{"windows", "Made Dir: C:\\WINDOWS", "windows/NOTEPAD.EXE"},
                      SharedPlace{"system", "Made Dir: C:\\WINDOWS\\SYSTEM", "windows/system/OTHER.DLL"},
                      SharedPlace{"program_files", "Made Dir: C:\\Program Files", "Program Files/Other/OTHER.CFG"},
                      SharedPlace{"common_files", "Made Dir: C:\\Program Files\\Common Files",
                                  "Program Files/Common Files/Other/OTHER.CFG"},
                      SharedPlace{"common_files_short", "Made Dir: C:\\PROGRA~1\\COMMON~1",
                                  "Program Files/Common Files/Other/OTHER.CFG"},
                      SharedPlace{"documents", "Made Dir: C:\\users\\user\\Documents", "users/user/Documents/A.TXT"},
                      SharedPlace{"appdata", "Made Dir: C:\\users\\user\\AppData\\Roaming", "users/user/AppData/Roaming/x.cfg"},
                      SharedPlace{"system_key", "RegDB Key: Software\\Microsoft\\Windows\\CurrentVersion\\Run\r\nRegDB Val: x\r\nRegDB Name: App\r\nRegDB Root: 2",
                                  "OTHER.TXT"},
                      SharedPlace{"shared_class", "RegDB Key: CLSID\\{1}\\Inproc\r\nRegDB Val: x", "OTHER.TXT"}),
    [](const ::testing::TestParamInfo<SharedPlace>& place) { return std::string(place.param.name); });

// When a folder could not be searched for other installations' logs, one of
// them could own what is found: nothing is preselected, not even -y's.
TEST(LeftoverSelection, IsEmptyWhenAnotherInstallationCouldBeUnseen) {
    testing_support::ScratchImage image;
    image.Write("drive_c/APP/APP.CFG", "mine");
    host::Machine& machine = image.Install();
    // These records hold a title and no file or directory, so C:\APP can only come from the log's
    // own path.
    const Installation app{"C:\\APP\\INSTALL.LOG", ReadLogRecords("*** \r\nTitle: App\r\n")};
    // front() on an empty vector is undefined, so an empty result must stop the test here.
    ASSERT_FALSE(FindLeftovers(machine, app, {}).empty());
    EXPECT_TRUE(FindLeftovers(machine, app, {}).front().preselected);
    // Only othersComplete differs from the calls above.
    for (const cli::leftovers::Leftover& leftover : FindLeftovers(machine, app, {}, false))
        EXPECT_FALSE(leftover.preselected) << leftover.where;
}

}  // namespace
