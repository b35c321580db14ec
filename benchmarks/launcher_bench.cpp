// Whole runs of the launcher: --list of 1,000 File Copy records whose paths
// run through six directories of 5,000 entries each, --list of a 5 MB log of
// INI File groups against a 38 KB win.ini, and a silent --no-wait uninstall
// of 1,024 files; each beside a plain command doing the disk's part of it.
#include <cstdio>
#include <filesystem>
#include <string>

#include "benchmarks/bench_support.h"
#include "host/machine/machine.h"
#include "tests/support/scratch_image.h"

namespace {

using Image = testing_support::ScratchImage;

const std::string kLauncher = QUARN_LAUNCHER;

// Gives the image the three registry hives of the test prefix. Without overwrite_existing,
// copy_file would throw if the image already held one of them.
void CopyHives(const Image& image) {
    for (const char* hive : {"system.reg", "user.reg", "userdef.reg"}) {
        std::filesystem::copy_file(testing_support::SourceDir() + "/tests/data/wine-8.0-prefix/" + hive,
                                   image.HostPath(hive), std::filesystem::copy_options::overwrite_existing);
    }
}

// The arguments go into the command as they stand, so a caller quotes its own: the single quotes
// round 'C:\INSTALL.LOG' keep the shell from eating the backslash.
std::string Launch(const Image& image, const std::string& arguments) {
    return bench::Quoted(kLauncher) + " --prefix " + bench::Quoted(image.prefix()) + " " + arguments;
}

// Six nested directories of 5,000 entries each; the log copies 1,000 files
// into the deepest one.
void ListThroughLargeDirectories() {
    Image image;
    CopyHives(image);
    std::string relative = "drive_c";
    std::string windowsPath = "C:";
    std::string directories;
    // Two paths to the same place grow together: relative with the long names that are created,
    // windowsPath with their short names for the log. No entry is created under a short name, so
    // following the log means matching short names against full directories. The path for ls is
    // taken before relative grows, so ls reads drive_c and Level 0 to Level 4; Level 5 holds just
    // the 1,000 installed files.
    for (int level = 0; level < 6; ++level) {
        for (int i = 0; i < 5000; ++i) image.Write(relative + "/Other File " + std::to_string(i) + ".dat", "");
        (directories += " ") += bench::Quoted(image.HostPath(relative));
        const std::string name = "Level " + std::to_string(level) + " Directory";
        relative += "/" + name;
        (windowsPath += "\\") += host::ShortNameOf(name);
    }
    std::string log = "*** Installation Started ***\r\nTitle: Deep App\r\n";
    for (int i = 0; i < 1000; ++i) {
        const std::string name = "Installed File " + std::to_string(i) + ".dat";
        image.Write(relative + "/" + name, "");
        log += "File Copy: " + windowsPath + "\\" + host::ShortNameOf(name) + "\r\n";
    }
    image.Write("drive_c/INSTALL.LOG", log);
    // With -f, ls does not sort, which keeps its time close to that of reading the entries.
    const double walk = bench::BestOf(3, [&] { bench::Run("ls -f" + directories); });
    const double list = bench::BestOf(3, [&] { bench::Run(Launch(image, "--list 'C:\\INSTALL.LOG'")); });
    bench::Report("--list, 1,000 File Copy: through 6 dirs of 5,000", list, "ls -f of the 6 dirs", walk,
                  "<= 1.5 s whole process");
}

// win.ini of about 38 KB; a 5 MB log of INI File groups naming its entries.
void ListIniEdits() {
    Image image;
    CopyHives(image);
    std::string ini;
    int sections = 0;
    // Stops after the first whole section that reaches 38 KB, which gives 86 sections of 20 keys.
    while (ini.size() < 38 * 1024) {
        ini += "[Section" + std::to_string(sections) + "]\r\n";
        for (int k = 0; k < 20; ++k)
            ini += "Key" + std::to_string(k) + "=value of key " + std::to_string(k) + "\r\n";
        ++sections;
    }
    image.Write("drive_c/windows/win.ini", ini);
    std::string log = "*** Installation Started ***\r\nTitle: INI App\r\n";
    for (int i = 0; log.size() < 5 * 1024 * 1024; ++i) {
        // Steps through the sections first and the keys second, so that neighbouring records name
        // different sections. With 86 sections, record 85 names Section85 Key0, record 86 Section0
        // Key1, and record 1,720 starts again at Section0 Key0. The 20 must match the key count
        // above for each record to name an entry that exists.
        log += "INI File: C:\\WINDOWS\\WIN.INI\r\nINI Sect: Section" + std::to_string(i % sections) +
               "\r\nINI Item: Key" + std::to_string((i / sections) % 20) + "\r\nINI Val: v\r\nINI Old: old\r\n";
    }
    image.Write("drive_c/INSTALL.LOG", log);
    const std::string files =
        bench::Quoted(image.HostPath("drive_c/INSTALL.LOG")) + " " + bench::Quoted(image.HostPath("drive_c/windows/win.ini"));
    const double cat = bench::BestOf(3, [&] { bench::Run("cat " + files); });
    const double list = bench::BestOf(3, [&] { bench::Run(Launch(image, "--list 'C:\\INSTALL.LOG'")); });
    bench::Report("--list, 5 MB of INI File: against a 38 KB win.ini", list, "cat of log and win.ini", cat,
                  "<= 1 s whole process");
}

// 1,024 files copied into C:\APP and the log that names them.
void Fill(const Image& image) {
    std::string log = "*** Installation Started ***\r\nTitle: Bench App\r\n";
    for (int i = 0; i < 1024; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "F%04d.DAT", i);
        image.Write(std::string("drive_c/APP/") + name, "x");
        log += std::string("File Copy: C:\\APP\\") + name + "\r\n";
    }
    image.Write("drive_c/APP/INSTALL.LOG", log);
}

void SilentUninstall() {
    double uninstall = 1e9;
    double rm = 1e9;
    // The image is new in each run because the uninstall empties it. Building it stays outside the
    // timed calls.
    for (int run = 0; run < 3; ++run) {
        Image image;
        CopyHives(image);
        image.MakeDir("drive_c/windows/system");
        Fill(image);
        uninstall = std::min(uninstall, bench::SecondsOf([&] {
            bench::Run(Launch(image, "--no-wait --no-journal --ui none /A/S 'C:\\APP\\INSTALL.LOG'"));
        }));
        // One file stands for all 1,024. A failure is only printed, and the run's time still
        // counts towards the best.
        if (image.Exists("drive_c/APP/F0000.DAT")) std::fprintf(stderr, "the files were not removed\n");
        // Puts back what the uninstall removed, so that rm has the same files to delete.
        Fill(image);
        rm = std::min(rm, bench::SecondsOf([&] { bench::Run("rm -rf " + bench::Quoted(image.HostPath("drive_c/APP"))); }));
    }
    bench::Report("silent --no-wait uninstall of 1,024 files", uninstall, "rm -rf of them", rm,
                  "<= 2 s whole process");
}

}  // namespace

// The cases share no image, so each can be run alone or in another order.
int main() {
    ListThroughLargeDirectories();
    ListIniEdits();
    SilentUninstall();
    return 0;
}
