// RemoveTree on scratch images in every host mode: what goes, what stays,
// and that nothing outside the tree is ever touched.
#include <gtest/gtest.h>

#include <filesystem>

#include "removal/removal.h"
#include "system/filesys.h"
#include "system/hostmode.h"
#include "tests/program_fixture.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ProgramTest;

// Builds directories, files and links in a scratch image, calls RemoveTree on the DOS path that
// leads to them, then checks the image by its Linux-side names. SetUp boots the host mode given as
// parameter and has it detected before a test body runs; Dir relies on that order, since it picks
// the short or the long name by hostMode. The second argument of RemoveTree decides whether files
// go as well (TRUE) or just directories with nothing in them (FALSE).
class Tree : public ProgramTest, public ::testing::WithParamInterface<host::HostMode> {
protected:
    void SetUp() override {
        Boot(GetParam());
        DetectHostMode();
    }
    // The tree's own path as the host mode reads it (8.3 on Win16).
    std::string Dir(const std::string& longPath) {
        return hostMode == Win16 ? "C:\\" + host::ShortNameOf(longPath) : "C:\\" + longPath;
    }
};

// An empty chain has to go from the bottom up: a is not empty until b is gone, nor b until c is.
// Under keep, the file in down holds its whole line of parents in place, while the empty directory
// beside it still goes.
TEST_P(Tree, WithoutDeletingFilesOnlyEmptyDirectoriesGo) {
    image.MakeDir("drive_c/Sample App/a/b/c");
    image.MakeDir("drive_c/Sample App/empty sibling/x");
    image.Write("drive_c/Sample App/keep/deep/down/FILE.TXT", "f");
    image.MakeDir("drive_c/Sample App/keep/deep/empty");
    RemoveTree(Dir("Sample App").c_str(), FALSE);
    EXPECT_FALSE(image.Exists("drive_c/Sample App/a"));
    EXPECT_FALSE(image.Exists("drive_c/Sample App/empty sibling"));
    EXPECT_FALSE(image.Exists("drive_c/Sample App/keep/deep/empty"));
    EXPECT_TRUE(image.Exists("drive_c/Sample App/keep/deep/down/FILE.TXT"));
}

// The dot rule covers directories, not files: .profile goes with the rest of sub dir. In the
// second tree .config stays with its contents, so Other App stays around it and just the program
// beside it goes.
TEST_P(Tree, DeletingFilesTakesEverythingButDotDirectories) {
    image.Write("drive_c/Sample App/README.TXT", "r");
    image.Write("drive_c/Sample App/sub dir/Long Name File.dat", "l");
    image.Write("drive_c/Sample App/sub dir/.profile", "dot file");
    // Read-only, hidden and system together, so the removal has to cope with a file that resists
    // deletion and one that a plain listing would pass over. The path is given in its short form
    // in every mode, because it goes through a DOS service.
    ASSERT_EQ(_dos_setfileattr(("C:\\" + host::ShortNameOf("Sample App") + "\\README.TXT").c_str(),
                               _A_RDONLY | _A_HIDDEN | _A_SYSTEM),
              0u);
    RemoveTree(Dir("Sample App").c_str(), TRUE);
    EXPECT_FALSE(image.Exists("drive_c/Sample App"));

    image.Write("drive_c/Other App/.config/settings", "s");
    image.Write("drive_c/Other App/PROGRAM.EXE", "p");
    RemoveTree(Dir("Other App").c_str(), TRUE);
    EXPECT_FALSE(image.Exists("drive_c/Other App/PROGRAM.EXE"));
    EXPECT_TRUE(image.Exists("drive_c/Other App/.config/settings"));
}

// Read-only means nothing on a directory, as on Windows and under Wine: a
// tree whose directories were made read-only still goes whole.
TEST_P(Tree, ReadOnlyDirectoriesStillGo) {
    image.Write("drive_c/Sample App/sub dir/FILE.TXT", "f");
    image.Write("drive_c/Sample App/README.TXT", "r");
    const std::string top = Dir("Sample App");
    // Dir shortens its argument as one single name, so the second component is brought to the
    // host's form separately.
    const std::string sub = top + "\\" + (hostMode == Win16 ? host::ShortNameOf("sub dir") : "sub dir");
    for (const std::string& dir : {top, sub}) SysSetAttributes(dir.c_str(), _A_RDONLY);
    RemoveTree(top.c_str(), TRUE);
    EXPECT_FALSE(image.Exists("drive_c/Sample App"));
}

