// Resources of a registered module: lookup, the load and lock counts, and
// LoadString's cutting.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/kernel/modules.h"
#include "win16.h"

namespace {

// 15 characters, so sizeof gives 16 with the terminator; the sizes 16 and 15 in the LoadString
// cases sit on either side of that limit.
const char kTitle[] = "Quarn Uninstall";
const char kPrefix[] = "Removing File:\r\n";
const int kDialogData = 42;

// The closing null row marks the end, since registration is passed no count. Row order matters:
// FindsByNumberOrNumberText takes the dialog as element 2. The dialog and the icon share their
// data, so only their entries tell them apart.
const RESOURCE_ENTRY kResources[] = {
    {RT_STRING, 2, kTitle, sizeof kTitle},
    {RT_STRING, 29, kPrefix, sizeof kPrefix},
    {RT_DIALOG, 102, &kDialogData, sizeof kDialogData},
    {RT_ICON, 101, &kDialogData, sizeof kDialogData},
    {nullptr, 0, nullptr, 0},
};

// Registers the table anew for each test and resets the modules afterwards, so no handle or load
// count carries over from one test to the next.
class Resources : public ::testing::Test {
protected:
    void SetUp() override { instance = host::RegisterProgramModule("QUARN", kResources); }
    void TearDown() override { host::ResetModules(); }
    HINSTANCE instance = 0;
};

// Size counts the terminator: 6 leaves room for the five letters of Quarn, 1 for the terminator
// alone, and 0 or less writes nothing. The id 2 + 0x10000 would turn into 2 if it were cut to 16
// bits, so it must count as missing instead of giving the title.
TEST_F(Resources, LoadStringCutsToTheBuffer) {
    struct Case {
        UINT id;
        int size;
        const char* expected;  // null: the buffer stays untouched
        int returned;
    } cases[] = {
        {2, 256, "Quarn Uninstall", 15}, {2, 16, "Quarn Uninstall", 15}, {2, 15, "Quarn Uninstal", 14},
        {2, 6, "Quarn", 5},              {2, 1, "", 0},                  {2, 0, nullptr, 0},
        {2, -1, nullptr, 0},             {29, 64, "Removing File:\r\n", 16},
        {29, 16, "Removing File:\r", 15},
        {3, 256, "", 0},  // missing: an empty text, as wine's LoadStringA gives
        {2 + 0x10000, 256, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " size " + std::to_string(c.size));
        char buffer[300];
        // The fill makes both an untouched buffer and a write past the terminator visible below.
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(LoadString(instance, c.id, buffer, c.size), c.returned);
        if (c.expected == nullptr) {
            EXPECT_EQ(buffer[0], '#');
            continue;
        }
        EXPECT_STREQ(buffer, c.expected);
        EXPECT_EQ(buffer[std::strlen(c.expected) + 1], '#');
    }
    // Instance 0 is not the program's module, so id 2 is not found through it.
    char buffer[8] = "#";
    EXPECT_EQ(LoadString(0, 2, buffer, sizeof buffer), 0);
}

TEST_F(Resources, FindsByNumberOrNumberText) {
    const RESOURCE_ENTRY* dialog = &kResources[2];
    EXPECT_EQ(host::FindResourceEntry(instance, RT_DIALOG, MAKEINTRESOURCE(102)), dialog);
    EXPECT_EQ(host::FindResourceEntry(instance, RT_DIALOG, "#102"), dialog);
    // RT_DIALOG is number 5, so the type may be given as number text just like the name.
    EXPECT_EQ(host::FindResourceEntry(instance, "#5", "#102"), dialog);
    EXPECT_EQ(host::FindResourceEntry(instance, RT_STRING, MAKEINTRESOURCE(102)), nullptr);
    EXPECT_EQ(host::FindResourceEntry(instance, RT_DIALOG, MAKEINTRESOURCE(103)), nullptr);
    // Without the # the digits are a plain name, and a # followed by anything but digits is no
    // number either.
    EXPECT_EQ(host::FindResourceEntry(instance, RT_DIALOG, "102"), nullptr);
    EXPECT_EQ(host::FindResourceEntry(instance, RT_DIALOG, "#10x"), nullptr);
    EXPECT_EQ(host::FindResourceEntry(host::KernelModule(), RT_DIALOG, MAKEINTRESOURCE(102)), nullptr);

    HRSRC found = FindResource(instance, MAKEINTRESOURCE(102), RT_DIALOG);
    ASSERT_NE(found, 0);
    // The handle belongs to the entry, not to the spelling, so asking by text returns the record
    // made by number.
    EXPECT_EQ(FindResource(instance, "#102", RT_DIALOG), found);
    EXPECT_NE(FindResource(instance, MAKEINTRESOURCE(101), RT_ICON), found);
    EXPECT_EQ(FindResource(instance, MAKEINTRESOURCE(104), RT_DIALOG), 0);
    EXPECT_EQ(SizeofResource(instance, found), sizeof kDialogData);
}

TEST_F(Resources, LoadsAndLocksAreCounted) {
    HRSRC found = FindResource(instance, MAKEINTRESOURCE(102), RT_DIALOG);
    HGLOBAL loaded = LoadResource(instance, found);
    ASSERT_NE(loaded, 0);
    EXPECT_EQ(LoadResource(instance, found), loaded);  // a second load shares the handle
    EXPECT_EQ(LockResource(loaded), &kDialogData);
    EXPECT_EQ(LockResource(loaded), &kDialogData);
    EXPECT_EQ(GlobalSize(loaded), sizeof kDialogData);
    // Two locks are held: the first unlock leaves one, hence TRUE, and the second brings the count
    // to zero, hence FALSE.
    EXPECT_TRUE(GlobalUnlock(loaded));
    EXPECT_FALSE(GlobalUnlock(loaded));
    // Getting the handle back means GlobalFree refused.
    EXPECT_EQ(GlobalFree(loaded), loaded);  // resources go with FreeResource only

    EXPECT_FALSE(FreeResource(loaded));  // one load left
    EXPECT_EQ(LockResource(loaded), &kDialogData);
    EXPECT_FALSE(FreeResource(loaded));  // the last one
    EXPECT_EQ(LockResource(loaded), nullptr);
    EXPECT_TRUE(FreeResource(loaded));   // nothing left to free

    // The HRSRC outlives its loads: the last FreeResource only clears the record's loaded handle,
    // so loading again adds a new block.
    HGLOBAL again = LoadResource(instance, found);
    EXPECT_NE(again, 0);
    EXPECT_EQ(LockResource(again), &kDialogData);
    EXPECT_EQ(LoadResource(host::KernelModule(), found), 0);  // not that module's resource
    EXPECT_EQ(LoadResource(instance, 0), 0);
}

TEST_F(Resources, ResetForgetsTheProgram) {
    HGLOBAL loaded = LoadResource(instance, FindResource(instance, MAKEINTRESOURCE(101), RT_ICON));
    ASSERT_NE(loaded, 0);
    // TearDown resets once more after this, so a repeated reset has to work.
    host::ResetModules();
    EXPECT_EQ(LockResource(loaded), nullptr);
    EXPECT_EQ(FindResource(instance, MAKEINTRESOURCE(101), RT_ICON), 0);
    char buffer[8];
    EXPECT_EQ(LoadString(instance, 2, buffer, sizeof buffer), 0);
}

}  // namespace
