#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "host/machine/machine.h"
#include "tests/support/scratch_image.h"

namespace fs = std::filesystem;
using host::NameMatch;

namespace {

class ContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        image.Write("drive_c/windows/WIN.INI", "[old]\n");
        machine = &image.Install(host::Profile::Win95);
    }

    host::Resolved At(const char* path) {
        host::Resolved resolved;
        EXPECT_EQ(machine->Resolve(path, NameMatch::Win32, &resolved), host::kOk) << path;
        return resolved;
    }

    testing_support::ScratchImage image;
    host::Machine* machine = nullptr;
};

TEST_F(ContentTest, AtomicWriteKeepsAttributes) {
    const std::string file = image.HostPath("drive_c/windows/WIN.INI");
    chmod(file.c_str(), 0640);
    ASSERT_EQ(machine->SetAttributes(At("C:\\WINDOWS\\WIN.INI"), host::kAttrHidden | host::kAttrSystem),
              host::kOk);
    // A reader that opened the file before the write keeps the old content.
    const int reader = machine->OpenForReading(At("C:\\WINDOWS\\WIN.INI"));
    ASSERT_GE(reader, 0);

    ASSERT_EQ(machine->WriteFile(At("C:\\WINDOWS\\WIN.INI"), "[new]\n"), host::kOk);
    EXPECT_EQ(image.Read("drive_c/windows/WIN.INI"), "[new]\n");
    char old[16] = {};
    EXPECT_EQ(read(reader, old, sizeof old - 1), 6);
    EXPECT_STREQ(old, "[old]\n");
    close(reader);

    unsigned attributes = 0;
    ASSERT_EQ(machine->GetAttributes(At("C:\\WINDOWS\\WIN.INI"), &attributes), host::kOk);
    EXPECT_EQ(attributes, host::kAttrHidden | host::kAttrSystem);
    struct stat info {};
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(image.HostPath("drive_c/windows")),
                            fs::directory_iterator()),
              3);
}

TEST_F(ContentTest, WriteCreatesAMissingFileButNoDirectory) {
    ASSERT_EQ(machine->WriteFile(At("C:\\WINDOWS\\Quarn.ini"), "[a]\n"), host::kOk);
    EXPECT_EQ(image.Read("drive_c/windows/Quarn.ini"), "[a]\n");
    std::string content;
    EXPECT_EQ(machine->ReadFile(At("C:\\windows\\QUARN.INI"), &content), host::kOk);
    EXPECT_EQ(content, "[a]\n");

    host::Resolved resolved;
    EXPECT_EQ(machine->Resolve("C:\\NEW\\A.INI", NameMatch::Win32, &resolved), host::kErrPathNotFound);
    EXPECT_EQ(machine->ReadFile(At("C:\\WINDOWS\\NONE.INI"), &content), host::kErrFileNotFound);
}

TEST_F(ContentTest, AReadOnlyFileIsNotOverwritten) {
    ASSERT_EQ(machine->SetAttributes(At("C:\\WINDOWS\\WIN.INI"), host::kAttrReadOnly), host::kOk);
    EXPECT_EQ(machine->WriteFile(At("C:\\WINDOWS\\WIN.INI"), "[new]\n"), host::kErrAccessDenied);
    EXPECT_EQ(machine->OpenForWriting(At("C:\\WINDOWS\\WIN.INI"), false), -1);
    EXPECT_EQ(image.Read("drive_c/windows/WIN.INI"), "[old]\n");
}

TEST_F(ContentTest, ALinkIsReadOnlyWhenItsTargetIsInside) {
    testing_support::ScratchImage outside;
    outside.Write("secret.txt", "outside");
    fs::create_symlink(image.HostPath("drive_c/windows/WIN.INI"), image.HostPath("drive_c/in.ini"));
    fs::create_symlink(outside.HostPath("secret.txt"), image.HostPath("drive_c/out.ini"));

    std::string content;
    EXPECT_EQ(machine->ReadFile(At("C:\\IN.INI"), &content), host::kOk);
    EXPECT_EQ(content, "[old]\n");
    EXPECT_EQ(machine->ReadFile(At("C:\\OUT.INI"), &content), host::kErrAccessDenied);
    EXPECT_EQ(machine->OpenForReading(At("C:\\OUT.INI")), -1);
    // Nothing is written through a link.
    EXPECT_EQ(machine->WriteFile(At("C:\\OUT.INI"), "changed"), host::kErrAccessDenied);
    EXPECT_EQ(machine->WriteFile(At("C:\\IN.INI"), "changed"), host::kErrAccessDenied);
    EXPECT_EQ(machine->OpenForWriting(At("C:\\IN.INI"), true), -1);
    EXPECT_EQ(outside.Read("secret.txt"), "outside");
    EXPECT_EQ(image.Read("drive_c/windows/WIN.INI"), "[old]\n");
}

}  // namespace
