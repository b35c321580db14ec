// The profiles the KERNEL profile functions read and write, named as the
// program names them ("WIN.INI", "C:\APP\APP.INI"). Every profile is a file
// on the current machine for now; a profile, or a section of one, that the
// host keeps elsewhere is to be told apart here, so that the API functions
// above and the text engine below stay as they are.
//
// Section and key names are passed as the caller gave them; the engine
// trims and matches them.
#ifndef QUARN_HOST_KERNEL_PROFILE_STORE_H
#define QUARN_HOST_KERNEL_PROFILE_STORE_H

#include <optional>
#include <string>
#include <vector>

namespace host::profile {

// Reading. A profile that is missing or cannot be read reads as empty.
std::optional<std::string> LookUp(const std::string& file, const std::string& section,
                                  const std::string& key);
std::vector<std::string> Sections(const std::string& file);
std::vector<std::string> Keys(const std::string& file, const std::string& section);

// Writing; each returns false when the profile cannot be written. A missing
// profile is created by Store, but not by a deletion, which has nothing to
// do there. Nothing is written when nothing changes.
bool Store(const std::string& file, const std::string& section, const std::string& key,
           const std::string& value);
bool EraseKey(const std::string& file, const std::string& section, const std::string& key);
bool EraseSection(const std::string& file, const std::string& section);

}  // namespace host::profile

#endif
