// The test server's GM service, seen from a plain socket: lines cut wherever the stream breaks,
// runs of zero characters, the connect hook and the scripted lines of a connect, and handlers
// plugged in by command letter (in either letter case) with a catch-all behind them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/net.h"
#include "tools/testserver/gm_listener.h"

namespace gm_listener_test {
namespace {

std::vector<uint8_t> Wire(std::u16string_view text) {
    std::vector<uint8_t> bytes;
    for (char16_t c : text) {
        bytes.push_back(static_cast<uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<uint8_t>(c >> 8));
    }
    return bytes;
}

class GMListener : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_Service.Start());
        m_Client = platform::OpenTcpSocket();
        ASSERT_TRUE(platform::ConnectSocket(m_Client, platform::kLoopbackAddress, m_Service.Port()));
        platform::SetSocketBlocking(m_Client, false);
    }
    void TearDown() override { platform::CloseSocket(m_Client); }

    void Send(std::span<const uint8_t> bytes) {
        platform::SendSocket(m_Client, bytes);
        m_Service.Pump(20);
    }
    // What the service sent, read until it stays quiet.
    std::u16string Received() {
        std::u16string text;
        std::vector<uint8_t> bytes;
        for (int i = 0; i < 20; ++i) {
            m_Service.Pump(5);
            uint8_t buffer[4096];
            const platform::IoResult r = platform::ReceiveSocket(m_Client, buffer);
            if (r.status == platform::IoStatus::Ok) bytes.insert(bytes.end(), buffer, buffer + r.count);
        }
        for (size_t i = 0; i + 1 < bytes.size(); i += 2)
            text.push_back(static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8));
        return text;
    }
    std::vector<std::u16string> Lines() const {
        std::vector<std::u16string> lines;
        for (const auto& l : m_Service.ClientLines())
            lines.push_back(l.line);
        return lines;
    }

    CGMServiceListener m_Service;
    int m_Client = -1;
};

TEST_F(GMListener, ScriptedLinesGoOutOnConnectAndLinesAreCutAnywhere) {
    m_Service.ScriptOnConnect(u"/p");
    m_Service.ScriptOnConnect(u"/K hello");
    // The connect hook runs before the scripted lines go out: what it sends comes first.
    std::vector<size_t> connected;
    m_Service.OnConnect([&](size_t client) {
        connected.push_back(client);
        m_Service.Send(client, u"/K first");
    });
    ASSERT_TRUE(m_Service.PumpUntil([&] { return m_Service.ClientCount() == 1; }, 2000));
    EXPECT_EQ(connected, std::vector<size_t>{0});
    EXPECT_EQ(Received(), std::u16string(u"/K first\0/p\0/K hello\0", 21));

    // One line over three reads, cut inside a character; then three zeros between two lines.
    const std::vector<uint8_t> first = Wire(std::u16string(u"/s \r\n\0", 6));
    Send(std::span(first).subspan(0, 3));
    Send(std::span(first).subspan(3, 4));
    EXPECT_TRUE(Lines().empty());
    Send(std::span(first).subspan(7));
    Send(Wire(std::u16string(u"/y \r\n\0\0\0/j 3 1\r\n\0", 18)));
    EXPECT_EQ(Lines(), (std::vector<std::u16string>{u"/s \r\n", u"/y \r\n", u"/j 3 1\r\n"}));
    EXPECT_EQ(m_Service.LinesStartingWith(u"/j").size(), 1u);
    EXPECT_EQ(GMServiceCommandOf(u"/X\r\nmail"), u"/x");
    EXPECT_EQ(GMServiceCommandOf(u"x"), u"");
}

TEST_F(GMListener, HandlersAnswerByCommandLetterWithACatchAllBehind) {
    std::vector<std::u16string> seen;
    m_Service.On(u'S', [&](const std::u16string& line, std::vector<std::u16string>& replies) {
        seen.push_back(u"list:" + line);
        replies.push_back(u"/s 0");
        return true;
    });
    m_Service.On(u'r', [&](const std::u16string&, std::vector<std::u16string>&) { return false; });
    m_Service.On(0, [&](const std::u16string& line, std::vector<std::u16string>& replies) {
        seen.push_back(u"other:" + line);
        replies.push_back(u"/K unknown");
        return true;
    });
    ASSERT_TRUE(m_Service.PumpUntil([&] { return m_Service.ClientCount() == 1; }, 2000));
    Send(Wire(std::u16string(u"/s \r\n\0/r 4\r\n\0", 13)));
    EXPECT_EQ(seen, (std::vector<std::u16string>{u"list:/s \r\n", u"other:/r 4\r\n"}));
    EXPECT_EQ(Received(), std::u16string(u"/s 0\0/K unknown\0", 16));
}

TEST_F(GMListener, AClientThatGoesAwayIsNoLongerConnected) {
    ASSERT_TRUE(m_Service.PumpUntil([&] { return m_Service.ConnectedCount() == 1; }, 2000));
    platform::CloseSocket(m_Client);
    m_Client = -1;
    EXPECT_TRUE(m_Service.PumpUntil([&] { return m_Service.ConnectedCount() == 0; }, 2000));
    EXPECT_EQ(m_Service.ClientCount(), 1u);
    // Sending to it does nothing.
    m_Service.SendToAll(u"/K late");
}

} // namespace
} // namespace gm_listener_test
