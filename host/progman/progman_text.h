// Program Manager's replies to requests, in its text form: lines ended by a
// carriage return and a line feed, the whole text ended by a NUL.
//
//   "GROUPS"   one group name per line.
//   a group    "Name",C:\...\Programs\Name,<items>,1
//              then one line per item:
//              "Item","Command line",<working directory>,<icon path>,<x>,<y>,
//              <icon index>,<hot key>,<minimised: 1 or 0>
//
// The icon path is the shortcut's icon location, or its target when it has
// none; x and y place the items in rows of four, 75 by 64 pixels apart, as
// a freshly arranged group shows them.
#ifndef QUARN_HOST_PROGMAN_PROGMAN_TEXT_H
#define QUARN_HOST_PROGMAN_PROGMAN_TEXT_H

#include <string>
#include <vector>

#include "host/progman/start_menu.h"

namespace host::progman {

std::string GroupListText(const std::vector<std::string>& groups);
std::string GroupText(const StartMenuGroup& group);

}  // namespace host::progman

#endif
