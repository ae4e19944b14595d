/*
 * Keeps the connection to the GM service and translates between its text lines and the chat, mail
 * and notice windows. Poll drives it: it finishes a connect, receives bytes, sends queued ones and
 * has SplitLines cut the input into zero-terminated UTF-16 lines for the line handler, which picks
 * an action by the letter after the slash. Outgoing text passes from SendGMServiceWideText through
 * ComposeGMServiceLine into QueueLine and leaves on a later poll. Failures lead through Fail to
 * ReconnectGMService, which limits how often a connect is tried. The mail text builders at the end
 * are separate from that path.
 */
#include "community/gm_service.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "base/reports.h"
#include "base/text_utf16.h"
#include "base/tick.h"
#include "community/link_func.h"
#include "community/messenger.h"
#include "frontend/frontend_func.h"
#include "net/network_poll.h"
#include "platform/net.h"
#include "settings/client_state.h"
#include "settings/config_keys.h"
#include "settings/login_servers.h"
#include "settings/option_hooks.h"
#include "world/journal.h"

// Created by the first ReconnectGMService that passes its checks, so code that sends must allow
// for null.
CGMSSock* g_GMSSock = nullptr;
// ReconnectGMService sets 0, the "/p" line or a request for the mail list sets 1, and the arrival
// of the list sets 2.
int32_t g_MessengerStatus = 0;
uint32_t g_GMServiceLastTry = 0;
// Tells whether the last-try time means anything yet. While false, the next connect is tried
// without waiting out the retry interval.
bool g_GMServiceTried = false;
// An address of 0 means none is set, and no connect is tried. A port of 0 means the port passed to
// Connect is used.
uint32_t g_GMServiceAddress = 0;
uint16_t g_GMServicePort = 0;
// The session id and GM name from the last accepted "/i" line. They are kept here until
// ShowGMChatWindow builds the window from them.
int32_t g_GMChatSessionId = 0;
char16_t g_GMChatPartnerName[500] = {};
int32_t g_MailPendingAction = -1;
uint8_t g_MailActionFromList = 0;
uint8_t g_MailActionFromRead = 0;
// The account from the settings, -1 for none. It takes effect when StartGMServiceForGame copies
// it, so a change during a game does not touch the account in use.
int32_t g_MessengerAccountSetting = -1;

namespace {

// The hue and font of the service's notices.
constexpr int32_t kNoticeHue = 43;
constexpr int32_t kSystemFont = 3;
// Where a command's argument text begins, and a notice's text.
constexpr size_t kArgumentOffset = 4;
// A notice starts one character earlier than other arguments: in "/k Hello" the text begins at
// index 3.
constexpr size_t kNoticeOffset = 3;

GMServiceLineHandler g_LineHandler = &HandleGMServiceLine;

void ShowNotice(const char16_t* text) {
    ShowUnicodeSystemMessage(kNoticeHue, kSystemFont, text, "ENU");
}
GMServiceNoticeSink g_NoticeSink = &ShowNotice;

// Reads two bytes, so the caller must have checked that the second one is inside the buffer.
bool IsZeroChar(const uint8_t* bytes, int32_t at) {
    return bytes[at] == 0 && bytes[at + 1] == 0;
}

// Changes A to Z and nothing else, so that the service's command letters work in either case
// whatever the locale.
char16_t LowerAscii(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
}

void AppendText(std::u16string& out, const char16_t* text) {
    if (text) out += text;
}

// Header fields never carry a line break: one would start a header of its own.
void AppendHeaderField(std::u16string& out, const char16_t* text) {
    if (!text) return;
    for (const char16_t* p = text; *p; ++p)
        if (*p != u'\r' && *p != u'\n') out.push_back(*p);
}

} // namespace

CGMSSock::CGMSSock()
    : m_Receive(new uint8_t[kGMSReceiveBufferSize]), m_Outgoing(new uint8_t[kGMSSendBufferSize]) {
    ReportMessage("CGMSSock::CGMSSock(): begin.\n");
}

