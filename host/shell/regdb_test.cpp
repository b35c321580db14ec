/*
 * Tests the 16-bit registration calls against a scratch image in Windows 3.1 mode. Each test
 * installs its image before resetting the platform, then writes through the calls or straight into
 * the registry and checks what is read back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/machine/registry.h"
#include "host/session/session.h"
#include "tests/support/scratch_image.h"
#include "win16.h"

namespace {

TEST(RegistrationDatabase, SetMakesTheKeyAndDeleteTakesItsSubtree) {
    testing_support::ScratchImage image;
    image.Install(host::HostMode::Win31);
    host::ResetPlatform();
    // The size 3 is deliberately too short for the text: the whole string must be stored all the
    // same.
    EXPECT_EQ(RegSetValue(HKEY_CLASSES_ROOT, "Notes.Document\\shell\\open\\command", REG_SZ, "notes.exe %1", 3),
              ERROR_SUCCESS);
    // The number 1 is the older name of the classes root and must reach the same keys.
    EXPECT_EQ(RegSetValue(1, ".snt", REG_SZ, "Notes.Document", 0), ERROR_SUCCESS);
    char text[64];
    LONG size = sizeof(text);
    ASSERT_EQ(RegQueryValue(HKEY_CLASSES_ROOT, "Notes.Document\\shell\\open\\command", text, &size), ERROR_SUCCESS);
    EXPECT_STREQ(text, "notes.exe %1");
    // The saved file shows where the key really lives, below Software\Classes, with each backslash
    // written twice.
    EXPECT_NE(image.Read("system.reg").find("[Software\\\\Classes\\\\.snt]"), std::string::npos);

    EXPECT_EQ(RegDeleteKey(HKEY_CLASSES_ROOT, "Notes.Document"), ERROR_SUCCESS);
    // The earlier query replaced size with the text's length, so the buffer's size is set again
    // before it is reused.
    size = sizeof(text);
    EXPECT_EQ(RegQueryValue(HKEY_CLASSES_ROOT, "Notes.Document\\shell", text, &size), ERROR_BADKEY);
    // The key went with the first deletion, so a second one must report a bad key.
    EXPECT_EQ(RegDeleteKey(HKEY_CLASSES_ROOT, "Notes.Document"), ERROR_BADKEY);
    EXPECT_EQ(RegSetValue(HKEY_LOCAL_MACHINE, "X", REG_SZ, "x", 0), ERROR_BADKEY);
    EXPECT_EQ(RegSetValue(HKEY_CLASSES_ROOT, "X", REG_DWORD, "x", 0), ERROR_INVALID_PARAMETER);
}

// Text that the hive keeps without its terminator is read whole, never
// with its last character cut; an empty one reads empty.
TEST(RegistrationDatabase, TextWithoutItsTerminatorReadsWhole) {
    testing_support::ScratchImage image;
    host::Registry& registry = image.Install(host::HostMode::Win31).registry();
    host::ResetPlatform();
    const host::RegistryKey classes = host::Registry::Root(host::RegistryRoot::ClassesRoot);
    const struct {
        const char* key;
        std::string stored;
        // The stored strings carry no zero byte at their end, unlike those RegSetValue writes.
        const char* read;
    } rows[] = {{".txt", "text", "text"}, {".one", "x", "x"}, {".none", "", ""}};
    for (const auto& row : rows) {
        host::RegistryKey key;
        ASSERT_EQ(registry.CreateKey(classes, row.key, &key), host::kRegOk);
        ASSERT_EQ(registry.SetValue(key, "", host::kRegTypeSz, row.stored), host::kRegOk);
        // The filler would show up in the comparison if the terminator were not written.
        char text[16] = "????????";
        LONG size = sizeof(text);
        ASSERT_EQ(RegQueryValue(HKEY_CLASSES_ROOT, row.key, text, &size), ERROR_SUCCESS) << row.key;
        EXPECT_STREQ(text, row.read) << row.key;
        // The size reported counts the terminator: "text" gives 5 and the empty text gives 1.
        EXPECT_EQ(size, static_cast<LONG>(std::strlen(row.read) + 1)) << row.key;
    }
}

TEST(RegistrationDatabase, EnumeratesTheSubkeysOfAnOpenKey) {
    testing_support::ScratchImage image;
    image.Install(host::HostMode::Win31);
    host::ResetPlatform();
    ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, ".snt\\ShellNew", REG_SZ, "", 0), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, ".snt\\ShellNew\\Deeper", REG_SZ, "", 0), ERROR_SUCCESS);
    HKEY key = 0;
    ASSERT_EQ(RegOpenKey(HKEY_CLASSES_ROOT, ".snt", &key), ERROR_SUCCESS);
    char name[16];
    EXPECT_EQ(RegEnumKey(key, 0, name, sizeof(name)), ERROR_SUCCESS);
    EXPECT_STREQ(name, "ShellNew");
    // "ShellNew" has 8 characters and needs 9 bytes with its terminator, so a buffer of 8 is
    // refused, not filled with a cut name.
    EXPECT_EQ(RegEnumKey(key, 0, name, 8), ERROR_MORE_DATA);
    // Only direct children count: "Deeper" lies one level further down and is not a second entry.
    EXPECT_EQ(RegEnumKey(key, 1, name, sizeof(name)), ERROR_NO_MORE_ITEMS);
    HKEY inner = 0;
    // A subkey path may also start from an open handle, here the one for ".snt".
    ASSERT_EQ(RegOpenKey(key, "ShellNew\\Deeper", &inner), ERROR_SUCCESS);
    EXPECT_EQ(RegEnumKey(inner, 0, name, sizeof(name)), ERROR_NO_MORE_ITEMS);
    EXPECT_EQ(RegCloseKey(inner), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    // A closed handle is forgotten, so using it again fails.
    EXPECT_EQ(RegEnumKey(key, 0, name, sizeof(name)), ERROR_BADKEY);
    EXPECT_EQ(RegOpenKey(HKEY_CLASSES_ROOT, ".none", &key), ERROR_BADKEY);
}

}  // namespace
