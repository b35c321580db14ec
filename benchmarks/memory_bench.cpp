// Memory of a big custom uninstall: 100,000 files in 100 directories (98
// rounds of the program), each selection dialog answered by a script, run
// whole through the launcher without and with the report and the journal.
// Each run's peak resident size is the launcher's own, as the kernel counts
// it for the child (wait4), printed beside the 64 MB it is held to.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "benchmarks/bench_support.h"
#include "tests/support/scratch_image.h"

namespace {

using Image = testing_support::ScratchImage;

const std::string kLauncher = QUARN_LAUNCHER;
constexpr int kFiles = 100000;
constexpr int kDirectories = 100;
constexpr int kListCapacity = 1024;
constexpr double kGoalMegabytes = 64;

std::string FileName(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%05d.DAT", i);
    return name;
}

std::string DirName(int d) { return "DIR" + std::to_string(d); }

// The files (empty: their bytes are no part of the run's memory) and the log
// that names them and their directories.
void FillInstallation(const Image& image) {
    std::string log = "*** Installation Started ***\r\nTitle: Big App\r\n";
    for (int d = 0; d < kDirectories; ++d) image.MakeDir("drive_c/BIGAPP/" + DirName(d));
    for (int i = 0; i < kFiles; ++i) {
        const std::string dir = DirName(i % kDirectories);
        const int fd = open(image.HostPath("drive_c/BIGAPP/" + dir + "/" + FileName(i)).c_str(),
                            O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd >= 0) close(fd);
        log += "File Copy: C:\\BIGAPP\\" + dir + "\\" + FileName(i) + "\r\n";
    }
    for (int d = 0; d < kDirectories; ++d) log += "Made Dir: C:\\BIGAPP\\" + DirName(d) + "\r\n";
    image.Write("drive_c/BIGAPP/INSTALL.LOG", log);
}

// The type, asked in the first round only; then each round every file
// chosen, and in the last round every directory, the log's own among them.
std::string Answers() {
    const int rounds = (kFiles + kListCapacity - 1) / kListCapacity;
    std::string answers = "dialog: Custom\n";
    for (int round = 0; round < rounds; ++round) answers += "select: all\ndialog: Continue\n";
    return answers + "select: all\ndialog: Continue\n";
}

int FilesLeft(const Image& image) {
    int left = 0;
    if (image.Exists("drive_c/BIGAPP"))
        for (const auto& entry : std::filesystem::recursive_directory_iterator(image.HostPath("drive_c/BIGAPP")))
            left += entry.is_regular_file() ? 1 : 0;
    return left;
}

struct Measured {
    int status = -1;
    double seconds = 0;
    double megabytes = 0;  // peak resident
};

// The command through the shell, waited for alone so that its peak is its own.
Measured RunMeasured(const std::string& command) {
    Measured measured;
    const auto start = bench::SecondsOf([&] {
        const pid_t child = fork();
        if (child == 0) {
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        struct rusage usage {};
        if (child > 0 && wait4(child, &status, 0, &usage) == child) {
            measured.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            measured.megabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
        }
    });
    measured.seconds = start;
    return measured;
}

void CustomUninstall(const char* what, bool report, bool journal) {
    Image image;
    Image aside;
    FillInstallation(image);
    aside.Write("answers.txt", Answers());
    std::string command = bench::Quoted(kLauncher) + " --prefix " + bench::Quoted(image.prefix()) +
                          " --ui none --no-wait --answers " + bench::Quoted(aside.HostPath("answers.txt"));
    command += journal ? " --journal " + bench::Quoted(aside.HostPath("journal")) : " --no-journal";
    if (report) command += " --report " + bench::Quoted(aside.HostPath("report.jsonl"));
    command += " 'C:\\BIGAPP\\INSTALL.LOG'";
    const Measured run = RunMeasured(command);
    const int left = FilesLeft(image);
    std::printf("%-44s %8.1f MB peak resident  %6.2f s  goal: <= %.0f MB%s\n", what, run.megabytes, run.seconds,
                kGoalMegabytes, run.megabytes <= kGoalMegabytes ? "" : "  (not reached)");
    if (run.status != 0 || left != 0)
        std::printf("  (the run ended %d and left %d of the %d files)\n", run.status, left, kFiles);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    // One of "plain", "report", "journal", "both" runs that alone.
    const std::string only = argc > 1 ? argv[1] : "";
    std::printf("custom uninstall of %d files in %d directories, every entry chosen:\n", kFiles, kDirectories);
    if (only.empty() || only == "plain") CustomUninstall("  --no-journal", false, false);
    if (only.empty() || only == "report") CustomUninstall("  --no-journal --report", true, false);
    if (only.empty() || only == "journal") CustomUninstall("  --journal", false, true);
    if (only.empty() || only == "both") CustomUninstall("  --journal --report", true, true);
    return 0;
}
