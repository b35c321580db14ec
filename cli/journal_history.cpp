/*
 * Lists, describes and removes the journals that ListJournals and ReadJournalSummary find on the
 * disk. Forgetting runs in a fixed order: the summary is read, a question is put unless the run
 * was undone already, and RemoveJournal then locks the directory before it deletes it.
 * ForgetJournalsOlderThan gathers its journals first, so that one answer covers those not undone.
 */
#include "cli/journal_history.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <ctime>
#include <filesystem>
#include <map>

#include "cli/image_lock.h"
#include "cli/journal_files.h"
#include "cli/journal_record.h"
#include "cli/journal_store.h"

namespace cli {
namespace {

namespace fs = std::filesystem;

constexpr int kForgotten = 0;
// Also returned for a journal that cannot be locked or removed, so a caller cannot tell these from
// a directory that holds none.
constexpr int kNotAJournal = 2;
constexpr int kDeclined = 3;

// "2026-12-23 18:56:45" (local time) as a time, or -1.
std::time_t StartOf(const JournalSummary& run) {
    std::tm local{};
    if (strptime(run.started.c_str(), "%Y-%m-%d %H:%M:%S", &local) == nullptr) return -1;
    // Has mktime work out whether summer time held on that day; a 0 here would claim that it did
    // not and move a summer start by an hour.
    local.tm_isdst = -1;
    return std::mktime(&local);
}

// How the run ended: done, cancelled (by the person, the rest kept on
// purpose) or interrupted (killed before it finished: it can be resumed).
std::string EndingWord(const JournalSummary& run) {
    if (!run.finished) return "interrupted";
    return run.cancelled ? "cancelled" : "done";
}

std::string Describe(const JournalSummary& run) {
    std::string text = run.title.empty() ? run.log : run.title;
    if (text.empty()) text = "a run";
    text += " of " + run.started + ", " + EndingWord(run) + ", " +
            (run.undone ? "undone" : "not undone") + ", " + HumanSize(JournalDiskUsage(run.directory));
    return text;
}

bool AnsweredYes(const ForgetQuestion& question, const std::string& text) {
    if (question.assumeYes) return true;
    std::fprintf(question.out, "%s [y/N] ", text.c_str());
    std::fflush(question.out);
    char line[64];
    // No stream, or one at its end, counts as No.
    if (question.answers == nullptr || std::fgets(line, sizeof line, question.answers) == nullptr) {
        std::fprintf(question.out, "\nquarn-uninstall: nobody answered; nothing was removed (-y answers Yes)\n");
        return false;
    }
    std::string answer = line;
    while (!answer.empty() && std::isspace(static_cast<unsigned char>(answer.back()))) answer.pop_back();
    // Case is dropped, and space after the answer has gone already: "YES " is a Yes, while " y"
    // with a space before it is a No.
    for (char& c : answer) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return answer == "y" || answer == "yes";
}

// Removes a journal's directory, never through a link in its place, and only
// while no other launcher uses it.
int RemoveJournal(const JournalSummary& run, std::FILE* out) {
    std::string error;
    // The lock comes before the first deletion, so a journal that another launcher holds is left
    // whole.
    if (!LockDirectory(run.directory, "the journal", false, &error)) {
        std::fprintf(out, "quarn-uninstall: %s\n", error.c_str());
        return kNotAJournal;
    }
    std::error_code failed;
    // remove_all deletes a link it meets inside the directory, not what the link leads to.
    fs::remove_all(run.directory, failed);
    if (failed) {
        std::fprintf(out, "quarn-uninstall: cannot remove the journal %s: %s\n", run.directory.c_str(),
                     failed.message().c_str());
        return kNotAJournal;
    }
    std::fprintf(out, "forgot the journal %s\n", run.directory.c_str());
    return kForgotten;
}

// A journal: a directory (not a link to one) with a run's description.
bool ReadJournal(const std::string& directory, JournalSummary* run, std::FILE* out) {
    std::error_code failed;
    if (fs::is_symlink(directory, failed) || !fs::is_directory(directory, failed) ||
        !ReadJournalSummary(directory, run)) {
        std::fprintf(out, "quarn-uninstall: %s holds no journal of a run; nothing was removed\n", directory.c_str());
        return false;
    }
    return true;
}

}  // namespace

std::string DescribeResumedRun(const std::string& earlier) {
    JournalSummary run;
    // Escaped because the description holds one key a line: a newline in a path would otherwise
    // start a new key. When the earlier journal cannot be read, this line stands alone.
    std::string lines = "resumes=" + Escape(earlier) + "\n";
    if (ReadJournalSummary(earlier, &run)) {
        if (!run.log.empty()) lines += "log=" + Escape(run.log) + "\n";
        if (!run.title.empty()) lines += "title=" + Escape(run.title) + "\n";
    }
    return lines;
}

std::vector<JournalSummary> JournalsOf(const std::string& root, const std::string& prefix) {
    return ListJournals(root, prefix);
}

void PrintHistory(const std::vector<JournalSummary>& journals, std::FILE* out) {
    // Which run finished each interrupted one.
    std::map<std::string, std::string> resumedBy;
    // Both sides of the match are normalised, so a run that names /j/./a still finds the journal
    // at /j/a. When several runs resume the same one, the last in the list wins.
    for (const JournalSummary& run : journals)
        if (!run.resumes.empty()) resumedBy[fs::path(run.resumes).lexically_normal().string()] = run.directory;
    for (const JournalSummary& run : journals) {
        std::string state = EndingWord(run);
        auto resumed = resumedBy.find(fs::path(run.directory).lexically_normal().string());
        if (resumed != resumedBy.end()) state += ", resumed by " + resumed->second;
        if (!run.resumes.empty()) state += ", finishing " + run.resumes;
        std::fprintf(out, "%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n", run.started.c_str(), run.prefix.c_str(), run.log.c_str(),
                     run.title.c_str(), state.c_str(), run.undone ? "undone" : "not undone",
                     HumanSize(JournalDiskUsage(run.directory)).c_str(), run.directory.c_str());
    }
}

std::string NewestJournal(const std::string& root, const std::string& prefix) {
    const std::vector<JournalSummary> journals = ListJournals(root, prefix);
    // ListJournals gives the oldest first, so the last is the newest.
    return journals.empty() ? std::string() : journals.back().directory;
}

std::string JournalHoldingText(const std::string& journal) {
    return "journal: " + journal + " (holds " + HumanSize(JournalDiskUsage(journal)) + "; quarn-uninstall --undo " +
           journal + " takes the run back)";
}

int ForgetJournal(const std::string& directory, const ForgetQuestion& question) {
    JournalSummary run;
    if (!ReadJournal(directory, &run, question.out)) return kNotAJournal;
    // A run taken back needs its journal no more.
    if (!run.undone &&
        !AnsweredYes(question, "Forget the journal " + directory + " (" + Describe(run) +
                                   ")? Its run can then no longer be taken back" +
                                   (run.finished ? std::string() : std::string(" or resumed")) + "."))
        return kDeclined;
    return RemoveJournal(run, question.out);
}

int ForgetJournalsOlderThan(const std::string& root, const std::string& prefix, double days,
                            const ForgetQuestion& question) {
    // Fractions of a day count: 1.5 days is 129600 seconds.
    const std::time_t before = std::time(nullptr) - static_cast<std::time_t>(days * 86400);
    std::vector<JournalSummary> old;
    std::string asked;
    for (const JournalSummary& run : ListJournals(root, prefix)) {
        const std::time_t started = StartOf(run);
        // A start that cannot be read gives -1, and its journal is kept, since its age is unknown.
        if (started < 0 || started > before) continue;
        old.push_back(run);
        // Just the runs not undone are named in the question; if there are none, asked stays empty
        // and no question is put.
        if (!run.undone) asked += "\n  " + run.directory + " (" + Describe(run) + ")";
    }
    if (old.empty()) {
        std::fprintf(question.out, "no journal%s started more than %g days ago\n",
                     prefix.empty() ? "" : (" of " + prefix).c_str(), days);
        return kForgotten;
    }
    const bool all = asked.empty() ||
                     AnsweredYes(question, "Forget these journals? Their runs can then no longer be taken back:" + asked +
                                               "\n");
    int status = kForgotten;
    for (const JournalSummary& run : old) {
        // After a No the undone journals still go, and the status is kDeclined all the same.
        if (!run.undone && !all) continue;
        const int removed = RemoveJournal(run, question.out);
        // A failure does not stop the others, and a later success does not clear it.
        if (removed != kForgotten) status = removed;
    }
    return all ? status : kDeclined;
}

}  // namespace cli
