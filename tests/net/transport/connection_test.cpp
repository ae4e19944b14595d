// The connection against the loopback test server: seed, scrambler, keystream,
// receive pad, queueing and the end of the stream.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "net_test_support.h"

namespace {

// Covers the login form from queue to server: the seed goes first, and the messages after it are
// scrambled on the wire but come back whole once the server undoes the scrambling.
TEST_F(ConnectionTest, LoginModeSendsTheSeedThenScrambledMessages) {
    CTestServer server;
    CRecordingConnection connection;
    Open(connection, server);
    const Bytes login = BuildMessage(0x80, 61, 'a'); // fixed 62
    // Three header bytes and nine of payload make 12, the length checked at the end.
    const Bytes general = BuildMessage(0xBF, 9, 1);
    connection.QueueMessage(login);
    connection.QueueMessage(general);
    // Flush returns true when the socket would block, so false means there is nothing to wait for.
    EXPECT_FALSE(connection.Flush());
    ASSERT_TRUE(server.WaitForBytes(login.size() + general.size(), 2000));

    EXPECT_EQ(server.SeedBytes(), (Bytes{0x0A, 0x0B, 0x0C, 0x0D}));
    // Without this check the test would also pass if nothing were scrambled at both ends.
    EXPECT_NE(server.WireBytes(), Concat({login, OnTheWire(general)}));
    const auto messages = server.TakeMessages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], login);
    EXPECT_EQ(messages[1], OnTheWire(general));
    EXPECT_EQ(GetMessageLength(general.data()), 12); // the caller's buffer is left in host order
}

// The game-server form keys the keystream with the seed itself, the login form
// with the masked seed (the login connection reused for the game).
class KeystreamTest : public ConnectionTest, public ::testing::WithParamInterface<bool> {
protected:
    // One parameter sets the form on both sides; with different forms the two ends would derive
    // different keys.
    KeystreamTest() : server(GetParam()) {}
    void SetUp() override {
        ConnectionTest::SetUp();
        connection.gameServer = GetParam();
        Open(connection, server);
        // Game mode is switched on after Open, and on both ends before any message, so the
        // keystream starts at the same byte for sender and receiver.
        connection.gameMode = true;
        server.SetClientGameMode(true);
    }
    CTestServer server;
    CRecordingConnection connection;
};

TEST_P(KeystreamTest, GameModeSendsUnderTheKeystreamAcrossPartialSends) {
    const Bytes first = BuildMessage(0xBF, 197, 3); // 200 bytes
    const Bytes second = BuildMessage(0xD7, 97, 9); // 100 bytes
    connection.QueueMessage(first);
    connection.Flush();
    // The position advances by one for each byte sent, here 3 + 197.
    EXPECT_EQ(connection.Keystream().Position(), 200u);
    connection.QueueMessage(second);
    connection.Flush();
    // The position wraps at 256: 300 bytes sent leave 300 - 256 = 44.
    EXPECT_EQ(connection.Keystream().Position(), 44u); // re-enciphered once, after byte 255
    ASSERT_TRUE(server.WaitForBytes(300, 2000));
    const auto messages = server.TakeMessages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], OnTheWire(first));
    EXPECT_EQ(messages[1], OnTheWire(second));
}

TEST_P(KeystreamTest, TheReceivePadRunsOnAcrossReceives) {
    EXPECT_EQ(connection.ReceivePad(), server.ReceivePad());

    // Three messages whose coded bytes arrive in pieces of 5, 13 and the rest.
    const Bytes a = OnTheWire(BuildMessage(0x1C, 30, 'x')), b = {0x73, 0x04},
                c = OnTheWire(BuildMessage(0xAE, 50, 7));
    // The pad runs on from one message to the next, so encoding order matters. A braced list is
    // evaluated left to right, which makes it a, b, c.
    const Bytes coded =
        Concat({server.EncodeGameMessage(a), server.EncodeGameMessage(b), server.EncodeGameMessage(c)});
    // Leaves more than 16 bytes for the third piece, after the 5 and 13 sent first.
    ASSERT_GT(coded.size(), 16u + 18u);
    server.SendRaw(std::span(coded).first(5));
    // Waiting makes sure Receive finds the piece, so the pad really is carried over separate
    // calls.
    ASSERT_TRUE(WaitReadable(connection.Handle()));
    connection.Receive();
    server.SendRaw(std::span(coded).subspan(5, 13));
    ASSERT_TRUE(WaitReadable(connection.Handle()));
    connection.Receive();
    server.SendRaw(std::span(coded).subspan(18));
    ReceiveMessages(connection, 3);
    ASSERT_EQ(connection.messages.size(), 3u);
    EXPECT_EQ(connection.messages[0], AsDelivered(a));
    EXPECT_EQ(connection.messages[1], b);
    EXPECT_EQ(connection.messages[2], AsDelivered(c));
    // The counter takes the coded bytes as they came in, not the length of the decoded messages.
    EXPECT_EQ(connection.ReceivedByteCounter(), coded.size());
}

