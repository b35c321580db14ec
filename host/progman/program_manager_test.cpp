/*
 * Drives Program Manager as a DDE client of the PROGMAN service and checks what it answers and
 * what it does to a scratch disk image. A test lays out groups as folders and items as shortcut
 * files, connects, then reads through Request or sends bracketed commands through Execute. Results
 * are judged by the DDE return value and error, the folder tree on disk and the trace lines.
 * Connect must come before Request or Execute, which use the conversation it stores. The active
 * group outlasts an Execute call until a command fails, so the order of calls within a test
 * matters.
 */
#include "host/progman/program_manager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <set>

#include "host/progman/start_menu.h"
#include "host/progman/start_menu_testing.h"
#include "host/screen/trace.h"
#include "host/session/session.h"
#include "host/user/clock.h"
#include "tests/support/scratch_image.h"
#include "win16.h"

namespace {

using host::progman::testing::AddShortcut;
using host::progman::testing::kWinePrograms;
using host::progman::testing::kWineProgramsOnDisk;
using host::progman::testing::UseProgramsFolder;

// DdeInitialize wants a callback, but this client has nothing to do in it: it serves no
// conversations, and its transactions are synchronous, each with a timeout.
HDDEDATA Ignore(UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, DWORD, DWORD) { return 0; }

// The framework builds a new fixture for each test, so a test starts with its own image and no
// conversation. SetUp makes no Programs folder; a test that needs one calls UseProgramsFolder or
// creates the folders itself.
class ProgramManager : public ::testing::Test {
protected:
    void SetUp() override {
        machine = &image.Install();
        host::ResetPlatform();
        // With the virtual clock a timeout takes an exact number of milliseconds, which
        // OneThatIsGoneOrHangs compares for equality.
        host::UseClock(host::ClockKind::Virtual);
        // A fatal failure here keeps the test body from running, as no DDE call could work without
        // the instance id.
        ASSERT_EQ(DdeInitialize(&instance, Ignore, APPCMD_CLIENTONLY | CBF_FAIL_ALLSVRXACTIONS, 0),
                  (UINT)DMLERR_NO_ERROR);
    }
    void TearDown() override { host::ResetPlatform(); }

    // PROGMAN is both the service and the topic. The result is 0 when nobody accepts the
    // conversation; it is stored either way, so a later Request or Execute uses the latest
    // attempt.
    HCONV Connect() {
        HSZ progman = DdeCreateStringHandle(instance, "PROGMAN", CP_WINANSI);
        conversation = DdeConnect(instance, progman, progman, nullptr);
        return conversation;
    }
    // Returns the raw bytes of the answer, including the closing NUL, so expected texts must
    // contain it too. No answer is nullopt, which is different from an empty list: that one is a
    // single NUL byte.
    std::optional<std::string> Request(const std::string& item, UINT format = CF_TEXT) {
        HSZ handle = DdeCreateStringHandle(instance, item.c_str(), CP_WINANSI);
        HDDEDATA data = DdeClientTransaction(nullptr, 0, conversation, handle, format, XTYP_REQUEST, 5000, nullptr);
        if (data == 0) return std::nullopt;
        // With a null buffer DdeGetData only reports the size; the second call then copies that
        // many bytes.
        std::string bytes(DdeGetData(data, nullptr, 0, 0), '\0');
        DdeGetData(data, reinterpret_cast<LPBYTE>(bytes.data()), static_cast<DWORD>(bytes.size()), 0);
        DdeFreeDataHandle(data);
        return bytes;
    }
    bool Execute(const std::string& command) {
        // The extra byte is the string's terminating NUL, which c_str() guarantees is there to
        // copy.
        HDDEDATA data = DdeCreateDataHandle(instance, reinterpret_cast<LPBYTE>(const_cast<char*>(command.c_str())),
                                            static_cast<DWORD>(command.size() + 1), 0, 0, 0, 0);
        // A length of 0xFFFFFFFF tells DDEML that the first argument is a data handle and not a
        // pointer to bytes, hence the cast. False covers both a refused command and one that timed
        // out.
        return DdeClientTransaction(reinterpret_cast<LPBYTE>(static_cast<uintptr_t>(data)), 0xFFFFFFFF,
                                    conversation, 0, 0, XTYP_EXECUTE, 1000, nullptr) != 0;
    }
    // Every path below the Programs folder.
    std::set<std::string> StartMenu() const {
        std::set<std::string> paths;
        std::string root = image.HostPath(kWineProgramsOnDisk);
        // The iterator lists a symbolic link to a folder but does not descend into it, so what
        // lies behind such a link has to be checked separately.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
            paths.insert(entry.path().lexically_relative(root).string());
        return paths;
    }
    static std::vector<std::string> TraceWith(const std::string& part) {
        std::vector<std::string> lines;
        for (const std::string& line : host::TraceLines())
            if (line.find(part) != std::string::npos) lines.push_back(line);
        return lines;
    }
    // What Program Manager reported for each command, in the order run. Commands that were never
    // started leave no entry, so comparing the whole list also shows where a command string
    // stopped.
    std::vector<std::string> Said() const {
        std::vector<std::string> lines;
        for (const std::string& line : host::TraceLines())
            if (line.rfind("program manager: [", 0) == 0) lines.push_back(line.substr(17));
        return lines;
    }