CGMSSock::~CGMSSock() {
    Close();
}

// Empties both buffers so that the next connection starts at the beginning of a line. The skip
// flag must go too, or the first line of the new connection would be swallowed as the tail of an
// old one.
void CGMSSock::Invalidate() {
    if (m_OutgoingLength > 0)
        ReportMessage("GM service: %d queued bytes dropped with the connection.\n", m_OutgoingLength);
    CMeteredSocket::Invalidate();
    m_ReceivedLength = 0;
    m_OutgoingLength = 0;
    m_Connecting = false;
    m_SkipToLineEnd = false;
}

// Starts a connect without waiting for it. True means there is a socket, perhaps still connecting;
// Poll finds out the result through CheckConnect. Until the handle is stored, the descriptor
// belongs to this method, which closes it on failure.
bool CGMSSock::Connect(uint16_t port) {
    if (IsOpen()) return true;
    if (g_GMServiceAddress == 0) return false;
    const int fd = platform::OpenTcpSocket();
    if (fd == platform::kInvalidSocket) return false;
    // A socket that cannot be made non-blocking counts as failed, since a connect on it could hold
    // up the whole client.
    const platform::ConnectStatus status =
        platform::SetSocketBlocking(fd, false)
            ? platform::StartConnect(fd, g_GMServiceAddress, g_GMServicePort ? g_GMServicePort : port)
            : platform::ConnectStatus::Failed;
    if (status == platform::ConnectStatus::Failed) {
        platform::CloseSocket(fd);
        ReportMessage("GM service: the connect failed.\n");
        return false;
    }
    m_Handle = fd;
    m_Connecting = status == platform::ConnectStatus::InProgress;
    m_ConnectStart = g_TickSource();
    return true;
}

// Takes over a descriptor opened elsewhere and lets go of the current one first. It is made
// non-blocking because Poll reads in a loop until nothing is left, and a blocking read would stall
// there.
void CGMSSock::AdoptSocket(int fd) {
    Close();
    m_Handle = fd;
    platform::SetSocketBlocking(fd, false);
}

// Closing drops the buffered data, and the reconnect may at once put a new socket in the same
// object. Callers therefore return straight after it and do not go on with the old connection's
// state.
void CGMSSock::Fail(const char* reason) {
    ReportMessage("GM service: %s.\n", reason);
    Close();
    ReconnectGMService(this, reason);
}

// Decides a connect in progress. A writable socket is not yet a connected one, so FinishConnect
// has the last word; if it is still in progress, the time limit applies as it does when nothing
// happened.
void CGMSSock::CheckConnect(bool writable, bool failed) {
    if (failed) {
        Fail("the connect was refused");
        return;
    }
    if (writable) {
        switch (platform::FinishConnect(m_Handle)) {
        case platform::ConnectStatus::Connected:
            m_Connecting = false;
            return;
        case platform::ConnectStatus::Failed:
            Fail("the connect was refused");
            return;
        case platform::ConnectStatus::InProgress:
            break;
        }
    }
    if (TickDifference(g_TickSource(), m_ConnectStart) >= kGMSConnectTimeoutMs) Fail("the connect timed out");
}

