#include <gtest/gtest.h>

#include "cli/logpath.h"
#include "cli/options.h"
#include "tests/support/scratch_image.h"

namespace {

TEST(LogPath, LinuxPathsInsideTheImageBecomeShortWindowsPaths) {
    testing_support::ScratchImage image;
    image.Write("drive_c/App Dir/INSTALL.LOG", "log");
    host::Machine& machine = image.Install();
    std::string shortDir = host::ShortNameOf("App Dir");

    struct Case {
        std::vector<std::string> words;
        std::string converted;
    } cases[] = {
        {{"/A", image.HostPath("drive_c/App Dir/INSTALL.LOG")}, "/A C:\\" + shortDir + "\\INSTALL.LOG"},
        {{"/a/s", image.HostPath("drive_c/App Dir/../App Dir/INSTALL.LOG"), "My", "Title"},
         "/a/s C:\\" + shortDir + "\\INSTALL.LOG My Title"},
        {{"/A", "/S", "C:\\X"}, "/A /S C:\\X"},
        {{"C:\\APP\\INSTALL.LOG"}, "C:\\APP\\INSTALL.LOG"},
        {{}, ""},
    };
    for (Case& c : cases) {
        std::string error;
        EXPECT_TRUE(cli::ConvertLogPath(machine, &c.words, &error)) << error;
        EXPECT_EQ(cli::JoinWords(c.words), c.converted);
    }
}

TEST(LogPath, LinuxPathsOutsideTheImageAreRefused) {
    testing_support::ScratchImage image;
    host::Machine& machine = image.Install();
    for (std::string word : {std::string("/etc/passwd"), image.HostPath("user.reg"), std::string("./INSTALL.LOG")}) {
        std::vector<std::string> words = {"/A", word};
        std::string error;
        EXPECT_FALSE(cli::ConvertLogPath(machine, &words, &error)) << word;
        EXPECT_NE(error.find("outside the machine image"), std::string::npos);
    }
}

}  // namespace
