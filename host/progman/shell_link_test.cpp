/*
 * Checks that shortcuts survive the trip through the writer and the liblnk-based reader, and that
 * the reader refuses what it must not open. Parameterized cases write a shortcut into a scratch
 * image, examine its raw bytes and read it back field by field. Other tests spoil a valid file's
 * size fields, place links inside and outside the image, and compare the example machine's
 * shortcuts with freshly encoded ones.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>

#include "host/progman/shell_link.h"
#include "host/session/session.h"
#include "tests/support/scratch_image.h"

namespace {

using host::progman::ShellLink;

struct LinkCase {
    const char* name;
    ShellLink link;
    // The value is spelled out in the table rather than computed from the link. With arguments and
    // a working directory it is 0x82 + 0x20 + 0x10 = 0xB2.
    uint32_t flags;  // the LinkFlags the file must carry
};

// The test framework finds this overload by argument lookup and prints the case's name instead of
// the struct's bytes.
void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

// Reads a little-endian number, highest byte first. The caller makes sure that four bytes exist at
// the offset. The cast stops bytes above 0x7F from being sign-extended into the result.
uint32_t Read32(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; i--) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

class ShellLinks : public ::testing::TestWithParam<LinkCase> {
protected:
    void SetUp() override {
        machine = &image.Install();
        host::ResetPlatform();
        image.MakeDir("drive_c/LINKS");
    }
    // Resolving has to succeed even for a file that does not exist; the reader then sees that it
    // is missing and returns false. A false result is therefore the reader's own refusal.
    bool ReadBack(const std::string& windowsPath, ShellLink* link) {
        host::Resolved file;
        EXPECT_EQ(machine->Resolve(windowsPath, host::NameMatch::Win32, &file), host::kOk);
        return host::progman::ReadShellLink(*machine, file, link);
    }

    testing_support::ScratchImage image;
    host::Machine* machine = nullptr;
};

TEST_P(ShellLinks, WhatIsWrittenLiblnkReadsBack) {
    const LinkCase& c = GetParam();
    ASSERT_EQ(host::progman::WriteShellLink(*machine, "C:\\LINKS\\Item.lnk", c.link), host::kOk);
    std::string bytes = image.Read("drive_c/LINKS/Item.lnk");
    // 0x4C is the header's size, 76 bytes. Stopping here keeps the reads below within the string.
    ASSERT_GT(bytes.size(), 0x4Cu);
    EXPECT_EQ(Read32(bytes, 0), 0x4Cu);
    // The class identifier that marks a shell link. The length is given because the value contains
    // zero bytes, which would otherwise end the string early.
    EXPECT_EQ(bytes.substr(4, 16), std::string("\x01\x14\x02\x00\x00\x00\x00\x00\xC0\x00\x00\x00\x00\x00\x00\x46", 16));
    EXPECT_EQ(Read32(bytes, 20), c.flags);
    EXPECT_EQ(Read32(bytes, bytes.size() - 4), 0u);  // the terminal block

    ShellLink read;
    ASSERT_TRUE(ReadBack("C:\\LINKS\\Item.lnk", &read));
    // The texts go from code page 1252 to UTF-16 and back. The AnsiLetters case has letters above
    // 0x7F, including 0x80, whose UTF-16 value differs from its byte.
    EXPECT_EQ(read.target, c.link.target);
    EXPECT_EQ(read.arguments, c.link.arguments);
    EXPECT_EQ(read.workingDirectory, c.link.workingDirectory);
    EXPECT_EQ(read.description, c.link.description);
    EXPECT_EQ(read.iconLocation, c.link.iconLocation);
    EXPECT_EQ(read.iconIndex, c.link.iconIndex);
    EXPECT_EQ(read.showCommand, c.link.showCommand);
    EXPECT_EQ(read.hotKey, c.link.hotKey);
}

ShellLink Link(const char* target, const char* arguments = "", const char* workingDirectory = "") {
    ShellLink link;
    link.target = target;
    link.arguments = arguments;
    link.workingDirectory = workingDirectory;
    return link;
}

// The numeric fields differ from ShellLink's defaults, so a field lost on the way can't pass by
// chance.
ShellLink Everything() {
    ShellLink link = Link("C:\\NOTES\\NOTES.EXE", "/quick", "C:\\NOTES");
    link.description = "Quick notes";
    link.iconLocation = "C:\\NOTES\\ICONS.DLL";
    link.iconIndex = 3;
    link.showCommand = SW_SHOWMINNOACTIVE;
    link.hotKey = 0x0641;  // Ctrl+Shift+A
    return link;
}

// Flags: HasLinkInfo 0x02 and IsUnicode 0x80 always; HasName 0x04,
// HasWorkingDir 0x10, HasArguments 0x20 and HasIconLocation 0x40 when set.
const LinkCase kLinkCases[] = {
    {"TargetOnly", Link("C:\\STARNOTE\\STARNOTE.EXE"), 0x82},
    {"ArgumentsAndWorkingDirectory", Link("C:\\WINDOWS\\WINHELP.EXE", "C:\\STARNOTE\\STARNOTE.HLP", "C:\\STARNOTE"),
     0xB2},
    {"LongNamesWithSpaces", Link("C:\\Program Files\\Long Name\\App.exe", "\"a file.txt\" -x"), 0xA2},
    {"AnsiLetters", Link("C:\\Caf\xE9\\R\xE9sum\xE9.exe", "\xDC" "bersicht \x80"), 0xA2},
    {"EveryField", Everything(), 0xF6},
};

// The case names become part of the test names, so they must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Writer, ShellLinks, ::testing::ValuesIn(kLinkCases),
                         [](const auto& test) { return std::string(test.param.name); });

// The fixture is the parameterized one, but a TEST_F has no parameter, so GetParam must not be
// called here or in the tests below that use it.
TEST_F(ShellLinks, WhatIsNotAShortcutInsideTheImageIsNotRead) {
    // At 30 bytes this is shorter than the 76-byte header, so the size check already turns it
    // away.
    image.Write("drive_c/LINKS/Text.lnk", "just some text, not a shortcut");
    ShellLink read;
    EXPECT_FALSE(ReadBack("C:\\LINKS\\Text.lnk", &read));
    EXPECT_FALSE(ReadBack("C:\\LINKS\\Missing.lnk", &read));

    // A real shortcut outside the image, reached through a link, is not read.
    testing_support::ScratchImage outside;
    // The target is a valid shortcut, so only its place outside the installed image can be the
    // reason for the refusal.
    outside.Write("Outside.lnk", host::progman::EncodeShellLink(Link("C:\\OUT.EXE")));
    ASSERT_EQ(symlink(outside.HostPath("Outside.lnk").c_str(), image.HostPath("drive_c/LINKS/Escape.lnk").c_str()), 0);
    EXPECT_FALSE(ReadBack("C:\\LINKS\\Escape.lnk", &read));
    // Through a link inside the image it is.
    image.Write("drive_c/LINKS/Inside.bin", host::progman::EncodeShellLink(Link("C:\\IN.EXE")));
    // The extension of the link's target is of no interest; the content decides.
    ASSERT_EQ(symlink("Inside.bin", image.HostPath("drive_c/LINKS/Inside.lnk").c_str()), 0);
    ASSERT_TRUE(ReadBack("C:\\LINKS\\Inside.lnk", &read));
    EXPECT_EQ(read.target, "C:\\IN.EXE");
}

// Writes the low byte first, the counterpart of Read32. It overwrites four existing bytes and
// never lengthens the string.
void Put32(std::string* bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; i++) (*bytes)[at + i] = static_cast<char>(value >> (8 * i));
}

// A size in the file that points past its end is refused before liblnk,
// which would allocate it, ever sees the file.
TEST_F(ShellLinks, APartLargerThanTheFileIsNotRead) {
    ShellLink link = Link("C:\\WINDOWS\\NOTEPAD.EXE");
    link.description = "Notepad";
    const std::string good = host::progman::EncodeShellLink(link);
    // With no item ID list, the link information directly follows the 76-byte header and begins
    // with its own size. The description's character count comes right after it, at 76 + infoSize.
    const uint32_t infoSize = Read32(good, 76);
    // Each case breaks one size. A count of 0xFFFF needs 131070 bytes of UTF-16. The ID list flag
    // makes the link information's size read as a list length, which shifts all that follows. The
    // extra block claims 0x40 = 64 bytes where 12 are left. The unspoilt case shows that the
    // others fail because of their change.
    const struct {
        const char* what;
        std::function<void(std::string*)> spoil;
        bool fits;
    } cases[] = {
        {"as written", [](std::string*) {}, true},
        // Found by the shortcut fuzz target: liblnk asked for 3.4 GB.
        {"a link information of 3.4 GB", [](std::string* bytes) { Put32(bytes, 76, 0xCECECECE); }, false},
        {"a link information shorter than its size field", [](std::string* bytes) { Put32(bytes, 76, 3); },
         false},
        {"a string longer than the file",
         [&](std::string* bytes) {
             (*bytes)[76 + infoSize] = '\xff';
             (*bytes)[76 + infoSize + 1] = '\xff';
         },
         false},
        {"an ID list the file does not hold", [](std::string* bytes) { (*bytes)[20] |= 0x01; }, false},
        {"cut inside the header", [](std::string* bytes) { bytes->resize(40); }, false},
        {"an extra data block past the end", [](std::string* bytes) { bytes->insert(bytes->size() - 4, "\x40\0\0\0abcd", 8); },
         false},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.what);
        // A new copy each time, so the changes don't add up.
        std::string bytes = good;
        one.spoil(&bytes);
        EXPECT_EQ(host::progman::ShellLinkPartsFit(bytes), one.fits);
        image.Write("drive_c/LINKS/Spoilt.lnk", bytes);
        ShellLink read;
        // The reader must agree with the check on its own: false when a part does not fit, true
        // for the unspoilt file.
        EXPECT_EQ(ReadBack("C:\\LINKS\\Spoilt.lnk", &read), one.fits);
    }
}

// Works on the example machine in the source tree, not on a scratch image, and only reads it.
TEST(ExampleImage, ItsShortcutsAreRealAndTheWritersOwn) {
    std::string error;
    auto machine = host::Machine::Open(testing_support::SourceDir() + "/examples/machine", host::HostMode::Win95, &error);
    ASSERT_TRUE(machine) << error;
    const std::string programs = "C:\\users\\user\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\";
    struct Expected {
        const char* path;
        const char* commandLine;
    };
    for (const Expected& expected :
         {Expected{"Starling Notes\\Starling Notes.lnk", "C:\\STARNOTE\\STARNOTE.EXE"},
          Expected{"Starling Notes\\Starling Notes Help.lnk", "C:\\WINDOWS\\WINHELP.EXE C:\\STARNOTE\\STARNOTE.HLP"},
          Expected{"Accessories\\Notepad.lnk", "C:\\WINDOWS\\NOTEPAD.EXE"}}) {
        host::Resolved file;
        ASSERT_EQ(machine->Resolve(programs + expected.path, host::NameMatch::Win32, &file), host::kOk);
        ShellLink link;
        ASSERT_TRUE(host::progman::ReadShellLink(*machine, file, &link)) << expected.path;
        EXPECT_EQ(host::progman::CommandLineOf(link), expected.commandLine);
        std::string bytes;
        ASSERT_EQ(machine->ReadFile(file, &bytes), host::kOk);
        // Encoding what was read must give the same bytes, so nothing in the file is lost by the
        // reader. A change to the encoder's output fails here until the example files are written
        // again.
        EXPECT_EQ(bytes, host::progman::EncodeShellLink(link)) << expected.path;
    }
}

TEST_F(ShellLinks, FoldersAreMadeAlongThePath) {
    ASSERT_EQ(host::progman::CreateFolderPath(*machine, "C:\\LINKS\\Start Menu\\Programs\\Group"), host::kOk);
    EXPECT_TRUE(image.Exists("drive_c/LINKS/Start Menu/Programs/Group"));
    // A folder that already exists counts as success, so the call can be repeated.
    EXPECT_EQ(host::progman::CreateFolderPath(*machine, "C:\\LINKS\\Start Menu\\Programs\\Group"), host::kOk);
    image.Write("drive_c/FILE", "f");
    // A file stands where a folder is needed. Only failure is required, not a particular error
    // code.
    EXPECT_NE(host::progman::CreateFolderPath(*machine, "C:\\FILE\\Below"), host::kOk);
    // Without arguments there is no trailing space.
    EXPECT_EQ(host::progman::CommandLineOf(Link("C:\\A.EXE")), "C:\\A.EXE");
    EXPECT_EQ(host::progman::CommandLineOf(Link("C:\\A.EXE", "B C")), "C:\\A.EXE B C");
}

}  // namespace
