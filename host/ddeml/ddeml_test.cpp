/*
 * Drives the DDEML calls as a client program would, against a scripted server whose answer and
 * reply each test sets. The server logs what reaches it, so a test can check both what the client
 * got back and what the server was asked. The fixture starts from an empty DDEML, a virtual clock,
 * one registered server and one client instance, and resets it all afterwards. Under the virtual
 * clock a time-out can be measured exactly.
 */
#include <gtest/gtest.h>

#include <strings.h>

#include <string>
#include <vector>

#include "host/ddeml/dde_server.h"
#include "host/user/clock.h"
#include "win16.h"

namespace {

using host::dde::Answer;

// A server that answers as a test tells it and remembers what it was asked.
class ScriptedServer : public host::dde::Server {
public:
    bool AcceptsTopic(const std::string& topic) override {
        // The empty topic must be accepted for a connection with a zero topic handle to succeed.
        return topic.empty() || strcasecmp(topic.c_str(), "Topic") == 0;
    }
    void Connected(const std::string& topic) override { events.push_back("connected " + topic); }
    void Disconnected(const std::string& topic) override { events.push_back("disconnected " + topic); }
    Answer Request(const std::string&, const std::string& item, UINT format, std::string* data) override {
        events.push_back("request " + item + " " + std::to_string(format));
        *data = reply;
        return answer;
    }
    Answer Execute(const std::string&, const std::string& command) override {
        events.push_back("execute " + command);
        return answer;
    }

    Answer answer = Answer::Done;
    std::string reply;
    std::vector<std::string> events;
};

// Global because the callback is a plain function and has no fixture to write to; SetUp clears it.
std::vector<UINT> callbackTypes;
HDDEDATA RecordingCallback(UINT type, UINT, HCONV, HSZ, HSZ, HDDEDATA, DWORD, DWORD) {
    callbackTypes.push_back(type);
    return 0;
}

class Ddeml : public ::testing::Test {
protected:
    void SetUp() override {
        host::dde::ResetDdeml();
        host::UseClock(host::ClockKind::Virtual);
        callbackTypes.clear();
        server = std::make_shared<ScriptedServer>();
        host::dde::RegisterServer("Service", server);
        // The instance is 0 on entry, which asks for a new one. The server is registered first, so
        // every test can connect at once.
        ASSERT_EQ(DdeInitialize(&instance, RecordingCallback, APPCMD_CLIENTONLY | CBF_FAIL_ALLSVRXACTIONS, 0),
                  (UINT)DMLERR_NO_ERROR);
        ASSERT_NE(instance, 0u);
    }
    void TearDown() override {
        host::dde::ResetDdeml();
        host::UseClock(host::ClockKind::Real);
    }
    // The default names differ in case from the registered "Service" and the accepted "Topic", so
    // each plain Connect() also checks that case is ignored. The string handles are left for the
    // instance's end or the reset to clear.
    HCONV Connect(const char* service = "SERVICE", const char* topic = "topic") {
        return DdeConnect(instance, DdeCreateStringHandle(instance, service, CP_WINANSI),
                          DdeCreateStringHandle(instance, topic, CP_WINANSI), nullptr);
    }
    std::string Data(HDDEDATA data) {
        // Two calls: the first, without a buffer, gives the length to allocate, and the second
        // copies. An unknown handle gives an empty string.
        std::string bytes(DdeGetData(data, nullptr, 0, 0), '\0');
        DdeGetData(data, reinterpret_cast<LPBYTE>(bytes.data()), static_cast<DWORD>(bytes.size()), 0);
        return bytes;
    }

