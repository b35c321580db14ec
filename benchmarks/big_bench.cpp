// Big installations, whole runs of the launcher beside plain commands doing
// the disk's part of the same work, each measured in this run:
//   - an automatic silent --no-wait uninstall without a journal of 10,000
//     files in 40 directories, 100 INI edits and 100 new registry values on
//     Wine's own hive, beside rm -rf of the same tree;
//   - the same of 100,000 files in 100 directories (98 rounds), beside rm -rf
//     of that tree and beside ten times the 10,000-file run: the time grows
//     with the work;
//   - --list of a 110,000-line log whose 100,000 files exist, beside stating
//     every file and sorting the log's lines;
//   - 1,000 new registry values on a 20 MB system.reg, the real run and the
//     undo of it beside its dry run (which loads and parses the hive as the
//     real run does);
//   - --list of the example, start-up of the whole process;
//   - a dry run of a log of 2,500 files and 1,100 new registry values (more
//     than one round) beside the real run of the same log.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "benchmarks/bench_support.h"
#include "tests/support/scratch_image.h"

namespace {

using Image = testing_support::ScratchImage;

const std::string kLauncher = QUARN_LAUNCHER;
const char kHead[] = "*** Installation Started ***\r\nTitle: Big App\r\n";

void CopyHives(const Image& image) {
    for (const char* hive : {"system.reg", "user.reg", "userdef.reg"}) {
        std::filesystem::copy_file(testing_support::SourceDir() + "/tests/data/wine-8.0-prefix/" + hive,
                                   image.HostPath(hive), std::filesystem::copy_options::overwrite_existing);
    }
}

std::string Launch(const Image& image, const std::string& arguments) {
    return bench::Quoted(kLauncher) + " --prefix " + bench::Quoted(image.prefix()) + " --ui none " + arguments;
}

std::string FileName(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%05d.DAT", i);
    return name;
}

std::string DirName(int d) { return "DIR" + std::to_string(d); }

// `count` values V0... in HKLM\Software\BigApp, and the log lines naming them
// as new.
std::string NewValues(int count, std::string* block) {
    std::string log;
    *block = "\n[Software\\\\BigApp] 1798200000\n#time=1dd949f60d18d6c\n";
    for (int i = 0; i < count; ++i) {
        const std::string name = std::string("V").append(std::to_string(i));
        *block += "\"" + name + "\"=\"value " + std::to_string(i) + "\"\n";
        log += "RegDB Key: Software\\BigApp\r\nRegDB Val: value " + std::to_string(i) + "\r\nRegDB Name: " + name +
               "\r\nRegDB Root: 2\r\n";
    }
    return log;
}

// `files` files of one byte spread over `directories` directories of
// C:\BIGAPP, and the log lines naming them.
std::string FillFiles(const Image& image, int files, int directories) {
    std::string log;
    for (int d = 0; d < directories; ++d) image.MakeDir("drive_c/BIGAPP/" + DirName(d));
    for (int i = 0; i < files; ++i) {
        const std::string dir = DirName(i % directories);
        image.Write("drive_c/BIGAPP/" + dir + "/" + FileName(i), "x");
        log += "File Copy: C:\\BIGAPP\\" + dir + "\\" + FileName(i) + "\r\n";
    }
    return log;
}

// 10,000 files in 40 directories of C:\BIGAPP, 100 INI entries in win.ini
// and 100 new values in system.reg.
void FillInstallation(const Image& image) {
    std::string log = kHead + FillFiles(image, 10000, 40);
    std::string ini = "[BigApp]\r\n";
    for (int i = 0; i < 100; ++i) {
        ini += "Key" + std::to_string(i) + "=new\r\n";
        log += "INI File: C:\\WINDOWS\\WIN.INI\r\nINI Sect: BigApp\r\nINI Item: Key" + std::to_string(i) +
               "\r\nINI Val: new\r\nINI Old: old\r\n";
    }
    image.Write("drive_c/windows/win.ini", ini);
    std::string block;
    log += NewValues(100, &block);
    image.Write("system.reg", image.Read("system.reg") + block);
    for (int d = 0; d < 40; ++d) log += "Made Dir: C:\\BIGAPP\\" + DirName(d) + "\r\n";
    log += "Made Dir: C:\\BIGAPP\r\n";
    image.Write("drive_c/BIGAPP/INSTALL.LOG", log);
}

void SilentUninstall() {
    double uninstall = 1e9;
    double rm = 1e9;
    int left = 0;
    for (int run = 0; run < 3; ++run) {
        Image image;
        CopyHives(image);
        image.MakeDir("drive_c/windows/system");
        FillInstallation(image);
        // The disk's write-back of the filling is no part of either figure.
        bench::Run("sync");
        uninstall = std::min(uninstall, bench::SecondsOf([&] {
            bench::Run(Launch(image, "--no-wait --no-journal /A/S 'C:\\BIGAPP\\INSTALL.LOG'"));
        }));
        left = 0;
        if (image.Exists("drive_c/BIGAPP"))
            for (auto& entry : std::filesystem::recursive_directory_iterator(image.HostPath("drive_c/BIGAPP")))
                left += entry.is_regular_file() ? 1 : 0;
        FillInstallation(image);
        bench::Run("sync");
        rm = std::min(rm, bench::SecondsOf([&] { bench::Run("rm -rf " + bench::Quoted(image.HostPath("drive_c/BIGAPP"))); }));
    }
    if (left > 0) std::printf("  (the uninstall left %d of the 10,000 files)\n", left);
    bench::Report("/A/S --no-wait, 10,000 files, 100 INI, 100 values", uninstall, "rm -rf of the tree", rm,
                  "<= 2 x rm -rf");
}

// 100,000 files in 100 directories of C:\BIGAPP, each directory made.
void FillHundredThousand(const Image& image) {
    std::string log = kHead + FillFiles(image, 100000, 100);
    for (int d = 0; d < 100; ++d) log += "Made Dir: C:\\BIGAPP\\" + DirName(d) + "\r\n";
    image.Write("drive_c/BIGAPP/INSTALL.LOG", log);
}

double SilentTenThousandOnce() {
    Image image;
    CopyHives(image);
    image.MakeDir("drive_c/windows/system");
    FillInstallation(image);
    bench::Run("sync");
    return bench::SecondsOf([&] { bench::Run(Launch(image, "--no-wait --no-journal /A/S 'C:\\BIGAPP\\INSTALL.LOG'")); });
}

void SilentHundredThousand() {
    Image image;
    CopyHives(image);
    FillHundredThousand(image);
    bench::Run("sync");
    const double uninstall = bench::SecondsOf(
        [&] { bench::Run(Launch(image, "--no-wait --no-journal /A/S 'C:\\BIGAPP\\INSTALL.LOG'")); });
    const bool left = image.Exists("drive_c/BIGAPP");
    FillHundredThousand(image);
    bench::Run("sync");
    const double rm =
        bench::SecondsOf([&] { bench::Run("rm -rf " + bench::Quoted(image.HostPath("drive_c/BIGAPP"))); });
    const double tenThousand = SilentTenThousandOnce();
    if (left) std::printf("  (the uninstall left C:\\BIGAPP behind)\n");
    bench::Report("/A/S --no-wait, 100,000 files", uninstall, "rm -rf of the tree", rm, "<= 2 x rm -rf");
    bench::Report("/A/S --no-wait, 100,000 files", uninstall, "10 x the 10,000-file run", 10 * tenThousand,
                  "about 1: grows with the work");
}

void ListHundredThousand() {
    Image image;
    CopyHives(image);
    std::string log = kHead;
    std::string paths;
    for (int d = 0; d < 100; ++d) image.MakeDir("drive_c/BIGAPP/" + DirName(d));
    for (int i = 0; i < 100000; ++i) {
        const std::string dir = DirName(i % 100);
        image.Write("drive_c/BIGAPP/" + dir + "/" + FileName(i), "");
        log += "File Copy: C:\\BIGAPP\\" + dir + "\\" + FileName(i) + "\r\n";
        paths += image.HostPath("drive_c/BIGAPP/" + dir + "/" + FileName(i)) + "\n";
    }
    // 10,000 more lines: INI records of a file that does not exist.
    for (int i = 0; i < 2500; ++i)
        log += "INI File: C:\\WINDOWS\\NONE.INI\r\nINI Sect: S\r\nINI Item: K\r\nINI Val: v\r\n";
    image.Write("drive_c/BIGAPP/INSTALL.LOG", log);
    image.Write("paths.txt", paths);
    const std::string floor = "xargs -d '\\n' stat -c %s < " + bench::Quoted(image.HostPath("paths.txt")) +
                              " > /dev/null; sort " + bench::Quoted(image.HostPath("drive_c/BIGAPP/INSTALL.LOG"));
    const double yardstick = bench::BestOf(3, [&] { bench::Run(floor); });
    const double list = bench::BestOf(3, [&] { bench::Run(Launch(image, "--list 'C:\\BIGAPP\\INSTALL.LOG'")); });
    bench::Report("--list, 110,000 lines, 100,000 files", list, "stat of each file + sort", yardstick,
                  "<= 4 x the floor");
}

void RegistryOnALargeHive() {
    double real = 1e9;
    double dry = 1e9;
    double undo = 1e9;
    for (int run = 0; run < 3; ++run) {
        Image image;
        CopyHives(image);
        image.MakeDir("drive_c/windows/system");
        image.MakeDir("drive_c/BIGAPP");
        std::string hive = image.Read("system.reg");
        for (int k = 0; hive.size() < 20u * 1024 * 1024; ++k) {
            hive += "\n[Software\\\\Filler\\\\Key" + std::to_string(k) + "] 1798200000\n#time=1dd949f60d18d6c\n";
            for (int v = 0; v < 40; ++v)
                hive += "\"Value" + std::to_string(v) + "\"=\"some text of value " + std::to_string(v) + "\"\n";
        }
        std::string block;
        const std::string log = kHead + NewValues(1000, &block);
        image.Write("system.reg", hive + block);
        image.Write("drive_c/BIGAPP/INSTALL.LOG", log);
        dry = std::min(dry, bench::SecondsOf([&] {
            bench::Run(Launch(image, "--dry-run --no-wait /A/S 'C:\\BIGAPP\\INSTALL.LOG'"));
        }));
        real = std::min(real, bench::SecondsOf([&] {
            bench::Run(Launch(image, "--no-wait --no-journal /A/S 'C:\\BIGAPP\\INSTALL.LOG'"));
        }));
        if (image.Read("system.reg").find("\"V999\"") != std::string::npos)
            std::printf("  (the values were not removed)\n");
        // The same run with a journal, and its undo.
        image.Write("system.reg", hive + block);
        image.MakeDir("drive_c/BIGAPP");
        image.Write("drive_c/BIGAPP/INSTALL.LOG", log);
        Image aside;
        const std::string journal = aside.HostPath("journal");
        bench::Run(Launch(image, "--no-wait --journal " + bench::Quoted(journal) + " /A/S 'C:\\BIGAPP\\INSTALL.LOG'"));
        if (image.Read("system.reg").find("\"V999\"") != std::string::npos)
            std::printf("  (the values were not removed with the journal)\n");
        undo = std::min(undo, bench::SecondsOf([&] {
            bench::Run(bench::Quoted(kLauncher) + " --undo " + bench::Quoted(journal));
        }));
        if (image.Read("system.reg").find("\"V999\"") == std::string::npos)
            std::printf("  (the values were not put back)\n");
    }
    bench::Report("1,000 new values on a 20 MB system.reg, real run", real, "its dry run", dry, "<= 3 x the dry run");
    bench::Report("the undo of that run", undo, "the dry run", dry, "none");
}

void ListStartUp() {
    Image image;
    std::filesystem::copy(testing_support::SourceDir() + "/examples/machine", image.prefix(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    const double nothing = bench::BestOf(10, [&] { bench::Run("true"); });
    const double list = bench::BestOf(10, [&] { bench::Run(Launch(image, "--list 'C:\\STARNOTE\\INSTALL.LOG'")); });
    bench::Report("--list of the example, whole process", list, "true", nothing, "<= 15 ms");
}

// 2,500 files in 10 directories and 1,100 new values in system.reg: each
// name a dry run looks up once it has changed anything is found in what it
// would have changed, as the real run finds it on the disk.
void DryRunBesideRealRun() {
    double dry = 1e9;
    double real = 1e9;
    bool untouched = true;
    for (int run = 0; run < 3; ++run) {
        Image image;
        CopyHives(image);
        image.MakeDir("drive_c/windows/system");
        std::string log = kHead;
        for (int d = 0; d < 10; ++d) image.MakeDir("drive_c/BIGAPP/" + DirName(d));
        for (int i = 0; i < 2500; ++i) {
            const std::string dir = DirName(i % 10);
            image.Write("drive_c/BIGAPP/" + dir + "/" + FileName(i), "x");
            log += "File Copy: C:\\BIGAPP\\" + dir + "\\" + FileName(i) + "\r\n";
        }
        std::string block;
        log += NewValues(1100, &block);
        for (int d = 0; d < 10; ++d) log += "Made Dir: C:\\BIGAPP\\" + DirName(d) + "\r\n";
        log += "Made Dir: C:\\BIGAPP\r\n";
        image.Write("system.reg", image.Read("system.reg") + block);
        image.Write("drive_c/BIGAPP/INSTALL.LOG", log);
        bench::Run("sync");
        dry = std::min(dry, bench::SecondsOf([&] {
            bench::Run(Launch(image, "--dry-run --no-wait /A/S 'C:\\BIGAPP\\INSTALL.LOG'"));
        }));
        untouched = untouched && image.Exists("drive_c/BIGAPP/DIR9/" + FileName(2499)) &&
                    image.Read("system.reg").find("\"V1099\"") != std::string::npos;
        real = std::min(real, bench::SecondsOf([&] {
            bench::Run(Launch(image, "--no-wait --no-journal /A/S 'C:\\BIGAPP\\INSTALL.LOG'"));
        }));
        if (image.Exists("drive_c/BIGAPP")) std::printf("  (the real run left C:\\BIGAPP)\n");
    }
    if (!untouched) std::printf("  (the dry run changed the image)\n");
    bench::Report("dry run, 2,500 files, 1,100 values", dry, "the real run", real, "about 1 x the real run");
}

}  // namespace

// With an argument, only the measurement of that name: hive, startup, list,
// silent, silent100k, dry.
int main(int argc, char** argv) {
    const auto wanted = [&](const char* name) { return argc < 2 || std::strcmp(argv[1], name) == 0; };
    if (wanted("hive")) RegistryOnALargeHive();
    if (wanted("startup")) ListStartUp();
    if (wanted("list")) ListHundredThousand();
    if (wanted("silent")) SilentUninstall();
    if (wanted("silent100k")) SilentHundredThousand();
    if (wanted("dry")) DryRunBesideRealRun();
    return 0;
}
