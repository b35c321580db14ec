// The machine under a sandbox that refuses the newer system calls with
// EPERM, as some container runtimes do for calls they do not know: it must
// still set and read attributes and delete files, through the older calls.
#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

#include "host/machine/machine.h"
#include "tests/support/scratch_image.h"

namespace {

// Refuses openat2, fchmodat2 and the *xattrat calls with EPERM.
bool RefuseNewerCalls() {
    constexpr unsigned kRefused[] = {437, 452, 463, 464, 465, 466};
    sock_filter program[2 + 2 * std::size(kRefused) + 1];
    size_t at = 0;
    program[at++] = BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr));
    for (unsigned number : kRefused) {
        program[at++] = BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, number, 0, 1);
        program[at++] = BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EPERM & SECCOMP_RET_DATA));
    }
    program[at++] = BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW);
    sock_fprog filter{static_cast<unsigned short>(at), program};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

// What the child checks, one bit each, so that the parent can say which failed.
enum : int { kSandboxed = 1, kHidden = 2, kReadOnly = 4, kBackToNormal = 8, kDeleted = 16 };

int WorkUnderSandbox(testing_support::ScratchImage& image) {
    host::Machine& machine = image.Install(host::HostMode::WinNT);
    if (!RefuseNewerCalls()) return 0;
    int passed = kSandboxed;
    auto at = [&](const char* path) {
        host::Resolved resolved;
        machine.Resolve(path, host::NameMatch::Win32, &resolved);
        return resolved;
    };
    unsigned attributes = 0;
    if (machine.SetAttributes(at("C:\\APP\\FILE.TXT"), host::kAttrHidden) == host::kOk &&
        machine.GetAttributes(at("C:\\APP\\FILE.TXT"), &attributes) == host::kOk &&
        (attributes & host::kAttrHidden) != 0)
        passed |= kHidden;
    struct stat info {};
    if (machine.SetAttributes(at("C:\\APP\\FILE.TXT"), host::kAttrReadOnly) == host::kOk &&
        stat(image.HostPath("drive_c/APP/FILE.TXT").c_str(), &info) == 0 && (info.st_mode & 0222) == 0)
        passed |= kReadOnly;
    if (machine.SetAttributes(at("C:\\APP\\FILE.TXT"), 0) == host::kOk &&
        machine.GetAttributes(at("C:\\APP\\FILE.TXT"), &attributes) == host::kOk &&
        attributes == host::kAttrArchive)
        passed |= kBackToNormal;
    if (machine.DeleteFile(at("C:\\APP\\FILE.TXT")) == host::kOk && !image.Exists("drive_c/APP/FILE.TXT"))
        passed |= kDeleted;
    return passed;
}

TEST(EntryCallsUnderASandbox, TheOlderCallsDoTheWork) {
    testing_support::ScratchImage image;
    image.Write("drive_c/APP/FILE.TXT", "f");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(WorkUnderSandbox(image));
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    const int passed = WEXITSTATUS(status);
    ASSERT_TRUE(passed & kSandboxed) << "the sandbox could not be set up";
    EXPECT_TRUE(passed & kHidden) << "hidden was not set";
    EXPECT_TRUE(passed & kReadOnly) << "read-only was not set";
    EXPECT_TRUE(passed & kBackToNormal) << "the attributes were not cleared";
    EXPECT_TRUE(passed & kDeleted) << "the file was not deleted";
}

}  // namespace
