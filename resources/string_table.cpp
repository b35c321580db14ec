// The string table. In the texts, \n ends a line of a message and \r\n puts
// the item of a progress step on the line below its label.
#include "resources/resource_data.h"
#include "resources/resource_ids.h"

// The footer shared by the private-file, system-file and INI-file lists.
static const char FooterFiles[] =
    "Press the Continue button to remove the selected files.\nPress Cancel to abort the uninstall.";

const char* const ProgramStrings[STRING_TABLE_SIZE] = {
    NULL,
    /* IDS_FILTER_DESCRIPTION */ "Installation Logs",
    /* IDS_APP_NAME */ "Quarn Uninstall",
    /* IDS_LOG_OPEN_ERROR */ "Could not open INSTALL.LOG file.",
    /* IDS_LOG_INVALID */ "Invalid INSTALL.LOG file.",

    // Selection dialogs, IDS_SELECT_FIRST + 3 * kind: caption, explanation, footer.
    /* 5 private files */ "Select Private Files to Remove",
    "The following files should be deleted to remove the software from your system.  "
    "Press the Select All button to remove all of the listed files or select the files individually.",
    FooterFiles,
    /* 8 system files */ "Select System Files to Remove",
    "The following files were copied to your Windows/System directories during the installation.  "
    "Use caution when removing these files, they may be in use by other programs.",
    FooterFiles,
    /* 11 directories */ "Select Directories to Remove",
    "The following directories were created during the installation.  "
    "Selecting a directory will remove it and all files and directories that are contained within it.",
    "Press the Continue button to remove the selected directories.\nPress Cancel to abort the uninstall.",
    /* 14 INI files */ "Select INI Files to Remove",
    "The following INI files were created during the installation.  "
    "Select those INI files that you want to remove.",
    FooterFiles,
    /* 17 INI edits */ "Select INI Items to Edit",
    "The following INI entries were changed during the installation.  "
    "Select those INI entries that you want to change back.",
    "Press the Continue button to edit the selected entries.\nPress Cancel to abort the uninstall.",
    /* 20 new registry keys */ "Select Registration Database Keys to Remove",
    "The following Registration Database Keys were created during the installation.  "
    "Select those keys that you want to remove.",
    "Press the Continue button to remove the selected keys.\nPress Cancel to abort the uninstall.",
    /* 23 changed registry keys */ "Select Registration Database Keys to Edit",
    "The following Registration Database Keys were changed during the installation.  "
    "Select those keys that you want to change back.",
    "Press the Continue button to edit the selected keys.\nPress Cancel to abort the uninstall.",
    /* 26 icons */ "Select icons to Remove",
    "The following icons were added to the Program Manager during the installation.  "
    "Select those icons that you want to remove.",
    "Press the Continue button to remove the selected icons.\nPress Cancel to abort the uninstall.",

    // Progress labels, one per removal phase.
    /* IDS_REMOVING_FILE */ "Removing File:\r\n",
    /* IDS_REMOVING_SYSTEM_FILE */ "Removing System File:\r\n",
    /* IDS_REMOVING_DIRECTORY */ "Removing Directory:\r\n",
    /* IDS_REMOVING_EMPTY_DIRECTORIES */ "Removing Empty Directories:\r\n",
    /* IDS_REMOVING_INI_FILE */ "Removing INI File:\r\n",
    /* IDS_EDITING_INI_FILE */ "Editing INI File:\r\n",
    /* IDS_REMOVING_REG_KEY */ "Removing Registration Database Key:\r\n",
    /* IDS_EDITING_REG_KEY */ "Editing Registration Database Key:\r\n",
    /* IDS_REMOVING_ICON */ "Removing Icon:\r\n",

    // The shared-file question; %s is the file's path.
    /* IDS_SHARED_FILE_QUESTION */
    "The system indicates that the following shared file is no longer used by any programs and "
    "should be deleted.\n\n%s\n\nIf any programs are still using this file and it is removed those "
    "programs may not function. Do you want to remove the shared file?",
    /* IDS_SHARED_FILE_CAPTION */ "Remove Shared File?",
};

// Every id has its place: the last one closes the table.
static_assert(IDS_SHARED_FILE_CAPTION == STRING_TABLE_SIZE - 1, "string table size");
