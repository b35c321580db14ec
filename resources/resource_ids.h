// Identifiers of the program's resources: the string table, the dialog
// templates with their controls, and the icon.
#ifndef QUARN_RESOURCES_RESOURCE_IDS_H
#define QUARN_RESOURCES_RESOURCE_IDS_H

// Icon.
#define IDI_UNINSTALL 101

// Dialog templates.
#define IDD_UNINSTALL_TYPE 102
#define IDD_SELECT 103
#define IDD_PROGRESS 105

// Controls of the uninstall-type dialog (102).
#define IDC_TYPE_AUTOMATIC 1000
#define IDC_TYPE_CUSTOM 1001
#define IDC_PRODUCT_TITLE 1002

// Controls of the selection dialog (103).
#define IDC_SELECT_ALL 3
#define IDC_SELECT_NONE 4
#define IDC_SELECT_MESSAGE 1002
#define IDC_SELECT_LIST 1003
#define IDC_SELECT_FOOTER 1004

// Controls of the progress dialog (105).
#define IDC_PROGRESS_TEXT 1002
#define IDC_PROGRESS_BAR 3830

// String table.
#define IDS_FILTER_DESCRIPTION 1  // "Installation Logs"
#define IDS_APP_NAME 2            // "Quarn Uninstall"
#define IDS_LOG_OPEN_ERROR 3
#define IDS_LOG_INVALID 4
// Selection dialogs: caption, explanation and footer for each list kind,
// kind k at IDS_SELECT_FIRST + 3k.
#define IDS_SELECT_FIRST 5
#define IDS_SELECT_LAST 28
// Progress prefixes, one per removal phase.
#define IDS_REMOVING_FILE 29
#define IDS_REMOVING_SYSTEM_FILE 30
#define IDS_REMOVING_DIRECTORY 31
#define IDS_REMOVING_EMPTY_DIRECTORIES 32
#define IDS_REMOVING_INI_FILE 33
#define IDS_EDITING_INI_FILE 34
#define IDS_REMOVING_REG_KEY 35
#define IDS_EDITING_REG_KEY 36
#define IDS_REMOVING_ICON 37
// The shared-file question.
#define IDS_SHARED_FILE_QUESTION 38
#define IDS_SHARED_FILE_CAPTION 39

#endif