// One round of work for the connection, meant to be called again and again. Without a socket it
// tries to reconnect, unless disconnects are being suppressed.
void CGMSSock::Poll() {
    if (!IsOpen()) {
        if (!g_SuppressDisconnect) ReconnectGMService(this, "no socket");
        return;
    }
    // Reading is watched once connected. Writing is watched just while connecting or with bytes
    // queued, because an idle socket is nearly always writable and would report ready each time.
    platform::PollEntry entry{m_Handle, !m_Connecting, m_Connecting || m_OutgoingLength > 0};
    const int ready = platform::PollSockets(std::span(&entry, 1), 1);
    // Handled before the check for nothing ready, so that the connect's time limit is also tested
    // in rounds without an event.
    if (m_Connecting) {
        CheckConnect(entry.writable, entry.failed || ready < 0);
        return;
    }
    if (ready <= 0) return;
    if (entry.failed) {
        Fail("socket error");
        return;
    }
    bool peerClosed = false;
    if (entry.readable) {
        while (true) {
            const int32_t space = kGMSReceiveBufferSize - m_ReceivedLength;
            // A full buffer ends the reading; the rest waits in the system until SplitLines has
            // made room and the next round comes.
            if (space == 0) break;
            const platform::IoResult r = platform::ReceiveSocket(
                m_Handle, std::span(m_Receive.get() + m_ReceivedLength, static_cast<size_t>(space)));
            if (r.status == platform::IoStatus::WouldBlock) break;
            if (r.status == platform::IoStatus::Failed) {
                Fail("receive error");
                return;
            }
            if (r.status == platform::IoStatus::Closed) {
                // An ended stream stays readable: without closing, every poll would find it again.
                peerClosed = true;
                break;
            }
            CountReceived(static_cast<uint32_t>(r.count));
            m_ReceivedLength += static_cast<int32_t>(r.count);
            // Fewer bytes than asked for means the socket is drained for now, which saves a call
            // that would only report so.
            if (static_cast<int32_t>(r.count) < space) break;
        }
    }
    if (entry.writable && !peerClosed) {
        SendPending();
        if (!IsOpen()) return;
    }
    // Lines that came together with the end of the stream are still handled before Fail empties
    // the buffer. The second check is needed because a handler may itself have closed the
    // connection.
    if (m_ReceivedLength > 0) SplitLines();
    if (peerClosed && IsOpen()) Fail("the service ended the connection");
}

// Sends what the socket will take and returns true while bytes are still waiting. During a connect
// nothing is sent, and the queue is kept.
bool CGMSSock::SendPending() {
    if (!IsOpen()) {
        if (!g_SuppressDisconnect) ReconnectGMService(this, "no socket");
        return false;
    }
    if (m_Connecting || m_OutgoingLength == 0) return m_OutgoingLength > 0;
    const platform::IoResult r =
        platform::SendSocket(m_Handle, std::span(m_Outgoing.get(), static_cast<size_t>(m_OutgoingLength)));
    if (r.status == platform::IoStatus::WouldBlock) return true;
    if (r.status != platform::IoStatus::Ok) {
        Fail("send error");
        return false;
    }
    const int32_t sent =
        static_cast<int32_t>(std::min<size_t>(r.count, static_cast<size_t>(m_OutgoingLength)));
    // A partial send moves the remainder to the front: with 100 bytes queued and 60 sent, 40 move
    // down and the result is true. The ranges can overlap, hence memmove.
    std::memmove(m_Outgoing.get(), m_Outgoing.get() + sent, static_cast<size_t>(m_OutgoingLength - sent));
    m_OutgoingLength -= sent;
    CountSent(static_cast<uint32_t>(sent));
    return m_OutgoingLength > 0;
}

