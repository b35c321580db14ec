// What an uninstall leaves behind on an image where the installed program
// was used beside other programs: what is found, what is never offered,
// removal as chosen, and the clean-up taken back.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "host/machine/registry.h"
#include "host/progman/shell_link.h"
#include "tests/launch.h"
#include "tests/registry_helpers.h"

namespace {

using host::RegistryRoot;
using testing_support::LaunchQuarn;
using testing_support::LaunchResult;
using testing_support::ScratchImage;
using testing_support::SetRegValue;
using testing_support::Sz;

// The same directory twice: below the image for checks on the disk, and as the Windows path that
// the machine and the listing use. Both end in a separator, so a group's name can be appended
// directly.
const char kStartMenu[] = "drive_c/users/user/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/";
const char kStartMenuWindows[] = "C:\\users\\user\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\";

// Keys and values below `key`, one line each, for comparing two states.
void DumpTree(host::Registry& registry, const host::RegistryKey& key, const std::string& path, std::string* out) {
    std::string name, data;
    uint32_t type = 0;
    *out += path + "\n";
    // The type is written as a number beside the data, so a value restored with the right bytes
    // but another type still shows as a difference.
    for (uint32_t i = 0; registry.EnumValue(key, i, &name, &type, &data) == host::kRegOk; i++)
        *out += "  " + name + "=" + std::to_string(type) + ":" + data + "\n";
    std::vector<std::string> subkeys;
    // The subkeys are all listed before the first is opened, so the walk by index is over before
    // the recursion starts. Nothing is sorted: two dumps match only if the keys are also
    // enumerated in the same order.
    for (uint32_t i = 0; registry.EnumKey(key, i, &name) == host::kRegOk; i++) subkeys.push_back(name);
    for (const std::string& subkey : subkeys) {
        host::RegistryKey child;
        // A key's own path line is written by the call for that key, so an empty key still appears
        // in the dump.
        if (registry.OpenKey(key, subkey, &child) == host::kRegOk) DumpTree(registry, child, path + "\\" + subkey, out);
    }
}

// Each test starts after a real uninstall: SetUp builds the image, adds what the program and its
// neighbours would have left, and runs the uninstall with a journal. The tests pass that journal
// to --leftovers, and a clean-up writes a second one, named with "-clean", which --undo can take
// back.
class Leftovers : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::CopyExample(image);
        // The program wrote beside itself, and a person saved a document there.
        image.Write("drive_c/STARNOTE/STARNOTE.CFG", "LastFile=LETTER.SNT\r\n");
        // Listed as a document and not as a file, so it is not preselected and outlives a clean-up
        // that takes the defaults.
        image.Write("drive_c/STARNOTE/LETTER.SNT", "Dear ...");
        // Neighbours: a directory whose name begins the same way, a document
        // of the same type elsewhere, a plug-in installed into the program's
        // directory with a log of its own.
        image.Write("drive_c/STARNOTES2/X.CFG", "x");
        image.Write("drive_c/users/user/Documents/MINE.SNT", "mine");
        // This file stays through the clean-up and keeps C:\STARNOTE from becoming empty, so that
        // directory must not be offered.
        image.Write("drive_c/STARNOTE/PLUGIN/PLUG.DLL", "plug");
        // This log claims Software\Starling\Plugin in root 2, the local machine, which is where
        // the key is set below.
        image.Write("drive_c/STARNOTE/PLUGIN/INSTALL.LOG",
                    "*** Installation Started ***\r\nTitle: Starling Plug-in\r\n"
                    "File Copy: C:\\STARNOTE\\PLUGIN\\PLUG.DLL\r\n"
                    "RegDB Key: Software\\Starling\\Plugin\r\nRegDB Val: 1\r\nRegDB Root: 2\r\n");
        // An entry logged directly after the created INI file's group: the
        // uninstall never lists it.
        std::string log = image.Read("drive_c/STARNOTE/INSTALL.LOG");
        // The match spans two neighbouring records. The replacement repeats both and puts the new
        // INI entry between them.
        const std::string created = "INI Val: 1\r\nRegDB Key: .snt";
        // replace throws when given npos as its position, so a changed example log is reported
        // here first.
        ASSERT_NE(log.find(created), std::string::npos);
        log.replace(log.find(created), created.size(),
                    "INI Val: 1\r\nINI File: C:\\WINDOWS\\WIN.INI\r\nINI Sect: Starling\r\nINI Item: Theme\r\n"
                    "INI Val: Dark\r\nRegDB Key: .snt");
        image.Write("drive_c/STARNOTE/INSTALL.LOG", log);
        std::string winIni = image.Read("drive_c/windows/win.ini");
        // 12 is the length of "[Starling]\r\n": ten characters and the line end. The entry goes in
        // as the section's first line, matching the record added to the log above.
        winIni.replace(winIni.find("[Starling]\r\n"), 12, "[Starling]\r\nTheme=Dark\r\n");
        image.Write("drive_c/windows/win.ini", winIni);

