// What the DDEML keeps for the session: instances, the string table,
// data handles, conversations and the registered servers. Internal to the
// module.
#ifndef QUARN_HOST_DDEML_DDEML_STATE_H
#define QUARN_HOST_DDEML_DDEML_STATE_H

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/ddeml/dde_server.h"
#include "win16.h"

namespace host::dde {

struct Instance {
    PFNCALLBACK callback = nullptr;
    DWORD filters = 0;
    UINT lastError = DMLERR_NO_ERROR;
};

// One text of the string table, shared by every instance that made it, as
// a global atom is.
struct StringEntry {
    std::string text;
    std::map<DWORD, int> uses;  // instance -> creations not yet freed
};

struct DataEntry {
    DWORD instance = 0;
    std::string bytes;
    HSZ item = 0;
    UINT format = 0;
    bool appOwned = false;
};

struct Conversation {
    DWORD instance = 0;
    std::string service;
    std::string topic;
    std::weak_ptr<Server> server;
};

struct RegisteredServer {
    std::string service;
    std::shared_ptr<Server> server;
};

struct DdemlState {
    std::map<DWORD, Instance> instances;
    std::map<HSZ, StringEntry> strings;
    std::map<HDDEDATA, DataEntry> data;
    std::map<HCONV, Conversation> conversations;
    std::vector<RegisteredServer> servers;
    DWORD nextInstance = 1;
    HSZ nextString = 0xC000;
    HDDEDATA nextData = 1;
    HCONV nextConversation = 1;
};

DdemlState& TheDdeml();
// The instance, or null for one that was never made or has ended.
Instance* FindInstance(DWORD instance);
// Records the error of a failed call on the instance (when it exists).
void RecordError(DWORD instance, UINT error);
// The text of a string handle, or null.
const std::string* StringText(HSZ string);
// A new data handle of the instance holding these bytes.
HDDEDATA NewData(DWORD instance, std::string bytes, HSZ item, UINT format, bool appOwned);
// Ends a conversation; its server hears of it while it is still there.
void EndConversation(HCONV handle);
// Texts compared as DDE names: without regard to ASCII case.
bool SameDdeName(const std::string& a, const std::string& b);

}  // namespace host::dde

#endif