// Cuts the buffer at zero characters and hands over each line without its terminator. For the
// characters a, b, 0, 0, c, d it hands over the 4 bytes of "ab", skips both zeros, and moves the 4
// bytes of "cd" to the front to wait for their end.
void CGMSSock::SplitLines() {
    uint8_t* bytes = m_Receive.get();
    const int32_t length = m_ReceivedLength;
    // Lines start at even offsets: the buffer always begins on a character.
    int32_t start = 0;
    int32_t at = 0;
    while (at + 1 < length) {
        if (!IsZeroChar(bytes, at)) {
            at += 2;
            continue;
        }
        // The zero found here ends a line whose beginning was already dropped, so this tail is
        // discarded and normal handling resumes with the next line.
        if (m_SkipToLineEnd)
            m_SkipToLineEnd = false;
        else
            g_LineHandler(std::span<const uint8_t>(bytes + start, static_cast<size_t>(at - start)));
        // A handler may have closed the connection (and emptied this buffer).
        if (m_ReceivedLength != length) return;
        at += 2;
        while (at + 1 < length && IsZeroChar(bytes, at))
            at += 2;
        start = at;
    }
    int32_t rest = length - start;
    // A line that can never be handed over (too long, or filling the whole buffer) is
    // dropped now, and so is the rest of it as it arrives; the odd byte of a
    // character still on its way is kept.
    if (rest >= (kGMSMaxLineChars + 1) * 2) {
        // Clearing the lowest bit rounds down to whole characters: a rest of 9 would drop 8 and
        // keep 1, so the next byte to arrive completes its character.
        const int32_t dropped = rest & ~1;
        start += dropped;
        rest -= dropped;
        m_SkipToLineEnd = true;
    }
    if (start > 0) {
        // What is left starts on a character and moves to the front, which keeps the even offsets
        // that the scan above relies on.
        std::memmove(bytes, bytes + start, static_cast<size_t>(rest));
        m_ReceivedLength = rest;
    }
}

// Queues a whole line with its terminating zero, or nothing, and returns the bytes added. Part of
// a line would run into the next one at the receiver. "/m" takes 6 bytes: two characters and the
// zero. Sending is left to SendPending.
int32_t CGMSSock::QueueLine(const char16_t* line) {
    if (!line) return 0;
    if (!IsOpen()) {
        ReportMessage("GM service: not connected, a line was not sent.\n");
        return 0;
    }
    const int32_t space = kGMSSendBufferSize - m_OutgoingLength;
    const int32_t maxChars = space / 2;
    int32_t chars = 0;
    while (chars < maxChars && line[chars] != 0)
        ++chars;
    // Reaching the limit means there is no place for the terminator. With 10 bytes free the limit
    // is 5, so a line of 4 characters fits and one of 5 does not.
    if (chars >= maxChars) {
        ReportMessage("GM service: the outgoing buffer is full, a line was not sent.\n");
        return 0;
    }
    uint8_t* out = m_Outgoing.get() + m_OutgoingLength;
    for (int32_t i = 0; i <= chars; ++i) {
        // The low byte goes first whatever the machine's own order, matching how
        // HandleGMServiceLine puts characters together.
        out[i * 2] = static_cast<uint8_t>(line[i] & 0xFF);
        out[i * 2 + 1] = static_cast<uint8_t>(line[i] >> 8);
    }
    const int32_t bytes = (chars + 1) * 2;
    m_OutgoingLength += bytes;
    return bytes;
}

// Puts bytes into the receive buffer as if they had come from the socket. It takes what fits and
// returns that count, which may be less than offered; SplitLines must still be called to handle
// them.
int32_t CGMSSock::AcceptReceived(std::span<const uint8_t> bytes) {
    const int32_t space = kGMSReceiveBufferSize - m_ReceivedLength;
    const int32_t count = static_cast<int32_t>(std::min<size_t>(bytes.size(), static_cast<size_t>(space)));
    std::memcpy(m_Receive.get() + m_ReceivedLength, bytes.data(), static_cast<size_t>(count));
    m_ReceivedLength += count;
    return count;
}

// Null brings back the built-in handler, so the pointer that SplitLines calls is never null. The
// notice sink below works the same way.
void SetGMServiceLineHandler(GMServiceLineHandler handler) {
    g_LineHandler = handler ? handler : &HandleGMServiceLine;
}

void SetGMServiceNoticeSink(GMServiceNoticeSink sink) {
    g_NoticeSink = sink ? sink : &ShowNotice;
}

