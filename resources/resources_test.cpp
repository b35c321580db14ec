// The program's resources as the program reaches them: strings through
// LoadString, templates and the icon through FindResource.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/kernel/modules.h"
#include "resources/resources.h"

namespace {

// Each test registers the resource table as a module of its own and drops it afterwards, so no
// registration carries over. The helpers go through that module's instance handle, which means a
// resource missing from the table fails here even if its data exists.
class ProgramResourcesTest : public ::testing::Test {
protected:
    void SetUp() override { instance = host::RegisterProgramModule("QUARNUN", ProgramResources); }
    void TearDown() override { host::ResetModules(); }

    // `size` is the limit given to LoadString and may not exceed the 1024 bytes of the local
    // buffer. A smaller one shows how a text would be cut for a caller with less room. An id
    // without text must give length 0 and an empty string.
    std::string Load(UINT id, int size = 1024) const {
        char buffer[1024];
        int length = LoadString(instance, id, buffer, size);
        EXPECT_EQ(length, static_cast<int>(std::strlen(buffer))) << id;
        return buffer;
    }

    // Null when the table has no such template. The cast relies on the resource data being the
    // DIALOG_TEMPLATE struct itself, not the packed bytes of a resource script's output.
    const DIALOG_TEMPLATE* Dialog(int id) const {
        HRSRC found = FindResource(instance, MAKEINTRESOURCE(id), RT_DIALOG);
        return found == 0 ? nullptr : static_cast<const DIALOG_TEMPLATE*>(LockResource(LoadResource(instance, found)));
    }

    HINSTANCE instance = 0;
};

TEST_F(ProgramResourcesTest, EveryStringLoads) {
    for (UINT id = 1; id <= IDS_SHARED_FILE_CAPTION; ++id) {
        EXPECT_FALSE(Load(id).empty()) << id;
    }
    // Id 40 is the first one past the table's last text.
    EXPECT_EQ(Load(IDS_SHARED_FILE_CAPTION + 1), "");
}

TEST_F(ProgramResourcesTest, StringsHoldTheirExactTexts) {
    EXPECT_EQ(Load(IDS_FILTER_DESCRIPTION), "Installation Logs");
    EXPECT_EQ(Load(IDS_APP_NAME), "Quarn Uninstall");
    EXPECT_EQ(Load(IDS_LOG_INVALID), "Invalid INSTALL.LOG file.");
    EXPECT_EQ(Load(IDS_SELECT_FIRST), "Select Private Files to Remove");
    EXPECT_EQ(Load(IDS_SELECT_LAST),
              "Press the Continue button to remove the selected icons.\nPress Cancel to abort the uninstall.");
    EXPECT_EQ(Load(IDS_REMOVING_FILE), "Removing File:\r\n");
    EXPECT_EQ(Load(IDS_REMOVING_ICON), "Removing Icon:\r\n");
    EXPECT_EQ(Load(IDS_SHARED_FILE_CAPTION), "Remove Shared File?");

    std::string footer = Load(IDS_SELECT_FIRST + 2);
    EXPECT_EQ(footer, "Press the Continue button to remove the selected files.\nPress Cancel to abort the uninstall.");
    // Kind k has its footer at 5 + 3k + 2, so 7, 10, 13 and 16 belong to kinds 0 to 3.
    EXPECT_EQ(Load(10), footer);  // system files
    EXPECT_EQ(Load(16), footer);  // INI files
    EXPECT_NE(Load(13), footer);  // directories have their own

    // The explanations separate their sentences with two spaces.
    EXPECT_NE(Load(IDS_SELECT_FIRST + 1).find("system.  Press"), std::string::npos);

    // The question is a wsprintf format for the path.
    char question[512];
    // The string Load returns lives until the end of this statement, so its c_str() stays valid
    // during the call.
    wsprintf(question, Load(IDS_SHARED_FILE_QUESTION).c_str(), "C:\\WINDOWS\\SYSTEM\\SHARED.DLL");
    EXPECT_NE(std::string(question).find("should be deleted.\n\nC:\\WINDOWS\\SYSTEM\\SHARED.DLL\n\nIf any"),
              std::string::npos);
}

TEST_F(ProgramResourcesTest, ProgressLabelsFitTheirBuffers) {
    // The removal pass loads each label into 64 bytes.
    for (UINT id = IDS_REMOVING_FILE; id <= IDS_REMOVING_ICON; ++id) {
        std::string whole = Load(id);
        // A limit of 64 leaves 63 characters and the terminator; a longer label would come back
        // cut and differ from the whole one.
        EXPECT_EQ(Load(id, 64), whole) << id;
        // The line break puts the item's name on the line below the label.
        EXPECT_EQ(whole.substr(whole.size() - 2), "\r\n") << id;
    }
}

TEST_F(ProgramResourcesTest, TemplatesHoldTheControlsTheProgramUses) {
    // `ids` follows the template's own order, with -1 for controls that have no id. Entries beyond
    // `count` are zero and are not compared.
    struct Expected {
        int dialog;
        const char* caption;  // null: none
        int count;
        int ids[9];
    } cases[] = {
        {IDD_UNINSTALL_TYPE, "Select Type of Uninstall", 9,
         {-1, IDC_PRODUCT_TITLE, -1, IDC_TYPE_AUTOMATIC, -1, IDC_TYPE_CUSTOM, -1, IDCANCEL, -1}},
        {IDD_SELECT, nullptr, 8,
         {IDOK, IDCANCEL, IDC_SELECT_ALL, IDC_SELECT_NONE, IDC_SELECT_LIST, IDC_SELECT_MESSAGE, -1,
          IDC_SELECT_FOOTER}},
        {IDD_PROGRESS, "Uninstalling", 3, {IDCANCEL, IDC_PROGRESS_BAR, IDC_PROGRESS_TEXT}},
    };
    for (const Expected& e : cases) {
        SCOPED_TRACE(e.dialog);
        const DIALOG_TEMPLATE* dialog = Dialog(e.dialog);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->caption == nullptr, e.caption == nullptr);
        // A failed EXPECT does not end the test, so both captions are checked again before the
        // string comparison reads them.
        if (e.caption != nullptr && dialog->caption != nullptr) {
            EXPECT_STREQ(dialog->caption, e.caption);
        }
        EXPECT_EQ(dialog->style, static_cast<DWORD>(WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU |
                                                     DS_MODALFRAME | DS_SETFONT));
        EXPECT_EQ(dialog->pointSize, 8);
        EXPECT_STREQ(dialog->faceName, "MS Sans Serif");
        // This has to stop the test on a mismatch, since the loop below indexes the template's
        // items by the expected count.
        ASSERT_EQ(dialog->itemCount, e.count);
        for (int i = 0; i < e.count; ++i) {
            const DIALOG_ITEM& item = dialog->items[i];
            EXPECT_EQ(item.id, e.ids[i]) << i;
            EXPECT_EQ(item.style & (WS_CHILD | WS_VISIBLE), static_cast<DWORD>(WS_CHILD | WS_VISIBLE)) << i;
        }
    }
}

