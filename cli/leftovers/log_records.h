// The records of an installation log as the installer wrote them, every one,
// whether or not the uninstall lists it: what the installation made, for
// finding what it left behind. Lines end at a carriage return (line feeds are
// dropped), leading spaces are dropped, prefixes match without regard to case.
#ifndef QUARN_CLI_LEFTOVERS_LOG_RECORDS_H
#define QUARN_CLI_LEFTOVERS_LOG_RECORDS_H

#include <string>
#include <vector>

namespace cli::leftovers {

struct IniRecord {
    std::string file, section, item, value;
    bool hasOld = false;
    std::string old;
    bool afterNewIni = false;  // directly after an "INI New:" group: the
                               // uninstall never lists it
};

struct RegistryRecord {
    std::string key, valueName;
    int root = 0;  // 0 classes root, 1 current user, 2 local machine, 3 users
    bool hasOld = false;
};

struct IconRecord {
    std::string group, name, command;
};

struct LogRecords {
    bool valid = false;  // a "*** " first line and a title
    std::string title;
    std::vector<std::string> copiedFiles;
    std::vector<std::string> madeDirectories;
    std::vector<std::string> newIniFiles;
    std::vector<IniRecord> iniEdits;
    std::vector<RegistryRecord> registry;
    std::vector<IconRecord> icons;
};

LogRecords ReadLogRecords(const std::string& text);

}  // namespace cli::leftovers

#endif
