/*
 * Checks the 32-bit registry calls against a scratch image, from the return codes down to the text
 * of the registry files. Tests that need extra keys mostly append them to system.reg or user.reg
 * first, then install the image under a host mode and reset the platform before the first call.
 * Keys opened along the way are closed by the tests themselves. Where Windows 95 and NT differ, or
 * must not differ, one test runs under both modes.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "host/machine/machine.h"
#include "host/machine/registry.h"
#include "host/session/session.h"
#include "host/win32/registry32.h"
#include "tests/support/scratch_image.h"
#include "win16.h"

namespace {

using namespace host::win32;

// GoogleTest builds a new fixture for each test, so no test sees registry text another one wrote.
class Registry32 : public ::testing::Test {
protected:
    // The image is installed before the platform is reset; text a test adds to the registry files
    // is written before this call.
    void Start(host::HostMode mode) {
        image.Install(mode);
        host::ResetPlatform();
    }
    // A failed open is recorded with its path but does not stop the test, which goes on with
    // whatever key holds.
    HKEY Open(HKEY root, const char* path) {
        HKEY key = 0;
        EXPECT_EQ(RegOpenKeyEx32(root, path, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS) << path;
        return key;
    }
    // The size counts the terminator, so "x" is passed as 2 bytes.
    void Set(HKEY key, const char* name, const std::string& text) {
        EXPECT_EQ(RegSetValueEx32(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                  static_cast<DWORD>(text.size() + 1)),
                  ERROR_SUCCESS);
    }
    testing_support::ScratchImage image;
};

TEST_F(Registry32, ValuesAreReadWrittenAndOnDiskAtOnce) {
    // Appending keeps the keys the image already has. Four backslashes in the literal become two
    // in the file, the escaped form of one separator.
    image.Write("system.reg", image.Read("system.reg") +
                                  "\n[Software\\\\Classes\\\\.snt] 1700000000\n#time=1d9\n@=\"Notes.Document\"\n");
    Start(host::HostMode::Win95);
    // The file spells the key ".snt" under Software\Classes; opening ".SNT" from the classes root
    // shows that case is ignored and that this root leads there.
    HKEY classes = Open(HKEY_CLASSES_ROOT, ".SNT");
    BYTE data[64];
    DWORD type = 0, size = sizeof(data);
    ASSERT_EQ(RegQueryValueEx32(classes, "", nullptr, &type, data, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    // 14 characters and the terminator make 15 bytes. The explicit length keeps the NUL in the
    // expected string, which would otherwise end before it.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), std::string("Notes.Document\0", 15));

    // Too small a buffer: the size needed, and nothing claimed as copied.
    size = 4;
    EXPECT_EQ(RegQueryValueEx32(classes, "", nullptr, &type, data, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 15u);
    // With no data buffer, a size of 0 is a question and not a short buffer: the call succeeds and
    // reports 15.
    size = 0;
    EXPECT_EQ(RegQueryValueEx32(classes, "", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 15u);

    Set(classes, "Extra", "x");
    // The key is still open here, so the value must reach the file without waiting for a close.
    EXPECT_NE(image.Read("system.reg").find("\"Extra\"=\"x\""), std::string::npos);
    EXPECT_EQ(RegDeleteValue32(classes, "Extra"), ERROR_SUCCESS);
    EXPECT_EQ(image.Read("system.reg").find("\"Extra\""), std::string::npos);
    EXPECT_EQ(RegDeleteValue32(classes, "Extra"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegCloseKey32(classes), ERROR_SUCCESS);
    // The first close ends the handle's life, so a second one must be refused and the open count
    // must be back at 0.
    EXPECT_EQ(RegCloseKey32(classes), ERROR_INVALID_HANDLE);
    EXPECT_EQ(OpenKeyCount(), 0);
}

TEST_F(Registry32, EnumerationProbesAndEnds) {
    // One value and one subkey under the same key, so each enumeration has exactly one item at
    // index 0.
    image.Write("user.reg", image.Read("user.reg") +
                                "\n[Software\\\\App] 1700000000\n#time=1d9\n\"Only\"=dword:00000002\n"
                                "\n[Software\\\\App\\\\Sub] 1700000000\n#time=1d9\n");
    Start(host::HostMode::WinNT);
    HKEY key = Open(HKEY_CURRENT_USER, "Software\\App");
    char name[256];
    DWORD nameSize = sizeof(name);
    EXPECT_EQ(RegEnumValue32(key, 0, name, &nameSize, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_STREQ(name, "Only");
    // A name's size comes back without the terminator, unlike the size of string data.
    EXPECT_EQ(nameSize, 4u);
    // The size is both input and output: it has to be set back to the buffer's capacity before
    // each call.
    nameSize = sizeof(name);
    EXPECT_EQ(RegEnumValue32(key, 1, name, &nameSize, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
    nameSize = sizeof(name);
    EXPECT_EQ(RegEnumKeyEx32(key, 0, name, &nameSize, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_STREQ(name, "Sub");
    // "Sub" needs 4 characters with its terminator, so room for 2 must fail.
    nameSize = 2;
    EXPECT_EQ(RegEnumKeyEx32(key, 0, name, &nameSize, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
    RegCloseKey32(key);
}

TEST_F(Registry32, DeletingAKeyWithSubkeysFollowsTheHost) {
    const std::string tree = "\n[Software\\\\Tree] 1700000000\n#time=1d9\n"
                             "\n[Software\\\\Tree\\\\Leaf] 1700000000\n#time=1d9\n";
    for (host::HostMode mode : {host::HostMode::WinNT, host::HostMode::Win95}) {
        // Each mode gets its own image, because the deletion under one must not decide what the
        // other finds.
        testing_support::ScratchImage fresh;
        fresh.Write("system.reg", fresh.Read("system.reg") + tree);
        fresh.Install(mode);
        host::ResetPlatform();
        LONG result = RegDeleteKey32(HKEY_LOCAL_MACHINE, "Software\\Tree");
        HKEY key = 0;
        if (mode == host::HostMode::WinNT) {
            // NT refuses to delete a key that has subkeys, and the leaf must still open
            // afterwards; Windows 95 removes the whole branch.
            EXPECT_EQ(result, ERROR_ACCESS_DENIED);
            EXPECT_EQ(RegOpenKeyEx32(HKEY_LOCAL_MACHINE, "Software\\Tree\\Leaf", 0, KEY_ALL_ACCESS, &key),
                      ERROR_SUCCESS);
        } else {
            EXPECT_EQ(result, ERROR_SUCCESS);
            EXPECT_EQ(RegOpenKeyEx32(HKEY_LOCAL_MACHINE, "Software\\Tree", 0, KEY_ALL_ACCESS, &key),
                      ERROR_FILE_NOT_FOUND);
        }
    }
}

TEST_F(Registry32, ANullSubkeyDeletesNothingOnEveryHost) {
    for (host::HostMode mode : {host::HostMode::Win95, host::HostMode::WinNT}) {
        Start(mode);
        host::RegistryKey made;
        // The bridge's header declares no call that creates a key, so this one is made through the
        // machine's registry.
        ASSERT_EQ(host::CurrentMachine()->registry().CreateKey(host::Registry::Root(host::RegistryRoot::LocalMachine),
                                                               "Software\\Kept", &made),
                  host::kRegOk);
        HKEY software = Open(HKEY_LOCAL_MACHINE, "Software\\Kept");
        HKEY key = 0;
        // An empty subkey opens the same key again under a second handle. The value is written
        // through one handle and read through the other.
        ASSERT_EQ(RegOpenKeyEx32(software, "", 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
        Set(key, "kept", "yes");
        EXPECT_EQ(RegDeleteKey32(key, nullptr), 87);
        // The missing subkey is reported even for a handle that was never opened, so that check
        // comes before the handle's.
        EXPECT_EQ(RegDeleteKey32(0x1234, nullptr), 87);
        // With all outputs null this only asks whether the value exists, which proves the key
        // survived both deletions.
        EXPECT_EQ(RegQueryValueEx32(software, "kept", nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
        RegCloseKey32(key);
        RegCloseKey32(software);
    }
}

// A string set with a size that leaves out its terminator is stored with
// it, as NT does, so SHELL's reading of it keeps every character.
TEST_F(Registry32, AStringGetsTheTerminatorItsSizeLeftOut) {
    Start(host::HostMode::Win95);
    HKEY classes = Open(HKEY_CLASSES_ROOT, "");
    // The shorter text comes second, so remains of the longer one would show up in the size or the
    // string.
    for (const char* text : {"text", "x"}) {
        ASSERT_EQ(RegSetValueEx32(classes, "", 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                                  static_cast<DWORD>(std::strlen(text))),
                  ERROR_SUCCESS);
        BYTE stored[16];
        DWORD size = sizeof stored;
        ASSERT_EQ(RegQueryValueEx32(classes, "", nullptr, nullptr, stored, &size), ERROR_SUCCESS);
        // "text" goes in as 4 bytes and is stored as 5; "x" goes in as 1 and is stored as 2.
        EXPECT_EQ(size, std::strlen(text) + 1) << text;
        char shown[16];
        LONG shownSize = sizeof shown;
        // Reads the same default value through the 16-bit call, with a null subkey standing for
        // the root itself.
        ASSERT_EQ(RegQueryValue(HKEY_CLASSES_ROOT, nullptr, shown, &shownSize), ERROR_SUCCESS);
        EXPECT_STREQ(shown, text);
    }
    RegCloseKey32(classes);
}

TEST_F(Registry32, MissingKeysAndBadHandles) {
    Start(host::HostMode::Win95);
    HKEY key = 0;
    EXPECT_EQ(RegOpenKeyEx32(HKEY_LOCAL_MACHINE, "Software\\Nothing", 0, KEY_ALL_ACCESS, &key), ERROR_FILE_NOT_FOUND);
    // An unknown parent handle is told apart from a missing key, which gives ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(RegOpenKeyEx32(0x1234, "x", 0, KEY_ALL_ACCESS, &key), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegDeleteKey32(HKEY_LOCAL_MACHINE, "Software\\Nothing"), ERROR_FILE_NOT_FOUND);
}

}  // namespace
