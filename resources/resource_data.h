// The data behind the program's resource table, one file per kind.
#ifndef QUARN_RESOURCES_RESOURCE_DATA_H
#define QUARN_RESOURCES_RESOURCE_DATA_H

#include "win16.h"

// String table: the text of string id n at index n (ids 1 to 39).
#define STRING_TABLE_SIZE 40
extern const char* const ProgramStrings[STRING_TABLE_SIZE];

// Dialog templates 102, 103 and 105.
extern const DIALOG_TEMPLATE UninstallTypeTemplate;
extern const DIALOG_TEMPLATE SelectTemplate;
extern const DIALOG_TEMPLATE ProgressTemplate;

// Icon 101.
extern const ICON_IMAGE ProgramIcon;

#endif