        host::Machine& machine = image.Install();
        // Keys the program made later below the installation's, and those
        // of another product of the same vendor.
        SetRegValue(RegistryRoot::LocalMachine, "Software\\Starling\\Notes\\1.2\\Recent", "File1", Sz("C:\\STARNOTE\\LETTER.SNT"));
        // Shares the parent Software\Starling with the installation's Notes key, so the parent
        // must stay when Notes is removed.
        SetRegValue(RegistryRoot::LocalMachine, "Software\\Starling\\Paint\\1.0", "Path", Sz("C:\\PAINT"));
        SetRegValue(RegistryRoot::LocalMachine, "Software\\Starling\\Plugin", "", Sz("1"));
        // An association the program made later; one of another program; one
        // that leads partly elsewhere.
        SetRegValue(RegistryRoot::ClassesRoot, ".stt", "", Sz("StarlingNotes.Template"));
        // The extension's default value names this class, and the class's only command runs from
        // C:\STARNOTE, so both keys are expected in the list.
        SetRegValue(RegistryRoot::ClassesRoot, "StarlingNotes.Template\\shell\\open\\command", "", Sz("C:\\STARNOTE\\STARNOTE.EXE /t %1"));
        SetRegValue(RegistryRoot::ClassesRoot, ".oth", "", Sz("Other.Doc"));
        SetRegValue(RegistryRoot::ClassesRoot, "Other.Doc\\shell\\open\\command", "", Sz("C:\\OTHER\\OTHER.EXE %1"));
        // Open leads into C:\STARNOTE but print leads to C:\OTHER; one command that leads
        // elsewhere is enough to keep the whole class.
        SetRegValue(RegistryRoot::ClassesRoot, "Mixed.Doc\\shell\\open\\command", "", Sz("C:\\STARNOTE\\STARNOTE.EXE %1"));
        SetRegValue(RegistryRoot::ClassesRoot, "Mixed.Doc\\shell\\print\\command", "", Sz("C:\\OTHER\\OTHER.EXE /p %1"));
        // A shortcut the program added to its group later.
        host::progman::ShellLink tips;
        // The tests expect both this shortcut and the group that holds it to be offered.
        tips.target = "C:\\STARNOTE\\TIPS.EXE";
        ASSERT_EQ(host::progman::WriteShellLink(machine, std::string(kStartMenuWindows) + "Starling Notes\\Tips.lnk", tips),
                  host::kOk);
        // The journal lies outside drive_c, so State() does not see it, and the process id keeps
        // test runs at the same time apart.
        journal = image.HostPath("../") + "leftovers-journal-" + std::to_string(getpid());
        std::filesystem::remove_all(journal);
        answers = image.HostPath("answers");
        // The temporary stream closes at the end of the statement, so the answers are on the disk
        // before the program is launched.
        std::ofstream(answers) << "message-box: yes\n";
        const LaunchResult uninstall = LaunchQuarn("--prefix " + image.prefix() + " --answers " + answers +
                                                   " --no-wait --journal " + journal + " /A 'C:\\STARNOTE\\INSTALL.LOG'");
        ASSERT_EQ(uninstall.status, 0) << uninstall.out;
        // The uninstall has to print the command that looks for leftovers, with this journal's
        // path.
        ASSERT_NE(uninstall.out.find("--leftovers " + journal), std::string::npos) << uninstall.out;
    }
    void TearDown() override {
        // Tests that only list never create the second journal; remove_all takes a path that does
        // not exist without an error.
        std::filesystem::remove_all(journal);
        std::filesystem::remove_all(journal + "-clean");
    }

    // Everything a clean-up may change, as one string to compare before and after. An entry's
    // description begins with its mode as a decimal number, such as 16877 for a directory with
    // mode 0755; a directory's line is cut after it.
    std::string State() {
        std::string state;
        // A directory's time is not the journal's to keep: its mode is.
        for (const auto& [path, described] : testing_support::DiskState(image.HostPath("drive_c")))
            state += path + " " + (S_ISDIR(std::stoul(described)) ? described.substr(0, described.find(' ')) : described) + "\n";
        // Opened anew on each call, because the changes are made by launched processes and not
        // through the machine from SetUp.
        host::Registry registry(image.prefix());
        host::RegistryKey key;
        // Software\Classes holds the machine's part of the classes root, so the associations are
        // covered too. A missing tree adds no line, while an empty one adds its path.
        for (const char* top : {"Software\\Starling", "Software\\Classes"})
            if (registry.OpenKey(host::Registry::Root(RegistryRoot::LocalMachine), top, &key) == host::kRegOk)
                DumpTree(registry, key, top, &state);
        return state;
    }

    // Overwrites the uninstall's answers with `script`, then runs the clean-up. It reads the
    // uninstall's journal and records its own work in the one with "-clean", so the two can be
    // undone separately.
    LaunchResult CleanUp(const std::string& script, const std::string& more = "") {
        std::ofstream(answers) << script;
        return LaunchQuarn("--prefix " + image.prefix() + " --answers " + answers + " --journal " + journal + "-clean " +
                           more + " --leftovers " + journal);
    }

    ScratchImage image;
    std::string journal, answers;
};

