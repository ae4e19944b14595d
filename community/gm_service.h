// The GM-service connection: a second TCP stream of zero-ended UTF-16 lines that carries
// GM chat, the messenger's mail and web pages, and notices.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "net/transport/socket.h"

inline constexpr int32_t kGMSReceiveBufferSize = 524288;
inline constexpr int32_t kGMSSendBufferSize = 65536;
// Longer incoming lines are dropped whole.
inline constexpr int32_t kGMSMaxLineChars = 30000;
// What the composing senders build into, in characters.
inline constexpr int32_t kGMSComposeChars = 32000;
inline constexpr uint16_t kGMServiceDefaultPort = 5300;
// A connect that has not ended by then is given up.
inline constexpr uint32_t kGMSConnectTimeoutMs = 10000;
// At most one connect attempt in this time.
inline constexpr uint32_t kGMSRetryIntervalMs = 60000;

class CGMSSock : public CMeteredSocket {
public:
    CGMSSock();
    ~CGMSSock() override;

    // Closing (or losing) the socket also drops what was queued for it: nothing would
    // ever send it.
    void Invalidate() override;

    // Starts a non-blocking connect to the configured service; the port is used when
    // the setting names none. False when nothing is configured or the connect failed
    // at once.
    bool Connect(uint16_t port);
    // Takes an already connected socket (tests and tools).
    void AdoptSocket(int fd);
    bool IsConnecting() const { return m_Connecting; }

    // One pass of the network poll for this socket.
    void Poll();
    // Sends what the socket takes; true while bytes remain queued.
    bool SendPending();
    // Cuts the whole lines out of the receive buffer and hands each to HandleGMServiceLine.
    void SplitLines();
    // Appends one zero-ended line; the bytes queued, 0 when it was refused (no connection,
    // or no room).
    int32_t QueueLine(const char16_t* line);
    // Appends received bytes as a read would (what does not fit is refused); the count taken.
    int32_t AcceptReceived(std::span<const uint8_t> bytes);

    int32_t ReceivedLength() const { return m_ReceivedLength; }
    int32_t OutgoingLength() const { return m_OutgoingLength; }
    const uint8_t* OutgoingBytes() const { return m_Outgoing.get(); }

private:
    // Closes after a failure and lets the reconnect routine decide about another try.
    void Fail(const char* reason);
    void CheckConnect(bool writable, bool failed);

    std::unique_ptr<uint8_t[]> m_Receive;
    std::unique_ptr<uint8_t[]> m_Outgoing;
    int32_t m_ReceivedLength = 0;
    int32_t m_OutgoingLength = 0;
    bool m_Connecting = false;
    uint32_t m_ConnectStart = 0;
    // A line filled the whole receive buffer: bytes are dropped up to its end.
    bool m_SkipToLineEnd = false;
};
extern CGMSSock* g_GMSSock;

// The messenger's state as its message list shows it: 0 not available, 1 waiting for
// messages, 2 list received, 3 processing.
extern int32_t g_MessengerStatus;
// The tick of the last connect attempt, and whether there was one.
extern uint32_t g_GMServiceLastTry;
extern bool g_GMServiceTried;
// The configured service ("GMServiceAddress": "host,port"); address 0 when none.
extern uint32_t g_GMServiceAddress;
extern uint16_t g_GMServicePort;
// The session id and GM name of the last chat request.
extern int32_t g_GMChatSessionId;
extern char16_t g_GMChatPartnerName[500];
// Which window waits for a message body: 7 reply, 10 forward, 49 read, -1 none.
extern int32_t g_MailPendingAction;
extern uint8_t g_MailActionFromList;
extern uint8_t g_MailActionFromRead;
// The domain after "@" in the account's mail addresses.
inline constexpr char16_t kMessengerMailDomain[] = u"messenger.quellmoor.net";

// After a failure of the socket and on every poll without one: another connect when the
// game connection is open, an account is known and the last try is a minute old.
void ReconnectGMService(CGMSSock* socket, const char* reason);
// Reads "GMServiceAddress" ("host,port"); an empty or unreadable value configures none.
void SetGMServiceAddressSetting(const char* value);
// Where SplitLines hands the lines; null restores HandleGMServiceLine (tests watch the cut).
using GMServiceLineHandler = void (*)(std::span<const uint8_t> line);
void SetGMServiceLineHandler(GMServiceLineHandler handler);
// Where "/K" notices are shown; null restores the system message (tests record them).
using GMServiceNoticeSink = void (*)(const char16_t* text);
void SetGMServiceNoticeSink(GMServiceNoticeSink sink);
// The incoming dispatcher: one line of UTF-16LE characters up to a zero character or the
// end of the bytes.
void HandleGMServiceLine(std::span<const uint8_t> line);
// Appends the line of an outgoing command to a UTF-16 buffer of capacity characters (the
// terminator included); a null buffer does nothing.
void ComposeGMServiceLine(char16_t* buffer, int32_t capacity, int32_t number, const char16_t* text);
// Compose and queue; nothing without a socket object.
void SendGMServiceText(int32_t number, const char* text);
void SendGMServiceWideText(int32_t number, const char16_t* text);
// The sender's name of a mail: the account name, or the default character's name (its slot
// on the character list, else the player name setting) + " of " + the shard ("Nowhere").
std::u16string MessengerSenderName(bool useAccountName);
// Appends a mail body: a line that is a lone "." goes as ".." (a lone "." line would end the
// mail early on the service's side).
void AppendStuffedBody(std::u16string& out, std::u16string_view body);
// The text SendMessengerMail queues as command 7.
std::u16string BuildMessengerMailText(const char16_t* toAddress, const char16_t* toName, bool useAccountName,
                                      const char16_t* subject, const char16_t* body,
                                      const char16_t* fromAddress);

// The "MessengerAccount" setting (-1 when none); it becomes the account number on entering
// the game, which lets the connection be tried at once.
extern int32_t g_MessengerAccountSetting;
void StartGMServiceForGame();

// The GM chat window's side of the lines (the GM chat window and its request box).
bool IsGMChatWindowOpen();
// "/e": the open GM chat window closes with a notice (a request still unanswered is withdrawn).
void EndGMChatSession();
// "/i": the question box asks the player about g_GMChatSessionId and g_GMChatPartnerName.
void AskGMChatSession();
// "/m": the whole line goes to the open GM chat window.
void AddGMChatLine(const char16_t* line);
// The desktop had the GM chat window open: it reopens (as it was, minimized or not) once the
// service's socket exists, which on entering the game is a poll later than the desktop.
void ReopenGMChatWindow();
// The socket now exists: a reopen that waited for it happens. Entering the game forgets one.
void OpenWaitingGMChatWindow();
void ForgetGMChatReopen();
