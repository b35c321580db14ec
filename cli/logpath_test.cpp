#include <gtest/gtest.h>

#include "cli/logpath.h"
#include "tests/support/scratch_image.h"

namespace {

TEST(LogPath, LinuxPathsInsideTheImageBecomeWindowsPaths) {
    testing_support::ScratchImage image;
    image.Write("drive_c/App Dir/INSTALL.LOG", "log");
    host::Machine& machine = image.Install();

    struct Case {
        std::string commandLine;
        std::string converted;
    } cases[] = {
        {"/A " + image.HostPath("drive_c/App Dir/INSTALL.LOG"), "/A C:\\App Dir\\INSTALL.LOG"},
        {"/a/s " + image.HostPath("drive_c/App Dir/../App Dir/INSTALL.LOG") + " Title",
         "/a/s C:\\App Dir\\INSTALL.LOG Title"},
        {"/A /S C:\\X", "/A /S C:\\X"},
        {"C:\\APP\\INSTALL.LOG", "C:\\APP\\INSTALL.LOG"},
        {"", ""},
    };
    for (const Case& c : cases) {
        std::string commandLine = c.commandLine;
        std::string error;
        EXPECT_TRUE(cli::ConvertLogPath(machine, &commandLine, &error)) << error;
        EXPECT_EQ(commandLine, c.converted);
    }
}

TEST(LogPath, LinuxPathsOutsideTheImageAreRefused) {
    testing_support::ScratchImage image;
    host::Machine& machine = image.Install();
    for (std::string word : {std::string("/etc/passwd"), image.HostPath("user.reg"), std::string("./INSTALL.LOG")}) {
        std::string commandLine = "/A " + word;
        std::string error;
        EXPECT_FALSE(cli::ConvertLogPath(machine, &commandLine, &error)) << word;
        EXPECT_NE(error.find("outside the machine image"), std::string::npos);
    }
}

}  // namespace