// _UNDER is the counterexample: it begins like the generated short name of a dot directory, yet it
// must go. A test of the first shown character alone would keep it.
TEST_P(Tree, DotDirectoriesStayWhateverNameTheHostShows) {
    struct Case {
        const char* dir;
        bool clearAttributes;  // attributes cleared, which leaves a dot name hidden as under Wine
        bool kept;
    } cases[] = {
        {".git", false, true}, {".cfg", true, true}, {".a", true, true},
        {"_UNDER", false, false}, {"plain dir", false, false},
    };
    for (const Case& c : cases) image.Write(std::string("drive_c/Sample App/") + c.dir + "/FILE", "f");
    image.MakeDir("drive_c/Sample App/.empty");
    // The cleared cases must still read as hidden before the tree is removed; without that check,
    // a host that dropped the bit would make this a test of something else.
    for (const Case& c : cases) {
        if (!c.clearAttributes) continue;
        std::string dir = "C:\\" + host::ShortNameOf("Sample App") + "\\" + host::ShortNameOf(c.dir);
        ASSERT_EQ(_dos_setfileattr(dir.c_str(), 0), 0u) << dir;
        unsigned attributes = 0;
        ASSERT_EQ(_dos_getfileattr(dir.c_str(), &attributes), 0u);
        ASSERT_EQ(attributes & _A_HIDDEN, unsigned{_A_HIDDEN}) << dir;
    }
    RemoveTree(Dir("Sample App").c_str(), TRUE);
    for (const Case& c : cases)
        EXPECT_EQ(image.Exists(std::string("drive_c/Sample App/") + c.dir + "/FILE"), c.kept) << c.dir;
    // A dot directory stays even when it is empty and could be removed without touching a file.
    EXPECT_TRUE(image.Exists("drive_c/Sample App/.empty"));
}

// Read with Windows separators, the first name gives C:\Sample App\x\..\..\windows: one step up
// leaves x, the next leaves Sample App, and the path ends at C:\windows.
TEST_P(Tree, ANameThatHoldsASeparatorNamesNothingOutsideTheTree) {
    // Linux lets a name hold what Windows reads as separators; joined to its
    // directory such a name would climb out of the tree.
    image.Write("drive_c/Sample App/x\\..\\..\\windows/FILE", "f");
    // The same climb from one level deeper, this time as the name of a file instead of a
    // directory.
    image.Write("drive_c/Sample App/y/..\\..\\..\\windows", "f");
    image.Write("drive_c/windows/WIN.INI", "w");
    image.Write("drive_c/windows/sub/KEEP.DAT", "k");
    RemoveTree(Dir("Sample App").c_str(), TRUE);
    EXPECT_TRUE(image.Exists("drive_c/windows/WIN.INI"));
    EXPECT_TRUE(image.Exists("drive_c/windows/sub/KEEP.DAT"));
    RemoveTree(Dir("Sample App").c_str(), FALSE);
    EXPECT_TRUE(image.Exists("drive_c/windows/sub"));
}

// The walk above relies on it: through the DOS services a name that begins
// with a dot shows as a generated short name that begins with "_".
TEST(ShortNames, ADotNameShowsAsAGeneratedNameBeginningWithAnUnderscore) {
    // Besides ordinary dot names the list has the edges: a single letter, two leading dots, and a
    // dot followed by a space. The tilde marks the name as generated.
    for (const char* name : {".git", ".a", ".config.d", "..x", ". "}) {
        std::string shortName = host::ShortNameOf(name);
        EXPECT_EQ(shortName[0], '_') << name;
        EXPECT_NE(shortName.find('~'), std::string::npos) << name;
    }
}

// Following a directory link would delete what it points at, inside the image or beyond it. The
// tree must be gone whole, so the links themselves have to go; the targets are compared by
// content, which also catches a file that was emptied but left in place.
TEST_P(Tree, LinksAreRemovedAsLinksAndTheirTargetsStay) {
    image.Write("drive_c/Sample App/FILE.TXT", "f");
    image.Write("drive_c/Elsewhere/PRECIOUS.DAT", "inside the image");
    testing_support::ScratchImage outside;
    outside.Write("OUTSIDE.DAT", "outside the image");
    fs::create_directory_symlink(image.HostPath("drive_c/Elsewhere"), image.HostPath("drive_c/Sample App/in"));
    fs::create_directory_symlink(outside.prefix(), image.HostPath("drive_c/Sample App/out"));
    fs::create_symlink(outside.HostPath("OUTSIDE.DAT"), image.HostPath("drive_c/Sample App/file link"));
    RemoveTree(Dir("Sample App").c_str(), TRUE);
    EXPECT_FALSE(image.Exists("drive_c/Sample App"));
    EXPECT_EQ(image.Read("drive_c/Elsewhere/PRECIOUS.DAT"), "inside the image");
    EXPECT_EQ(outside.Read("OUTSIDE.DAT"), "outside the image");
}

TEST_P(Tree, ClimbingPathsStopAtTheRootAndMissingTreesAreHarmless) {
    image.Write("drive_c/Sample App/FILE.TXT", "f");
    image.Write("drive_c/windows/WIN.INI", "w");
    RemoveTree("C:\\NOTHERE", TRUE);
    RemoveTree("C:\\..\\..\\NOTHERE", TRUE);
    EXPECT_TRUE(image.Exists("drive_c/Sample App/FILE.TXT"));
    EXPECT_TRUE(image.Exists("drive_c/windows/WIN.INI"));
    EXPECT_TRUE(image.Exists("system.reg"));
}

// The host's name becomes the last part of each test's name, so a failure tells which mode it came
// from.
INSTANTIATE_TEST_SUITE_P(EveryHost, Tree,
                         ::testing::Values(host::HostMode::Win31, host::HostMode::WinNT, host::HostMode::Win95),
                         [](const auto& test) { return std::string(host::HostModeName(test.param)); });

}  // namespace
