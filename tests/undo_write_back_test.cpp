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

// Two hives changed, the first write refused: the changes of the hive
// written are taken back and noted so; those of the other say why they were
// not, and the next undo takes only them back.
TEST(UndoWriteBack, AHiveThatCannotBeWrittenLeavesOnlyItsOwnChanges) {
    ScratchImage image;
    testing_support::CopyExample(image);
    std::string log = "*** Installation Started ***\r\nTitle: Undone\r\n";
    const struct {
        const char* hive;
        const char* key;
        const char* root;
    } places[] = {{"system.reg", "Undone", "2"}, {"user.reg", "UndoneToo", "1"}};
    for (const auto& place : places) {
        std::string block = std::string("\n[Software\\\\") + place.key + "] 1798200000\n";
        for (int i = 0; i < 3; ++i) {
            const std::string name = "V" + std::to_string(i);
            block += "\"" + name + "\"=\"v\"\n";
            log += std::string("RegDB Key: Software\\") + place.key + "\r\nRegDB Val: v\r\nRegDB Name: " + name +
                   "\r\nRegDB Root: " + place.root + "\r\n";
        }
        image.Write(place.hive, image.Read(place.hive) + block);
    }
    image.Write("drive_c/UNDONE/INSTALL.LOG", log);
    ScratchImage aside;
    const std::string journal = aside.HostPath("journal");
    const auto run = LaunchQuarn("--prefix " + image.prefix() + " --ui none --no-wait --journal " + journal +
                                 " /A/S 'C:\\UNDONE\\INSTALL.LOG'");
    ASSERT_EQ(run.status, 0) << run.out;

    int writes = 0;
    std::vector<cli::UndoOutcome> outcomes;
    const int skipped = UndoHere(image, journal, [&] { return writes != 1; }, &writes, &outcomes);
    EXPECT_EQ(writes, 2);
    // Three values and the key emptied of them, in each hive.
    ASSERT_EQ(outcomes.size(), 8u);
    std::map<std::string, int> skippedIn, doneIn;
    for (const cli::UndoOutcome& outcome : outcomes) {
        const std::string root = outcome.where.substr(0, outcome.where.find('\\'));
        (outcome.result == "skipped" ? skippedIn : doneIn)[root]++;
        if (outcome.result == "skipped") {
            EXPECT_NE(outcome.reason.find("the write was refused"), std::string::npos);
        }
    }
    EXPECT_EQ(skipped, 4);
    ASSERT_EQ(skippedIn.size(), 1u);
    ASSERT_EQ(doneIn.size(), 1u);
    EXPECT_EQ(skippedIn.begin()->second, 4);
    EXPECT_EQ(doneIn.begin()->second, 4);
    EXPECT_NE(skippedIn.begin()->first, doneIn.begin()->first);

    // The next undo takes back what is left, and finds the rest taken back.
    EXPECT_EQ(UndoHere(image, journal, [] { return true; }, &writes, &outcomes), 0);
    EXPECT_EQ(writes, 1);
    int done = 0, already = 0;
    for (const cli::UndoOutcome& outcome : outcomes) {
        if (outcome.result == "done") {
            ++done;
            EXPECT_EQ(outcome.where.substr(0, outcome.where.find('\\')), skippedIn.begin()->first);
        }
        already += outcome.result == "already" ? 1 : 0;
    }
    EXPECT_EQ(done, 4);
    EXPECT_EQ(already, 4);
    for (const auto& place : places) EXPECT_NE(image.Read(place.hive).find("\"V2\"=\"v\""), std::string::npos) << place.hive;
}

}  // namespace