// The forbidden texts are looked for anywhere in the output. Those that end in a line break rule
// out only the shared parent itself: "Software\Starling\n" still allows the line for
// Software\Starling\Notes.
TEST_F(Leftovers, AreFoundAndNothingOfAnythingElseIsOffered) {
    const LaunchResult listed = LaunchQuarn("--prefix " + image.prefix() + " --ui none --leftovers " + journal);
    ASSERT_EQ(listed.status, 0) << listed.out;
    const std::string group = std::string(kStartMenuWindows) + "Starling Notes";
    // A braced list in a range-for needs one element type, so the plain literals are wrapped to
    // match the lines built from `group`.
    for (const std::string& line : {
             std::string("document\tC:\\STARNOTE\\LETTER.SNT"),
             std::string("file\tC:\\STARNOTE\\STARNOTE.CFG"),
             std::string("ini-entry\tC:\\WINDOWS\\WIN.INI [Fonts] Starling Sans (TrueType)"),
             std::string("ini-entry\tC:\\WINDOWS\\WIN.INI [Starling] Theme"),
             std::string("association\tHKEY_CLASSES_ROOT\\StarlingNotes.Document"),
             std::string("registry-key\tHKEY_LOCAL_MACHINE\\Software\\Starling\\Notes"),
             std::string("association\tHKEY_CLASSES_ROOT\\StarlingNotes.Template"),
             std::string("association\tHKEY_CLASSES_ROOT\\.stt"),
             "shortcut\t" + group + "\\Tips.lnk",
             "group\t" + group,
         })
        EXPECT_NE(listed.out.find(line + "\n"), std::string::npos) << line << "\n" << listed.out;
    // Outside the installation, another program's, or another installation's.
    for (const char* never : {"STARNOTES2", "MINE.SNT", "Paint", "Plugin", "PLUGIN", "Other.Doc", ".oth", "Mixed.Doc",
                              "Notepad", "directory\tC:\\STARNOTE\n", "Software\\Starling\n", "[Starling]\n",
                              "Installed"})
        EXPECT_EQ(listed.out.find(never), std::string::npos) << never << "\n" << listed.out;
}

TEST_F(Leftovers, AreRemovedAsChosenAndTheCleanUpIsTakenBack) {
    // The state after the uninstall, not the installed one: the undo at the end must lead back to
    // this point.
    const std::string before = State();
    // The dry run changes nothing.
    LaunchResult dry = CleanUp("dialog: Continue\n", "--dry-run");
    ASSERT_EQ(dry.status, 0) << dry.out;
    EXPECT_NE(dry.out.find("would remove"), std::string::npos) << dry.out;
    EXPECT_EQ(State(), before);

    // As preselected: every leftover but the person's document.
    const std::string reportFile = journal + "-report.jsonl";
    // The dialog is continued without a select line, so the preselection decides what goes.
    const LaunchResult removed = CleanUp("dialog: Continue\n", "--report " + reportFile);
    ASSERT_EQ(removed.status, 0) << removed.out;
    const std::string report = testing_support::ReadWhole(reportFile);
    // The report is not among the files TearDown removes; it is deleted as soon as it has been
    // read, before the checks on its text.
    std::filesystem::remove(reportFile);
    EXPECT_EQ(report.rfind("{\"run\": {\"report-version\": 2,", 0), 0u) << report;
    EXPECT_NE(report.find("\"kind\": \"leftovers\""), std::string::npos) << report;
    // The report is JSON, where each backslash of the path is doubled, and the C++ literal doubles
    // them again.
    EXPECT_NE(report.find("{\"phase\": \"leftover\", \"kind\": \"document\", \"item\": \"C:\\\\STARNOTE\\\\LETTER.SNT\", "
                          "\"result\": \"skipped\", \"reason\": \"not selected\""),
              std::string::npos)
        << report;
    // The line breaks on both sides make sure that the end record has a line of its own.
    EXPECT_NE(report.find("\n{\"end\": {\"exit-status\": 0}}\n"), std::string::npos) << report;
    // The counts add up to the list above without the document: STARNOTE.CFG; the group as the
    // directory; the Fonts and Theme entries; the Notes key, the two classes and .stt; and
    // Tips.lnk.
    EXPECT_NE(removed.out.find("removed 1 file, 1 directory, 2 INI entries, 4 registry keys, 1 shortcut"),
              std::string::npos)
        << removed.out;
    EXPECT_FALSE(image.Exists("drive_c/STARNOTE/STARNOTE.CFG"));
    EXPECT_TRUE(image.Exists("drive_c/STARNOTE/LETTER.SNT"));
    EXPECT_TRUE(image.Exists("drive_c/STARNOTE/PLUGIN/PLUG.DLL"));
    EXPECT_FALSE(image.Exists(std::string(kStartMenu) + "Starling Notes"));
    EXPECT_TRUE(image.Exists(std::string(kStartMenu) + "Accessories/Notepad.lnk"));
    // The clean-up changed the registry from another process, so the machine is installed again
    // before the helpers read it.
    image.Install();
    EXPECT_FALSE(testing_support::RegKeyExists(RegistryRoot::LocalMachine, "Software\\Starling\\Notes"));
    EXPECT_FALSE(testing_support::RegKeyExists(RegistryRoot::ClassesRoot, ".stt"));
    EXPECT_TRUE(testing_support::RegKeyExists(RegistryRoot::LocalMachine, "Software\\Starling\\Paint\\1.0"));
    EXPECT_TRUE(testing_support::RegKeyExists(RegistryRoot::ClassesRoot, "Mixed.Doc\\shell\\open\\command"));
    const std::string winIni = image.Read("drive_c/windows/win.ini");
    EXPECT_EQ(winIni.find("Starling Sans"), std::string::npos) << winIni;
    EXPECT_EQ(winIni.find("Theme="), std::string::npos) << winIni;
    // An entry that is never offered has to survive the edits to the same file.
    EXPECT_NE(winIni.find("Installed=0"), std::string::npos) << winIni;

    // Only the clean-up's journal is undone, so the uninstall itself stays in effect.
    const LaunchResult undone = LaunchQuarn("--undo " + journal + "-clean");
    ASSERT_EQ(undone.status, 0) << undone.out;
    EXPECT_EQ(State(), before);
}