// Tries a connect when a game connection, an account and an address are there and the retry
// interval has passed. The status drops to 0 before these checks, so a lost service shows as such
// even when no new try is made. The reason passed in is ignored.
void ReconnectGMService(CGMSSock* socket, const char*) {
    g_MessengerStatus = 0;
    if (!IsGameConnectionOpen()) return;
    if (g_MessengerAccountNumber < 0 || g_GMServiceAddress == 0) return;
    const uint32_t now = g_TickSource();
    if (g_GMServiceTried && TickDifference(now, g_GMServiceLastTry) < kGMSRetryIntervalMs) return;
    if (!g_GMSSock) g_GMSSock = new CGMSSock;
    CGMSSock* target = socket ? socket : g_GMSSock;
    target->Connect(kGMServiceDefaultPort);
    // The time is recorded whether or not the connect worked, so failed tries are spaced out as
    // well.
    g_GMServiceTried = true;
    g_GMServiceLastTry = now;
    // A waiting chat window can open while the connect is still in progress, since its opening
    // line is queued. This is limited to the shared socket because the window sends through that
    // one.
    if (target == g_GMSSock && target->IsOpen()) OpenWaitingGMChatWindow();
}

// Takes up the account from the settings and clears the state of an earlier game: the first
// connect need not wait, and no old chat window is reopened.
void StartGMServiceForGame() {
    g_MessengerAccountNumber = g_MessengerAccountSetting;
    g_GMServiceTried = false;
    ForgetGMChatReopen();
}

void SetGMServiceAddressSetting(const char* value) {
    g_GMServiceAddress = 0;
    g_GMServicePort = 0;
    if (!value || !*value) return;
    int a = 0, b = 0, c = 0, d = 0, port = 0;
    ResolveHostPort(value, a, b, c, d, port);
    g_GMServiceAddress = PackAddress(static_cast<uint32_t>(a), static_cast<uint32_t>(b),
                                     static_cast<uint32_t>(c), static_cast<uint32_t>(d));
    // A port outside 1 to 65535 becomes 0, so 70000 falls back to the port that the caller of
    // Connect passes.
    g_GMServicePort = port > 0 && port <= 0xFFFF ? static_cast<uint16_t>(port) : 0;
}

// Decodes a line, low byte first, and acts on the letter after the slash. A line that is too long
// is ignored whole rather than cut, and so are lines without a slash and unknown letters.
void HandleGMServiceLine(std::span<const uint8_t> bytes) {
    std::u16string line;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const char16_t c = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
        if (c == 0) break;
        if (line.size() >= static_cast<size_t>(kGMSMaxLineChars)) return;
        line.push_back(c);
    }
    if (line.size() < 2 || line[0] != u'/') return;
    // A line of four characters or fewer has an empty argument, which is passed on as empty text
    // rather than null.
    const std::u16string argument = line.size() > kArgumentOffset ? line.substr(kArgumentOffset) : u"";
    switch (LowerAscii(line[1])) {
    case u'h':
        ShowMessengerWebPage(argument.c_str());
        return;
    case u'f':
        ShowMessengerWebPage(nullptr);
        return;
    case u'e':
        EndGMChatSession();
        return;
    case u'i': {
        // A request during an open chat is ignored, which also keeps the id and name of the
        // running session from being overwritten.
        if (IsGMChatWindowOpen()) return;
        g_GMChatSessionId = ParseWideInt(argument.c_str());
        g_GMChatPartnerName[0] = 0;
        // The name is what follows the first space of the argument: "7 Ann" gives the id 7 and the
        // name Ann. It is cut to 499 characters so that the terminator fits the array of 500.
        // Without a space the name stays empty.
        const size_t space = argument.find(u' ');
        if (space != std::u16string::npos) {
            const std::u16string name = argument.substr(space + 1, 499);
            std::copy(name.begin(), name.end(), g_GMChatPartnerName);
            g_GMChatPartnerName[name.size()] = 0;
        }
        AskGMChatSession();
        return;
    }
    case u'm':
        // The whole line is passed on, not the argument, because AddServiceLine looks for the
        // session id itself from the third character on.
        AddGMChatLine(line.c_str());
        return;
    case u'p':
        // The service's "/p" is answered with command 9, "/s", which asks for the mail list; its
        // arrival raises the status to 2.
        g_MessengerStatus = 1;
        SendGMServiceWideText(9, u"");
        return;
    case u'b':
        ReceiveMailAddressList(argument.c_str());
        return;
    case u's': {
        // The list is stored and the status raised before the mail windows are refreshed, so that
        // they show the new state.
        const int32_t unread = ReceiveMailList(argument.c_str());
        g_MessengerStatus = 2;
        RefreshMailGumps();
        if (unread > 0) ShowSystemMessage(0, kSystemFont, "You have a new message.");
        return;
    }
    case u'k': {
        // The notice runs up to the first line break or the end of the line. In "/k Hello"
        // followed by a line break, the break is at index 8, and the 5 characters from index 3 are
        // shown.
        size_t end = line.size();
        for (size_t i = 1; i < line.size(); ++i)
            if (line[i] == u'\r' || line[i] == u'\n') {
                end = i;
                break;
            }
        if (end <= kNoticeOffset) return;
        const std::u16string text = line.substr(kNoticeOffset, end - kNoticeOffset);
        g_NoticeSink(text.c_str());
        return;
    }
    case u'r':
        ReceiveMailBody(argument.c_str());
        return;
    default:
        return;
    }
}