    std::shared_ptr<ScriptedServer> server;
    DWORD instance = 0;
};

TEST_F(Ddeml, InstancesStartOnlyWithACallbackAndInitialiseAgainInPlace) {
    DWORD other = 0;
    EXPECT_EQ(DdeInitialize(&other, nullptr, 0, 0), (UINT)DMLERR_INVALIDPARAMETER);
    EXPECT_EQ(other, 0u);
    // Passing a live instance initialises it again and keeps its number; a nonzero number that was
    // never given out is refused.
    DWORD again = instance;
    EXPECT_EQ(DdeInitialize(&again, RecordingCallback, CBF_SKIP_ALLNOTIFICATIONS, 0), (UINT)DMLERR_NO_ERROR);
    EXPECT_EQ(again, instance);
    DWORD unknown = 0x7777;
    EXPECT_EQ(DdeInitialize(&unknown, RecordingCallback, 0, 0), (UINT)DMLERR_INVALIDPARAMETER);
    EXPECT_TRUE(DdeUninitialize(instance));
    EXPECT_FALSE(DdeUninitialize(instance));
    EXPECT_FALSE(DdeUninitialize(0));
    // An ended instance can make no more strings.
    EXPECT_EQ(DdeCreateStringHandle(instance, "x", CP_WINANSI), 0u);
}

TEST_F(Ddeml, StringHandlesIgnoreCaseKeepTheFirstTextAndCountTheirUses) {
    HSZ first = DdeCreateStringHandle(instance, "Program Group", CP_WINANSI);
    // Code page 0 is accepted as well as CP_WINANSI, and the different case still finds the first
    // entry.
    HSZ second = DdeCreateStringHandle(instance, "PROGRAM group", 0);
    ASSERT_NE(first, 0u);
    EXPECT_EQ(first, second);
    EXPECT_EQ(DdeCmpStringHandles(first, second), 0);
    HSZ other = DdeCreateStringHandle(instance, "Other", CP_WINANSI);
    EXPECT_NE(DdeCmpStringHandles(first, other), 0);
    // Which of the two sorts first is left open; only the opposite signs are required.
    EXPECT_EQ(DdeCmpStringHandles(first, other), -DdeCmpStringHandles(other, first));

    char text[8];
    // The length leaves out the terminator: "Program Group" is 13 characters. With a buffer of 8,
    // 7 are copied and the last byte holds the NUL.
    EXPECT_EQ(DdeQueryString(instance, first, nullptr, 0, CP_WINANSI), 13u);
    EXPECT_EQ(DdeQueryString(instance, first, text, sizeof(text), CP_WINANSI), 7u);
    EXPECT_STREQ(text, "Program");

    // Each creation takes one free; then the handle is gone.
    EXPECT_TRUE(DdeFreeStringHandle(instance, first));
    EXPECT_EQ(DdeQueryString(instance, first, nullptr, 0, CP_WINANSI), 13u);
    EXPECT_TRUE(DdeFreeStringHandle(instance, first));
    EXPECT_EQ(DdeQueryString(instance, first, nullptr, 0, CP_WINANSI), 0u);
    EXPECT_FALSE(DdeFreeStringHandle(instance, first));

    // An empty text gives handle 0 without an error, while one of 256 characters gives 0 with an
    // error; 255 is the longest accepted.
    EXPECT_EQ(DdeCreateStringHandle(instance, "", CP_WINANSI), 0u);
    EXPECT_EQ(DdeGetLastError(instance), (UINT)DMLERR_NO_ERROR);
    EXPECT_EQ(DdeCreateStringHandle(instance, std::string(256, 'a').c_str(), CP_WINANSI), 0u);
    EXPECT_EQ(DdeGetLastError(instance), (UINT)DMLERR_INVALIDPARAMETER);
    // Reading the error also clears it, so the second read finds none.
    EXPECT_EQ(DdeGetLastError(instance), (UINT)DMLERR_NO_ERROR);
    EXPECT_NE(DdeCreateStringHandle(instance, std::string(255, 'a').c_str(), CP_WINANSI), 0u);
    EXPECT_EQ(DdeCreateStringHandle(instance, "x", 1200), 0u);
}

TEST_F(Ddeml, ConnectionsFindTheServerByServiceAndTopic) {
    EXPECT_EQ(Connect("Nobody", "Topic"), 0u);
    EXPECT_EQ(DdeGetLastError(instance), (UINT)DMLERR_NO_CONV_ESTABLISHED);
    EXPECT_EQ(Connect("Service", "Elsewhere"), 0u);
    // A nonzero handle that was never made is a bad parameter, unlike the failed searches above,
    // which report that no conversation was established.
    EXPECT_EQ(DdeConnect(instance, 0x1234, 0, nullptr), 0u);
    EXPECT_EQ(DdeGetLastError(instance), (UINT)DMLERR_INVALIDPARAMETER);

    HCONV conversation = Connect();
    ASSERT_NE(conversation, 0u);
    // Zero for both service and topic connects to any server; the server sees an empty topic,
    // hence "connected " in the log below.
    HCONV any = DdeConnect(instance, 0, 0, nullptr);
    EXPECT_NE(any, 0u);
    EXPECT_NE(any, conversation);
    EXPECT_TRUE(DdeDisconnect(conversation));
    EXPECT_FALSE(DdeDisconnect(conversation));
    // The topic's handle was first made as "Topic", and keeps that text.
    EXPECT_EQ((std::vector<std::string>{"connected Topic", "connected ", "disconnected Topic"}), server->events);
}

TEST_F(Ddeml, RequestsHandBackTheServersBytesOrFailByItsAnswer) {
    HCONV conversation = Connect();
    HSZ item = DdeCreateStringHandle(instance, "Item", CP_WINANSI);
    // The length is given so that the closing NUL is part of the reply: 3 + 2 + 3 + 2 + 1 = 11
    // bytes.
    server->reply = std::string("one\r\ntwo\r\n\0", 11);
    DWORD flags = 0;
    HDDEDATA data = DdeClientTransaction(nullptr, 0, conversation, item, CF_TEXT, XTYP_REQUEST, 5000, &flags);
    ASSERT_NE(data, 0u);
    EXPECT_EQ(flags, (DWORD)DDE_FACK);
    EXPECT_EQ(Data(data), server->reply);
    BYTE part[4];
    // From offset 8 only 3 of the 11 bytes remain, fewer than the buffer's 4; offset 12 lies past
    // the end and is an error.
    EXPECT_EQ(DdeGetData(data, part, sizeof(part), 8), 3u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(part), 3), std::string("\r\n\0", 3));
    EXPECT_EQ(DdeGetData(data, part, sizeof(part), 12), 0u);
    EXPECT_EQ(DdeGetLastError(instance), (UINT)DMLERR_INVALIDPARAMETER);
    EXPECT_TRUE(DdeFreeDataHandle(data));
    EXPECT_EQ(DdeGetData(data, nullptr, 0, 0), 0u);