// Both runs leave the image as it was but end differently: cancelling gives status 5, while
// continuing with nothing selected is a success with status 0.
TEST_F(Leftovers, CancelRemovesNothingAndNeitherDoesAnEmptySelection) {
    const std::string before = State();
    const LaunchResult cancelled = CleanUp("dialog: Cancel\n");
    EXPECT_EQ(cancelled.status, 5);
    EXPECT_NE(cancelled.out.find("cancelled; nothing removed\n"), std::string::npos) << cancelled.out;
    EXPECT_EQ(State(), before);
    const LaunchResult none = CleanUp("select: none\ndialog: Continue\n");
    EXPECT_EQ(none.status, 0) << none.out;
    EXPECT_NE(none.out.find("removed no leftovers"), std::string::npos) << none.out;
    EXPECT_EQ(State(), before);
}

TEST_F(Leftovers, AreNotLookedForInACleanUpsJournalNorResumedFromIt) {
    // The clean-up must succeed first, or there would be no finished journal for the next two
    // commands to refuse.
    ASSERT_EQ(CleanUp("dialog: Continue\n").status, 0);
    const LaunchResult again = LaunchQuarn("--ui none --leftovers " + journal + "-clean");
    EXPECT_EQ(again.status, 2);
    EXPECT_NE(again.out.find("clean-up"), std::string::npos) << again.out;
    // Resuming is refused with the same status 2 as looking for leftovers.
    const LaunchResult resumed = LaunchQuarn("--resume " + journal + "-clean");
    EXPECT_EQ(resumed.status, 2) << resumed.out;
}

// -y takes what the dialog would have preselected, without asking;
// --assume-no only lists.
TEST_F(Leftovers, YesTakesThePreselectedOnesAndNoOnlyLists) {
    const std::string before = State();
    const LaunchResult listed = LaunchQuarn("--prefix " + image.prefix() + " --assume-no --leftovers " + journal);
    EXPECT_EQ(listed.status, 0) << listed.out;
    // The listing has the same form as with --ui none: the kind, a tab and the place.
    EXPECT_NE(listed.out.find("file\tC:\\STARNOTE\\STARNOTE.CFG\n"), std::string::npos) << listed.out;
    EXPECT_EQ(State(), before);
    // No answers file is passed here, so -y alone has to settle the choice.
    const LaunchResult taken = LaunchQuarn("--prefix " + image.prefix() + " -y --journal " + journal + "-clean --leftovers " + journal);
    EXPECT_EQ(taken.status, 0) << taken.out;
    EXPECT_FALSE(image.Exists("drive_c/STARNOTE/STARNOTE.CFG"));
    // Even with -y the letter stays, because a document is not preselected.
    EXPECT_TRUE(image.Exists("drive_c/STARNOTE/LETTER.SNT"));
}

}  // namespace
