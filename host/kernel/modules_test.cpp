// Modules: the platform's libraries, their exports, and libraries that do
// not exist.
#include <gtest/gtest.h>

#include "host/kernel/modules.h"
#include "win16.h"

namespace {

class Modules : public ::testing::Test {
protected:
    // The module table is shared by the whole process, so exports, loads and the error mode a test
    // changed are put back here, even after a failed ASSERT.
    void TearDown() override { host::ResetModules(); }
};

// Only its address matters: the test compares the pointer and never calls the function.
intptr_t FakeRegister() { return 1; }

TEST_F(Modules, OnlyThePlatformsLibrariesExist) {
    // A bare name, a full path, an unknown name, an empty one and null must fail alike.
    const char* missing[] = {"CTL3D.DLL", "CTL3DV2.DLL", "C:\\WINDOWS\\SYSTEM\\CTL3D.DLL", "NOSUCH", "", nullptr};
    for (const char* name : missing) {
        SCOPED_TRACE(name == nullptr ? "(null)" : name);
        // A failed load answers with an error number in place of a handle, a failed lookup with 0,
        // hence the two different checks.
        EXPECT_EQ(LoadLibrary(name), DOSERR_FILE_NOT_FOUND);
        EXPECT_EQ(GetModuleHandle(name), 0);
    }
    HMODULE kernel = GetModuleHandle("KERNEL");
    EXPECT_NE(kernel, 0);
    EXPECT_EQ(kernel, host::KernelModule());
    EXPECT_EQ(GetModuleHandle("kernel.exe"), kernel);
    EXPECT_NE(GetModuleHandle("USER"), 0);
    EXPECT_NE(GetModuleHandle("USER"), kernel);
    // Loading a resident library hands back the handle it already has, and the matching free must
    // not end it.
    HINSTANCE loaded = LoadLibrary("KERNEL");
    EXPECT_EQ(loaded, kernel);
    FreeLibrary(loaded);
    EXPECT_EQ(GetModuleHandle("KERNEL"), kernel);  // resident: never unloaded
}

TEST_F(Modules, ExportsAreFoundByNameWithoutRegardToCase) {
    HMODULE kernel = host::KernelModule();
    EXPECT_EQ(GetProcAddress(kernel, "GetVersion"), host::ToFarProc(GetVersion));
    EXPECT_EQ(GetProcAddress(kernel, "GETVERSION"), host::ToFarProc(GetVersion));
    EXPECT_EQ(GetProcAddress(GetModuleHandle("USER"), "LoadString"), host::ToFarProc(LoadString));
    EXPECT_EQ(GetProcAddress(kernel, "LoadString"), nullptr);  // USER's, not KERNEL's
    EXPECT_EQ(GetProcAddress(kernel, "NoSuchProcedure"), nullptr);
    EXPECT_EQ(GetProcAddress(kernel, nullptr), nullptr);
    // Handle 0 names no module: it does not fall back to KERNEL, which does export this name.
    EXPECT_EQ(GetProcAddress(0, "GetVersion"), nullptr);
    // KERNEL exports the generic thunks (a win31 session takes them away).
    for (const char* thunk : {"LoadLibraryEx32W", "FreeLibrary32W", "GetProcAddress32W", "CallProc32W"}) {
        EXPECT_NE(GetProcAddress(kernel, thunk), nullptr) << thunk;
    }
}

TEST_F(Modules, TestsCanTakeExportsAwayAndResetBringsThemBack) {
    HMODULE kernel = host::KernelModule();
    host::RemoveExport("KERNEL", "GetVersion");
    EXPECT_EQ(GetProcAddress(kernel, "GetVersion"), nullptr);
    // Taking one export away leaves its neighbours in place.
    EXPECT_NE(GetProcAddress(kernel, "GetWinFlags"), nullptr);
    // Not being loadable hides even a resident module from GetModuleHandle.
    host::SetLibraryLoadable("KERNEL", false);
    EXPECT_EQ(GetModuleHandle("KERNEL"), 0);
    host::ResetModules();
    EXPECT_NE(GetModuleHandle("KERNEL"), 0);
    EXPECT_EQ(GetProcAddress(host::KernelModule(), "GetVersion"), host::ToFarProc(GetVersion));
}

TEST_F(Modules, ALibraryMadeLoadableIsLoadedAndFreedByCount) {
    // This makes the library with no procedures; SetExport then adds one to the same module,
    // though it is named there without the extension.
    host::SetLibraryLoadable("CTL3DV2.DLL", true);
    host::SetExport("CTL3DV2", "Ctl3dRegister", host::ToFarProc(FakeRegister));
    // Names must match in full: CTL3D does not find CTL3DV2.
    EXPECT_EQ(LoadLibrary("CTL3D.DLL"), DOSERR_FILE_NOT_FOUND);
    EXPECT_EQ(GetModuleHandle("CTL3DV2"), 0);  // not loaded yet

    HINSTANCE first = LoadLibrary("CTL3DV2.DLL");
    // Values below HINSTANCE_ERROR are error codes, and the rest of the test needs a real handle,
    // so it stops here otherwise.
    ASSERT_GE(first, HINSTANCE_ERROR);
    // A second load, in other case, shares the handle and raises the count to 2. The first free
    // below leaves 1 and the module stays; the second leaves 0 and it is gone.
    EXPECT_EQ(LoadLibrary("ctl3dv2.dll"), first);
    EXPECT_EQ(host::LibraryLoadCount("CTL3DV2"), 2);
    EXPECT_EQ(GetModuleHandle("CTL3DV2.DLL"), first);
    EXPECT_EQ(GetProcAddress(first, "Ctl3dRegister"), host::ToFarProc(FakeRegister));
    EXPECT_EQ(GetProcAddress(first, "Ctl3dUnregister"), nullptr);

    FreeLibrary(first);
    EXPECT_EQ(GetModuleHandle("CTL3DV2"), first);
    FreeLibrary(first);
    EXPECT_EQ(host::LibraryLoadCount("CTL3DV2"), 0);
    EXPECT_EQ(GetModuleHandle("CTL3DV2"), 0);
    // The handle kept from before the last free no longer finds the export.
    EXPECT_EQ(GetProcAddress(first, "Ctl3dRegister"), nullptr);
    FreeLibrary(first);  // one free too many changes nothing
    EXPECT_EQ(host::LibraryLoadCount("CTL3DV2"), 0);

    host::SetLibraryLoadable("CTL3DV2.DLL", false);
    EXPECT_EQ(LoadLibrary("CTL3DV2.DLL"), DOSERR_FILE_NOT_FOUND);
}

TEST_F(Modules, ProgramModulesHaveInstanceHandles) {
    // Only the end marker: a program without resources still gets a handle.
    RESOURCE_ENTRY none[] = {{nullptr, 0, nullptr, 0}};
    HINSTANCE program = host::RegisterProgramModule("QUARNUN", none);
    EXPECT_GE(program, HINSTANCE_ERROR);
    EXPECT_EQ(GetModuleHandle("QUARNUN"), program);
    EXPECT_NE(program, host::KernelModule());
}

TEST_F(Modules, SetErrorModeReturnsThePreviousMode) {
    EXPECT_EQ(SetErrorMode(SEM_NOOPENFILEERRORBOX), 0u);
    EXPECT_EQ(host::CurrentErrorMode(), static_cast<UINT>(SEM_NOOPENFILEERRORBOX));
    // Each call returns what the one before it set, so this one sees the first mode, not 0.
    EXPECT_EQ(SetErrorMode(SEM_FAILCRITICALERRORS), static_cast<UINT>(SEM_NOOPENFILEERRORBOX));
    host::ResetModules();
    EXPECT_EQ(host::CurrentErrorMode(), 0u);
}

}  // namespace
