// A login through the front end against the test server with a room session in its scenario
// and a survey that found a partial installation: the login server receives one 0xD9 on the
// login connection, the game server's 0xCE starts a session whose start request is posted,
// and entering the world tells the player of the partial installation.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/byte_order.h"
#include "community/hardware_survey.h"
#include "community/igr_sessions.h"
#include "gump/yes_no_box.h"
#include "platform/ping_message.h"
#include "platform/registry.h"
#include "settings/client_state.h"
#include "settings/options.h"
#include "world_entry_support.h"

namespace igr_survey_end_to_end_test {
namespace {

class IGRSurveyEndToEnd : public WorldEntryTest {
protected:
    void SetUp() override {
        WorldEntryTest::SetUp();
        StartWorld(84, 84);
        platform::SetPingMessageHook(
            [this](const char* host, uint32_t port, const char* path, const char* text, size_t length) {
                std::lock_guard<std::mutex> lock(m_Mutex);
                m_Posts.push_back(std::string(host) + ":" + std::to_string(port) + path + " " +
                                  std::string(text, length));
                return true;
            });
    }
    void TearDown() override {
        StopIGRSessions();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (CountIGRSessions() > 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_EQ(CountIGRSessions(), 0);
        platform::SetPingMessageHook({});
        g_HardwareInfo = HardwareInfo{};
        ResetIGRState();
        WorldEntryTest::TearDown();
    }
    std::vector<std::string> Posts() {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Posts;
    }
    std::mutex m_Mutex;
    std::vector<std::string> m_Posts;
};

TEST_F(IGRSurveyEndToEnd, TheSurveyGoesToTheLoginServerAndTheRoomSessionStarts) {
    Scenario scenario;
    ASSERT_TRUE(LoadTestScenario("containers.txt", scenario));
    std::istringstream line("8088 60 ROOM-7 ctx-1 5 127.0.0.1 /room/ping");
    ASSERT_TRUE(ParseScenarioIgrSession(line, scenario));
    CScriptedServer server(scenario);
    ASSERT_TRUE(server.Start());
    UseLoginServers({server.LoginPort()});
    g_OptionCollectMetrics = 1;
    g_HardwareInfo = HardwareInfo{};
    g_HardwareInfo.instanceId = 0x0A0B0C0D;
    g_HardwareInfo.partialInstalled = kHarvestPartialInstall;

    ASSERT_TRUE(LogInThroughFrontEnd(server, 0));

    // One survey message, on the connection that brought the server list.
    std::vector<const CScriptedServer::Received*> surveys;
    size_t loginClient = 0;
    for (const CScriptedServer::Received& received : server.ReceivedMessages()) {
        if (received.message[0] == 0x80) loginClient = received.client;
        if (received.message[0] == 0xD9) surveys.push_back(&received);
    }
    ASSERT_EQ(surveys.size(), 1u);
    EXPECT_EQ(surveys[0]->client, loginClient);
    ASSERT_EQ(surveys[0]->message.size(), 268u);
    EXPECT_EQ(LoadU32BE(&surveys[0]->message[2]), 0x0A0B0C0Du);
    EXPECT_TRUE(platform::RegistryGet(platform::kMakerRegistryKey, "LastHarvestTime").has_value());

    // The game server's 0xCE: the mode, the stored id, the start request.
    EXPECT_TRUE(IsIGRMode());
    EXPECT_STREQ(GetIGRId(), "ROOM-7");
    EXPECT_EQ(platform::RegistryGet(platform::kClientRegistryKey, "noid"), "ROOM-7");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (Posts().empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_FALSE(Posts().empty());
    EXPECT_EQ(Posts()[0], "127.0.0.1:8088/room/ping "
                          "command=IGRSTARTGAME&username=alice&igrID=ROOM-7&contextID=ctx-1&serviceID=5");

    // The partial installation's notice.
    int notices = 0;
    for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
        notices += dynamic_cast<CYesNoUnicodeGump*>(gump) != nullptr;
    EXPECT_EQ(notices, 1);
}

} // namespace
} // namespace igr_survey_end_to_end_test
