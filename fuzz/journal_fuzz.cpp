// The journal reader on any journal: the input is a journal's description
// (`run`), its records (`changes`) and its copy of the log, split at the
// first two NUL bytes, read as --undo, --resume and --history read them,
// and taken back as a dry run.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "cli/earlier_run.h"
#include "cli/journal.h"
#include "cli/journal_read.h"
#include "cli/journal_record.h"
#include "fuzz/fuzz_image.h"
#include "host/machine/changes.h"
#include "host/machine/registry.h"

namespace {

void Put(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The journal's directory beside the scratch image, made once (each input is
// written into it anew) and removed with the process.
struct JournalPlace {
    std::string root = fuzzing::ImagePrefix() + "-journals";
    std::string journal = root + "/journal";
    JournalPlace() { std::filesystem::create_directories(journal); }
    ~JournalPlace() {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const JournalPlace place;
    const std::string& journal = place.journal;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t first = input.find('\0');
    const size_t second = first == std::string::npos ? std::string::npos : input.find('\0', first + 1);
    Put(journal + "/run", input.substr(0, first));
    Put(journal + "/changes", first == std::string::npos ? std::string() : input.substr(first + 1, second - first - 1));
    Put(cli::JournalLogCopy(journal), second == std::string::npos ? std::string() : input.substr(second + 1));

    // --undo and --resume: what the run was, and its records.
    cli::EarlierRun run;
    std::string error;
    if (cli::ReadEarlierRun(journal, &run, &error)) {
        cli::LaunchOptions options;
        options.undoDir = journal;
        cli::TakeEarlierRun(run, &options, &error);
    }
    std::vector<cli::JournalRecord> records;
    std::map<int, int> results;
    if (cli::ReadRecords(journal + "/changes", &records, &results)) {
        for (const cli::JournalRecord& record : records)
            if (!cli::IsCleanRecordedPath(record.hostPath)) __builtin_trap();  // read as clean, it is not
    }
    std::string log;
    cli::ReadJournalFile(cli::JournalLogCopy(journal), cli::kLargestLogCopy, &log, &error);
    // --dry-run --undo: every record judged against the example image, whose
    // registry changes stay in memory; nothing is written.
    host::SetDryRun(true);
    // Opened once for every input: the runs' messages go nowhere.
    static std::FILE* quiet = std::fopen("/dev/null", "w");
    const std::unique_ptr<host::Machine> machine = fuzzing::OpenImage(host::HostMode::Win95);
    std::vector<cli::UndoOutcome> outcomes;
    cli::UndoSettings settings;
    settings.dryRun = true;
    settings.outcomes = &outcomes;
    std::string ignored;
    if (machine != nullptr && machine->registry().LoadAll(&ignored))
        cli::UndoJournal(journal, *machine, quiet, &error, settings);
    // --history.
    cli::ListJournals(place.root, fuzzing::ImagePrefix());
    return 0;
}
