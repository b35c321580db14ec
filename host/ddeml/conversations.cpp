// DDE conversations and the client's transactions with the platform's own
// servers. A transaction calls the server directly and so is synchronous; a
// server that does not answer costs the client its whole time-out.
#include <cstring>

#include "host/ddeml/ddeml_state.h"
#include "host/user/clock.h"

namespace host::dde {

namespace {

// Loops because WaitUntil may return early. The signed difference stays right when the clock
// wraps: at 0xFFFFFFF0 a wait of 0x20 gives deadline 0x10, and the difference is still 32. A wait
// of 0 returns at once.
void WaitFor(DWORD milliseconds) {
    DWORD deadline = Now() + milliseconds;
    while (static_cast<int32_t>(deadline - Now()) > 0) WaitUntil(deadline);
}

UINT TimeOutError(UINT type) {
    // An advise loop's start differs only by its flags.
    UINT kind = (type & ~static_cast<UINT>(XTYPF_NODATA | XTYPF_ACKREQ)) == XTYP_ADVSTART ? XTYP_ADVSTART : type;
    switch (kind) {
    case XTYP_REQUEST: return DMLERR_DATAACKTIMEOUT;
    case XTYP_EXECUTE: return DMLERR_EXECACKTIMEOUT;
    default: return DMLERR_POKEACKTIMEOUT;
    }
}

// The bytes a transaction carries: from the caller's buffer, or from a data
// handle, which the transaction takes over. False for a handle that is not one.
bool TakeTransactionData(LPBYTE data, DWORD dataSize, std::string* bytes) {
    // The size 0xFFFFFFFF marks `data` as a handle in pointer form; with another size it is a
    // buffer, and a null buffer leaves the bytes empty.
    if (dataSize != 0xFFFFFFFF) {
        if (data != nullptr) bytes->assign(reinterpret_cast<const char*>(data), dataSize);
        return true;
    }
    auto& table = TheDdeml().data;
    auto it = table.find(static_cast<HDDEDATA>(reinterpret_cast<uintptr_t>(data)));
    if (it == table.end()) return false;
    *bytes = it->second.bytes;
    // The handle goes before the server is asked, so it is used up even if the transaction then
    // fails. One made with HDATA_APPOWNED stays until the program frees it.
    if (!it->second.appOwned) table.erase(it);
    return true;
}

}  // namespace

}  // namespace host::dde

using host::dde::TheDdeml;

// Servers are tried in the order of the list, and the first that matches the service and accepts
// the topic wins. A zero service matches any name, and a zero topic is passed on as empty text.
HCONV DdeConnect(DWORD instance, HSZ service, HSZ topic, CONVCONTEXT*) {
    if (host::dde::FindInstance(instance) == nullptr) return 0;
    const std::string* serviceName = service != 0 ? host::dde::StringText(service) : nullptr;
    const std::string* topicName = topic != 0 ? host::dde::StringText(topic) : nullptr;
    // Zero is a wildcard, but a nonzero handle without a text is an error, so the two must be told
    // apart before the search.
    if ((service != 0 && serviceName == nullptr) || (topic != 0 && topicName == nullptr)) {
        host::dde::RecordError(instance, DMLERR_INVALIDPARAMETER);
        return 0;
    }
    std::string topicText = topicName != nullptr ? *topicName : std::string();
    host::dde::DdemlState& state = TheDdeml();
    for (const host::dde::RegisteredServer& entry : state.servers) {
        if (serviceName != nullptr && !host::dde::SameDdeName(entry.service, *serviceName)) continue;
        if (!entry.server->AcceptsTopic(topicText)) continue;
        HCONV handle = state.nextConversation++;
        host::dde::Conversation conversation;
        conversation.instance = instance;
        conversation.service = entry.service;
        conversation.topic = topicText;
        conversation.server = entry.server;
        // Entered in the table before the server is told, so the conversation already exists while
        // Connected runs. It holds the server only weakly and does not keep it alive.
        state.conversations[handle] = conversation;
        entry.server->Connected(topicText);
        return handle;
    }
    host::dde::RecordError(instance, DMLERR_NO_CONV_ESTABLISHED);
    return 0;
}

