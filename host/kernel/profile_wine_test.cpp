// The calls of profile_cases.h run under Wine, a real implementation of the
// profile functions, and compared with ours. Skipped when Wine or the probe
// (built with MinGW) is not there. Wine starts in a new prefix of its own,
// which takes some seconds. The steps of ini_mapping_cases.h run the same
// way on a prefix made from the hives of a fresh Wine 8.0 prefix, which
// Wine brings up to date before it runs the probe.
//
// Reads must agree in the result and in the bytes up to the first NUL after
// it (Wine ends a cut-off list with one NUL, the host with two). Writes must
// agree in the result and in the file: byte for byte where the file was
// already in the form Wine writes (or there was none), else in its sections,
// keys and values, since Wine writes the whole file anew.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/kernel/bytes_shown.h"
#include "host/kernel/ini_mapping_cases.h"
#include "host/kernel/ini_mapping_steps.h"
#include "host/kernel/profile_cases.h"
#include "host/kernel/profile_text.h"
#include "tests/support/scratch_image.h"
#include "win16.h"

namespace fs = std::filesystem;

namespace {

using profile_cases::kReads;
using profile_cases::kWrites;

constexpr char kUnwritten = '\xcc';

std::string Hex(const char* text) { return host::ProbeHex(text); }

std::string Unhex(const std::string& hex) { return host::ProbeUnhex(hex); }

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\x1a'; }

std::string Trim(const std::string& text) {
    size_t first = 0;
    size_t last = text.size();
    while (first < last && IsBlank(text[first])) ++first;
    while (last > first && IsBlank(text[last - 1])) --last;
    return text.substr(first, last - first);
}

// True when the text is already in the form Wine writes a file in: CR LF
// line ends, no blank lines, "[name]" and "key=value" without blanks.
bool InWineForm(const char* text) {
    if (text == nullptr) return true;
    const std::string all = text;
    size_t at = 0;
    while (at < all.size()) {
        const size_t end = all.find("\r\n", at);
        if (end == std::string::npos) return false;
        const std::string line = all.substr(at, end - at);
        at = end + 2;
        if (line.empty() || line != Trim(line) || line.find_first_of("\r\n") != std::string::npos) return false;
        const size_t equals = line.find('=');
        if (line[0] != '[' && equals != std::string::npos &&
            (line.substr(0, equals) != Trim(line.substr(0, equals)) ||
             line.substr(equals + 1) != Trim(line.substr(equals + 1))))
            return false;
    }
    return true;
}

std::string Contents(const std::string& text) { return host::profile::ReaderContents(text); }

std::string Show(const std::string& bytes) { return host::BytesShown(bytes); }

bool OnPath(const char* program) {
    const std::string command = std::string("command -v ") + program + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// A Wine prefix of its own, removed with its server afterwards; empty, or
// with the hives of the prefix at `hives`.
class WinePrefix {
public:
    explicit WinePrefix(const std::string& hives = "") {
        std::string pattern = (fs::temp_directory_path() / "quarn-wine-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) return;
        path_ = pattern;
        if (hives.empty()) return;
        std::error_code failed;
        for (const char* hive : {"system.reg", "user.reg", "userdef.reg"}) {
            fs::copy_file(hives + "/" + hive, path_ + "/" + hive, failed);
            if (!failed) fs::permissions(path_ + "/" + hive, fs::perms::owner_write, fs::perm_options::add, failed);
            if (failed) ADD_FAILURE() << "cannot copy " << hive << ": " << failed.message();
        }
    }
    ~WinePrefix() {
        if (path_.empty()) return;
        std::system(("WINEPREFIX='" + path_ + "' wineserver -k >/dev/null 2>&1").c_str());
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }

    // Runs the probe on the script; its output lines, or none on failure
    // with what went wrong in `failure`.
    std::vector<std::string> Run(const std::string& probe, const std::string& script,
                                 std::string* failure) const {
        const std::string scriptPath = path_ + "/script.txt";
        std::ofstream(scriptPath, std::ios::binary) << script;
        std::string windowsScript = "Z:" + scriptPath;
        for (char& c : windowsScript)
            if (c == '/') c = '\\';
        const std::string command = "WINEPREFIX='" + path_ +
                                    "' WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=' timeout 120 wine '" +
                                    probe + "' '" + windowsScript + "' >'" + path_ + "/out.txt' 2>'" + path_ +
                                    "/err.txt'";
        std::vector<std::string> lines;
        const int status = std::system(command.c_str());
        if (status != 0) {
            std::ifstream err(path_ + "/err.txt", std::ios::binary);
            std::ostringstream text;
            text << err.rdbuf();
            *failure = "status " + std::to_string(status) + ": " + text.str();
            return lines;
        }
        std::ifstream out(path_ + "/out.txt", std::ios::binary);
        for (std::string line; std::getline(out, line);) {
            while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
            lines.push_back(line);
        }
        return lines;
    }

private:
    std::string path_;
};

std::vector<std::string> Fields(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> fields;
    for (std::string field; in >> field;) fields.push_back(field);
    return fields;
}

TEST(ProfileUnderWine, AgreesWithWine) {
#ifndef QUARN_PROFILE_WINE_PROBE
    GTEST_SKIP() << "the probe was not built (no MinGW compiler)";
#else
    const std::string probe = QUARN_PROFILE_WINE_PROBE;
    if (!fs::exists(probe) || !OnPath("wine") || !OnPath("wineserver") || !OnPath("timeout"))
        GTEST_SKIP() << "Wine is not installed";

    // One file per row, so that Wine's cache of profiles never gets in the way.
    auto fileOfRow = [](char kind, size_t row) {
        return std::string("C:\\") + kind + std::to_string(row) + ".INI";
    };
    std::string script;
    for (size_t i = 0; i < std::size(kReads); ++i) {
        const auto& c = kReads[i];
        const std::string file = fileOfRow('R', i);
        if (c.content != nullptr) script += "P " + Hex(file.c_str()) + " " + Hex(c.content) + "\n";
        script += "R " + Hex(c.section) + " " + Hex(c.key) + " " + Hex(c.defaultValue) + " " +
                  std::to_string(c.size) + " " + Hex(file.c_str()) + "\n";
    }
    for (size_t i = 0; i < std::size(kWrites); ++i) {
        const auto& c = kWrites[i];
        const std::string file = fileOfRow('W', i);
        if (c.content != nullptr) script += "P " + Hex(file.c_str()) + " " + Hex(c.content) + "\n";
        script += "W " + Hex(c.section) + " " + Hex(c.key) + " " + Hex(c.value) + " " + Hex(file.c_str()) + "\n";
        script += "D " + Hex(file.c_str()) + "\n";
    }

    WinePrefix prefix;
    ASSERT_FALSE(prefix.path().empty());
    std::string failure;
    const std::vector<std::string> lines = prefix.Run(probe, script, &failure);
    if (lines.empty()) GTEST_SKIP() << "Wine did not run the probe: " << failure;
    ASSERT_EQ(lines.size(), std::size(kReads) + 2 * std::size(kWrites));

    testing_support::ScratchImage image;
    image.MakeDir("drive_c/TEST");
    image.Install();
    auto place = [&](const char* content) {
        fs::remove(image.HostPath("drive_c/TEST/P.INI"));
        if (content != nullptr) image.Write("drive_c/TEST/P.INI", content);
    };

    size_t line = 0;
    for (const auto& c : kReads) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string> wine = Fields(lines[line++]);
        ASSERT_EQ(wine.size(), 3u);
        ASSERT_EQ(wine[0], "R");
        if (!c.wineAgrees) continue;
        place(c.content);
        std::vector<char> buffer(static_cast<size_t>(c.size) + 8, kUnwritten);
        const int result = GetPrivateProfileString(c.section, c.key, c.defaultValue, buffer.data(), c.size,
                                                   "C:\\TEST\\P.INI");
        EXPECT_EQ(std::to_string(result), wine[1]);
        const size_t compared = std::min(static_cast<size_t>(result) + 1, static_cast<size_t>(c.size));
        EXPECT_EQ(Show(std::string(buffer.data(), compared)), Show(Unhex(wine[2]).substr(0, compared)));
    }
    for (const auto& c : kWrites) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string> wineResult = Fields(lines[line++]);
        const std::vector<std::string> wineFile = Fields(lines[line++]);
        ASSERT_EQ(wineResult.size(), 2u);
        ASSERT_EQ(wineFile.size(), 2u);
        place(c.content);
        const BOOL result = WritePrivateProfileString(c.section, c.key, c.value, "C:\\TEST\\P.INI");
        EXPECT_EQ(std::to_string(result), wineResult[1]);
        const bool exists = image.Exists("drive_c/TEST/P.INI");
        EXPECT_EQ(exists, wineFile[1] != "-");
        if (!exists || wineFile[1] == "-") continue;
        const std::string ours = image.Read("drive_c/TEST/P.INI");
        const std::string theirs = Unhex(wineFile[1]);
        if (InWineForm(c.content)) {
            EXPECT_EQ(Show(ours), Show(theirs));
        } else {
            EXPECT_EQ(Contents(ours), Contents(theirs)) << Show(ours) << "\n" << Show(theirs);
        }
    }
#endif
}

TEST(ProfileUnderWine, MappedSectionsAgreeWithWine) {
#ifndef QUARN_PROFILE_WINE_PROBE
    GTEST_SKIP() << "the probe was not built (no MinGW compiler)";
#else
    const std::string probe = QUARN_PROFILE_WINE_PROBE;
    if (!fs::exists(probe) || !OnPath("wine") || !OnPath("wineserver") || !OnPath("timeout"))
        GTEST_SKIP() << "Wine is not installed";
    const std::string hives = testing_support::SourceDir() + "/tests/data/wine-8.0-prefix";
    ASSERT_TRUE(fs::exists(hives + "/system.reg")) << "no Wine 8.0 hives at " << hives;

    using ini_mapping_cases::kSteps;
    std::string script;
    size_t answers = 0;
    for (const auto& step : kSteps) {
        script += ini_mapping_steps::ProbeCommand(step);
        if (ini_mapping_steps::ProbeAnswers(step)) ++answers;
    }
    WinePrefix prefix(hives);
    ASSERT_FALSE(prefix.path().empty());
    std::string failure;
    const std::vector<std::string> lines = prefix.Run(probe, script, &failure);
    if (lines.empty()) GTEST_SKIP() << "Wine did not run the probe: " << failure;
    ASSERT_EQ(lines.size(), answers);

    testing_support::ScratchImage image;
    for (const char* hive : {"system.reg", "user.reg", "userdef.reg"}) {
        fs::copy_file(hives + "/" + hive, image.HostPath(hive), fs::copy_options::overwrite_existing);
        fs::permissions(image.HostPath(hive), fs::perms::owner_write, fs::perm_options::add);
    }
    image.Install();

    size_t line = 0;
    size_t index = 0;
    for (const auto& step : kSteps) {
        SCOPED_TRACE("step " + std::to_string(index++) + ": " + ini_mapping_steps::Describe(step));
        const std::string ours = ini_mapping_steps::Run(step);
        if (!ini_mapping_steps::ProbeAnswers(step)) continue;
        const std::string theirs = ini_mapping_steps::FromProbe(step, lines[line++]);
        if (step.wineAgrees) {
            EXPECT_EQ(Show(ours), Show(theirs));
        } else {
            EXPECT_NE(Show(ours), Show(theirs)) << "Wine agrees now";
        }
    }
#endif
}

}  // namespace
