/*
 * Checks which library names LoadLibrary accepts for a given host mode and a single file placed on
 * a scratch image. Each case builds its own image, installs it and resets the platform before
 * loading, then calls the exports by name if the module was found.
 */
#include <gtest/gtest.h>

#include "host/session/session.h"
#include "tests/support/scratch_image.h"
#include "win16.h"

namespace {

TEST(Ctl3d, LoadsWhenTheSystemDirectoryHoldsTheLibrary) {
    struct Case {
        host::HostMode hostMode;
        const char* file;  // below drive_c/windows, or null
        bool ctl3d, ctl3dv2;
    };
    // The NT rows differ only in the directory: there the file counts in system32 and not in
    // system. The lower-case file name in the Win31 row must still be found.
    for (Case c : {Case{host::HostMode::Win95, nullptr, false, false},
                   Case{host::HostMode::Win95, "system/CTL3D.DLL", true, false},
                   Case{host::HostMode::Win31, "system/ctl3dv2.dll", false, true},
                   Case{host::HostMode::WinNT, "system/CTL3D.DLL", false, false},
                   Case{host::HostMode::WinNT, "system32/CTL3D.DLL", true, false}}) {
        SCOPED_TRACE(c.file != nullptr ? c.file : "none");
        testing_support::ScratchImage image;
        if (c.file != nullptr) image.Write(std::string("drive_c/windows/") + c.file, "");
        image.Install(c.hostMode);
        host::ResetPlatform();
        HINSTANCE library = LoadLibrary("CTL3D.DLL");
        EXPECT_EQ(library >= HINSTANCE_ERROR, c.ctl3d);
        if (!c.ctl3d) {
            EXPECT_EQ(library, DOSERR_FILE_NOT_FOUND);
        }
        EXPECT_EQ(LoadLibrary("CTL3DV2.DLL") >= HINSTANCE_ERROR, c.ctl3dv2);
        if (c.ctl3d) {
            typedef BOOL (*Ctl3dProc)(HINSTANCE);
            for (const char* name : {"Ctl3dRegister", "Ctl3dAutoSubclass", "Ctl3dUnregister"}) {
                Ctl3dProc proc = (Ctl3dProc)GetProcAddress(library, name);
                ASSERT_NE(proc, nullptr) << name;
                // Registering and subclassing refuse instance 0, so a nonzero one is passed.
                EXPECT_TRUE(proc(0x0200)) << name;
            }
            FreeLibrary(library);
        }
        host::ResetPlatform();
    }
}

}  // namespace
