// Input nested far deeper than any stack reaches, run as a user runs the
// launcher: every command finishes and says what it would say on a shallow
// image; nothing crashes on the way out.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/launch.h"
#include "tests/support/scratch_image.h"

namespace {

using testing_support::CopyExample;

// A key 300,000 levels below HKEY_LOCAL_MACHINE\Software\Deep: some 900 KB
// of hive text in one key line.
constexpr int kDepth = 300000;

void AddDeepKey(const testing_support::ScratchImage& image, const std::string& hive) {
    std::string line = "\n[Software\\\\Deep";
    line.reserve(line.size() + 3 * kDepth + 64);
    for (int level = 0; level < kDepth; ++level) line += "\\\\k";
    line += "] 826791960\n#time=1bc1166a4d3e4a0\n\"Value\"=\"deepest\"\n";
    std::ofstream(image.HostPath(hive), std::ios::app | std::ios::binary) << line;
}

struct DeepCase {
    const char* what;
    const char* hive;
    std::string arguments;
    int status;
    std::string says;
};

void PrintTo(const DeepCase& c, std::ostream* os) { *os << c.what; }

class DeepRegistry : public ::testing::TestWithParam<DeepCase> {};

TEST_P(DeepRegistry, EveryCommandFinishes) {
    const DeepCase& c = GetParam();
    testing_support::ScratchImage image;
    CopyExample(image);
    AddDeepKey(image, c.hive);
    const auto result = testing_support::LaunchWith(
        "XDG_STATE_HOME=" + testing_support::StateHome() + " timeout 120 ",
        "--prefix " + image.prefix() + " " + c.arguments);
    EXPECT_EQ(result.status, c.status) << result.out.substr(0, 2000);
    EXPECT_NE(result.out.find(c.says), std::string::npos) << result.out.substr(0, 2000);
    // A hive written back keeps the deep key whole.
    EXPECT_NE(image.Read(c.hive).find("\\\\k\\\\k] 826791960"), std::string::npos);
}

const DeepCase kDeepCases[] = {
    {"ListingReadsTheHive", "system.reg", "--list 'C:\\STARNOTE\\INSTALL.LOG'", 0, "Title: Starling Notes"},
    {"FindReadsTheHive", "system.reg", "--find", 0, "C:\\STARNOTE\\INSTALL.LOG"},
    {"DryRunHoldsTheHive", "system.reg", "--dry-run --no-wait --ui none /A/S 'C:\\STARNOTE\\INSTALL.LOG'", 0,
     "would remove"},
    // The run writes system.reg back with its changes, and user.reg where
    // the deep key stands.
    {"RunWritesTheHive", "system.reg", "--no-wait --ui none /A/S 'C:\\STARNOTE\\INSTALL.LOG'", 0, "removed"},
    {"RunWithADeepUserHive", "user.reg", "--no-wait --ui none /A/S 'C:\\STARNOTE\\INSTALL.LOG'", 0, "removed"},
};

INSTANTIATE_TEST_SUITE_P(Hives, DeepRegistry, ::testing::ValuesIn(kDeepCases),
                         [](const auto& test) { return std::string(test.param.what); });

}  // namespace
