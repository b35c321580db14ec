/*
 * Feeds a script to the probe under Wine and gathers its answers, restarting after a crash so that
 * later sequences are still answered. The constructor checks the tools and makes the prefix
 * directory, Run drives RunOnce over the lines still unanswered, and the destructor clears up. A
 * failure is kept in failure_, which nothing here clears, so later Run calls return an empty list.
 */
#include "tests/wine/wine_runner.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace wine_check {
namespace {

bool OnPath(const char* program) {
    const std::string command = std::string("command -v ") + program + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

}  // namespace

WineRunner::WineRunner(std::string probe) : probe_(std::move(probe)) {
    if (probe_.empty() || !fs::exists(probe_)) {
        failure_ = "the Wine probe was not built: install MinGW-w64 (scripts/setup-deps)";
        return;
    }
    for (const char* program : {"wine", "wineserver", "timeout"}) {
        if (!OnPath(program)) {
            failure_ = std::string(program) + " is not installed (scripts/setup-deps)";
            return;
        }
    }
    // mkdtemp writes the unique name over the X's in place, so pattern names the new directory
    // afterwards.
    std::string pattern = (fs::temp_directory_path() / "quarn-wine-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        failure_ = "cannot make a directory for the Wine prefix";
        return;
    }
    prefix_ = pattern;
}

// prefix_ is empty when the constructor gave up early. The server is stopped first because it
// works inside the directory removed next.
WineRunner::~WineRunner() {
    if (prefix_.empty()) return;
    std::system(("WINEPREFIX='" + prefix_ + "' wineserver -k >/dev/null 2>&1").c_str());
    std::error_code ignored;
    fs::remove_all(prefix_, ignored);
}

bool WineRunner::RunOnce(const std::vector<std::string>& script, std::vector<std::string>* answers) {
    const std::string scriptPath = prefix_ + "/script.txt";
    {
        // The inner block closes the stream, so the script is written out before Wine opens it.
        std::ofstream out(scriptPath, std::ios::binary);
        for (const std::string& line : script) out << line << "\n";
    }
    // Wine maps drive Z: to the Unix root by default: /tmp/a/script.txt becomes
    // Z:\tmp\a\script.txt.
    std::string windowsScript = "Z:" + scriptPath;
    for (char& c : windowsScript)
        if (c == '/') c = '\\';
    const std::string command = "WINEPREFIX='" + prefix_ +
                                "' WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=' timeout 600 wine '" + probe_ +
                                "' '" + windowsScript + "' >'" + prefix_ + "/out.txt' 2>'" + prefix_ + "/err.txt'";
    const int status = std::system(command.c_str());
    answers->clear();
    std::ifstream in(prefix_ + "/out.txt", std::ios::binary);
    bool crashed = false;
    for (std::string line; std::getline(in, line);) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        // The crash report Wine prints ends what the probe answered.
        if (line.find("Unhandled exception") != std::string::npos) {
            crashed = true;
            break;
        }
        answers->push_back(line);
    }
    // A nonzero status with some answers or a crash report is no failure: Run then takes the first
    // unanswered line as the call that killed the probe.
    if (status != 0 && answers->empty() && !crashed) {
        std::ifstream err(prefix_ + "/err.txt", std::ios::binary);
        std::ostringstream text;
        text << err.rdbuf();
        failure_ = "Wine did not run the probe (status " + std::to_string(status) + "): " + text.str();
        return false;
    }
    return true;
}

std::vector<std::string> WineRunner::Run(const std::vector<std::string>& script) {
    std::vector<std::string> all;
    if (!failure_.empty()) return all;
    // Only lines that are answered count.
    std::vector<std::string> lines;
    for (const std::string& line : script)
        if (line.find_first_not_of(" \r\n") != std::string::npos) lines.push_back(line);
    // Counts the lines answered so far. With "= 0", a, b, "= 1", c and a crash in a, one answer
    // comes back; a and b get kWineCrashed, from becomes 3 and the next run starts at "= 1".
    size_t from = 0;
    while (from < lines.size()) {
        std::vector<std::string> answers;
        if (!RunOnce(std::vector<std::string>(lines.begin() + static_cast<long>(from), lines.end()), &answers))
            return {};
        all.insert(all.end(), answers.begin(), answers.end());
        from += answers.size();
        if (from >= lines.size()) break;
        // The call at `from` killed the probe: it and the rest of its
        // sequence are answered so, and the next sequence starts afresh.
        do {
            all.push_back(kWineCrashed);
            ++from;
        } while (from < lines.size() && lines[from].rfind("= ", 0) != 0);
    }
    return all;
}

}  // namespace wine_check
