// The INI text functions on any text, section, key and value (the input's
// parts, split at the first three NUL bytes).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/kernel/profile_text.h"

namespace profile = host::profile;

namespace {

void Check(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "ini fuzz: %s\n", what);
        std::abort();
    }
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == 0x1A; }

// A name a file can hold and give back: one line, no brackets or '=', not
// starting with ';', no white space at its ends.
bool IsPlainName(const std::string& name) {
    if (name.empty() || IsSpace(name.front()) || IsSpace(name.back()) || name[0] == ';') return false;
    return name.find_first_of("\r\n[]=") == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0 && parts.size() < 4) parts.emplace_back();
        else parts.back().push_back(static_cast<char>(data[i]));
    }
    parts.resize(4);
    std::string text = parts[0];
    const std::string& section = parts[1];
    const std::string& key = parts[2];
    const std::string& value = parts[3];

    const auto indexed = profile::IndexText(text);
    Check(profile::FindValue(*indexed, section, key) == profile::FindValue(text, section, key),
          "the indexed lookup differs");
    Check(profile::SectionNames(*indexed) == profile::SectionNames(text), "the indexed sections differ");
    Check(profile::KeyNames(*indexed, section) == profile::KeyNames(text, section), "the indexed keys differ");

    std::string edited = text;
    profile::SetValue(&edited, section, key, value);
    if (IsPlainName(section) && IsPlainName(key) && value.find_first_of("\r\n") == std::string::npos) {
        size_t begin = 0;
        size_t end = value.size();
        while (begin < end && IsSpace(value[begin])) ++begin;
        while (end > begin && IsSpace(value[end - 1])) --end;
        Check(profile::FindValue(edited, section, key) == value.substr(begin, end - begin),
              "a value set is not found again");
    }
    profile::DeleteKey(&edited, section, key);
    profile::DeleteSection(&edited, section);
    profile::SectionNames(edited);
    return 0;
}
