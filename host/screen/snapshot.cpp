/*
 * Keeps one process-wide record of where pictures go, which kind is waiting and the last number
 * used. A request only marks a kind as pending; TakeRequestedSnapshot later writes the PNG from
 * the framebuffer as it then stands. Without a directory, requests are dropped.
 */
#include "host/screen/snapshot.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace host {

namespace {

struct Snapshots {
    std::string directory;
    std::string pending;  // the kind asked for, empty for none
    int taken = 0;
    bool warned = false;
};

Snapshots& TheSnapshots() {
    static Snapshots snapshots;
    return snapshots;
}

// The highest number of a picture already in the directory ("0007-step.png"
// gives 7), so that a second run numbers on instead of mixing with the first.
int HighestPicture(const std::string& directory) {
    int highest = 0;
    std::error_code failed;
    for (const auto& entry : std::filesystem::directory_iterator(directory, failed)) {
        std::string name = entry.path().filename().string();
        size_t digits = name.find_first_not_of("0123456789");
        // At most nine digits, so that stoi stays within an int: "0012-step.png" passes with
        // digits at 4, "step.png" and "12.png" do not.
        if (digits == 0 || digits == std::string::npos || digits > 9 || name[digits] != '-') continue;
        if (name.size() < 4 || name.compare(name.size() - 4, 4, ".png") != 0) continue;
        highest = std::max(highest, std::stoi(name.substr(0, digits)));
    }
    return highest;
}

}  // namespace

void SetSnapshotDirectory(const std::string& directory) {
    // A pending request and the warned flag go with the old directory.
    TheSnapshots() = Snapshots();
    TheSnapshots().directory = directory;
    if (!directory.empty()) TheSnapshots().taken = HighestPicture(directory);
}

void RequestSnapshot(const std::string& kind) {
    // The first request wins: a "step" asked for while "dialog" waits is dropped.
    if (!TheSnapshots().directory.empty() && TheSnapshots().pending.empty()) TheSnapshots().pending = kind;
}

void TakeRequestedSnapshot() {
    Snapshots& snapshots = TheSnapshots();
    if (snapshots.pending.empty()) return;
    char name[32];
    // With taken at 7, "step" gives "0008-step.png". The number and the request are used up even
    // when writing fails, so nothing is retried.
    std::snprintf(name, sizeof(name), "%04d-%s.png", ++snapshots.taken, snapshots.pending.c_str());
    snapshots.pending.clear();
    std::string warning, error;
    if (!WritePng(TheFramebuffer(), snapshots.directory + "/" + name, DefaultFontPath(), &warning, &error)) {
        std::fprintf(stderr, "quarn-uninstall: %s\n", error.c_str());
    } else if (!warning.empty() && !snapshots.warned) {
        snapshots.warned = true;
        std::fprintf(stderr, "quarn-uninstall: %s\n", warning.c_str());
    }
}

}  // namespace host
