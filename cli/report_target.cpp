/*
 * Decides whether a report may go to a given path, opens it and writes the text. OpenReportTarget
 * comes first and fills a ReportTarget, which the write functions then use. The image check is
 * made twice, on the path before opening and on the opened descriptor afterwards. An existing file
 * keeps its contents until the write begins.
 */
#include "cli/report_target.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "cli/journal_files.h"
#include "host/machine/disk.h"

namespace cli {

namespace {

// The real path of `path`, or of its nearest existing directory with the rest
// of the path appended.
std::string RealPathOfWhatWouldBe(const std::string& path) {
    std::error_code ignored;
    const std::string whole = std::filesystem::absolute(path, ignored).lexically_normal().string();
    // Climbs until a directory resolves. If only /data exists and really is /mnt/d, then
    // /data/new/r.txt gives /mnt/d/new/r.txt.
    for (std::filesystem::path at = whole; !at.empty(); at = at.parent_path()) {
        const std::string real = host::disk::RealPath(at.string());
        if (!real.empty()) return real + whole.substr(std::min(whole.size(), at.string().size()));
        // The root is its own parent, so without this the loop would never end.
        if (at == at.parent_path()) break;
    }
    return {};
}

// The drives' roots count along with the prefix, since a drive may lead to a directory outside it.
bool WithinImage(const std::string& real, const std::string& prefix, const host::Machine& machine) {
    if (real.empty()) return false;
    std::vector<std::string> roots{host::disk::RealPath(prefix)};
    for (char letter : machine.Drives()) roots.push_back(machine.DriveRoot(letter));
    for (const std::string& root : roots)
        if (!root.empty() && host::disk::IsWithin(real, root)) return true;
    return false;
}

}  // namespace

bool InsideImage(const std::string& path, const std::string& prefix, const host::Machine& machine) {
    return WithinImage(RealPathOfWhatWouldBe(path), prefix, machine);
}

bool OpenReportTarget(const std::string& path, const std::string& prefix, const host::Machine& machine,
                      ReportTarget* target, std::string* error) {
    *target = ReportTarget();
    if (path == "-") {
        target->standardOutput = true;
        return true;
    }
    const std::string refusal = "the report " + path;
    // Comes before the open, because O_CREAT would already put a new file into the image.
    if (InsideImage(path, prefix, machine)) {
        *error = refusal + " lies inside the machine image, where it would overwrite the image's own files; "
                           "write it elsewhere";
        return false;
    }
    // A FIFO or device is refused before it is opened at all.
    struct stat info {};
    // A failed stat is let through: a report that does not exist yet is created by the open below.
    if (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        *error = refusal + " is not a regular file";
        return false;
    }
    // Not truncated here: the file is looked at first, and emptied only when
    // the report is written.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0) {
        *error = "cannot write the report " + path + ": " + std::strerror(errno);
        return false;
    }
    // Asks again about the file really opened, as the path may have come to name something else
    // since the stat.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        *error = refusal + " is not a regular file";
        return false;
    }
    // What was opened, wherever a link on the way led.
    if (WithinImage(host::disk::RealPath("/proc/self/fd/" + std::to_string(fd)), prefix, machine)) {
        close(fd);
        *error = refusal + " leads into the machine image, where it would overwrite the image's own files; "
                           "write it elsewhere";
        return false;
    }
    // Set only after the last check, so a refused target never carries a descriptor.
    target->fd = fd;
    return true;
}

bool WriteReportText(const ReportTarget& target, const std::string& path, const std::string& text,
                     std::string* error) {
    return WriteReportPieces(target, path, [&](const ReportPut& put) { put(text); }, error);
}

bool WriteReportPieces(const ReportTarget& target, const std::string& path,
                       const std::function<void(const ReportPut& put)>& produce, std::string* error) {
    const int fd = target.standardOutput ? STDOUT_FILENO : target.fd;
    // With no descriptor and no standard output there is nothing to write: this succeeds without
    // calling produce.
    if (fd < 0) return true;
    // Only a file is emptied and rewound; standard output may be a pipe, which allows neither.
    bool ok = target.standardOutput || (ftruncate(fd, 0) == 0 && lseek(fd, 0, SEEK_SET) == 0);
    // Written in pieces of some 64 KB; after a failed write the rest is only made.
    constexpr size_t kPiece = 64 * 1024;
    std::string pending;
    // Pieces of 30,000 bytes gather until the third makes 90,000, past 65,536, and then go out in
    // one write.
    produce([&](const std::string& piece) {
        if (!ok) return;
        pending += piece;
        if (pending.size() < kPiece) return;
        ok = WriteAll(fd, pending);
        pending.clear();
    });
    // Writes the remainder, which never reached kPiece; after an earlier failure it is skipped.
    ok = ok && WriteAll(fd, pending);
    if (!ok) *error = "cannot write the report " + path + ": " + std::strerror(errno);
    return ok;
}

}  // namespace cli
