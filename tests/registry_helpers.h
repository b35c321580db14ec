// Reading and writing the scratch image's registry in tests, through the
// machine's own registry store.
#ifndef QUARN_TESTS_REGISTRY_HELPERS_H
#define QUARN_TESTS_REGISTRY_HELPERS_H

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "host/machine/machine.h"
#include "host/machine/registry.h"

namespace testing_support {

// Where Windows keeps the shared files' counts, written out here rather than
// taken from the program, so that a key misspelt there fails the tests.
inline constexpr char kSharedDlls[] = "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";

struct RegValue {
    uint32_t type;
    std::string data;  // as RegQueryValueExA returns it
    bool operator==(const RegValue&) const = default;
};

inline RegValue Sz(const std::string& text) { return {host::kRegTypeSz, text + '\0'}; }
inline RegValue Dword(uint32_t value) {
    std::string bytes;
    for (int i = 0; i < 4; i++) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    return {host::kRegTypeDword, bytes};
}

inline void SetRegValue(host::RegistryRoot root, const std::string& key, const std::string& name, const RegValue& value) {
    host::Registry& registry = host::CurrentMachine()->registry();
    host::RegistryKey opened;
    ASSERT_EQ(registry.CreateKey(host::Registry::Root(root), key, &opened), host::kRegOk);
    ASSERT_EQ(registry.SetValue(opened, name, value.type, value.data), host::kRegOk);
}

inline std::optional<RegValue> GetRegValue(host::RegistryRoot root, const std::string& key, const std::string& name) {
    host::Registry& registry = host::CurrentMachine()->registry();
    host::RegistryKey opened;
    if (registry.OpenKey(host::Registry::Root(root), key, &opened) != host::kRegOk) return std::nullopt;
    RegValue value{};
    if (registry.QueryValue(opened, name, &value.type, &value.data) != host::kRegOk) return std::nullopt;
    return value;
}

inline bool RegKeyExists(host::RegistryRoot root, const std::string& key) {
    host::RegistryKey opened;
    return host::CurrentMachine()->registry().OpenKey(host::Registry::Root(root), key, &opened) == host::kRegOk;
}

}  // namespace testing_support

#endif