// Names the two runs by key form, so a failure shows which one broke.
INSTANTIATE_TEST_SUITE_P(KeyForms, KeystreamTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "GameServer" : "LoginServer"; });

TEST_F(ConnectionTest, ADirectGameServerGetsNoSeedAndPlainMessages) {
    g_EditServerAddress = 0x7F000001;
    CTestServer server;
    server.SetDirect(true);
    CRecordingConnection connection;
    Open(connection, server);
    EXPECT_FALSE(connection.enciphered);
    const Bytes login = BuildMessage(0x91, 64, 1);
    connection.QueueMessage(login);
    connection.Flush();
    ASSERT_TRUE(server.WaitForBytes(login.size(), 2000));
    // Equality over all wire bytes rules out both a seed in front and any scrambling.
    EXPECT_EQ(server.WireBytes(), login);
    EXPECT_TRUE(server.SeedBytes().empty());
}

TEST_F(ConnectionTest, AMessageThatDoesNotFitIsDroppedAndLaterOnesQueue) {
    // Never opened: queueing needs no socket, and with nothing flushed SendLength shows exactly
    // what was accepted.
    CRecordingConnection connection;
    const Bytes big = BuildMessage(0xBF, 59997, 0);
    connection.QueueMessage(big);
    EXPECT_EQ(connection.SendLength(), 60000u);
    // This one is 6000 bytes, and 66000 would exceed the 65536 the queue holds. It is dropped
    // whole, yet the two-byte message after it still fits.
    connection.QueueMessage(BuildMessage(0xBF, 5997, 0));
    EXPECT_EQ(connection.SendLength(), 60000u);
    connection.QueueMessage(Bytes{0x73, 0x00});
    EXPECT_EQ(connection.SendLength(), 60002u);
    // A buffer shorter than its own length word is never read past.
    Bytes shortBuffer = BuildMessage(0xBF, 10, 0);
    // The length word still says 13 while 5 bytes are left.
    shortBuffer.resize(5);
    connection.QueueMessage(shortBuffer);
    connection.QueueMessage(Bytes{0xDD, 0x00});
    EXPECT_EQ(connection.SendLength(), 60002u);
}

TEST_F(ConnectionTest, AVariableLengthMessageWithoutARealLengthWordIsRefused) {
    // Lets the length word disagree with the real size. The size has to be at least 3, because the
    // word is stored in bytes 1 and 2.
    auto withLengthWord = [](size_t size, uint16_t word) {
        Bytes message(size, 0xEE);
        message[0] = 0xBF;
        StoreHostLengthWord(message.data(), word);
        return message;
    };
    // Two bytes short of full: a length word turned at the end would run past the queue.
    CRecordingConnection connection;
    // 65531 and the 3 header bytes make 65534, two short of the full queue.
    connection.QueueMessage(BuildMessage(0xBF, 65531, 0));
    ASSERT_EQ(connection.SendLength(), kSendBufferSize - 2);
    // A copy, so that the queue's contents can be compared after the refusals.
    const Bytes before(connection.SendQueue().begin(), connection.SendQueue().end());
    // A length word below 3 cannot cover its own header, and one above the buffer's size would
    // read past it. The last two buffers end before the word is complete.
    const struct {
        const char* name;
        Bytes message;
    } cases[] = {
        {"word 0", withLengthWord(3, 0)},
        {"word 1", withLengthWord(3, 1)},
        {"word 2", withLengthWord(3, 2)},
        {"word 1 in a buffer of 8", withLengthWord(8, 1)},
        {"word past the buffer", withLengthWord(3, 4)},
        {"id only", Bytes{0xBF}},
        {"half a word", Bytes{0xBF, 0x02}},
    };
    for (const auto& c : cases) {
        connection.QueueMessage(c.message);
        EXPECT_EQ(connection.SendLength(), kSendBufferSize - 2) << c.name;
    }
    EXPECT_TRUE(std::equal(before.begin(), before.end(), connection.SendQueue().begin()));
    // Two bytes fill the queue to the last one, so an exact fit is accepted.
    connection.QueueMessage(Bytes{0x73, 0x00}); // later messages still queue
    EXPECT_EQ(connection.SendLength(), kSendBufferSize);

    // The shortest real one, id and length word alone, is queued.
    CRecordingConnection shortest;
    shortest.gameMode = true; // queued as it is, not scrambled
    shortest.QueueMessage(withLengthWord(3, 3));
    const Bytes queued(shortest.SendQueue().begin(), shortest.SendQueue().end());
    EXPECT_EQ(queued, (Bytes{0xBF, 0x00, 0x03}));
}

