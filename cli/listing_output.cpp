/*
 * Collects a listing that arrives line by line and writes it out again as text or JSON.
 * TakeListingLine is the receiving end: it gets a Listing through its context pointer and sorts
 * each line by its form into title, block heading or entry. An entry has no sign of its block, so
 * lines must arrive in order, headings before their entries. ListingText and ListingJson then only
 * read the filled Listing.
 */
#include "cli/listing_output.h"

#include <cstdio>
#include <cstdlib>

#include "cli/json_text.h"

namespace cli {

namespace {

constexpr const char* kNotOnDisk = "NotOnDisk";
// Every kind the program lists, in its order: the JSON names them all.
constexpr const char* kKinds[] = {"PrivateFiles", "SystemFiles", "Directories",    "IniFiles",
                                  "IniEdits",     "NewRegKeys",  "ChangedRegKeys", "Icons"};

std::string JsonList(const std::vector<std::string>& entries) {
    std::string out = "[";
    for (size_t i = 0; i < entries.size(); i++) out += (i > 0 ? ", " : "") + JsonString(entries[i]);
    return out + "]";
}

}  // namespace

void TakeListingLine(const char* line, void* context) {
    Listing& listing = *static_cast<Listing*>(context);
    const std::string text = line;
    if (text.rfind("  ", 0) == 0) {
        if (listing.blocks.empty()) return;
        // Entries of NotOnDisk go to a list of their own, so its block stays in `blocks` with no
        // entries; ListingText skips that block for this reason.
        if (listing.blocks.back().first == kNotOnDisk) listing.notOnDisk.push_back(text.substr(2));
        else listing.blocks.back().second.push_back(text.substr(2));
    } else if (text.rfind("Title: ", 0) == 0 && listing.blocks.empty()) {
        listing.title = text.substr(7);
    } else {
        // "NotOnDisk (12)" splits into the kind and, two characters past the found place, the
        // number 12. A line without " (" is taken whole as the kind. For other kinds the number is
        // not used.
        const size_t open = text.rfind(" (");
        const std::string kind = text.substr(0, open);
        if (kind == kNotOnDisk && open != std::string::npos) listing.notOnDiskCount = std::atoi(text.c_str() + open + 2);
        listing.blocks.emplace_back(kind, std::vector<std::string>());
    }
}

std::string ListingText(const Listing& listing, bool all) {
    std::string out = "Title: " + listing.title + "\n";
    for (const auto& [kind, entries] : listing.blocks) {
        if (kind == kNotOnDisk) continue;
        // The count is that of the entries held, not the one in the heading that was read.
        out += kind + " (" + std::to_string(entries.size()) + ")\n";
        for (const std::string& entry : entries) out += "  " + entry + "\n";
    }
    if (listing.notOnDiskCount == 0) return out;
    if (all) {
        out += std::string(kNotOnDisk) + " (" + std::to_string(listing.notOnDiskCount) + ")\n";
        for (const std::string& entry : listing.notOnDisk) out += "  " + entry + "\n";
        // The heading's count can exceed the entries passed on: a count of 12 with 10 entries ends
        // in "... and 2 more".
        if (listing.notOnDiskCount > static_cast<int>(listing.notOnDisk.size()))
            out += "  ... and " + std::to_string(listing.notOnDiskCount - static_cast<int>(listing.notOnDisk.size())) +
                   " more\n";
    } else {
        out += std::to_string(listing.notOnDiskCount) +
               (listing.notOnDiskCount == 1 ? " logged file is" : " logged files are") +
               " not on the disk (--list --all lists them)\n";
    }
    return out;
}

std::string ListingJson(const Listing& listing) {
    std::string out = "{\"title\": " + JsonString(listing.title) + ", \"lists\": {";
    bool first = true;
    for (const char* kind : kKinds) {
        std::vector<std::string> entries;
        // A kind without a block gives an empty list, so all the names are present in the JSON. If
        // a kind came twice, the later block replaces the earlier.
        for (const auto& block : listing.blocks)
            if (block.first == kind) entries = block.second;
        out += std::string(first ? "" : ", ") + JsonString(kind) + ": " + JsonList(entries);
        first = false;
    }
    out += "}, \"not-on-disk\": " + JsonList(listing.notOnDisk) +
           ", \"not-on-disk-count\": " + std::to_string(listing.notOnDiskCount) + "}";
    return out;
}

std::string FoundLogJson(const std::string& windowsPath, const std::string& title) {
    return "{\"path\": " + JsonString(windowsPath) + ", \"title\": " + JsonString(title) + "}";
}


}  // namespace cli
