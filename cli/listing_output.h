// What --list and --find print: the program's inventory lines as text for a
// person, or as JSON for scripts.
#ifndef QUARN_CLI_LISTING_OUTPUT_H
#define QUARN_CLI_LISTING_OUTPUT_H

#include <string>
#include <utility>
#include <vector>

namespace cli {

// The inventory as the program's listing gives it: "Title: T", then each
// block's "Kind (count)" and its entries indented by two spaces. The block
// "NotOnDisk" holds the logged files that are not on the disk.
struct Listing {
    std::string title;
    std::vector<std::pair<std::string, std::vector<std::string>>> blocks;
    std::vector<std::string> notOnDisk;
    int notOnDiskCount = 0;
};

// A ListLineProc: takes one line into the Listing `context`.
void TakeListingLine(const char* line, void* context);

// For a person: the blocks as the program gives them; the files not on the
// disk listed with `all`, else only counted in a closing line.
std::string ListingText(const Listing& listing, bool all);

// For scripts: one line, {"title": ..., "lists": {"PrivateFiles": [...], ...
// every one of the eight kinds}, "not-on-disk": [...]}.
std::string ListingJson(const Listing& listing);

// --find --json: one line per log, {"path": ..., "title": ...}.
std::string FoundLogJson(const std::string& windowsPath, const std::string& title);

}  // namespace cli

#endif
