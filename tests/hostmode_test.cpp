/*
 * Starts a simulated host, takes away one piece of its 32-bit support and checks which mode
 * detection settles on and how much of the bridge it filled. The rows of one table drive that
 * test: a host, what is missing, and the mode, entries and modules expected, after which the
 * bridge is released and the load counts must be back at zero. A separate test calls through
 * CallProc32W directly and checks that a wrong address mask or argument count stops the program.
 */
#include <gtest/gtest.h>

#include "host/kernel/modules.h"
#include "host/win32/bridge32.h"
#include "system/hostmode.h"
#include "tests/program_fixture.h"

namespace {

using testing_support::ProgramTest;

struct DetectCase {
    // Doubles as the test's name, so letters and digits only, and unique.
    const char* name;
    host::HostMode hostMode;
    // A null in this field or the next two takes nothing away.
    const char* missingThunk;    // taken from KERNEL's exports
    const char* unloadable;      // a 32-bit module that does not load
    const char* unresolvable;    // an entry name that does not resolve
    short mode;
    int resolvedEntries;
    bool kernel32Loaded;
    bool advapi32Loaded;
};

void PrintTo(const DetectCase& c, std::ostream* os) { *os << c.name; }

class DetectHostModeTest : public ProgramTest, public ::testing::WithParamInterface<DetectCase> {};

TEST_P(DetectHostModeTest, ModeAndBridgeFollowTheHost) {
    const DetectCase& c = GetParam();
    Boot(c.hostMode);
    // The host must be crippled before DetectHostMode, since the checks look at what that one call
    // found.
    if (c.missingThunk != nullptr) host::RemoveExport("KERNEL", c.missingThunk);
    if (c.unloadable != nullptr) host::win32::SetModuleLoadable(c.unloadable, false);
    if (c.unresolvable != nullptr) host::win32::SetEntryResolvable(c.unresolvable, false);

    DetectHostMode();
    EXPECT_EQ(hostMode, c.mode);
    int resolved = 0;
    // An entry that did not resolve is zero, so this counts the usable ones.
    for (DWORD entry : win32Bridge.entries) resolved += entry != 0;
    EXPECT_EQ(resolved, c.resolvedEntries);
    EXPECT_EQ(win32Bridge.kernel32Module != 0, c.kernel32Loaded);
    EXPECT_EQ(win32Bridge.advapi32Module != 0, c.advapi32Loaded);
    // Completeness follows the entries and not the mode: two Win95 rows keep their mode with no
    // entry resolved.
    EXPECT_EQ(Win32BridgeComplete(), c.resolvedEntries == WIN32_ENTRY_COUNT);

    // What was loaded is freed at exit, and nothing else.
    EXPECT_EQ(host::win32::ModuleLoadCount("KERNEL32.DLL"), c.kernel32Loaded ? 1 : 0);
    EXPECT_EQ(host::win32::ModuleLoadCount("ADVAPI32.DLL"), c.advapi32Loaded ? 1 : 0);
    ReleaseWin32Bridge();
    // Also covers a detection that stopped halfway: without KERNEL32.DLL the mode is Win16, yet
    // ADVAPI32.DLL was loaded and has to be released.
    EXPECT_EQ(host::win32::ModuleLoadCount("KERNEL32.DLL"), 0);
    EXPECT_EQ(host::win32::ModuleLoadCount("ADVAPI32.DLL"), 0);
}

// On WinNT any missing piece drops the mode to Win16, while Win95 stays Win95. One unresolved name
// costs just its own entry, 13 of 14, but a module that does not load leaves all at 0.
const DetectCase kDetectCases[] = {
    {"Win31", host::HostMode::Win31, nullptr, nullptr, nullptr, Win16, 0, false, false},
    {"WinNT", host::HostMode::WinNT, nullptr, nullptr, nullptr, WinNT, 14, true, true},
    {"Win95", host::HostMode::Win95, nullptr, nullptr, nullptr, Win95, 14, true, true},
    {"WinNTLastEntryMissing", host::HostMode::WinNT, nullptr, nullptr, "RegQueryValueExA", Win16, 13, true, true},
    {"WinNTKernel32DoesNotLoad", host::HostMode::WinNT, nullptr, "KERNEL32.DLL", nullptr, Win16, 0, false, true},
    {"WinNTNoFreeLibrary32W", host::HostMode::WinNT, "FreeLibrary32W", nullptr, nullptr, Win16, 0, false, false},
    {"WinNTNoCallProc32W", host::HostMode::WinNT, "CallProc32W", nullptr, nullptr, Win16, 0, false, false},
    {"Win95IncompleteStaysWin95", host::HostMode::Win95, nullptr, "ADVAPI32.DLL", nullptr, Win95, 0, true, false},
    {"Win95NoLoadLibraryEx32W", host::HostMode::Win95, "LoadLibraryEx32W", nullptr, nullptr, Win95, 0, false, false},
};

INSTANTIATE_TEST_SUITE_P(States, DetectHostModeTest, ::testing::ValuesIn(kDetectCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(CallProc32W, AMaskThatDoesNotMarkTheAddressesIsAProgrammingFault) {
    testing_support::ScratchImage image;
    image.Install(host::HostMode::WinNT);
    host::win32::ResetBridge();
    DWORD kernel32 = LoadLibraryEx32W("KERNEL32.DLL", 0, 0);
    DWORD setAttributes = GetProcAddress32W(kernel32, "SetFileAttributesA");
    ASSERT_NE(setAttributes, 0u);
    const char* path = "C:\\NONE";
    // The layout is the arguments, then the function, the address mask and the argument count. The
    // mask's lowest bit stands for the last argument, so of (path, 0x80) the path has bit 1 and
    // the right mask is 2; a 1 would mark 0x80 as the address.
    DWORD_PTR wrongMask[] = {(DWORD_PTR)path, 0x80, setAttributes, 1, 2};
    EXPECT_DEATH(CallProc32W(wrongMask, 5), "SetFileAttributesA: the address mask must be 2");
    // The mask is right here, but two arguments are passed and the count claims three.
    DWORD_PTR wrongCount[] = {(DWORD_PTR)path, 0x80, setAttributes, 2, 3};
    EXPECT_DEATH(CallProc32W(wrongCount, 5), "the count says 3");
    DWORD_PTR right[] = {(DWORD_PTR)path, 0x80, setAttributes, 2, 2};
    // The 5 is the array's full length: two arguments and the three trailing values.
    EXPECT_EQ(CallProc32W(right, 5), 0u);  // no such file: FALSE, and no fault
}

}  // namespace
