/*
 * Resolves Windows paths against scratch images on disk and compares the error, the existence flag
 * and the Windows, short and host spellings that come back. One fixture installs a small drive C
 * for the path rules: case, short names, "..", relative paths, device names and links. The drive
 * tests instead lay out dosdevices links before the machine is opened, because they check which
 * links become drives and which are left out or refused. The last test changes the disk through
 * the machine between two resolutions, so that a remembered walk would show if it had gone stale.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "host/machine/machine.h"
#include "tests/support/scratch_image.h"

namespace fs = std::filesystem;
using host::NameMatch;

namespace {

// Drive C gets one directory whose long name differs from its short one (Program Files, PROG~FBU)
// and one whose name is already legal 8.3 (APP), so a test can tell Win32 matching from DOS
// matching by the path it uses.
class ResolveTest : public ::testing::Test {
protected:
    void SetUp() override {
        image.Write("drive_c/Program Files/Quarn/App.exe", "MZ");
        image.Write("drive_c/APP/readme.txt", "text");
        machine = &image.Install(host::HostMode::Win95);
    }

    testing_support::ScratchImage image;
    host::Machine* machine = nullptr;
};

TEST_F(ResolveTest, MatchesNamesWithoutRegardToCase) {
    // A missing last name is no error: Resolve returns kOk with exists false and the path a new
    // entry would have, which is why "README." under DOS gives README and "*.txt" comes back
    // unmatched. A missing or non-directory name on the way is kErrPathNotFound. Under DOS
    // "Program Files" fails because it is not legal 8.3, and PROGRA~1 fails because the short name
    // here is PROG~FBU.
    const struct {
        const char* path;
        NameMatch match;
        int error;
        bool exists;
        const char* windowsPath;
    } rows[] = {
        {"c:\\program files\\quarn\\app.exe", NameMatch::Win32, host::kOk, true,
         "C:\\Program Files\\Quarn\\App.exe"},
        {"C:\\PROG~FBU\\QUARN\\APP.EXE", NameMatch::Win32, host::kOk, true,
         "C:\\Program Files\\Quarn\\App.exe"},
        {"C:\\prog~fbu\\quarn\\app.exe", NameMatch::Dos, host::kOk, true,
         "C:\\Program Files\\Quarn\\App.exe"},
        {"C:\\Program Files\\Quarn\\App.exe", NameMatch::Dos, host::kErrPathNotFound, false, ""},
        {"C:\\PROGRA~1\\QUARN\\APP.EXE", NameMatch::Dos, host::kErrPathNotFound, false, ""},
        {"C:\\app\\README.TXT", NameMatch::Dos, host::kOk, true, "C:\\APP\\readme.txt"},
        {"C:/app/readme.txt", NameMatch::Win32, host::kOk, true, "C:\\APP\\readme.txt"},
        {"C:\\app\\.\\readme.txt.", NameMatch::Win32, host::kOk, true, "C:\\APP\\readme.txt"},
        {"C:\\APP\\README.", NameMatch::Dos, host::kOk, false, "C:\\APP\\README"},
        {"C:\\app\\Missing.txt", NameMatch::Win32, host::kOk, false, "C:\\APP\\Missing.txt"},
        {"C:\\app\\*.txt", NameMatch::Win32, host::kOk, false, "C:\\APP\\*.txt"},
        {"C:\\nodir\\x.txt", NameMatch::Win32, host::kErrPathNotFound, false, ""},
        {"C:\\app\\readme.txt\\x", NameMatch::Win32, host::kErrPathNotFound, false, ""},
        {"Q:\\x", NameMatch::Win32, host::kErrAccessDenied, false, ""},
        {"\\\\server\\share\\x", NameMatch::Win32, host::kErrPathNotFound, false, ""},
    };
    // The rows share one machine, so a walk can be reused by the next row: "C:/app/readme.txt" and
    // "C:\app\.\readme.txt." both break down to app and readme.txt, and the second can take its
    // directory from the memo of the first.
    for (const auto& row : rows) {
        host::Resolved resolved;
        EXPECT_EQ(machine->Resolve(row.path, row.match, &resolved), row.error) << row.path;
        EXPECT_EQ(resolved.exists, row.exists) << row.path;
        // On an error windowsPath holds only as much as the walk had reached, for instance
        // "C:\APP" for C:\app\readme.txt\x, so the empty strings in the table are not compared.
        if (row.error == host::kOk) {
            EXPECT_EQ(resolved.windowsPath, row.windowsPath) << row.path;
        }
    }
}

TEST_F(ResolveTest, ShortPathNamesEachComponent) {
    host::Resolved resolved;
    ASSERT_EQ(machine->Resolve("C:\\Program Files\\Quarn\\App.exe", NameMatch::Win32, &resolved),
              host::kOk);
    // A name that is already legal 8.3 keeps its case on disk in the short path; only Program
    // Files is replaced.
    EXPECT_EQ(resolved.shortPath, "C:\\PROG~FBU\\Quarn\\App.exe");
    // fullPath is put together from the written components before the directories are walked, so
    // it keeps the caller's spelling. It equals the long path here only because the request was
    // written in the case used on disk.
    EXPECT_EQ(resolved.fullPath, "C:\\Program Files\\Quarn\\App.exe");
    EXPECT_EQ(resolved.hostPath, image.HostPath("drive_c/Program Files/Quarn/App.exe"));
}

TEST_F(ResolveTest, DotDotStopsAtTheDriveRoot) {
    host::Resolved resolved;
    // The first two ".." find no component to remove, APP is added and removed again, the next
    // ".." does nothing, and windows is left as the only component.
    ASSERT_EQ(machine->Resolve("C:\\..\\..\\APP\\..\\..\\windows", NameMatch::Win32, &resolved),
              host::kOk);
    EXPECT_TRUE(resolved.exists);
    EXPECT_EQ(resolved.windowsPath, "C:\\windows");
    EXPECT_EQ(resolved.hostPath, image.HostPath("drive_c/windows"));

    // With no components left Resolve returns early with the root itself, whose path keeps its
    // trailing backslash, unlike that of a directory below it.
    ASSERT_EQ(machine->Resolve("C:\\APP\\..\\..\\..", NameMatch::Dos, &resolved), host::kOk);
    EXPECT_TRUE(resolved.isRoot);
    EXPECT_EQ(resolved.windowsPath, "C:\\");

    // The image's own files beside drive_c stay out of reach.
    EXPECT_EQ(machine->Resolve("C:\\..\\system.reg", NameMatch::Win32, &resolved), host::kOk);
    EXPECT_FALSE(resolved.exists);
    EXPECT_EQ(resolved.hostPath, image.HostPath("drive_c/system.reg"));
}

TEST_F(ResolveTest, RelativePathsUseTheCurrentDirectory) {
    // A relative path starts from this directory. For DOS matching Resolve first turns it into its
    // short path, so the base becomes PROG~FBU; with "Program Files" as a component the DOS rows
    // would end in kErrPathNotFound, since that name is not legal 8.3. "C:Quarn" has a drive but
    // no leading backslash and is relative too, while "\APP\readme.txt" ignores the current
    // directory.
    ASSERT_EQ(machine->ChangeDirectory("C:\\Program Files", NameMatch::Win32), host::kOk);
    const struct {
        const char* path;
        NameMatch match;
        const char* windowsPath;
    } rows[] = {
        {"Quarn\\App.exe", NameMatch::Win32, "C:\\Program Files\\Quarn\\App.exe"},
        {"C:Quarn", NameMatch::Win32, "C:\\Program Files\\Quarn"},
        // The DOS services see the current directory by its short name.
        {"QUARN\\APP.EXE", NameMatch::Dos, "C:\\Program Files\\Quarn\\App.exe"},
        {"..\\APP", NameMatch::Dos, "C:\\APP"},
        {"\\APP\\readme.txt", NameMatch::Win32, "C:\\APP\\readme.txt"},
    };
    for (const auto& row : rows) {
        host::Resolved resolved;
        ASSERT_EQ(machine->Resolve(row.path, row.match, &resolved), host::kOk) << row.path;
        EXPECT_TRUE(resolved.exists) << row.path;
        EXPECT_EQ(resolved.windowsPath, row.windowsPath) << row.path;
    }
}

TEST_F(ResolveTest, DeviceNamesAreNotFiles) {
    // The file really exists on the host, which shows that the device check comes before the
    // directory lookup: C:\APP\nul.txt is refused although there is an entry to find.
    image.Write("drive_c/APP/nul.txt", "a file DOS cannot name");
    // A device name at the end of a path is kErrAccessDenied, but one used as a directory, as in
    // C:\PRN\x.txt, is kErrPathNotFound. An extension does not hide a device (con.txt, lpt9.log),
    // and the number counts: COM0 and LPT10 are ordinary names. Those give kOk merely because a
    // missing last name is no error.
    const struct {
        const char* path;
        int error;
    } rows[] = {
        {"C:\\NUL", host::kErrAccessDenied},          {"C:\\APP\\con.txt", host::kErrAccessDenied},
        {"aux", host::kErrAccessDenied},              {"C:\\APP\\Com1", host::kErrAccessDenied},
        {"C:\\APP\\lpt9.log", host::kErrAccessDenied}, {"C:\\APP\\nul.txt", host::kErrAccessDenied},
        {"C:\\PRN\\x.txt", host::kErrPathNotFound},
        // Not devices.
        {"C:\\APP\\COM0", host::kOk},                 {"C:\\APP\\CONFIG.SYS", host::kOk},
        {"C:\\APP\\LPT10", host::kOk},
    };
    for (const auto& row : rows) {
        for (NameMatch match : {NameMatch::Dos, NameMatch::Win32}) {
            host::Resolved resolved;
            EXPECT_EQ(machine->Resolve(row.path, match, &resolved), row.error) << row.path;
        }
    }
}

TEST_F(ResolveTest, ALinkIsAnEntryButNeverADirectoryOnTheWay) {
    // One link stays inside the drive and the other leaves it, yet both are refused as directories
    // on the way: the walk asks whether the entry is a link, not where it leads.
    fs::create_directory_symlink(image.HostPath("drive_c/APP"), image.HostPath("drive_c/inside"));
    fs::create_directory_symlink("/etc", image.HostPath("drive_c/outside"));
    host::Resolved resolved;
    ASSERT_EQ(machine->Resolve("C:\\inside", NameMatch::Win32, &resolved), host::kOk);
    EXPECT_TRUE(resolved.exists);
    EXPECT_TRUE(resolved.entry.isLink);
    // A link to a directory does not carry the directory attribute, so code that looks only at the
    // attributes does not take it for one either.
    EXPECT_EQ(resolved.entry.attributes & host::kAttrDirectory, 0u);
    EXPECT_EQ(machine->Resolve("C:\\inside\\readme.txt", NameMatch::Win32, &resolved),
              host::kErrPathNotFound);
    EXPECT_EQ(machine->Resolve("C:\\outside\\passwd", NameMatch::Win32, &resolved),
              host::kErrPathNotFound);
    EXPECT_EQ(machine->ChangeDirectory("C:\\outside", NameMatch::Win32), host::kErrPathNotFound);
}

TEST(DriveTest, DosdevicesLinksCountOnlyInsideTheImage) {
    testing_support::ScratchImage image;
    image.MakeDir("drive_d");
    image.MakeDir("drive_e");
    const fs::path devices = image.HostPath("dosdevices");
    // The case of the letter in the link's name does not matter: "d:" and "E:" both become drives,
    // listed in capitals.
    fs::create_directory_symlink("../drive_d", devices / "d:");
    fs::create_directory_symlink("../drive_e", devices / "E:");
    fs::create_directory_symlink("/", devices / "z:");
    fs::create_directory_symlink("/tmp", devices / "y:");
    fs::create_directory_symlink("../drive_c", devices / "x::");  // a raw device, not a drive
    // None of these is a drive: they reach the hives, the devices or
    // drive C's own files (its root, its Windows directory) by a second
    // letter.
    fs::create_directory_symlink("..", devices / "p:");
    fs::create_directory_symlink(".", devices / "q:");
    fs::create_directory_symlink("../drive_c", devices / "r:");
    fs::create_directory_symlink("../drive_c/windows", devices / "s:");
    fs::create_directory_symlink("../drive_c/cdrom", devices / "t:");
    host::Machine& machine = image.Install();

    EXPECT_EQ(machine.Drives(), (std::vector<char>{'C', 'D', 'E'}));
    // The root is the canonical directory behind the link, not the path through dosdevices, and
    // the letter may be asked for in lower case.
    EXPECT_EQ(machine.DriveRoot('d'), fs::canonical(image.HostPath("drive_d")).string());
    host::Resolved resolved;
    // A left-out drive cannot be read, which says nothing of what is there;
    // a letter the image has no link for is no drive at all.
    EXPECT_EQ(machine.Resolve("Z:\\etc\\passwd", NameMatch::Win32, &resolved), host::kErrNotReady);
    EXPECT_EQ(machine.Resolve("Y:\\", NameMatch::Win32, &resolved), host::kErrNotReady);
    EXPECT_EQ(machine.Resolve("P:\\system.reg", NameMatch::Win32, &resolved), host::kErrNotReady);
    EXPECT_EQ(machine.Resolve("K:\\", NameMatch::Win32, &resolved), host::kErrAccessDenied);
    std::vector<char> leftOut;
    for (const host::Machine::LeftOutDrive& drive : machine.LeftOutDrives()) leftOut.push_back(drive.letter);
    // X is in neither list: "x::" is not a drive link at all, so it is not reported as one left
    // out.
    EXPECT_EQ(leftOut, (std::vector<char>{'P', 'Q', 'R', 'S', 'T', 'Y', 'Z'}));
    EXPECT_EQ(machine.Resolve("E:\\", NameMatch::Win32, &resolved), host::kOk);
    EXPECT_TRUE(resolved.isRoot);

    // Allowed outside, a directory above the prefix still reaches the
    // hives: it is no drive either.
    testing_support::ScratchImage allowing, other;
    other.MakeDir("data");
    fs::create_directory_symlink("/", fs::path(allowing.HostPath("dosdevices")) / "z:");
    fs::create_directory_symlink(other.HostPath("data"), fs::path(allowing.HostPath("dosdevices")) / "y:");
    std::string error;
    // The last argument names the host directories that drives may lead to. With "/" allowed,
    // lying outside the image is no longer a reason to leave a drive out, so z: is turned down
    // only for what it holds, and y: is accepted.
    auto opened = host::Machine::Open(allowing.prefix(), host::HostMode::Win95, &error, {"/"});
    ASSERT_NE(opened, nullptr) << error;
    EXPECT_EQ(opened->DriveRoot('Z'), "");
    EXPECT_EQ(opened->DriveRoot('Y'), fs::canonical(other.HostPath("data")).string());

    // Mapped explicitly, a directory outside the image is a drive.
    testing_support::ScratchImage elsewhere;
    elsewhere.Write("data/FILE.TXT", "x");
    // Y was left out when this machine was installed. Resolve looks among the mapped drives before
    // the left-out ones, so the mapping takes effect and kErrNotReady no longer comes back for
    // this letter.
    machine.MapDrive('y', elsewhere.HostPath("data"));
    ASSERT_EQ(machine.Resolve("y:\\file.txt", NameMatch::Dos, &resolved), host::kOk);
    EXPECT_TRUE(resolved.exists);
    EXPECT_EQ(resolved.windowsPath, "Y:\\FILE.TXT");
}

TEST(MachineOpenTest, RefusesADriveCThatHoldsThePrefix) {
    testing_support::ScratchImage image;
    fs::remove_all(image.HostPath("drive_c"));
    // The target is read from the directory of the link, the prefix, so ".." is the prefix's
    // parent and drive C would contain the whole image. "/" is allowed below so that the refusal
    // cannot come from the target lying outside.
    fs::create_directory_symlink("..", image.HostPath("drive_c"));
    std::string error;
    EXPECT_EQ(host::Machine::Open(image.prefix(), host::HostMode::Win95, &error, {"/"}), nullptr);
    EXPECT_NE(error.find("own registry"), std::string::npos) << error;
}

// A drive that is, lies inside or holds another one would give one place two
// names, and the checks made on a path's text (never the Windows directory)
// could not see that D:\SYSTEM32 is C:\WINDOWS\SYSTEM32.
TEST(DriveTest, ADriveThatOverlapsAnotherIsRefused) {
    // The outcome depends on where the links lead, not on their order: e: inside drive_d is
    // refused although it is listed before d:, which stays. Containment goes by whole path
    // components, so drive_cd does not count as lying in drive_c.
    const struct {
        const char* what;
        std::vector<std::pair<const char*, const char*>> links;  // device -> target;
                                                               // "{out}" is a folder outside
        bool driveCOutside;  // drive_c is a link to {out}/c, and {out} is allowed
        const char* drives;  // the letters mapped
        const char* says;    // in the one refusal, or "" for none
    } rows[] = {
        {"inside C:", {{"d:", "../drive_c/windows"}}, false, "C", "d: leads to {c}/windows, inside drive C:"},
        {"an alias of C:", {{"e:", "../drive_c"}}, false, "C", "e: leads to {c}, the same place as drive C:"},
        {"the prefix", {{"f:", ".."}}, false, "C", "holds drive C:"},
        {"c: itself (every image has it), drive_c outside", {}, true, "C", ""},
        {"inside a later letter's", {{"e:", "../drive_d/sub"}, {"d:", "../drive_d"}}, false, "CD",
         "e: leads to {prefix}/drive_d/sub, inside drive D:"},
        {"a name that only begins like C:'s", {{"d:", "../drive_cd"}}, false, "CD", ""},
        {"a link to a link into C:", {{"d:", "../to_windows"}}, false, "C", "inside drive C:"},
        {"the root, allowed", {{"z:", "/"}}, false, "C", "z: leads to /, a directory that holds drive C:"},
        {"the allowed folder that holds C:", {{"d:", "{out}"}}, true, "C", "holds drive C:"},
        {"beside C: in the allowed folder", {{"d:", "{out}/d"}}, true, "CD", ""},
    };
    for (const auto& row : rows) {
        testing_support::ScratchImage image;
        testing_support::ScratchImage outside;
        image.MakeDir("drive_c/windows");
        image.MakeDir("drive_d/sub");
        image.MakeDir("drive_cd");
        outside.MakeDir("d");
        fs::create_directory_symlink("drive_c/windows", image.HostPath("to_windows"));
        std::vector<std::string> allowed{"/"};
        if (row.driveCOutside) {
            // Moves the real drive C out of the image and leaves a link in its place. A rename
            // cannot cross file systems, so both scratch images have to be on the same one.
            fs::rename(image.HostPath("drive_c"), outside.HostPath("c"));
            fs::create_directory_symlink(outside.HostPath("c"), image.HostPath("drive_c"));
            allowed = {outside.prefix()};
        }
        // Puts real folders in place of the marks, in link targets and expected messages alike.
        // {prefix} and {c} use the canonical prefix, since the refusals name resolved places; {c}
        // fits only rows that leave drive_c in the image. The inner loop searches again after each
        // replacement until the mark is gone.
        const auto fill = [&](std::string text) {
            const std::string prefix = fs::canonical(image.prefix()).string();
            for (const auto& [mark, folder] :
                 {std::pair{"{out}", outside.prefix()}, std::pair{"{c}", prefix + "/drive_c"},
                  std::pair{"{prefix}", prefix}})
                for (size_t at; (at = text.find(mark)) != std::string::npos;)
                    text.replace(at, std::string(mark).size(), folder);
            return text;
        };
        for (const auto& [device, target] : row.links)
            fs::create_directory_symlink(fill(target), image.HostPath("dosdevices") + "/" + device);

        std::string error;
        auto machine = host::Machine::Open(image.prefix(), host::HostMode::Win95, &error, allowed);
        ASSERT_NE(machine, nullptr) << row.what << ": " << error;
        const std::vector<char> drives = machine->Drives();
        EXPECT_EQ(std::string(drives.begin(), drives.end()), row.drives) << row.what;
        const std::vector<std::string>& refused = machine->RefusedDrives();
        if (*row.says == '\0') {
            // The streamed text is evaluated only when the check fails, that is when the list has
            // an entry, so front() is not called on an empty vector.
            EXPECT_TRUE(refused.empty()) << row.what << ": " << refused.front();
        } else {
            ASSERT_EQ(refused.size(), 1u) << row.what;
            EXPECT_NE(refused[0].find(fill(row.says)), std::string::npos) << row.what << ": " << refused[0];
            // The refusal also has to name the link itself, under the prefix as it was passed in
            // rather than its canonical form.
            EXPECT_NE(refused[0].find(image.prefix() + "/dosdevices/"), std::string::npos) << refused[0];
        }
    }
}

TEST(MachineOpenTest, RefusesAnImageWithoutDriveC) {
    testing_support::ScratchImage image;
    fs::remove_all(image.HostPath("drive_c"));
    std::string error;
    EXPECT_EQ(host::Machine::Open(image.prefix(), host::HostMode::Win95, &error), nullptr);
    EXPECT_NE(error.find("drive_c"), std::string::npos);
    // A prefix that does not exist is refused in the same way, with a null machine.
    EXPECT_EQ(host::Machine::Open(image.HostPath("missing"), host::HostMode::Win95, &error), nullptr);
}

}  // namespace

namespace {

// A path in the directory of the one before walks no directory again: what
// the platform changed on the way in between must still be seen.
TEST(ResolveAfterAChange, SeesTheDirectoriesOnTheWayAsTheyAreNow) {
    struct Case {
        const char* what;
        std::function<void(host::Machine&)> change;
        int error;        // resolving C:\APP\SUB\NEXT.TXT afterwards
        bool exists;
        const char* windowsPath;
    };
    // The result of Resolve is dropped and the caller gets whatever was filled in. The changes
    // below capture this lambda by reference, so it has to be declared before them and live as
    // long as they do.
    auto at = [](host::Machine& m, const char* path) {
        host::Resolved resolved;
        m.Resolve(path, NameMatch::Win32, &resolved);
        return resolved;
    };
    const Case cases[] = {
        {"nothing", [](host::Machine&) {}, host::kOk, true, "C:\\APP\\Sub\\NEXT.TXT"},
        {"a file of the directory deleted", [&](host::Machine& m) { m.DeleteFile(at(m, "C:\\APP\\Sub\\FIRST.TXT")); },
         host::kOk, true, "C:\\APP\\Sub\\NEXT.TXT"},
        // The directory's own Resolved is taken first, so that the last path
        // resolved before the next one lies in it.
        {"the directory emptied and removed", [&](host::Machine& m) {
             // The remembered directory is compared letter by letter, so "Sub" and "SUB" count as
             // different walks. NEXT.TXT is therefore deleted by way of SUB, the spelling of the
             // final check, which would reuse that walk if the removal did not invalidate it.
             // RemoveDirectory resolves the drive's current directory too, but that does not touch
             // the memo when it is the root.
             const host::Resolved directory = at(m, "C:\\APP\\Sub");
             m.DeleteFile(at(m, "C:\\APP\\Sub\\FIRST.TXT"));
             m.DeleteFile(at(m, "C:\\APP\\SUB\\NEXT.TXT"));
             // The directory goes only once both files are deleted. The result is not looked at
             // here, but if Sub were still there the final Resolve would return kOk and the case
             // would fail.
             m.RemoveDirectory(directory);
         },
         host::kErrPathNotFound, false, ""},
        {"the directory removed and a file made in its name", [&](host::Machine& m) {
             const host::Resolved directory = at(m, "C:\\APP\\Sub");
             const host::Resolved file = at(m, "C:\\APP\\Sub\\FIRST.TXT");
             // With exists cleared, the copy looks like the answer for a name not yet taken, while
             // its hostPath still points to where the directory stood.
             host::Resolved asFile = directory;
             asFile.exists = false;
             m.DeleteFile(file);
             m.DeleteFile(at(m, "C:\\APP\\SUB\\NEXT.TXT"));
             m.RemoveDirectory(directory);
             m.WriteFile(asFile, "now a file");
         },
         host::kErrPathNotFound, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own image and machine, so neither its changes nor its remembered walk
        // reach the next one.
        testing_support::ScratchImage image;
        image.Write("drive_c/APP/Sub/FIRST.TXT", "1");
        image.Write("drive_c/APP/Sub/NEXT.TXT", "2");
        host::Machine& machine = image.Install(host::HostMode::WinNT);
        host::Resolved first;
        // This walk leaves C:\APP\SUB remembered. In the "nothing" case the resolution after it
        // has the same directory components and can start from there.
        ASSERT_EQ(machine.Resolve("C:\\APP\\SUB\\FIRST.TXT", NameMatch::Win32, &first), host::kOk);
        ASSERT_TRUE(first.exists);
        c.change(machine);
        host::Resolved next;
        EXPECT_EQ(machine.Resolve("C:\\APP\\SUB\\NEXT.TXT", NameMatch::Win32, &next), c.error);
        EXPECT_EQ(next.exists, c.exists);
        if (c.error == host::kOk) {
            EXPECT_EQ(next.windowsPath, c.windowsPath);
        }
    }
}

}  // namespace
