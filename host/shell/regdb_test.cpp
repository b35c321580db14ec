#include <gtest/gtest.h>

#include "host/session/session.h"
#include "tests/support/scratch_image.h"
#include "win16.h"

namespace {

TEST(RegistrationDatabase, SetMakesTheKeyAndDeleteTakesItsSubtree) {
    testing_support::ScratchImage image;
    image.Install(host::Profile::Win31);
    host::ResetPlatform();
    EXPECT_EQ(RegSetValue(HKEY_CLASSES_ROOT, "Notes.Document\\shell\\open\\command", REG_SZ, "notes.exe %1", 3),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValue(1, ".snt", REG_SZ, "Notes.Document", 0), ERROR_SUCCESS);
    char text[64];
    LONG size = sizeof(text);
    ASSERT_EQ(RegQueryValue(HKEY_CLASSES_ROOT, "Notes.Document\\shell\\open\\command", text, &size), ERROR_SUCCESS);
    EXPECT_STREQ(text, "notes.exe %1");
    EXPECT_NE(image.Read("system.reg").find("[Software\\\\Classes\\\\.snt]"), std::string::npos);

    EXPECT_EQ(RegDeleteKey(HKEY_CLASSES_ROOT, "Notes.Document"), ERROR_SUCCESS);
    size = sizeof(text);
    EXPECT_EQ(RegQueryValue(HKEY_CLASSES_ROOT, "Notes.Document\\shell", text, &size), ERROR_BADKEY);
    EXPECT_EQ(RegDeleteKey(HKEY_CLASSES_ROOT, "Notes.Document"), ERROR_BADKEY);
    EXPECT_EQ(RegSetValue(HKEY_LOCAL_MACHINE, "X", REG_SZ, "x", 0), ERROR_BADKEY);
    EXPECT_EQ(RegSetValue(HKEY_CLASSES_ROOT, "X", REG_DWORD, "x", 0), ERROR_INVALID_PARAMETER);
}

}  // namespace
