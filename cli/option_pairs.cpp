#include "cli/option_pairs.h"

#include <algorithm>

namespace cli {

namespace {

// What a run does instead of an uninstall: one of them at a time.
constexpr const char* kActions[] = {"--list",      "--find",   "--history",           "--undo",
                                    "--resume",    "--leftovers", "--forget", "--forget-older-than"};

// Options of an uninstall, which a listing would silently leave aside.
constexpr const char* kUninstallOnly[] = {"--dry-run", "--report", "--journal", "--no-journal",
                                          "--shared",  "--assume-yes", "--assume-no"};
constexpr const char* kListings[] = {"--list", "--find", "--history"};

struct Pair {
    const char* first;
    const char* second;
};

// Options that say opposite things.
constexpr Pair kOpposites[] = {
    {"--journal", "--no-journal"},
    {"--assume-yes", "--assume-no"},
    {"--assume-yes", "--shared"},
    {"--assume-no", "--shared"},
};

// An option that means something only beside one of the others.
struct Companion {
    const char* option;
    std::vector<const char*> partners;
    const char* saying;
};

const Companion kCompanions[] = {
    {"--all", {"--list"}, "--all goes with --list"},
    {"--json", {"--list", "--find"}, "--json goes with --list or --find"},
};

}  // namespace

std::string RefusedCombination(const std::vector<std::string>& given) {
    auto has = [&given](const char* name) { return std::find(given.begin(), given.end(), name) != given.end(); };
    auto refuse = [](const char* a, const char* b) { return std::string(a) + " cannot go with " + b; };
    for (size_t i = 0; i < std::size(kActions); i++) {
        for (size_t j = i + 1; j < std::size(kActions); j++)
            if (has(kActions[i]) && has(kActions[j])) return refuse(kActions[i], kActions[j]);
    }
    for (const char* listing : kListings) {
        for (const char* option : kUninstallOnly)
            if (has(listing) && has(option)) return refuse(option, listing);
    }
    for (const Pair& pair : kOpposites)
        if (has(pair.first) && has(pair.second)) return refuse(pair.first, pair.second);
    for (const Companion& companion : kCompanions) {
        if (!has(companion.option)) continue;
        if (std::none_of(companion.partners.begin(), companion.partners.end(), has)) return companion.saying;
    }
    return {};
}

}  // namespace cli
