/*
 * Pushes byte streams into a connection and checks how they are cut into messages, in plain login
 * mode and in Huffman-coded game mode. Bytes go in through InjectReceived, or through the socket
 * peer followed by Receive, and the recording connection collects what Dispatch is given. The
 * stream itself drives pausing: the recorder sets paused on a 0x33 with a non-zero second byte,
 * and later messages are held until a resume, a full buffer or a mode change releases them. The
 * remaining tests cover malformed game-mode messages, which close the connection.
 */
#include <gtest/gtest.h>

#include "base/reports.h"
#include "net_test_support.h"
#include "tools/testserver/huffman_encoder.h"

namespace {

// Feeds wire messages to a connection in either mode: plain in login mode,
// Huffman-coded in game mode.
class FramingTest : public ::testing::TestWithParam<bool> {
protected:
    FramingTest() : peer(connection) { connection.gameMode = GetParam(); }

    // Each message is coded on its own, with its own end symbol and padding to a whole byte, so
    // coded messages can simply be joined into one stream.
    Bytes Encode(const Bytes& message) const { return GetParam() ? HuffmanEncodeMessage(message) : message; }
    void Feed(std::initializer_list<Bytes> messages) {
        Bytes stream;
        for (const Bytes& m : messages) {
            const Bytes coded = Encode(m);
            stream.insert(stream.end(), coded.begin(), coded.end());
        }
        // One injection for the whole list, so messages that follow a pause are already in the
        // buffer when the pause takes effect.
        connection.InjectReceived(stream);
    }

    CRecordingConnection connection;
    // Must stay declared after connection: its constructor hands one end of the socket pair to
    // connection, which has to exist by then.
    CSocketPeer peer;
};

const Bytes kPause = {0x33, 0x01};
const Bytes kResume = {0x33, 0x00};

TEST_P(FramingTest, PausedMessagesAreDeliveredInOrderOnResume) {
    const Bytes a = MakeWireMessage(0x1D), b = MakeWireMessage(0xBF, 20), c = MakeWireMessage(0x20),
                d = MakeWireMessage(0x2E);
    Feed({kPause, a, b, c});
    ASSERT_EQ(connection.messages.size(), 1u); // only the pause itself
    EXPECT_TRUE(connection.paused);
    EXPECT_EQ(connection.HeldMessageCount(), 3u);
    Feed({kPause, kResume, d}); // a second pause while paused changes nothing
    EXPECT_FALSE(connection.paused);
    // The first pause, a, b, c and d make five. The second pause and the resume that ends the
    // pause are consumed without reaching Dispatch.
    ASSERT_EQ(connection.messages.size(), 5u);
    EXPECT_EQ(connection.messages[1], AsDelivered(a));
    EXPECT_EQ(connection.messages[2], AsDelivered(b));
    EXPECT_EQ(connection.messages[3], AsDelivered(c));
    EXPECT_EQ(connection.messages[4], AsDelivered(d));
    EXPECT_EQ(connection.HeldByteCount(), 0u);

    // A resume while not paused is just a message.
    Feed({kResume, a});
    // Five plus two: outside a pause the resume is dispatched like other messages.
    EXPECT_EQ(connection.messages.size(), 7u);
}

TEST_P(FramingTest, AHandlerThatClosesTheConnectionEndsFraming) {
    connection.closeOnId = 0x1D;
    Feed({MakeWireMessage(0x20), MakeWireMessage(0x1D), MakeWireMessage(0x2E)});
    EXPECT_FALSE(connection.IsOpen());
    // 0x2E came in the same injection but is dropped, because the handler closed the connection
    // during 0x1D.
    ASSERT_EQ(connection.messages.size(), 2u);
    EXPECT_EQ(connection.messages[1][0], 0x1D);
}

// Many held messages: when the buffer that holds them would overflow, the pause
// gives way and everything is delivered in order.
TEST_P(FramingTest, HeldMessagesThatOverflowTheBufferEndThePause) {
    std::vector<Bytes> sent;
    Feed({kPause});
    // Game mode holds decoded bytes and login mode raw ones, so the total is chosen to exceed
    // whichever buffer does the holding.
    const size_t total = GetParam() ? 3 * kDecodedBufferSize : kRawBufferSize + 200000;
    for (size_t bytes = 0; bytes < total;) {
        // The running index seeds the payload, so each message differs and a swap or repeat shows
        // up in the comparison below.
        sent.push_back(MakeWireMessage(0xA9, 20000, static_cast<uint32_t>(sent.size())));
        Feed({sent.back()});
        bytes += 20000;
    }
    EXPECT_TRUE(connection.IsOpen());
    // More than the pause has arrived although no resume was sent, so the overflow itself released
    // the held messages.
    ASSERT_GT(connection.messages.size(), 1u);
    EXPECT_FALSE(connection.paused);
    Feed({kResume}); // the pause has ended: this is just a message
    // The two extra messages are the pause at the front and the resume at the back; the loop below
    // therefore compares from index 1.
    ASSERT_EQ(connection.messages.size(), sent.size() + 2);
    EXPECT_EQ(connection.messages.back(), kResume);
    for (size_t i = 0; i < sent.size(); ++i)
        EXPECT_EQ(connection.messages[i + 1], AsDelivered(sent[i])) << i;
}

INSTANTIATE_TEST_SUITE_P(BothModes, FramingTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "GameMode" : "LoginMode"; });

