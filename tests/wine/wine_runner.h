// Runs a replay script under Wine, in a Wine prefix of its own that lives
// as long as the runner (its server is stopped and the prefix removed at
// the end). The first run starts the prefix, which takes some seconds;
// later runs reuse it.
#ifndef QUARN_TESTS_WINE_WINE_RUNNER_H
#define QUARN_TESTS_WINE_WINE_RUNNER_H

#include <string>
#include <vector>

namespace wine_check {

// The answer given for a call during which the probe died under Wine.
inline constexpr char kWineCrashed[] = "! crashed";

class WineRunner {
public:
    explicit WineRunner(std::string probe);
    ~WineRunner();
    WineRunner(const WineRunner&) = delete;
    WineRunner& operator=(const WineRunner&) = delete;

    // Empty when Wine or the probe cannot be used, else why not.
    const std::string& failure() const { return failure_; }

    // One answer a script line. A call that kills the probe is answered
    // kWineCrashed, the rest of its sequence (up to the next "= N" line)
    // is answered the same, and the run goes on from there. Empty, with
    // failure() set, when Wine did not run at all.
    std::vector<std::string> Run(const std::vector<std::string>& script);

private:
    bool RunOnce(const std::vector<std::string>& script, std::vector<std::string>* answers);

    std::string probe_;
    std::string prefix_;
    std::string failure_;
};

}  // namespace wine_check

#endif
