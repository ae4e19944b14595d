// A plain client of a direct test server (no seed, nothing transformed): the server of a
// scenario's text on loopback and one connection to it, over which a test asks what it likes;
// the answers are read from what the server sent, so no login is needed.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/net.h"
#include "tools/testserver/scenario.h"
#include "tools/testserver/scripted_server.h"

class CDirectServerClient {
public:
    CDirectServerClient() = default;
    ~CDirectServerClient() { platform::CloseSocket(m_Socket); }
    CDirectServerClient(const CDirectServerClient&) = delete;
    CDirectServerClient& operator=(const CDirectServerClient&) = delete;

    // The scenario's server, listening, with this client connected to it.
    ::testing::AssertionResult Connect(const std::string& scenarioText) {
        Scenario scenario;
        std::string error;
        if (!ParseScenario(scenarioText, scenario, error)) return ::testing::AssertionFailure() << error;
        m_Server = std::make_unique<CScriptedServer>(scenario);
        if (!m_Server->Start()) return ::testing::AssertionFailure() << "the server does not listen";
        m_Socket = platform::OpenTcpSocket();
        if (!platform::ConnectSocket(m_Socket, platform::kLoopbackAddress, m_Server->LoginPort()) ||
            !m_Server->PumpUntil([&] { return m_Server->ClientCount() == 1; }, 2000))
            return ::testing::AssertionFailure() << "no connection";
        return ::testing::AssertionSuccess();
    }

    // Sends a request; the messages the server answered it with.
    std::vector<std::vector<uint8_t>> Ask(const std::vector<uint8_t>& request) {
        const size_t received = m_Server->ReceivedMessages().size();
        const size_t sent = m_Server->SentMessages().size();
        EXPECT_EQ(platform::SendSocket(m_Socket, request).count, request.size());
        EXPECT_TRUE(
            m_Server->PumpUntil([&] { return m_Server->ReceivedMessages().size() > received; }, 2000));
        return SentSince(sent);
    }
    // What the server sent since the mark (a count of its sent messages).
    std::vector<std::vector<uint8_t>> SentSince(size_t mark) const {
        std::vector<std::vector<uint8_t>> messages;
        for (size_t i = mark; i < m_Server->SentMessages().size(); ++i)
            messages.push_back(m_Server->SentMessages()[i].message);
        return messages;
    }

    CScriptedServer& Server() { return *m_Server; }

private:
    std::unique_ptr<CScriptedServer> m_Server;
    int m_Socket = -1;
};
