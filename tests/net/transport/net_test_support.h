// Helpers of the transport suite: a connection that records what the framer
// delivers, a socket pair to drive it, message makers, a reset of the
// transport's state between tests and a fixture that connects to the loopback
// test server.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <span>
#include <string_view>
#include <vector>

#include "base/byte_order.h"
#include "net/transport/connection.h"
#include "net/transport/message_codec.h"
#include "net/transport/message_table.h"
#include "net/transport/traffic_cipher.h"
#include "net/transport/transport_state.h"
#include "platform/net.h"
#include "tools/testserver/test_server.h"

using Bytes = std::vector<uint8_t>;

// Records every delivered message (length word as delivered, host order) and
// pauses on a 0x33 with a non-zero byte 1 as the dispatcher does.
class CRecordingConnection : public CConnection {
public:
    void Dispatch(uint8_t* message) override {
        messages.emplace_back(message, message + DeliveredLength(message));
        if (message[0] == 0x33 && message[1] != 0) paused = true;
        if (closeOnId >= 0 && message[0] == closeOnId) Close();
    }
    void OnDisconnect(std::string_view) override { ++disconnects; }

    // Unknown ids (login mode skips them as single bytes) have no table length.
    static size_t DeliveredLength(const uint8_t* message) {
        const uint16_t length = GetMessageLength(message);
        return length ? length : 1;
    }

    std::vector<Bytes> messages;
    int disconnects = 0;
    int closeOnId = -1;
};

// A connection fed through the other end of a local socket pair.
class CSocketPeer {
public:
    explicit CSocketPeer(CConnection& connection) {
        int mine = -1;
        EXPECT_TRUE(platform::MakeSocketPair(mine, m_Peer));
        platform::SetSocketBlocking(mine, false);
        connection.AdoptSocket(mine);
    }
    ~CSocketPeer() { Close(); }
    void Write(std::span<const uint8_t> bytes) {
        size_t sent = 0;
        while (sent < bytes.size()) {
            const platform::IoResult r = platform::SendSocket(m_Peer, bytes.subspan(sent));
            ASSERT_EQ(r.status, platform::IoStatus::Ok);
            sent += r.count;
        }
    }
    void Close() {
        platform::CloseSocket(m_Peer);
        m_Peer = -1;
    }
    int fd() const { return m_Peer; }

private:
    int m_Peer = -1;
};

// A whole message as on the wire (length word big-endian) with a patterned payload.
inline Bytes MakeWireMessage(uint8_t id, size_t variableLength = 3, uint32_t seed = 1) {
    const bool variable = IsVariableLengthId(id);
    const size_t length = variable ? variableLength : GetFixedMessageLength(id);
    Bytes message(length);
    std::mt19937 random(seed + id);
    for (auto& b : message)
        b = static_cast<uint8_t>(random());
    message[0] = id;
    if (variable) StoreU16BE(message.data() + 1, static_cast<uint16_t>(length));
    return message;
}

// The same message as the framer delivers it (length word in host order).
inline Bytes AsDelivered(Bytes message) {
    if (IsVariableLengthId(message[0])) LengthWordToHostOrder(message.data());
    return message;
}

inline Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Lets a connect under way end and sends what it queued (the seed) as the poll would.
inline void FinishConnecting(CConnection& connection) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (connection.IsOpen() && connection.HasPendingOutput() &&
           std::chrono::steady_clock::now() < deadline) {
        platform::PollEntry entry{connection.Handle(), false, true};
        if (platform::PollSockets(std::span(&entry, 1), 50) > 0) connection.Flush();
    }
}

inline bool WaitReadable(int fd, int timeoutMs = 2000) {
    platform::PollEntry entry{fd, true, false};
    return platform::PollSockets(std::span(&entry, 1), timeoutMs) > 0 && entry.readable;
}

// Receives until the connection has delivered count messages or failed.
inline void ReceiveMessages(CRecordingConnection& connection, size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (connection.messages.size() < count && connection.IsOpen() &&
           std::chrono::steady_clock::now() < deadline) {
        if (WaitReadable(connection.Handle(), 50)) connection.Receive();
    }
}

// A message as the client builds it (length word in host order), payload fill, fill + 1, ...
inline Bytes BuildMessage(uint8_t id, size_t payload, uint8_t fill) {
    Bytes message(payload + 3);
    BeginMessage(message.data(), id);
    for (size_t i = 0; i < payload; ++i)
        WriteMessageByte(message.data(), static_cast<uint8_t>(fill + i));
    message.resize(GetMessageLength(message.data()));
    return message;
}

inline Bytes OnTheWire(Bytes message) {
    if (IsVariableLengthId(message[0])) LengthWordToNetworkOrder(message.data());
    return message;
}

// The transport's state back at its start before and after each test.
class NetStateTest : public ::testing::Test {
protected:
    void SetUp() override { ResetTransportState(); }
    void TearDown() override { ResetTransportState(); }
};

// Connections against the loopback test server, with a fixed seed.
class ConnectionTest : public NetStateTest {
protected:
    static constexpr uint32_t kSeed = 0x0A0B0C0D;

    void SetUp() override {
        NetStateTest::SetUp();
        g_LoginSeed = kSeed;
    }

    // Connects the connection to the server and accepts it there.
    void Open(CConnection& connection, CTestServer& server) {
        ASSERT_TRUE(server.Listen());
        ASSERT_EQ(connection.Connect(server.Address(), server.Port()), 1);
        ASSERT_TRUE(server.AcceptClient(2000));
        FinishConnecting(connection);
        // Reading the seed also keeps a later close by the server a clean end of
        // stream (unread data would turn it into a reset).
        if (g_EditServerAddress == 0) {
            ASSERT_TRUE(server.WaitForSeed(2000));
        }
    }
};
