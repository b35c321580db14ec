#include "host/screen/snapshot.h"

#include <cstdio>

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

}  // namespace

void SetSnapshotDirectory(const std::string& directory) {
    TheSnapshots() = Snapshots();
    TheSnapshots().directory = directory;
}

void RequestSnapshot(const std::string& kind) {
    if (!TheSnapshots().directory.empty() && TheSnapshots().pending.empty()) TheSnapshots().pending = kind;
}

void TakeRequestedSnapshot() {
    Snapshots& snapshots = TheSnapshots();
    if (snapshots.pending.empty()) return;
    char name[32];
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
