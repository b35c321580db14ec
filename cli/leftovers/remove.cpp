/*
 * Removes one leftover from the machine and tells how it went as an Outcome. RemoveLeftover picks
 * the way by kind: files, directories and registry keys go through the machine, INI text through
 * the profile calls. Files, directories, sections and keys are looked up again right before the
 * deletion, since they may have changed after they were offered. What has gone or filled up by
 * then is Kept, a change that did not succeed is Failed, and only these two outcomes write a
 * reason.
 */
#include "cli/leftovers/remove.h"

#include <vector>

#include "host/machine/registry.h"
#include "win16.h"

namespace cli::leftovers {
namespace {


// Returns Failed so that a caller can set the reason and leave in one statement.
Outcome Error(int code, const std::string& what, std::string* why) {
    *why = what + " (error " + std::to_string(code) + ")";
    return Outcome::Failed;
}

Outcome RemoveFile(host::Machine& machine, const Leftover& leftover, std::string* why) {
    host::Resolved where;
    int error = machine.Resolve(leftover.file, host::NameMatch::Win32, &where);
    if (error != host::kOk) return Error(error, "cannot reach " + leftover.file, why);
    if (!where.exists) {
        *why = "gone already";
        return Outcome::Kept;
    }
    // Win32 refuses to delete a read-only file, so the attribute has to go first, as a change of
    // its own.
    if (where.entry.attributes & host::kAttrReadOnly) {
        error = machine.SetAttributes(where, where.entry.attributes & ~host::kAttrReadOnly & 0x27u);
        if (error != host::kOk) return Error(error, "cannot clear read-only on " + leftover.file, why);
    }
    error = machine.DeleteFile(where);
    return error == host::kOk ? Outcome::Done : Error(error, "cannot delete " + leftover.file, why);
}

Outcome RemoveEmptyDirectory(host::Machine& machine, const Leftover& leftover, std::string* why) {
    host::Resolved where;
    int error = machine.Resolve(leftover.file, host::NameMatch::Win32, &where);
    if (error != host::kOk) return Error(error, "cannot reach " + leftover.file, why);
    if (!where.exists) {
        *why = "gone already";
        return Outcome::Kept;
    }
    std::vector<host::DirEntry> entries;
    // A listing that fails does not stop here: the removal is still tried, and its error is the
    // one told.
    if (machine.List(where, &entries) == host::kOk && !entries.empty()) {
        *why = "not empty: " + std::to_string(entries.size()) + (entries.size() == 1 ? " entry" : " entries");
        return Outcome::Kept;
    }
    error = machine.RemoveDirectory(where);
    return error == host::kOk ? Outcome::Done : Error(error, "cannot remove " + leftover.file, why);
}

bool SectionEmpty(const Leftover& leftover) {
    char names[4096];
    // Without an entry name the call returns the names of all entries in the section, so 0 means
    // there are none, or no such section or file. The buffer may be too small for them all, since
    // a cut list still has a length above 0.
    return GetPrivateProfileString(leftover.section.c_str(), nullptr, "", names, sizeof names, leftover.file.c_str()) == 0;
}

Outcome RemoveKey(host::Machine& machine, const Leftover& leftover, std::string* why) {
    host::Registry& registry = machine.registry();
    const host::RegistryKey root = host::Registry::Root(RegistryRootOf(leftover.root));
    host::RegistryKey key;
    if (registry.OpenKey(root, leftover.key, &key) != host::kRegOk) {
        *why = "gone already";
        return Outcome::Kept;
    }
    // A key marked whole is deleted with everything below it, so its content does not matter.
    // Otherwise one subkey, one value or a failed query is enough to keep it.
    if (!leftover.whole) {
        host::RegistryKeyInfo info;
        if (registry.QueryInfo(key, &info) != host::kRegOk || info.subkeys > 0 || info.values > 0) {
            *why = "no longer empty";
            return Outcome::Kept;
        }
    }
    const int error = leftover.whole ? registry.DeleteTree(root, leftover.key) : registry.DeleteKey(root, leftover.key);
    return error == host::kRegOk ? Outcome::Done : Error(error, "cannot delete " + leftover.where, why);
}

}  // namespace

Outcome RemoveLeftover(host::Machine& machine, const Leftover& leftover, std::string* why) {
    switch (leftover.kind) {
    case Kind::File:
    case Kind::Document:
    case Kind::Shortcut:
        return RemoveFile(machine, leftover, why);
    case Kind::Directory:
    case Kind::Group:
        return RemoveEmptyDirectory(machine, leftover, why);
    case Kind::IniEntry:
        // A null value deletes the entry. The call tells only whether it worked, so the message
        // carries a fixed code of 5.
        if (!WritePrivateProfileString(leftover.section.c_str(), leftover.entry.c_str(), nullptr, leftover.file.c_str()))
            return Error(5, "cannot write " + leftover.file, why);
        return Outcome::Done;
    case Kind::IniSection:
        if (!SectionEmpty(leftover)) {
            *why = "no longer empty";
            return Outcome::Kept;
        }
        // A null entry name deletes the whole section with all it holds, which is why the
        // emptiness check must come first.
        if (!WritePrivateProfileString(leftover.section.c_str(), nullptr, nullptr, leftover.file.c_str()))
            return Error(5, "cannot write " + leftover.file, why);
        return Outcome::Done;
    case Kind::RegistryKey:
    case Kind::Association:
        return RemoveKey(machine, leftover, why);
    }
    *why = "unknown kind";
    return Outcome::Failed;
}

}  // namespace cli::leftovers