TEST_F(ConnectionTest, ASendThatWouldBlockKeepsTheBytesQueued) {
    CTestServer server;
    CRecordingConnection connection;
    Open(connection, server);
    size_t queued = 0;
    int rounds = 0;
    // The server does not read: fill the socket until it stops taking bytes.
    for (; rounds < 2000; ++rounds) {
        // The round number varies the payload, so the last message can be recognised at the end.
        const Bytes message = BuildMessage(0xBF, 29997, static_cast<uint8_t>(rounds));
        connection.QueueMessage(message);
        // The queue was emptied in each round before, so these 30000 bytes fit and the total
        // counts only messages really queued.
        queued += message.size();
        // Leaving here keeps rounds at the index of the last message, hence rounds + 1 messages
        // below.
        if (connection.Flush()) break;
    }
    ASSERT_LT(rounds, 2000);
    // A full socket is not a lost connection: it stays open with the rest queued and reports no
    // disconnect.
    EXPECT_TRUE(connection.IsOpen());
    EXPECT_GT(connection.SendLength(), 0u);
    EXPECT_EQ(connection.disconnects, 0);

    // The time limit turns bytes that never arrive into a failed check instead of an endless loop.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((connection.SendLength() > 0 || server.PlainBytes().size() < queued) &&
           std::chrono::steady_clock::now() < deadline) {
        // Reading on the server's side frees room for the next Flush to send more.
        server.Pump(5);
        connection.Flush();
    }
    // An exact count shows that the partial sends neither lost nor repeated a byte.
    EXPECT_EQ(server.PlainBytes().size(), queued);
    const auto messages = server.TakeMessages();
    ASSERT_EQ(messages.size(), static_cast<size_t>(rounds + 1));
    EXPECT_EQ(messages.back(), OnTheWire(BuildMessage(0xBF, 29997, static_cast<uint8_t>(rounds))));
}

TEST_F(ConnectionTest, AnEndedStreamIsADisconnectAndWritingOnItRaisesNoSignal) {
    CTestServer server;
    CRecordingConnection connection;
    Open(connection, server);
    server.SendLoginMessage(Bytes{0x73, 0x01});
    server.CloseClient();
    ASSERT_TRUE(WaitReadable(connection.Handle()));
    // False reports the end of the stream, even though this same call also delivered a message.
    EXPECT_FALSE(connection.Receive());
    ASSERT_EQ(connection.messages.size(), 1u); // what came before the end still arrives
    EXPECT_EQ(connection.disconnects, 1);
    EXPECT_FALSE(connection.IsOpen());

    CTestServer second;
    CRecordingConnection writer;
    Open(writer, second);
    second.CloseClient();
    // The first write after the other end closes can still succeed, since the error comes back
    // later, so it is tried up to 50 times with a short pause. A SIGPIPE from such a write would
    // by default end the whole test process.
    for (int i = 0; i < 50 && writer.IsOpen(); ++i) {
        writer.QueueMessage(BuildMessage(0xBF, 1000, 0));
        writer.Flush();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_FALSE(writer.IsOpen());
    EXPECT_EQ(writer.disconnects, 1);
}

} // namespace