TEST_F(ProgramResourcesTest, OnlyTheSelectionAndProgressDialogsHaveADefaultButton) {
    auto defaultButtons = [](const DIALOG_TEMPLATE* dialog) {
        int count = 0;
        for (int i = 0; i < dialog->itemCount; ++i) {
            const DIALOG_ITEM& item = dialog->items[i];
            // The button kind sits in the low four bits, beside flags such as WS_TABSTOP. The
            // class is compared first because those bits mean something else for other classes:
            // SS_CENTER on a STATIC has the same value, 1, as BS_DEFPUSHBUTTON.
            if (std::strcmp(item.className, "BUTTON") == 0 && (item.style & 0x0F) == BS_DEFPUSHBUTTON) ++count;
        }
        return count;
    };
    EXPECT_EQ(defaultButtons(Dialog(IDD_UNINSTALL_TYPE)), 0);
    EXPECT_EQ(defaultButtons(Dialog(IDD_SELECT)), 1);
    EXPECT_EQ(defaultButtons(Dialog(IDD_PROGRESS)), 1);
    EXPECT_EQ(Dialog(IDD_SELECT)->items[0].id, IDOK);
}

TEST_F(ProgramResourcesTest, TheSelectionListKeepsItsOrderAndTogglesLines) {
    const DIALOG_ITEM& list = Dialog(IDD_SELECT)->items[4];
    EXPECT_STREQ(list.className, "LISTBOX");
    // The whole style is compared, so an added LBS_SORT, which would reorder the lines, fails as
    // surely as a lost LBS_MULTIPLESEL.
    EXPECT_EQ(list.style, static_cast<DWORD>(WS_CHILD | WS_VISIBLE | LBS_NOTIFY | LBS_MULTIPLESEL |
                                             LBS_NOINTEGRALHEIGHT | WS_BORDER | WS_VSCROLL | WS_HSCROLL |
                                             WS_TABSTOP));
}

TEST_F(ProgramResourcesTest, IconIsA32By32PictureOfSixteenColours) {
    HRSRC found = FindResource(instance, MAKEINTRESOURCE(IDI_UNINSTALL), RT_ICON);
    ASSERT_NE(found, 0);
    const auto* icon = static_cast<const ICON_IMAGE*>(LockResource(LoadResource(instance, found)));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->width, 32);
    EXPECT_EQ(icon->height, 32);
    EXPECT_EQ(icon->colours, 16);
    for (int y = 0; y < 32; ++y) {
        // One character stands for one pixel, a hex digit for its colour among the sixteen. The
        // length is asserted first; a span of 32 then means the whole row is digits, with lower
        // case refused.
        ASSERT_EQ(std::strlen(icon->rows[y]), 32u) << y;
        EXPECT_EQ(std::strspn(icon->rows[y], "0123456789ABCDEF"), 32u) << y;
    }
}

}  // namespace
