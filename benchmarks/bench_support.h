// Small helpers shared by the benchmarks: timing a piece of work or a
// command, and printing a figure beside its yardstick, measured in the same
// run, with the ratio of the two and the goal it is held to.
#ifndef QUARN_BENCHMARKS_BENCH_SUPPORT_H
#define QUARN_BENCHMARKS_BENCH_SUPPORT_H

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace bench {

inline double SecondsOf(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The shortest of `runs` timings: the machine's other work only ever adds.
inline double BestOf(int runs, const std::function<void()>& work) {
    double best = SecondsOf(work);
    for (int i = 1; i < runs; ++i) best = std::min(best, SecondsOf(work));
    return best;
}

// Runs a shell command, its output thrown away; false when it fails.
inline bool Run(const std::string& command) {
    return std::system((command + " > /dev/null 2>&1").c_str()) == 0;
}

inline std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// "figure  12.3 ms   0.8 x yardstick (15.1 ms)   goal ..."; returns the ratio.
inline double Report(const std::string& figure, double seconds, const std::string& yardstick,
                     double yardstickSeconds, const std::string& goal) {
    const double ratio = seconds / yardstickSeconds;
    std::printf("%-58s %10.3f ms  %7.2f x %s (%.3f ms)  goal: %s\n", figure.c_str(), seconds * 1e3, ratio,
                yardstick.c_str(), yardstickSeconds * 1e3, goal.c_str());
    std::fflush(stdout);
    return ratio;
}

}  // namespace bench

#endif
