// Stopping a launched run at a moment of its own progress, read from its
// journal, rather than after a fixed time: a loaded machine, or a
// sanitizer's run time, moves when the run gets somewhere, never what a
// kill after its n-th change record meets.
#ifndef QUARN_TESTS_KILLED_RUN_H
#define QUARN_TESTS_KILLED_RUN_H

#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace testing_support {

// The change records the journal in `directory` holds so far (-1 while it
// is not yet described: no run file, no changes file).
inline int ChangeRecords(const std::string& directory) {
    std::error_code failed;
    if (directory.empty() || !std::filesystem::exists(directory + "/run", failed)) return -1;
    std::ifstream in(directory + "/changes", std::ios::binary);
    if (!in) return -1;
    int records = 0;
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("change\t", 0) == 0) records++;
    return records;
}

// The journal directory below `root` a run writes, once there is one.
inline std::string OnlyJournalBelow(const std::string& root) {
    std::error_code failed;
    std::string found;
    for (const auto& entry : std::filesystem::directory_iterator(root, failed))
        if (entry.is_directory(failed)) found = entry.path().string();
    return found;
}

enum class Stopped { AtTheMoment, EndedBefore, TimedOut };

// Runs the shell command line `command` (a program and its arguments, with
// redirections) and sends it `signal` as soon as `reached` holds (looked at
// each millisecond), then waits for it; `status` gets its exit status as a
// shell gives it (128 + the signal that ended it). A run that ends first is
// said so; one that reaches nothing in `seconds` is killed and said so, so
// a test never hangs.
inline Stopped RunStoppedWhen(const std::string& command, const std::function<bool()>& reached,
                              int signal = SIGKILL, int* status = nullptr, int seconds = 300) {
    const pid_t child = fork();
    if (child == 0) {
        execl("/bin/sh", "sh", "-c", ("exec " + command).c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    if (child < 0) return Stopped::TimedOut;
    auto ended = [&](int raw, Stopped how) {
        if (status != nullptr) *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        return how;
    };
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        int raw = 0;
        if (waitpid(child, &raw, WNOHANG) == child) return ended(raw, Stopped::EndedBefore);
        if (reached()) {
            kill(child, signal);
            waitpid(child, &raw, 0);
            return ended(raw, Stopped::AtTheMoment);
        }
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        if (now.tv_sec - start.tv_sec > seconds) {
            kill(child, SIGKILL);
            waitpid(child, &raw, 0);
            return ended(raw, Stopped::TimedOut);
        }
        usleep(1000);
    }
}

// The run writing the journal `directory`, stopped once the journal holds
// `records` change records (0: once it is described, before any change).
inline Stopped RunStoppedAtRecord(const std::string& command, const std::string& directory, int records,
                                  int signal = SIGKILL, int* status = nullptr) {
    return RunStoppedWhen(command, [&] { return ChangeRecords(directory) >= records; }, signal, status);
}

}  // namespace testing_support

#endif