    testing_support::ScratchImage image;
    // Points at the machine that image.Install() returned; the fixture does not own it.
    host::Machine* machine = nullptr;
    DWORD instance = 0;
    HCONV conversation = 0;
};

TEST_F(ProgramManager, GroupsAreTheProgramsFoldersAndItemsTheirShortcuts) {
    UseProgramsFolder();
    AddShortcut("Starling Notes", "Starling Notes", "C:\\STARNOTE\\STARNOTE.EXE");
    AddShortcut("Starling Notes", "Read Me", "C:\\WINDOWS\\NOTEPAD.EXE", "C:\\STARNOTE\\README.TXT");
    AddShortcut("Accessories", "Clock", "C:\\WINDOWS\\CLOCK.EXE");
    // Neither a loose file, nor a non-shortcut, nor a nested folder is
    // anything to Program Manager; a file named .lnk that is no shortcut is
    // an item without a command line.
    std::string group = std::string(kWineProgramsOnDisk) + "/Starling Notes";
    image.Write(std::string(kWineProgramsOnDisk) + "/desktop.ini", "[.ShellClassInfo]\r\n");
    image.Write(group + "/notes.txt", "mine");
    image.Write(group + "/Broken.LNK", "not a shortcut");
    image.MakeDir(group + "/Nested");
    image.MakeDir(std::string(kWineProgramsOnDisk) + "/Empty");
    ASSERT_NE(Connect(), 0u);

    // The explicit length keeps the NUL in the expected string: 13 bytes for Accessories with its
    // line end, 7 for Empty, 16 for Starling Notes and 1 for the NUL make 37. The order is
    // alphabetical, not that of creation, and a group without items is still listed.
    EXPECT_EQ(Request("GROUPS"), std::string("Accessories\r\nEmpty\r\nStarling Notes\r\n\0", 37));
    EXPECT_EQ(Request("groups"), Request("GROUPS"));
    std::string path = std::string(kWinePrograms) + "\\Starling Notes";
    // The 3 on the group's line counts Broken, Read Me and Starling Notes, leaving out notes.txt
    // and Nested. Items are sorted by name, and the number after the icon path grows by 75 from
    // one item to the next: 0, 75, 150. The request is in capitals, but the answer spells the name
    // as the folder does.
    EXPECT_EQ(Request("STARLING NOTES"),
              "\"Starling Notes\"," + path + ",3,1\r\n" +
                  "\"Broken\",\"\",,,0,0,0,0,0\r\n"
                  "\"Read Me\",\"C:\\WINDOWS\\NOTEPAD.EXE C:\\STARNOTE\\README.TXT\",,C:\\WINDOWS\\NOTEPAD.EXE,75,0,0,0,0\r\n"
                  "\"Starling Notes\",\"C:\\STARNOTE\\STARNOTE.EXE\",,C:\\STARNOTE\\STARNOTE.EXE,150,0,0,0,0\r\n" +
                  std::string(1, '\0'));
    EXPECT_EQ(Request("Empty"), "\"Empty\"," + std::string(kWinePrograms) + "\\Empty,0,1\r\n" + std::string(1, '\0'));

    EXPECT_EQ(Request("Nested"), std::nullopt);
    EXPECT_EQ(DdeGetLastError(instance), (UINT)DMLERR_NOTPROCESSED);
    // Only the format differs from a request that would succeed: CF_TEXT is 1, and any data for
    // format 2 would be a failure.
    EXPECT_EQ(Request("Accessories", 2), std::nullopt);
    // Taken as a path this would lead back to the real Accessories folder. A group is asked for by
    // its name alone, so it finds nothing.
    EXPECT_EQ(Request("..\\Programs\\Accessories"), std::nullopt);
}

TEST_F(ProgramManager, TheProgramsFolderIsFoundAsWindowsAndWineKeepIt) {
    // Nothing at all: no groups, and an empty list.
    EXPECT_EQ(host::progman::FindProgramsFolder(*machine), "");
    ASSERT_NE(Connect(), 0u);
    EXPECT_EQ(Request("GROUPS"), std::string(1, '\0'));

    // Wine's per-user folder; Public is nobody's.
    image.MakeDir("drive_c/users/Public/AppData/Roaming/Microsoft/Windows/Start Menu/Programs");
    EXPECT_EQ(host::progman::FindProgramsFolder(*machine), "");
    image.MakeDir(kWineProgramsOnDisk);
    EXPECT_EQ(host::progman::FindProgramsFolder(*machine), kWinePrograms);

    // Windows 95 without profiles, in the Windows directory.
    image.MakeDir("drive_c/windows/Start Menu/Programs");
    // Wine's folder still exists at this point, so the Windows directory has precedence over it.
    EXPECT_EQ(host::progman::FindProgramsFolder(*machine), "C:\\windows\\Start Menu\\Programs");

    // The user's Shell Folders say where, in any case; a value that names no
    // folder of the image counts for nothing.
    image.MakeDir("drive_c/Menu/Programs");
    UseProgramsFolder("c:\\MENU\\programs");
    // The answer carries the spelling on disk, not the one in the registry value.
    EXPECT_EQ(host::progman::FindProgramsFolder(*machine), "C:\\Menu\\Programs");
    UseProgramsFolder("C:\\Missing", false);
    // An unusable value falls back to the next location in order, the Windows directory, rather
    // than to no folder at all.
    EXPECT_EQ(host::progman::FindProgramsFolder(*machine), "C:\\windows\\Start Menu\\Programs");
    UseProgramsFolder("D:\\Elsewhere", false);
    EXPECT_EQ(host::progman::FindProgramsFolder(*machine), "C:\\windows\\Start Menu\\Programs");
}

TEST_F(ProgramManager, CommandsDeleteShortcutsAndEmptiedGroupsOnly) {
    UseProgramsFolder();
    AddShortcut("Starling Notes", "Starling Notes", "C:\\STARNOTE\\STARNOTE.EXE");
    AddShortcut("Starling Notes", "Help", "C:\\WINDOWS\\WINHELP.EXE", "C:\\STARNOTE\\STARNOTE.HLP");
    AddShortcut("Keeps", "Tool", "C:\\TOOL.EXE");
    image.Write(std::string(kWineProgramsOnDisk) + "/Keeps/own notes.txt", "the user's");
    AddShortcut("Other", "Help", "C:\\OTHER\\HELP.EXE");
    ASSERT_NE(Connect(), 0u);

    // DeleteItem works on the active group only.
    EXPECT_FALSE(Execute("[DeleteItem(Help)]"));
    // Both commands of the string run, and the second leaves Starling Notes active for the next
    // Execute call.
    EXPECT_TRUE(Execute("[ShowGroup(starling notes,2)][ShowGroup(Starling Notes,1)]"));
    EXPECT_TRUE(Execute("[DeleteItem(HELP)]"));
    // Help is already gone here, and Other's item of the same name must not be taken instead. The
    // failure also clears the active group, which is why the successful string below begins with
    // ShowGroup again.
    EXPECT_FALSE(Execute("[DeleteItem(Help)]"));
    // A string with a fault anywhere runs none of its commands.
    EXPECT_FALSE(Execute("[DeleteGroup(Starling Notes)]garbage"));
    EXPECT_TRUE(image.Exists(std::string(kWineProgramsOnDisk) + "/Starling Notes/Starling Notes.lnk"));
    // DeleteGroup goes by the name it is given and needs no active group; it is refused because
    // Starling Notes.lnk is still inside.
    EXPECT_FALSE(Execute("[DeleteGroup(Starling Notes)]"));
    // Order matters: the folder can go only after its last item has gone.
    EXPECT_TRUE(Execute("[ShowGroup(Starling Notes,1)][DeleteItem(Starling Notes)][DeleteGroup(Starling Notes)]"));
    // A group that still holds anything, a shortcut or another file, keeps
    // all of it.
    EXPECT_FALSE(Execute(" [ShowGroup(Keeps,1)] [DeleteGroup(Keeps)] [ShowGroup(Other,1)]"));
    EXPECT_TRUE(Execute("[ShowGroup(Other,1)]"));
    EXPECT_FALSE(Execute("[DeleteGroup(Other)]"));
    EXPECT_EQ(StartMenu(), (std::set<std::string>{"Keeps", "Keeps/Tool.lnk", "Keeps/own notes.txt", "Other",
                                                  "Other/Help.lnk"}));
    // The string ending in garbage is reported once as a whole, and none of its commands appears
    // in the list below.
    EXPECT_EQ(TraceWith("not a command").size(), 1u);
    EXPECT_EQ(Said(), (std::vector<std::string>{
                          "[DeleteItem(Help)] -> no active group",
                          "[ShowGroup(starling notes,2)] -> group \"Starling Notes\" active",
                          "[ShowGroup(Starling Notes,1)] -> group \"Starling Notes\" active",
                          "[DeleteItem(HELP)] -> deleted " + std::string(kWinePrograms) + "\\Starling Notes\\Help.lnk",
                          "[DeleteItem(Help)] -> no item \"Help\" in group \"Starling Notes\"",
                          "[DeleteGroup(Starling Notes)] -> kept " + std::string(kWinePrograms) +
                              "\\Starling Notes: it is not empty",
                          "[ShowGroup(Starling Notes,1)] -> group \"Starling Notes\" active",
                          "[DeleteItem(Starling Notes)] -> deleted " + std::string(kWinePrograms) +
                              "\\Starling Notes\\Starling Notes.lnk",
                          "[DeleteGroup(Starling Notes)] -> deleted " + std::string(kWinePrograms) + "\\Starling Notes",
                          "[ShowGroup(Keeps,1)] -> group \"Keeps\" active",
                          "[DeleteGroup(Keeps)] -> kept " + std::string(kWinePrograms) + "\\Keeps: it is not empty",
                          "[ShowGroup(Other,1)] -> group \"Other\" active",
                          "[DeleteGroup(Other)] -> kept " + std::string(kWinePrograms) + "\\Other: it is not empty",
                      }));
}

TEST_F(ProgramManager, CommandsThatNameNothingChangeNothing) {
    UseProgramsFolder();
    AddShortcut("Group", "Item", "C:\\ITEM.EXE");
    AddShortcut("Group", "Item, Second", "C:\\SECOND.EXE");
    // A group folder that is a link leads outside the Start Menu: no group.
    image.MakeDir("drive_c/Elsewhere");
    image.Write("drive_c/Elsewhere/Victim.lnk", host::progman::EncodeShellLink(host::progman::ShellLink{}));
    // The link is relative, so it resolves within the scratch image wherever that lies on the
    // host.
    ASSERT_EQ(symlink("../../../../../../../../Elsewhere",
                      image.HostPath(std::string(kWineProgramsOnDisk) + "/Linked").c_str()),
              0);
    // Taken after the link is made, so Linked itself belongs to the state that must not change.
    std::set<std::string> before = StartMenu();
    ASSERT_NE(Connect(), 0u);
    for (const char* command : {"[ShowGroup(Nothing,1)]", "[ShowGroup(Group)]", "[ShowGroup(Group,9)]",
                                "[DeleteGroup(Nothing)]", "[DeleteGroup(Linked)]", "[DeleteGroup(..\\..\\Programs)]",
                                "[DeleteGroup(Group\\Item.lnk)]", "[DeleteGroup()]", "[ShowGroup(Group,1)]",
                                "[DeleteItem(Nothing)]", "[DeleteItem(Item.lnk)]", "[DeleteItem(Item, Second)]",
                                "[DeleteItem(Item,Second)]", "[Unknown(Group)]", "DeleteGroup(Group)",
                                "[DeleteGroup(Group", "[DeleteItem(\"Item]", "", "   "}) {
        // The result is ignored on purpose, as ShowGroup(Group,1) is valid and succeeds; what
        // counts is that the set of paths stays the same after each command.
        Execute(command);
        EXPECT_EQ(StartMenu(), before) << command;
    }
    // The comparison above can't notice this loss, as StartMenu does not look behind the link.
    EXPECT_TRUE(image.Exists("drive_c/Elsewhere/Victim.lnk"));
    // A quoted name may hold a comma, also in the group's name.
    EXPECT_TRUE(Execute("[ShowGroup(\"Group\",1)][DeleteItem(\"Item, Second\")]"));
    EXPECT_FALSE(image.Exists(std::string(kWineProgramsOnDisk) + "/Group/Item, Second.lnk"));
}

// Both groups hold an item called Readme, so a DeleteItem that reached the wrong group would
// really delete something. This is the danger of an unquoted comma: ShowGroup(Acme, Inc,1) fails,
// and the installer's next DeleteItem would otherwise hit the group shown before.
TEST_F(ProgramManager, AFailedCommandLeavesNoGroupActive) {
    UseProgramsFolder();
    AddShortcut("Mine", "Readme", "C:\\MINE\\README.TXT");
    AddShortcut("Acme, Inc", "Readme", "C:\\ACME\\README.TXT");
    ASSERT_NE(Connect(), 0u);
    // Each failure after an active group: the DeleteItem that follows it
    // must not reach that group.
    for (const char* failing : {"[ShowGroup(Acme, Inc,1)]", "[ShowGroup(Nothing,1)]", "[Unknown]", "garbage",
                                "[DeleteItem(Nothing)]"}) {
        // Needed in every round, because the failures of the round before left no group active.
        ASSERT_TRUE(Execute("[ShowGroup(Mine,1)]"));
        EXPECT_FALSE(Execute(failing));
        EXPECT_FALSE(Execute("[DeleteItem(Readme)]")) << failing;
        EXPECT_TRUE(image.Exists(std::string(kWineProgramsOnDisk) + "/Mine/Readme.lnk")) << failing;
    }
    EXPECT_TRUE(Execute("[ShowGroup(\"Acme, Inc\",1)][DeleteItem(Readme)]"));
    EXPECT_FALSE(image.Exists(std::string(kWineProgramsOnDisk) + "/Acme, Inc/Readme.lnk"));
    EXPECT_TRUE(image.Exists(std::string(kWineProgramsOnDisk) + "/Mine/Readme.lnk"));
}

TEST_F(ProgramManager, NamesThatHoldSeparatorsAreNoGroupsAndNoItems) {
    UseProgramsFolder();
    AddShortcut("Group", "Real", "C:\\REAL.EXE");
    image.Write("drive_c/Elsewhere/Victim.lnk", host::progman::EncodeShellLink(host::progman::ShellLink{}));
    // Read as Windows paths, these names climb out of the Programs folder.
    const std::string climb = "..\\..\\..\\..\\..\\..\\..\\..\\..\\Elsewhere";
    image.MakeDir(std::string(kWineProgramsOnDisk) + "/x\\" + climb);
    image.Write(std::string(kWineProgramsOnDisk) + "/Group/" + climb + "\\Victim.lnk",
                host::progman::EncodeShellLink(host::progman::ShellLink{}));
    ASSERT_NE(Connect(), 0u);
    auto groups = Request("GROUPS");
    // The optional must hold an answer before it is dereferenced below.
    ASSERT_TRUE(groups);
    EXPECT_EQ(groups->find("Elsewhere"), std::string::npos) << *groups;
    auto group = Request("Group");
    ASSERT_TRUE(group);
    EXPECT_EQ(group->find("Victim"), std::string::npos) << *group;
    EXPECT_FALSE(Execute("[ShowGroup(x\\" + climb + ",1)][DeleteItem(Victim)]"));
    // Here the group is a valid one and becomes active, so the refusal comes from the item's name
    // alone.
    EXPECT_FALSE(Execute("[ShowGroup(Group,1)][DeleteItem(" + climb + "\\Victim)]"));
    EXPECT_TRUE(image.Exists("drive_c/Elsewhere/Victim.lnk"));
}

TEST_F(ProgramManager, AShortcutThatIsALinkGoesAsALink) {
    UseProgramsFolder();
    AddShortcut("Group", "Real", "C:\\REAL.EXE");
    std::string group = image.HostPath(std::string(kWineProgramsOnDisk) + "/Group");
    image.Write("drive_c/Target.lnk", host::progman::EncodeShellLink(host::progman::ShellLink{}));
    ASSERT_EQ(symlink(image.HostPath("drive_c/Target.lnk").c_str(), (group + "/Pointer.lnk").c_str()), 0);
    ASSERT_NE(Connect(), 0u);
    EXPECT_TRUE(Execute("[ShowGroup(Group,1)][DeleteItem(Pointer)]"));
    // is_symlink looks at the link itself, so this holds only if Pointer.lnk was removed, whatever
    // became of its target.
    EXPECT_FALSE(std::filesystem::is_symlink(group + "/Pointer.lnk"));
    EXPECT_TRUE(image.Exists("drive_c/Target.lnk"));
    // Group is still active from the string above, since nothing has failed in between. With the
    // link and Real gone the folder is empty and may be deleted.
    EXPECT_TRUE(Execute("[DeleteItem(Real)][DeleteGroup(Group)]"));
    EXPECT_FALSE(image.Exists(std::string(kWineProgramsOnDisk) + "/Group"));
}

TEST_F(ProgramManager, OneThatIsGoneOrHangs) {
    UseProgramsFolder();
    AddShortcut("Group", "Item", "C:\\ITEM.EXE");
    // A program manager already runs after SetUp; it has to be stopped to test its absence.
    host::progman::StopProgramManager();
    EXPECT_EQ(Connect(), 0u);
    EXPECT_EQ(DdeGetLastError(instance), (UINT)DMLERR_NO_CONV_ESTABLISHED);

    host::progman::ProgramManagerOptions hung;
    // Such a server still accepts the conversation but answers no transaction, so each one runs
    // into its timeout.
    hung.answers = false;
    host::progman::StartProgramManager(hung);
    ASSERT_NE(Connect(), 0u);
    DWORD start = host::Now();
    EXPECT_EQ(Request("GROUPS"), std::nullopt);
    EXPECT_EQ(DdeGetLastError(instance), (UINT)DMLERR_DATAACKTIMEOUT);
    // The whole timeout that Request passes has gone by, and no more.
    EXPECT_EQ(host::Now() - start, 5000u);
    EXPECT_FALSE(Execute("[ShowGroup(Group,1)][DeleteGroup(Group)]"));
    EXPECT_EQ(DdeGetLastError(instance), (UINT)DMLERR_EXECACKTIMEOUT);
    // Measured from the same start: 5000 for the request and 1000 for the command.
    EXPECT_EQ(host::Now() - start, 6000u);
    // The command that timed out must not have been carried out either.
    EXPECT_TRUE(image.Exists(std::string(kWineProgramsOnDisk) + "/Group/Item.lnk"));
}

}  // namespace