    struct Case {
        Answer answer;
        UINT error;
        DWORD flags;
        DWORD waited;
    };
    // Only a server that never answers uses up time, and then exactly the 5000 of the time-out.
    for (const Case& c : {Case{Answer::NotProcessed, DMLERR_NOTPROCESSED, DDE_FNOTPROCESSED, 0},
                          Case{Answer::Busy, DMLERR_BUSY, DDE_FBUSY, 0},
                          Case{Answer::NoAnswer, DMLERR_DATAACKTIMEOUT, DDE_FNOTPROCESSED, 5000}}) {
        server->answer = c.answer;
        DWORD before = host::Now();
        // A value none of the cases expects, so the check proves that the call wrote the flags.
        flags = 0xFFFF;
        EXPECT_EQ(DdeClientTransaction(nullptr, 0, conversation, item, CF_TEXT, XTYP_REQUEST, 5000, &flags), 0u);
        EXPECT_EQ(DdeGetLastError(instance), c.error);
        EXPECT_EQ(flags, c.flags);
        EXPECT_EQ(host::Now() - before, c.waited);
    }
    server->answer = Answer::Done;
    // The server would answer Done here, so this failure comes from the missing item alone.
    EXPECT_EQ(DdeClientTransaction(nullptr, 0, conversation, 0, CF_TEXT, XTYP_REQUEST, 5000, nullptr), 0u);
    EXPECT_EQ(DdeGetLastError(instance), (UINT)DMLERR_INVALIDPARAMETER);
    EXPECT_EQ(DdeClientTransaction(nullptr, 0, conversation, item, CF_TEXT, XTYP_REQUEST, TIMEOUT_ASYNC, nullptr),
              0u);
    EXPECT_EQ(DdeGetLastError(instance), (UINT)DMLERR_INVALIDPARAMETER);
    // Refused although the server is set to answer Done: a poke is not passed on to it.
    EXPECT_EQ(DdeClientTransaction(nullptr, 0, conversation, item, CF_TEXT, XTYP_POKE, 1000, nullptr), 0u);
    EXPECT_EQ(DdeGetLastError(instance), (UINT)DMLERR_NOTPROCESSED);
    EXPECT_EQ(DdeClientTransaction(nullptr, 0, 0x5555, item, CF_TEXT, XTYP_REQUEST, 1000, nullptr), 0u);
}

