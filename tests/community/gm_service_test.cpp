/*
 * Exercises the client's side of the GM service from both ends: numbered commands become text
 * lines in a send queue, and received bytes are cut at zero characters into lines that go to a
 * handler. One fixture gives the client socket a connected peer, so a test can look at the queue
 * directly or poll and read what really arrives. Another lets the client connect by itself to a
 * loopback listener, under a fake clock that makes the waits exact. The socket, handlers and
 * account settings are globals, so each fixture puts back what its tests change.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "community/gm_service.h"
#include "community/messenger.h"
#include "net/game_connection.h"
#include "net/network_poll.h"
#include "platform/net.h"
#include "settings/client_state.h"
#include "support/fake_clock.h"

namespace gm_service_test {
namespace {

// Adds no zero character: a caller that wants a line ended writes the zero itself and gives the
// string's length, since a literal without a length stops at its first zero.
std::vector<uint8_t> Utf16Bytes(std::u16string_view text) {
    std::vector<uint8_t> bytes;
    for (char16_t c : text) {
        bytes.push_back(static_cast<uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<uint8_t>(c >> 8));
    }
    return bytes;
}

// The count is in bytes, not characters; an odd byte at the end is ignored.
std::u16string FromBytes(const uint8_t* bytes, size_t count) {
    std::u16string text;
    for (size_t i = 0; i + 1 < count; i += 2)
        text.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
    return text;
}

// Reads what arrived at a peer socket (briefly waits for it).
std::vector<uint8_t> ReadPeer(int fd) {
    std::vector<uint8_t> all;
    for (int tries = 0; tries < 20; ++tries) {
        platform::PollEntry entry{fd, true, false};
        // Quiet waits are forgiven until something has arrived; after that the first quiet wait
        // ends the reading. A silent peer costs all twenty waits and gives an empty result.
        if (platform::PollSockets(std::span(&entry, 1), 20) <= 0) {
            if (!all.empty()) break;
            continue;
        }
        uint8_t buffer[4096];
        const platform::IoResult r = platform::ReceiveSocket(fd, buffer);
        if (r.status != platform::IoStatus::Ok) break;
        all.insert(all.end(), buffer, buffer + r.count);
    }
    return all;
}

void SendPeer(int fd, std::u16string_view text) {
    const std::vector<uint8_t> bytes = Utf16Bytes(text);
    platform::SendSocket(fd, bytes);
}

// A global, because the notice sink is a plain function pointer and cannot carry a test's own
// list.
std::vector<std::u16string> g_Notices;
void RecordNotice(const char16_t* text) {
    g_Notices.push_back(text);
}

// A GM-service socket with a connected peer on the other end.
class ConnectedService : public ::testing::Test {
protected:
    void SetUp() override {
        g_Notices.clear();
        SetGMServiceNoticeSink(&RecordNotice);
        g_GMSSock = new CGMSSock;
        int mine = -1;
        ASSERT_TRUE(platform::MakeSocketPair(mine, m_Peer));
        g_GMSSock->AdoptSocket(mine);
        // Starts at 0 so that a test can see the list request set it to 1.
        g_MessengerStatus = 0;
    }
    void TearDown() override {
        // Deletes whatever socket is current; several tests replace the one SetUp made.
        delete g_GMSSock;
        g_GMSSock = nullptr;
        // A test that closes the peer itself sets m_Peer to -1, so the descriptor is not closed
        // twice.
        if (m_Peer != -1) platform::CloseSocket(m_Peer);
        SetGMServiceLineHandler(nullptr);
        SetGMServiceNoticeSink(nullptr);
    }
    // Reads the queue in place, with the zero characters. It shows only what no poll has sent yet.
    std::u16string Queued() const {
        return FromBytes(g_GMSSock->OutgoingBytes(), static_cast<size_t>(g_GMSSock->OutgoingLength()));
    }
    int m_Peer = -1;
};

TEST_F(ConnectedService, EachCommandComposesItsLine) {
    struct Case {
        int32_t number;
        const char16_t* text;
        std::u16string line; // with its zero character
    };
    // The number beside each line is its length with the zero: "/s \r\n" and its zero are 6
    // characters. Commands 9, 2 and 13 leave the given text out, and command 7 puts a line break
    // between "/x" and its text.
    const Case cases[] = {
        {9, u"", std::u16string(u"/s \r\n\0", 6)},
        {9, u"ignored", std::u16string(u"/s \r\n\0", 6)},
        {7, u"T", std::u16string(u"/x\r\nT\r\n\0", 8)},
        {0, u"leaving", std::u16string(u"ECHO: leaving\r\n\0", 16)},
        {1, u"page", std::u16string(u"/g page\r\n\0", 10)},
        {2, u"x", std::u16string(u"/b \r\n\0", 6)},
        {13, u"x", std::u16string(u"/y \r\n\0", 6)},
        {14, u"5 1", std::u16string(u"/j 5 1\r\n\0", 9)},
        {15, u"q", std::u16string(u"/q q\r\n\0", 7)},
        {16, u"t", std::u16string(u"ECHO: t\r\n\0", 10)},
    };
    // Each case gets a new connected socket, so the queue holds only the line under test.
    for (const Case& c : cases) {
        delete g_GMSSock;
        g_GMSSock = new CGMSSock;
        int mine = -1, peer = -1;
        ASSERT_TRUE(platform::MakeSocketPair(mine, peer));
        g_GMSSock->AdoptSocket(mine);
        SendGMServiceWideText(c.number, c.text);
        EXPECT_EQ(Queued(), c.line) << c.number;
        platform::CloseSocket(peer);
    }
    // The 12 bytes of the list request, and the status it sets.
    delete g_GMSSock;
    g_GMSSock = new CGMSSock;
    int mine = -1, peer = -1;
    ASSERT_TRUE(platform::MakeSocketPair(mine, peer));
    g_GMSSock->AdoptSocket(mine);
    g_MessengerStatus = 0;
    SendGMServiceWideText(9, u"");
    // 6 characters of 2 bytes each.
    EXPECT_EQ(g_GMSSock->OutgoingLength(), 12);
    EXPECT_EQ(g_MessengerStatus, 1);
    platform::CloseSocket(peer);
}

TEST(GMServiceCompose, AppendsToTheBufferWithinItsCapacity) {
    ComposeGMServiceLine(nullptr, 10, 9, u""); // nothing happens
    char16_t buffer[12] = u"ab";
    // The buffer holds 12 characters: "ab" takes 2, "/r " 3 and the zero 1, which leaves room for
    // six of the eight digits. The line break is cut off as well.
    ComposeGMServiceLine(buffer, 12, 6, u"12345678");
    EXPECT_EQ(std::u16string(buffer), u"ab/r 123456");
}

TEST(GMServiceQueue, NothingIsQueuedWithoutAConnection) {
    CGMSSock sock;
    // 0 means that nothing was queued; this socket was never given a connection.
    EXPECT_EQ(sock.QueueLine(u"/s \r\n"), 0);
    EXPECT_EQ(sock.OutgoingLength(), 0);
}

TEST_F(ConnectedService, ClosingDropsTheQueueAndALineTooLongIsRefused) {
    // The result is in bytes: three characters and the zero make 4 x 2 = 8.
    EXPECT_EQ(g_GMSSock->QueueLine(u"abc"), 8);
    // This many characters fill the send buffer by themselves, so with its zero the line would not
    // fit even an empty queue. It is refused whole, and the 8 bytes queued before stay as they
    // were.
    std::u16string huge(kGMSSendBufferSize / 2, u'x');
    EXPECT_EQ(g_GMSSock->QueueLine(huge.c_str()), 0);
    EXPECT_EQ(g_GMSSock->OutgoingLength(), 8);
    g_GMSSock->Close();
    EXPECT_EQ(g_GMSSock->OutgoingLength(), 0);
    EXPECT_EQ(g_GMSSock->QueueLine(u"abc"), 0);
}

TEST_F(ConnectedService, PollSendsTheQueueAndAnswersTheListRequest) {
    // Two lines in one send. "/P" is answered with the list request, which sets the status to 1;
    // "/K" gives the notice "hello", cut at its line break.
    SendPeer(m_Peer, std::u16string(u"/P\0/K hello\r\nignored\0", 21));
    for (int i = 0; i < 5; ++i)
        g_GMSSock->Poll();
    EXPECT_EQ(g_MessengerStatus, 1);
    EXPECT_EQ(g_Notices, std::vector<std::u16string>{u"hello"});
    const std::vector<uint8_t> sent = ReadPeer(m_Peer);
    EXPECT_EQ(FromBytes(sent.data(), sent.size()), std::u16string(u"/s \r\n\0", 6));
}

TEST_F(ConnectedService, ANoticeEndsAtItsFirstLineBreak) {
    // The notice text starts at the fourth character, whatever the third one is, so "/Kab" gives
    // "b". "/K" alone has no text, and in "/K\nlate" the break comes before the text starts, so
    // neither gives a notice.
    for (const char16_t* line : {u"/K notice\r\nmore", u"/k x", u"/K", u"/K\nlate", u"/Kab"})
        HandleGMServiceLine(Utf16Bytes(line));
    EXPECT_EQ(g_Notices, (std::vector<std::u16string>{u"notice", u"x", u"b"}));
}

TEST_F(ConnectedService, APeerThatEndsTheStreamClosesTheSocket) {
    // Something is queued first, to show that the close drops it.
    g_GMSSock->QueueLine(u"x");
    platform::CloseSocket(m_Peer);
    m_Peer = -1;
    for (int i = 0; i < 3 && g_GMSSock->IsOpen(); ++i)
        g_GMSSock->Poll();
    EXPECT_FALSE(g_GMSSock->IsOpen());
    EXPECT_EQ(g_GMSSock->OutgoingLength(), 0);
}

// The lines the cut hands over.
std::vector<std::u16string> g_Lines;
void CollectLine(std::span<const uint8_t> line) {
    // Copied at once, as the span only borrows the socket's bytes.
    g_Lines.push_back(FromBytes(line.data(), line.size()));
}

TEST_F(ConnectedService, SplitLinesCutsTheStreamIntoLines) {
    struct Case {
        const char* name;
        std::vector<std::vector<uint8_t>> reads;
        std::vector<std::u16string> lines;
        int32_t left; // bytes kept for the next read
    };
    auto b = [](std::u16string_view text) { return Utf16Bytes(text); };
    // Six bytes, split after the third: the first read ends in the middle of the "a", and the
    // second brings its high byte and the zero character.
    std::vector<uint8_t> ab = b(std::u16string(u"/a\0", 3));
    const std::vector<uint8_t> oddFirst(ab.begin(), ab.begin() + 3);
    const std::vector<uint8_t> oddRest(ab.begin() + 3, ab.end());
    // Further zeros after a line's own are skipped, so three in a row give no empty lines, while a
    // stream that starts with a zero gives one empty line. What is left counts bytes: "/abc"
    // without its zero keeps 4 x 2 = 8.
    const Case cases[] = {
        {"three zeros", {b(std::u16string(u"/a\0\0\0/b\0", 8))}, {u"/a", u"/b"}, 0},
        {"no zero yet", {b(u"/abc")}, {}, 8},
        {"a line over two reads", {b(u"/ab"), b(std::u16string(u"cd\0/e", 5))}, {u"/abcd"}, 4},
        {"odd lengths", {oddFirst, oddRest}, {u"/a"}, 0},
        {"an odd byte stays", {oddFirst}, {}, 3},
        {"an empty stream of zeros", {b(std::u16string(u"\0\0", 2))}, {u""}, 0},
    };
    for (const Case& c : cases) {
        delete g_GMSSock;
        g_GMSSock = new CGMSSock;
        g_Lines.clear();
        SetGMServiceLineHandler(&CollectLine);
        for (const std::vector<uint8_t>& read : c.reads) {
            // The bytes are put straight into the receive buffer, so these sockets need no
            // connection.
            g_GMSSock->AcceptReceived(read);
            g_GMSSock->SplitLines();
        }
        EXPECT_EQ(g_Lines, c.lines) << c.name;
        EXPECT_EQ(g_GMSSock->ReceivedLength(), c.left) << c.name;
    }
}

TEST_F(ConnectedService, ALineThatCanNeverBeHandledIsDroppedToItsEnd) {
    g_Lines.clear();
    SetGMServiceLineHandler(&CollectLine);
    // A full receive buffer without a zero character.
    std::vector<uint8_t> full(kGMSReceiveBufferSize, 'x');
    // With the buffer full and no zero in it, the line could never be completed, and keeping it
    // would block all further input.
    EXPECT_EQ(g_GMSSock->AcceptReceived(full), kGMSReceiveBufferSize);
    g_GMSSock->SplitLines();
    EXPECT_EQ(g_GMSSock->ReceivedLength(), 0);
    // "tail" still belongs to the dropped line, so it is skipped up to its zero; "/k" is the first
    // line handed over again.
    g_GMSSock->AcceptReceived(Utf16Bytes(std::u16string(u"tail\0/k\0", 8)));
    g_GMSSock->SplitLines();
    EXPECT_EQ(g_Lines, std::vector<std::u16string>{u"/k"});
}

TEST_F(ConnectedService, TheDispatcherDropsOverlongLinesAndIgnoresLetterCase) {
    // 30,000 characters are handled, 30,001 are not.
    for (size_t length : {size_t{30000}, size_t{30001}}) {
        g_MessengerStatus = 0;
        // "/p" followed by spaces still counts as the command, so only the length decides whether
        // the status becomes 1.
        std::u16string line(length, u' ');
        line[0] = u'/';
        line[1] = u'p';
        HandleGMServiceLine(Utf16Bytes(line));
        EXPECT_EQ(g_MessengerStatus, length == 30000 ? 1 : 0) << length;
    }
    g_MessengerStatus = 0;
    HandleGMServiceLine(Utf16Bytes(u"/P"));
    EXPECT_EQ(g_MessengerStatus, 1);
    // (The "/i" request's number and name: the GM chat's tests, which can draw its question.)
    // Odd byte counts and stray bytes are harmless.
    HandleGMServiceLine(std::vector<uint8_t>{'/', 0, 'K'});
    // An empty line must be accepted too, though it has no command letter to look at.
    HandleGMServiceLine({});
}

// Uses no fixture: the names and the account number are globals that the test sets and puts back
// at its end.
TEST(GMServiceMail, TheMailTextStripsHeaderBreaksAndStuffsALoneDot) {
    std::strcpy(g_CharacterName, "Ansel");
    g_ShardName[0] = 0;
    g_MessengerAccountNumber = 12;
    // Line breaks are taken out of the display name and subject, so neither can begin a header
    // line of its own. In the body a line of a single dot becomes two, since in SMTP a lone dot
    // ends the message; this also holds after a bare \n and at the very end. Without a sender name
    // the account number 12 is used, and an empty shard name reads as "Nowhere".
    const std::u16string text = BuildMessengerMailText(u"gm@help", u"Help\r\nBcc: x", false,
                                                       u"Hi\r\nX-Evil: 1", u"one\r\n.\r\ntwo\n.", nullptr);
    EXPECT_EQ(text, u"To: <gm@help> \"HelpBcc: x\" (dummy)\r\n"
                    u"From: <12@messenger.quellmoor.net> \"Ansel of Nowhere\"\r\n"
                    u"Subject: HiX-Evil: 1\r\n"
                    u"\r\n"
                    u"one\r\n..\r\ntwo\n..");
    std::strcpy(g_AccountName, "acct");
    // With the flag set, the account name stands in place of the character and shard, and the
    // given "me" replaces the number. An empty body leaves just the headers and the blank line
    // after them.
    EXPECT_EQ(BuildMessengerMailText(u"a", u"b", true, u"s", u"", u"me"),
              u"To: <a> \"b\" (dummy)\r\nFrom: <me@messenger.quellmoor.net> \"acct\"\r\nSubject: s\r\n\r\n");
    g_MessengerAccountNumber = -1;
    g_CharacterName[0] = 0;
    g_AccountName[0] = 0;
}

TEST_F(ConnectedService, MailGoesOutAsCommandSeven) {
    const int32_t queued =
        SendMessengerMail(false, u"a", u"b", false, false, u"s", false, u"body", u"Help Email", u"me");
    EXPECT_GT(queued, 0);
    const std::u16string line = Queued();
    EXPECT_EQ(line.substr(0, 4), u"/x\r\n");
    // The last 7 characters: "body", its line break and the zero.
    EXPECT_EQ(line.substr(line.size() - 7), std::u16string(u"body\r\n\0", 7));
}

// The reconnect routine against a loopback listener and a closed port.
class ServiceConnect : public ::testing::Test {
protected:
    void SetUp() override {
        SetGMServiceNoticeSink(&RecordNotice);
        CreateGameConnection();
        int mine = -1;
        ASSERT_TRUE(platform::MakeSocketPair(mine, m_GamePeer));
        g_GameConnection->AdoptSocket(mine);
        // Cleared so that the first poll may try at once, without waiting out an earlier test's
        // minute.
        g_GMServiceTried = false;
        g_GMServiceLastTry = 0;
        g_GMSSock = new CGMSSock;
    }
    void TearDown() override {
        delete g_GMSSock;
        g_GMSSock = nullptr;
        g_GameConnection->Close();
        delete g_GameConnection;
        g_GameConnection = nullptr;
        platform::CloseSocket(m_GamePeer);
        if (m_Listen != -1) platform::CloseSocket(m_Listen);
        g_MessengerAccountNumber = -1;
        g_MessengerAccountSetting = -1;
        SetGMServiceAddressSetting(nullptr);
        SetGMServiceNoticeSink(nullptr);
    }
    // Time moves only when a test advances it, so the waits can be checked to the millisecond
    // without really waiting.
    CFakeClock m_Clock;
    int m_GamePeer = -1;
    int m_Listen = -1;
};

TEST_F(ServiceConnect, WithoutSettingsNothingConnects) {
    g_MessengerAccountNumber = -1;
    SetGMServiceAddressSetting("127.0.0.1,5300");
    for (int i = 0; i < 3; ++i)
        g_GMSSock->Poll();
    EXPECT_FALSE(g_GMSSock->IsOpen());
    // A poll without an account number does not count as a try, so it does not start the wait of a
    // minute either.
    EXPECT_FALSE(g_GMServiceTried);
    g_MessengerAccountNumber = 3;
    SetGMServiceAddressSetting("");
    g_GMSSock->Poll();
    EXPECT_FALSE(g_GMServiceTried);
    EXPECT_EQ(g_MessengerStatus, 0);
}

TEST_F(ServiceConnect, ConnectsAnswersAndRetriesAMinuteAfterAFailure) {
    uint16_t port = 0;
    // Port 0 lets the system choose a free port, which then goes into the address setting.
    m_Listen = platform::ListenTcpLoopback(0, &port);
    ASSERT_NE(m_Listen, -1);
    SetGMServiceAddressSetting(("127.0.0.1," + std::to_string(port)).c_str());
    g_MessengerAccountSetting = 5;
    StartGMServiceForGame();
    // Starting the service copies the account setting into the number that the connect needs.
    EXPECT_EQ(g_MessengerAccountNumber, 5);
    g_GMSSock->Poll(); // starts the connect
    ASSERT_TRUE(g_GMSSock->IsOpen());
    int server = -1;
    // Client and listener run on this one thread, so polling and accepting take turns until the
    // connection comes through.
    for (int i = 0; i < 50 && server == -1; ++i) {
        g_GMSSock->Poll();
        server = platform::AcceptSocket(m_Listen);
    }
    ASSERT_NE(server, -1);
    for (int i = 0; i < 50 && g_GMSSock->IsConnecting(); ++i)
        g_GMSSock->Poll();
    EXPECT_FALSE(g_GMSSock->IsConnecting());
    SendPeer(server, std::u16string(u"/p\0", 3));
    for (int i = 0; i < 5; ++i)
        g_GMSSock->Poll();
    const std::vector<uint8_t> sent = ReadPeer(server);
    EXPECT_EQ(FromBytes(sent.data(), sent.size()), std::u16string(u"/s \r\n\0", 6));

    // The service goes away: the next try waits a minute.
    platform::CloseSocket(server);
    // The listener goes too, so that the next try finds nobody there.
    platform::CloseSocket(m_Listen);
    m_Listen = -1;
    for (int i = 0; i < 5 && g_GMSSock->IsOpen(); ++i)
        g_GMSSock->Poll();
    EXPECT_FALSE(g_GMSSock->IsOpen());
    const uint32_t lastTry = g_GMServiceLastTry;
    // The minute counts from the last try, not from the loss of the connection: after 59 seconds
    // nothing happens, and one second more starts the next try.
    m_Clock.Advance(59000);
    g_GMSSock->Poll();
    EXPECT_EQ(g_GMServiceLastTry, lastTry);
    m_Clock.Advance(1000);
    g_GMSSock->Poll();
    EXPECT_EQ(g_GMServiceLastTry, lastTry + 60000);
}

TEST_F(ServiceConnect, ASilentHostIsDroppedAfterTenSecondsAndTriedAgainAMinuteLater) {
    // A listener whose accept queue is full answers no further connect.
    uint16_t port = 0;
    m_Listen = platform::ListenTcpLoopback(0, &port);
    ASSERT_NE(m_Listen, -1);
    // These connects are never accepted and stay open, so they hold the places in the queue.
    std::vector<int> fillers;
    for (int i = 0; i < 24; ++i) {
        const int fd = platform::OpenTcpSocket();
        // Set before the connect, which would otherwise block the test once the queue is full.
        platform::SetSocketBlocking(fd, false);
        platform::StartConnect(fd, platform::kLoopbackAddress, port);
        fillers.push_back(fd);
    }
    SetGMServiceAddressSetting(("127.0.0.1," + std::to_string(port)).c_str());
    g_MessengerAccountNumber = 1;
    g_GMSSock->Poll();
    for (int i = 0; i < 3; ++i)
        g_GMSSock->Poll();
    // How many connects a system takes in differs, so the test is skipped where this one was
    // answered. The skip returns at once, so the fillers are closed first.
    if (!g_GMSSock->IsConnecting()) {
        for (int fd : fillers)
            platform::CloseSocket(fd);
        GTEST_SKIP() << "this host answered the connect";
    }
    // One millisecond short of the limit the connect is still pending; the next one makes 10,000
    // and drops it.
    m_Clock.Advance(9999);
    g_GMSSock->Poll();
    EXPECT_TRUE(g_GMSSock->IsConnecting());
    m_Clock.Advance(1);
    g_GMSSock->Poll();
    EXPECT_FALSE(g_GMSSock->IsOpen());
    EXPECT_EQ(g_GMServiceLastTry, 0u);
    // 10,000 + 49,999 = 59,999, still short of a minute after the try at 0. One millisecond more
    // brings the next try at 60,000, so the ten seconds spent connecting are part of the minute.
    m_Clock.Advance(49999);
    g_GMSSock->Poll();
    EXPECT_EQ(g_GMServiceLastTry, 0u);
    m_Clock.Advance(1);
    g_GMSSock->Poll();
    EXPECT_EQ(g_GMServiceLastTry, 60000u);
    for (int fd : fillers)
        platform::CloseSocket(fd);
}

} // namespace
} // namespace gm_service_test
