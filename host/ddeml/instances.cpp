// DDEML instances, and the registry of the platform's own servers.
#include <algorithm>
#include <vector>

#include "host/ddeml/ddeml_state.h"
#include "host/machine/names.h"

namespace host::dde {

namespace {

// The filter flags an instance may change by initialising again.
constexpr DWORD kFilterFlags = CBF_FAIL_ALLSVRXACTIONS | CBF_SKIP_ALLNOTIFICATIONS;

}  // namespace

// Tells the server that the conversation ended, but runs no client callback. The entry is copied
// and erased before Disconnected is called, so by then the table no longer holds the handle. An
// unknown handle does nothing.
void EndConversation(HCONV handle) {
    DdemlState& state = TheDdeml();
    auto it = state.conversations.find(handle);
    if (it == state.conversations.end()) return;
    Conversation conversation = it->second;
    state.conversations.erase(it);
    // A conversation does not keep its server alive: if the server is already destroyed, lock()
    // gives null and there is nobody to tell.
    if (std::shared_ptr<Server> server = conversation.server.lock()) server->Disconnected(conversation.topic);
}

DdemlState& TheDdeml() {
    static DdemlState state;
    return state;
}

// The pointer reaches into the registry and dies with its entry, so look it up again after
// anything that may uninitialise the instance.
Instance* FindInstance(DWORD instance) {
    auto& instances = TheDdeml().instances;
    auto it = instances.find(instance);
    return it == instances.end() ? nullptr : &it->second;
}

// An unknown instance has no record to hold the error, so the error is dropped.
void RecordError(DWORD instance, UINT error) {
    if (Instance* record = FindInstance(instance)) record->lastError = error;
}

bool SameDdeName(const std::string& a, const std::string& b) { return names::EqualsIgnoringCase(a, b); }

void RegisterServer(const std::string& service, std::shared_ptr<Server> server) {
    auto& servers = TheDdeml().servers;
    // Names are unique ignoring case: registering "CLOCK" after "Clock" drops the earlier entry.
    std::erase_if(servers, [&](const RegisteredServer& entry) { return SameDdeName(entry.service, service); });
    servers.push_back(RegisteredServer{service, std::move(server)});
}

void UnregisterServer(const std::string& service) {
    DdemlState& state = TheDdeml();
    std::shared_ptr<Server> gone;
    for (auto it = state.servers.begin(); it != state.servers.end(); ++it) {
        if (SameDdeName(it->service, service)) {
            gone = it->server;
            state.servers.erase(it);
            break;
        }
    }
    if (!gone) return;
    // The server's partners hear that it went, unless they asked not to.
    std::vector<std::pair<HCONV, DWORD>> ended;
    // The handles are gathered first, since the next loop erases from this table and runs
    // callbacks that may change it too.
    for (const auto& [handle, conversation] : state.conversations) {
        if (conversation.server.lock() == gone) ended.emplace_back(handle, conversation.instance);
    }
    for (const auto& [handle, instance] : ended) {
        state.conversations.erase(handle);
        // Looked up afresh for each conversation, because an earlier callback may have
        // uninitialised the instance. The handle is already out of the table when its callback
        // runs.
        Instance* client = FindInstance(instance);
        if (client != nullptr && client->callback != nullptr && (client->filters & CBF_SKIP_DISCONNECTS) == 0)
            client->callback(XTYP_DISCONNECT, 0, handle, 0, 0, 0, 0, 0);
    }
}

void ResetDdeml() { TheDdeml() = DdemlState(); }

}  // namespace host::dde

using host::dde::TheDdeml;

// A zero *instance asks for a new instance, whose id is written back. A nonzero one must name an
// instance already made, and that one keeps its first callback.
UINT DdeInitialize(DWORD* instance, PFNCALLBACK callback, DWORD command, DWORD) {
    if (instance == nullptr || callback == nullptr) return DMLERR_INVALIDPARAMETER;
    host::dde::DdemlState& state = TheDdeml();
    if (*instance != 0) {
        // Initialising again changes the filters of an instance already made.
        host::dde::Instance* record = host::dde::FindInstance(*instance);
        if (record == nullptr) return DMLERR_INVALIDPARAMETER;
        // Bits outside kFilterFlags are discarded, and the result replaces the old filters instead
        // of adding to them.
        record->filters = command & host::dde::kFilterFlags;
        return DMLERR_NO_ERROR;
    }
    DWORD id = state.nextInstance++;
    host::dde::Instance record;
    record.callback = callback;
    record.filters = command;
    state.instances[id] = record;
    *instance = id;
    return DMLERR_NO_ERROR;
}

// Everything the instance owns goes before its own record does. Conversation handles are collected
// first because EndConversation erases from the table being walked.
BOOL DdeUninitialize(DWORD instance) {
    host::dde::DdemlState& state = TheDdeml();
    if (host::dde::FindInstance(instance) == nullptr) return FALSE;
    std::vector<HCONV> conversations;
    for (const auto& [handle, conversation] : state.conversations) {
        if (conversation.instance == instance) conversations.push_back(handle);
    }
    for (HCONV handle : conversations) host::dde::EndConversation(handle);
    std::erase_if(state.data, [&](const auto& entry) { return entry.second.instance == instance; });
    for (auto it = state.strings.begin(); it != state.strings.end();) {
        // All of this instance's uses go at once, however many it had. With uses {1: 2, 2: 1},
        // uninitialising 1 leaves {2: 1} and the text stays; uninitialising 2 then removes it.
        it->second.uses.erase(instance);
        it = it->second.uses.empty() ? state.strings.erase(it) : std::next(it);
    }
    state.instances.erase(instance);
    return TRUE;
}

// Reading the error clears it, so a second call gives DMLERR_NO_ERROR unless another error was
// recorded between.
UINT DdeGetLastError(DWORD instance) {
    host::dde::Instance* record = host::dde::FindInstance(instance);
    if (record == nullptr) return DMLERR_DLL_NOT_INITIALIZED;
    UINT error = record->lastError;
    record->lastError = DMLERR_NO_ERROR;
    return error;
}