// Appends a line to what the buffer already holds: the prefix for the number, the text and a line
// break. Number 12 with "7 Ann hi" gives "/m 7 Ann hi". Numbers outside 1 to 15 get the prefix
// "ECHO: ".
void ComposeGMServiceLine(char16_t* buffer, int32_t capacity, int32_t number, const char16_t* text) {
    if (!buffer || capacity <= 0) return;
    static constexpr const char16_t* kPrefixes[] = {nullptr, u"/g ",    u"/b ", u"/a ", u"/d ", u"/v ",
                                                    u"/r ",  u"/x\r\n", u"/o ", u"/s ", u"/i ", u"/e ",
                                                    u"/m ",  u"/y ",    u"/j ", u"/q "};
    std::u16string line;
    const bool known = number >= 1 && number <= 15;
    line += known ? kPrefixes[number] : u"ECHO: ";
    // Composing a request for the mail list already sets the status, before anything is sent.
    if (number == 9) g_MessengerStatus = 1;
    // Commands 2, 9 and 13 carry no argument; text passed with them is left out.
    if (number != 2 && number != 9 && number != 13) AppendText(line, text);
    line += u"\r\n";
    int32_t used = 0;
    while (used < capacity && buffer[used] != 0)
        ++used;
    // No terminator within the capacity means there is no known end to append to, so the buffer is
    // left as it was.
    if (used >= capacity) return;
    // One place is kept for the terminator: with a capacity of 10 and 4 used, 5 characters are
    // copied and the zero goes to index 9. What does not fit is cut from the end, the line break
    // included.
    const int32_t room = capacity - 1 - used;
    const int32_t count = std::min(room, static_cast<int32_t>(line.size()));
    std::copy_n(line.begin(), count, buffer + used);
    buffer[used + count] = 0;
}

// The buffer starts out all zero, so composing begins at its first character. Without a socket
// object the call does nothing, and a line that QueueLine turns down is reported there, not to the
// caller.
void SendGMServiceWideText(int32_t number, const char16_t* text) {
    if (!g_GMSSock) return;
    std::u16string buffer(kGMSComposeChars, u'\0');
    ComposeGMServiceLine(buffer.data(), kGMSComposeChars, number, text);
    g_GMSSock->QueueLine(buffer.c_str());
}

void SendGMServiceText(int32_t number, const char* text) {
    const std::u16string wide = WidenString(text ? text : "");
    SendGMServiceWideText(number, wide.c_str());
}

