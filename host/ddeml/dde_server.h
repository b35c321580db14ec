// DDE servers inside the platform, such as Program Manager: what a server
// offers the DDEML, and how it makes itself known under its service name.
// The DDEML calls a server directly, so every transaction is synchronous.
#ifndef QUARN_HOST_DDEML_DDE_SERVER_H
#define QUARN_HOST_DDEML_DDE_SERVER_H

#include <memory>
#include <string>

#include "win16.h"

namespace host::dde {

// How a server answers a transaction.
enum class Answer {
    Done,          // acknowledged (a request: with its data)
    NotProcessed,  // refused: unknown item or format, a command that failed
    Busy,          // too busy to take it now
    NoAnswer,      // never answers: the client waits its whole time-out
};

class Server {
public:
    virtual ~Server() = default;
    // Whether the server takes a conversation on this topic (names compare
    // without regard to case, as DDE atoms do); an empty topic asks for any
    // topic the server offers.
    virtual bool AcceptsTopic(const std::string& topic) = 0;
    virtual void Connected(const std::string& topic) = 0;
    virtual void Disconnected(const std::string& topic) = 0;
    // XTYP_REQUEST: fills `data` (the bytes handed back, terminator included
    // for text) when the answer is Done.
    virtual Answer Request(const std::string& topic, const std::string& item, UINT format,
                           std::string* data) = 0;
    // XTYP_EXECUTE with the command text (up to its first NUL).
    virtual Answer Execute(const std::string& topic, const std::string& command) = 0;
};

// Registers a server under a service name, replacing one of the same name
// (without regard to case). Conversations already made stay with the
// server they were made with while it is registered.
void RegisterServer(const std::string& service, std::shared_ptr<Server> server);
// Takes a server away; its conversations fail from then on.
void UnregisterServer(const std::string& service);

// Forgets every instance, handle, conversation and server, as at the start
// of a process.
void ResetDdeml();

}  // namespace host::dde

#endif
