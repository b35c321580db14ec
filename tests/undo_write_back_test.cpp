// An undo takes the registry's changes back in memory and writes each hive
// once, when it has gone through the journal; what it took back there is
// noted as taken back only once the hive is on the disk, so an undo whose
// hive write did not happen (refused, or the process killed before it)
// leaves those changes for the next undo to take back.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cli/journal.h"
#include "host/machine/hive_write_guard.h"
#include "host/machine/machine.h"
#include "tests/image_state.h"
#include "tests/launch.h"

namespace {

using testing_support::LaunchQuarn;
using testing_support::ScratchImage;

constexpr int kValues = 20;
constexpr int kChanges = kValues + 1;  // the values, and their key once emptied

// Undoes the journal in this process, every hive write first shown to
// `allow`; the outcomes of the registry's changes, newest first, and how
// many changes were not taken back.
int UndoHere(const ScratchImage& image, const std::string& journal, const std::function<bool()>& allow,
             int* writes, std::vector<cli::UndoOutcome>* outcomes) {
    // As the launcher undoes: on a machine of its own, not the current one.
    std::string error;
    const std::unique_ptr<host::Machine> machine = host::Machine::Open(image.prefix(), host::HostMode::WinNT, &error);
    EXPECT_NE(machine, nullptr) << error;
    if (machine == nullptr) return -1;
    *writes = 0;
    host::SetHiveWriteGuard([&](std::string* why) {
        ++*writes;
        if (allow()) return true;
        *why = "the write was refused";
        return false;
    });
    std::FILE* quiet = std::fopen("/dev/null", "w");
    cli::UndoSettings settings;
    std::vector<cli::UndoOutcome> all;
    settings.outcomes = &all;
    const int skipped = cli::UndoJournal(journal, *machine, quiet, &error, settings);
    std::fclose(quiet);
    host::SetHiveWriteGuard(nullptr);
    outcomes->clear();
    for (const cli::UndoOutcome& outcome : all)
        if (outcome.change == "delete-value" || outcome.change == "delete-key") outcomes->push_back(outcome);
    return skipped;
}

TEST(UndoWriteBack, WritesEachHiveOnceAndNotesItsChangesOnlyOnceWritten) {
    ScratchImage image;
    testing_support::CopyExample(image);
    std::string block = "\n[Software\\\\Undone] 1798200000\n#time=1dd949f60d18d6c\n";
    std::string log = "*** Installation Started ***\r\nTitle: Undone\r\n";
    for (int i = 0; i < kValues; ++i) {
        const std::string name = std::string("V").append(std::to_string(i));
        block += "\"" + name + "\"=\"value " + std::to_string(i) + "\"\n";
        log += "RegDB Key: Software\\Undone\r\nRegDB Val: value " + std::to_string(i) + "\r\nRegDB Name: " + name +
               "\r\nRegDB Root: 2\r\n";
    }
    image.Write("system.reg", image.Read("system.reg") + block);
    image.Write("drive_c/UNDONE/INSTALL.LOG", log);
    std::map<std::string, std::string> before;
    testing_support::DumpRegistry(image, &before);
    ScratchImage aside;
    const std::string journal = aside.HostPath("journal");
    const auto run = LaunchQuarn("--prefix " + image.prefix() + " --ui none --no-wait --journal " + journal +
                                 " /A/S 'C:\\UNDONE\\INSTALL.LOG'");
    ASSERT_EQ(run.status, 0) << run.out;
    ASSERT_EQ(image.Read("system.reg").find("\"V0\"="), std::string::npos);
    const std::string removed = image.Read("system.reg");

    // The hive's one write refused: nothing of the registry is taken back,
    // and every change of it says why.
    int writes = 0;
    std::vector<cli::UndoOutcome> outcomes;
    EXPECT_EQ(UndoHere(image, journal, [] { return false; }, &writes, &outcomes), kChanges);
    EXPECT_EQ(writes, 1);
    ASSERT_EQ(outcomes.size(), static_cast<size_t>(kChanges));
    for (const cli::UndoOutcome& outcome : outcomes) {
        EXPECT_EQ(outcome.result, "skipped") << outcome.where;
        EXPECT_NE(outcome.reason.find("the write was refused"), std::string::npos) << outcome.reason;
    }
    EXPECT_EQ(image.Read("system.reg"), removed);

    // The next undo finds every change still to take back, and writes the
    // hive once.
    EXPECT_EQ(UndoHere(image, journal, [] { return true; }, &writes, &outcomes), 0);
    EXPECT_EQ(writes, 1);
    ASSERT_EQ(outcomes.size(), static_cast<size_t>(kChanges));
    for (const cli::UndoOutcome& outcome : outcomes) EXPECT_EQ(outcome.result, "done") << outcome.where;
    std::map<std::string, std::string> after;
    testing_support::DumpRegistry(image, &after);
    EXPECT_TRUE(after == before) << testing_support::StateDifference(before, after);
}

}  // namespace