std::u16string MessengerSenderName(bool useAccountName) {
    auto widen = [](const char* text, size_t size) {
        // The length is bounded by the array's size, so a name that fills its array without a
        // terminator is still read correctly.
        return WidenString(std::string_view(text, strnlen(text, size)));
    };
    if (useAccountName) return widen(g_AccountName, sizeof g_AccountName);
    // The character chosen on the character list speaks for the player; the settings' player
    // name stands in when its slot is empty (no list yet, or a direct start).
    std::u16string sender = WidenString(DefaultCharacterSlotName());
    if (sender.empty()) sender = widen(g_CharacterName, sizeof g_CharacterName);
    sender += u" of ";
    // Gives a sender such as "Ann of Quellmoor", with "Nowhere" in place of an empty shard name.
    sender += g_ShardName[0] ? widen(g_ShardName, sizeof g_ShardName) : std::u16string(u"Nowhere");
    return sender;
}

// Doubles the dot of a line that is nothing but a dot, since a lone dot commonly marks the end of
// a mail. The lines a, dot, b come out as a, two dots, b. Line breaks are kept as they were, and
// none is added after the last line.
void AppendStuffedBody(std::u16string& out, std::u16string_view rest) {
    while (true) {
        const size_t end = rest.find(u'\n');
        std::u16string_view line = rest.substr(0, end);
        std::u16string_view bare = line;
        // The carriage return is set aside for the comparison but stays in the line that is
        // copied, so a dot before either kind of line break is recognised.
        if (!bare.empty() && bare.back() == u'\r') bare.remove_suffix(1);
        if (bare == u".") out.push_back(u'.');
        out += line;
        if (end == std::u16string_view::npos) break;
        out.push_back(u'\n');
        rest.remove_prefix(end + 1);
    }
}

// Writes the To, From and Subject lines, a blank line and the body. Addresses, names and subject
// go through AppendHeaderField, so a line break typed into one of them cannot split the header.
std::u16string BuildMessengerMailText(const char16_t* toAddress, const char16_t* toName, bool useAccountName,
                                      const char16_t* subject, const char16_t* body,
                                      const char16_t* fromAddress) {
    std::u16string text = u"To: <";
    AppendHeaderField(text, toAddress);
    text += u"> \"";
    AppendHeaderField(text, toName);
    text += u"\" (dummy)\r\nFrom: <";
    // Either way the mail domain follows after the at sign, so fromAddress is just the part before
    // it. Without one, the account number takes that place.
    if (fromAddress) {
        AppendHeaderField(text, fromAddress);
    } else {
        const std::u16string number = WidenString(std::to_string(g_MessengerAccountNumber));
        text += number;
    }
    text += u"@";
    text += g_MessengerMailDomain;
    text += u"> \"";
    const std::u16string sender = MessengerSenderName(useAccountName);
    AppendHeaderField(text, sender.c_str());
    text += u"\"\r\nSubject: ";
    AppendHeaderField(text, subject);
    // The first break ends the subject and the second makes the blank line that parts header from
    // body. A null body leaves the mail ending here.
    text += u"\r\n\r\n";
    if (body) AppendStuffedBody(text, body);
    return text;
}

namespace {

// The service's address is read from the settings as they are applied on entering the game.
[[maybe_unused]] const bool kOptionsHooked =
    AddSettingsKeyHook(
        kKeyGMServiceAddress,
        [](std::string_view value) { SetGMServiceAddressSetting(std::string(value).c_str()); }) &&
    AddSettingsKeyHook(kKeyMessengerAccount, [](std::string_view value) {
        const std::string text(value);
        char* end = nullptr;
        // Digits at the start are enough, so "12abc" gives 12. Text without a number, a negative
        // one or one above the range of int32_t gives -1, which keeps ReconnectGMService from
        // connecting.
        const long number = std::strtol(text.c_str(), &end, 10);
        g_MessengerAccountSetting =
            end != text.c_str() && number >= 0 && number <= 0x7FFFFFFF ? static_cast<int32_t>(number) : -1;
    });

} // namespace