TEST_F(Ddeml, ExecutesTakeTheirDataHandleUnlessTheProgramOwnsIt) {
    HCONV conversation = Connect();
    char command[] = "[Do(this)]\0ignored";
    // sizeof takes in the text after the inner NUL and the final terminator, 19 bytes in all; the
    // server must still see only the part before the first NUL.
    HDDEDATA data = DdeCreateDataHandle(instance, reinterpret_cast<LPBYTE>(command), sizeof(command), 0, 0, 0, 0);
    ASSERT_NE(data, 0u);
    HDDEDATA result = DdeClientTransaction(reinterpret_cast<LPBYTE>(static_cast<uintptr_t>(data)), 0xFFFFFFFF,
                                           conversation, 0, 0, XTYP_EXECUTE, 1000, nullptr);
    EXPECT_EQ(result, (HDDEDATA)TRUE);
    EXPECT_EQ(DdeGetData(data, nullptr, 0, 0), 0u);  // passed on and freed

    // Offset 4 skips "[Do(", and the next 12 bytes are "this)]" (6), the NUL (1) and "ignor" (5).
    HDDEDATA kept = DdeCreateDataHandle(instance, reinterpret_cast<LPBYTE>(command), 12, 4, 0, 0, HDATA_APPOWNED);
    EXPECT_EQ(Data(kept), std::string("this)]\0ignor", 12));
    server->answer = Answer::NoAnswer;
    DWORD before = host::Now();
    EXPECT_EQ(DdeClientTransaction(reinterpret_cast<LPBYTE>(static_cast<uintptr_t>(kept)), 0xFFFFFFFF,
                                   conversation, 0, 0, XTYP_EXECUTE, 1000, nullptr),
              0u);
    EXPECT_EQ(host::Now() - before, 1000u);
    EXPECT_EQ(DdeGetLastError(instance), (UINT)DMLERR_EXECACKTIMEOUT);
    // The app-owned handle outlives the transaction, even one that timed out.
    EXPECT_EQ(DdeGetData(kept, nullptr, 0, 0), 12u);

    server->answer = Answer::Done;
    // Here the bytes come straight from the buffer, and the size of 5 limits the command to
    // "[Do(t".
    EXPECT_EQ(DdeClientTransaction(reinterpret_cast<LPBYTE>(command), 5, conversation, 0, 0, XTYP_EXECUTE, 1000,
                                   nullptr),
              (HDDEDATA)TRUE);
    EXPECT_EQ(DdeClientTransaction(reinterpret_cast<LPBYTE>(static_cast<uintptr_t>(0x9999)), 0xFFFFFFFF,
                                   conversation, 0, 0, XTYP_EXECUTE, 1000, nullptr),
              0u);
    EXPECT_EQ(DdeGetLastError(instance), (UINT)DMLERR_INVALIDPARAMETER);
    // The command that timed out is in the log because the server did receive it; the unknown
    // handle 0x9999 left no entry because it failed before the server was called.
    EXPECT_EQ((std::vector<std::string>{"connected topic", "execute [Do(this)]", "execute this)]", "execute [Do(t"}),
              server->events);
}

TEST_F(Ddeml, EndingAnInstanceEndsItsConversationsAndFreesItsHandles) {
    HCONV conversation = Connect();
    HSZ item = DdeCreateStringHandle(instance, "Item", CP_WINANSI);
    server->reply = "data";
    HDDEDATA data = DdeClientTransaction(nullptr, 0, conversation, item, CF_TEXT, XTYP_REQUEST, 5000, nullptr);
    ASSERT_NE(data, 0u);
    DWORD other = 0;
    ASSERT_EQ(DdeInitialize(&other, RecordingCallback, 0, 0), (UINT)DMLERR_NO_ERROR);
    // Both instances share one handle for the text, each with its own use of it, which is what the
    // last check depends on.
    EXPECT_EQ(DdeCreateStringHandle(other, "ITEM", CP_WINANSI), item);

    EXPECT_TRUE(DdeUninitialize(instance));
    // Ending the instance tells the server, just as DdeDisconnect would, and the conversation and
    // data handle are gone afterwards.
    EXPECT_EQ(server->events.back(), "disconnected topic");
    EXPECT_FALSE(DdeDisconnect(conversation));
    EXPECT_EQ(DdeGetData(data, nullptr, 0, 0), 0u);
    // The other instance's use keeps the text.
    EXPECT_EQ(DdeQueryString(other, item, nullptr, 0, CP_WINANSI), 4u);
}

TEST_F(Ddeml, AServerThatGoesAwayTellsItsPartners) {
    HCONV conversation = Connect();
    // The name is given in lower case on purpose: removal ignores case too. The client's callback
    // must hear exactly one disconnect, and the conversation is already gone when the client tries
    // to end it.
    host::dde::UnregisterServer("service");
    EXPECT_EQ(callbackTypes, std::vector<UINT>{XTYP_DISCONNECT});
    EXPECT_FALSE(DdeDisconnect(conversation));
    EXPECT_EQ(Connect(), 0u);
}

}  // namespace
