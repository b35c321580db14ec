// The program calls each 32-bit entry with the parameter count and address
// mask of its own table; the platform's bridge converts parameters by its
// table. The two must agree entry by entry, or an address would be passed
// as a number (or a number read as an address).
#include <gtest/gtest.h>

#include <string>

#include "host/win32/bridge32.h"
#include "system/hostmode.h"

TEST(BridgeShapes, EveryEntryIsCalledAsTheBridgeConvertsIt) {
    for (int index = 0; index < WIN32_ENTRY_COUNT; index++) {
        const Win32EntryName& entry = win32EntryNames[index];
        const std::string module = entry.inAdvapi32 ? "ADVAPI32.DLL" : "KERNEL32.DLL";
        int count = 0;
        const host::win32::Entry32* entries = host::win32::EntriesOf(module, &count);
        const host::win32::Entry32* found = nullptr;
        for (int i = 0; i < count; i++)
            if (std::string(entries[i].name) == entry.name) found = &entries[i];
        SCOPED_TRACE(entry.name);
        ASSERT_NE(found, nullptr) << "the bridge has no such entry in " << module;
        EXPECT_EQ(static_cast<DWORD>(found->parameterCount), win32CallShapes[index].parameterCount);
        EXPECT_EQ(found->addressMask, win32CallShapes[index].addressMask);
    }
}