// Messages held in one mode's buffer when the connection changes its framing
// mode (the parameter is the mode they were framed in).
class FramingModeChangeTest : public FramingTest {
protected:
    // Takes the mode as an argument because one test sends in both modes, while Encode is tied to
    // the test parameter.
    void FeedIn(bool gameMode, std::initializer_list<Bytes> messages) {
        Bytes stream;
        for (const Bytes& m : messages) {
            const Bytes coded = gameMode ? HuffmanEncodeMessage(m) : m;
            stream.insert(stream.end(), coded.begin(), coded.end());
        }
        connection.InjectReceived(stream);
    }
};

TEST_P(FramingModeChangeTest, HeldMessagesAreDeliveredFromTheirOwnBufferFirst) {
    const bool before = GetParam(), after = !GetParam();
    const Bytes a = MakeWireMessage(0x1D), b = MakeWireMessage(0xBF, 300), c = MakeWireMessage(0x20),
                d = MakeWireMessage(0xA9, 40), e = MakeWireMessage(0x2E);
    FeedIn(before, {kPause, a, b, c});
    ASSERT_EQ(connection.HeldMessageCount(), 3u);
    // No resume is sent. Input in the new mode must release a, b and c from the old buffer before
    // d, or the order would break.
    connection.gameMode = after;
    FeedIn(after, {d, kPause, e});
    EXPECT_TRUE(connection.IsOpen());
    // The old pause, a, b, c, d and the new pause; e is held behind the new one.
    ASSERT_EQ(connection.messages.size(), 6u);
    EXPECT_EQ(connection.messages[1], AsDelivered(a));
    EXPECT_EQ(connection.messages[2], AsDelivered(b));
    EXPECT_EQ(connection.messages[3], AsDelivered(c));
    EXPECT_EQ(connection.messages[4], AsDelivered(d));
    EXPECT_EQ(connection.messages[5], kPause);
    // The new mode pauses and resumes in its own buffer.
    EXPECT_TRUE(connection.paused);
    EXPECT_EQ(connection.HeldMessageCount(), 1u);
    FeedIn(after, {kResume});
    ASSERT_EQ(connection.messages.size(), 7u);
    EXPECT_EQ(connection.messages[6], AsDelivered(e));
    EXPECT_EQ(connection.HeldByteCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(BothChanges, FramingModeChangeTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "GameToLogin" : "LoginToGame"; });

// Leaves gameMode at its initial value, which these tests rely on being plain framing.
class LoginFramingTest : public ::testing::Test {
protected:
    LoginFramingTest() : peer(connection) {}
    CRecordingConnection connection;
    CSocketPeer peer;
};

// Framing starts once two bytes are pending. 0x55 alone is complete but waits; when 0x73 arrives,
// 0x55 is delivered and 0x73 waits in turn for its second byte. Waiting is not a failure, so
// Receive still returns true.
TEST_F(LoginFramingTest, ALoneOneByteMessageWaitsForAnotherByte) {
    peer.Write(Bytes{0x55});
    EXPECT_TRUE(connection.Receive());
    EXPECT_TRUE(connection.messages.empty());
    peer.Write(Bytes{0x73});
    EXPECT_TRUE(connection.Receive());
    ASSERT_EQ(connection.messages.size(), 1u);
    EXPECT_EQ(connection.messages[0], Bytes{0x55});
    peer.Write(Bytes{0x00});
    EXPECT_TRUE(connection.Receive());
    ASSERT_EQ(connection.messages.size(), 2u);
    EXPECT_EQ(connection.messages[1], (Bytes{0x73, 0x00}));
}

TEST_F(LoginFramingTest, ShortLengthWordsCountAsThreeAndUnknownIdsAsOneByte) {
    const Bytes ping = {0x73, 0x09};
    // Cut as 3, 1, 3 and 2 bytes. Length words 1 and 2 are raised to 3, the size of the id and the
    // word itself, so framing moves on and the ping at the end is still found.
    connection.InjectReceived(Concat({{0xA8, 0x00, 0x01}, {0xDD}, {0x1A, 0x00, 0x02}, ping}));
    ASSERT_EQ(connection.messages.size(), 4u);
    EXPECT_EQ(GetMessageLength(connection.messages[0].data()), 3);
    EXPECT_EQ(connection.messages[1], Bytes{0xDD});
    EXPECT_EQ(GetMessageLength(connection.messages[2].data()), 3);
    EXPECT_EQ(connection.messages[3], ping);
}

TEST_F(LoginFramingTest, ABurstOfSmallMessagesIsFramedWhole) {
    // 100000 delete-object messages in one go, each naming its own serial.
    const uint32_t count = 100000;
    Bytes burst;
    burst.reserve(count * 5 + 2);
    for (uint32_t i = 0; i < count; ++i)
        burst.insert(burst.end(), {0x1D, uint8_t(i >> 24), uint8_t(i >> 16), uint8_t(i >> 8), uint8_t(i)});
    burst.insert(burst.end(), {0x73, 0x00});
    connection.InjectReceived(burst);
    ASSERT_EQ(connection.messages.size(), count + 1);
    // Samples eleven messages, 0 to 99990. The serial was written high byte first, so message 258
    // carries 00 00 01 02 and must read back as 258.
    for (uint32_t i = 0; i < count; i += 9999) {
        int32_t cursor = 0;
        uint32_t serial = 0;
        EXPECT_TRUE(ReadMessageDword(connection.messages[i].data(), cursor, serial));
        EXPECT_EQ(serial, i);
    }
    EXPECT_EQ(connection.PendingRawBytes(), 0u);
}

// Game-mode framing faults: the message and everything after it can never be
// delivered, so the connection is closed and reported lost.
struct FaultCase {
    const char* name;
    // The message before Huffman coding; it may be empty, which leaves just an end symbol on the
    // wire.
    Bytes decoded;
};

class GameFramingFaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(GameFramingFaultTest, ClosesAndReportsTheConnectionLost) {
    CRecordingConnection connection;
    CSocketPeer peer(connection);
    connection.gameMode = true;
    std::vector<ReportRecord> reports;
    SetReportSink([&](const ReportRecord& record) { reports.push_back(record); });
    // A valid message behind the faulty one, to show that framing does not pick up again after the
    // fault.
    const Bytes later = HuffmanEncodeMessage(MakeWireMessage(0x1D));
    connection.InjectReceived(Concat({HuffmanEncodeMessage(GetParam().decoded), later}));
    // The sink refers to the local reports vector, so it is removed before an ASSERT can leave the
    // function.
    SetReportSink({});
    EXPECT_TRUE(connection.messages.empty());
    EXPECT_FALSE(connection.IsOpen());
    EXPECT_EQ(connection.disconnects, 1);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].caption, "error: ");
}