BOOL DdeDisconnect(HCONV conversation) {
    if (TheDdeml().conversations.count(conversation) == 0) return FALSE;
    host::dde::EndConversation(conversation);
    return TRUE;
}

HDDEDATA DdeClientTransaction(LPBYTE data, DWORD dataSize, HCONV conversation, HSZ item, UINT format, UINT type,
                              DWORD timeout, DWORD* result) {
    using host::dde::Answer;
    // Set first so that each early return reports it; only the Done and Busy answers overwrite it.
    if (result != nullptr) *result = DDE_FNOTPROCESSED;
    host::dde::DdemlState& state = TheDdeml();
    auto found = state.conversations.find(conversation);
    // Without a conversation there is no instance to record an error on, so the caller just gets
    // 0.
    if (found == state.conversations.end()) return 0;
    // A copy, since the table entry may go while the server is being called; `fail` and the answer
    // below still need its instance.
    const host::dde::Conversation talk = found->second;
    auto fail = [&](UINT error) -> HDDEDATA {
        host::dde::RecordError(talk.instance, error);
        return 0;
    };

    std::string bytes;
    bool carriesData = type == XTYP_EXECUTE || type == XTYP_POKE;
    if (carriesData && !host::dde::TakeTransactionData(data, dataSize, &bytes))
        return fail(DMLERR_INVALIDPARAMETER);
    // Only synchronous transactions are offered.
    if (timeout == TIMEOUT_ASYNC) return fail(DMLERR_INVALIDPARAMETER);
    // The lock keeps the server alive until this call returns, even if it is unregistered
    // meanwhile.
    std::shared_ptr<host::dde::Server> server = talk.server.lock();
    if (!server) return fail(DMLERR_NO_CONV_ESTABLISHED);

    Answer answer;
    const std::string* itemName = item != 0 ? host::dde::StringText(item) : nullptr;
    // An advise loop's start differs only by its flags.
    UINT kind = (type & ~static_cast<UINT>(XTYPF_NODATA | XTYPF_ACKREQ)) == XTYP_ADVSTART ? XTYP_ADVSTART : type;
    switch (kind) {
    case XTYP_REQUEST:
        if (itemName == nullptr) return fail(DMLERR_INVALIDPARAMETER);
        answer = server->Request(talk.topic, *itemName, format, &bytes);
        break;
    case XTYP_EXECUTE:
        // Going through c_str() cuts the command at its first NUL: "[Do(this)]\0ignored" reaches
        // the server as "[Do(this)]".
        answer = server->Execute(talk.topic, std::string(bytes.c_str()));
        break;
    case XTYP_POKE:
    case XTYP_ADVSTART:
    case XTYP_ADVSTOP:
        // The platform's servers keep no links and take no pokes.
        answer = Answer::NotProcessed;
        break;
    default:
        return fail(DMLERR_INVALIDPARAMETER);
    }

    switch (answer) {
    case Answer::Done:
        if (result != nullptr) *result = DDE_FACK;
        // The new handle belongs to the client's instance but is not app-owned, so handing it to a
        // later execute or poke frees it. An execute has no data to return and gives TRUE.
        if (type == XTYP_REQUEST) return host::dde::NewData(talk.instance, std::move(bytes), item, format, false);
        return TRUE;
    case Answer::Busy:
        if (result != nullptr) *result = DDE_FBUSY;
        return fail(DMLERR_BUSY);
    case Answer::NoAnswer:
        host::dde::WaitFor(timeout);
        return fail(host::dde::TimeOutError(type));
    case Answer::NotProcessed:
        break;
    }
    return fail(DMLERR_NOTPROCESSED);
}