// 0x1B is tried one byte under and one over its fixed length of 37. A length word of 2, which
// login mode raises to 3, is a fault here because the end symbol already gives the real size.
INSTANTIATE_TEST_SUITE_P(
    Cases, GameFramingFaultTest,
    ::testing::Values(FaultCase{"LoginConfirmOneByteShort", Bytes(36, 0x1B)},
                      FaultCase{"FixedLengthTooLong", Bytes(38, 0x1B)}, FaultCase{"EmptyMessage", Bytes{}},
                      FaultCase{"UnknownId", Bytes{0xDD, 1, 2}},
                      FaultCase{"LengthWordBelowThree", Bytes{0x1A, 0x00, 0x02}},
                      FaultCase{"LengthWordBeyondTheBytes", Bytes{0x1A, 0x00, 0x09, 1, 2}},
                      FaultCase{"VariableWithoutLengthWord", Bytes{0x1A, 0x00}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GameFraming, TheSingleByte0x34IsMessage00WhichIsTooShort) {
    CRecordingConnection connection;
    CSocketPeer peer(connection);
    connection.gameMode = true;
    peer.Write(Bytes{0x34});
    // The lone 00 byte is shorter than the table length for id 0x00, and Receive reports the
    // resulting close by returning false.
    EXPECT_FALSE(connection.Receive());
    EXPECT_TRUE(connection.messages.empty());
    EXPECT_EQ(connection.disconnects, 1);
}

TEST(GameFraming, SixtyFourKibibytesWithoutAnEndSymbolCloseTheConnection) {
    CRecordingConnection connection;
    CSocketPeer peer(connection);
    connection.gameMode = true;
    // Byte 0x00 codes as "00": each zero input byte decodes to four zero bytes.
    connection.InjectReceived(Bytes(kDecodedBufferSize / 4 - 1, 0x00));
    EXPECT_TRUE(connection.IsOpen());
    EXPECT_EQ(connection.DecodedLength(), kDecodedBufferSize - 4);
    // Four more zero bytes fill the buffer exactly. Being full without an end symbol is enough to
    // close; nothing has to go past the end.
    connection.InjectReceived(Bytes(1, 0x00));
    EXPECT_FALSE(connection.IsOpen());
    EXPECT_EQ(connection.disconnects, 1);
}

} // namespace
