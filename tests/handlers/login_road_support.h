// The login road against the scripted server: a fixture that puts the network, the
// login screens and the settings back at their start, runs the client's poll and the
// server's pump in turn, and reads the notices the client shows.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "frontend/login_notices.h"
#include "frontend/login_screens.h"
#include "frontend/login_state.h"
#include "frontend/login_steps.h"
#include "frontend/main_menu.h"
#include "frontend/server_config_files.h"
#include "graphics/pixel/unicode_fonts.h"
#include "gump/button.h"
#include "gump/gump.h"
#include "gump/message_box.h"
#include "handlers/dispatcher.h"
#include "handlers/login_messages.h"
#include "net/game_connection.h"
#include "net/network_poll.h"
#include "net/shard_connections.h"
#include "net/udp_pinger.h"
#include "net/window_title.h"
#include "platform/net.h"
#include "platform/timer.h"
#include "settings/client_state.h"
#include "settings/config_values.h"
#include "settings/login_servers.h"
#include "settings/options.h"
#include "support/settings_folder.h"
#include "tools/testserver/scripted_server.h"
#include "world/feature_flags.h"
#include "world/shard_switching.h"

using Bytes = std::vector<uint8_t>;

// An address that is not this machine's, so that a relay to loopback means a new connection.
inline constexpr uint32_t kElsewhere = 0x0A000001;

inline uint32_t ElsewhereAddress() {
    return kElsewhere;
}
inline uint32_t LoopbackAddress() {
    return 0x7F000001;
}

// The texts of the open notices, front first.
inline std::vector<std::string> OpenNoticeTexts() {
    std::vector<std::string> texts;
    for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
        if (auto* box = dynamic_cast<CWaitingGump*>(gump)) texts.push_back(box->m_Text);
    return texts;
}

inline std::string ProgressText() {
    auto* box = dynamic_cast<CWaitingGump*>(g_LoginProgressGump.Get());
    return box ? box->m_Text : std::string();
}

// How the progress notice lets the player go: its button as shown ("OK", "cancel", or "none"
// when hidden), and ", busy" while it holds the busy cursor.
inline std::string ProgressForm() {
    auto* box = dynamic_cast<CWaitingGump*>(g_LoginProgressGump.Get());
    if (!box) return {};
    std::string button = "none";
    for (CGump* child = box->m_FirstChild; child; child = child->m_Next)
        if (child->IsButtonGump() && child->m_Visible)
            button = static_cast<const CButtonGump*>(child)->m_PressedArt == 1152 ? "cancel" : "OK";
    return button + (box->m_BusyCursor ? ", busy" : "");
}

// A scenario with one account and three game servers.
inline Scenario MakeScenario() {
    Scenario s;
    s.accounts.push_back({"alice", "secret", {{"Nell", "np"}, {"Bran", ""}}});
    s.servers.push_back({1, "Lakeshore", 10, -5, false});
    s.servers.push_back({2, "Highmoor", 40, 1, false});
    s.servers.push_back({3, "Saltmarsh", 75, 9, false});
    s.places.push_back({"Fenwick", "The Hollow Inn"});
    s.places.push_back({"Carrow", "The Salt Cellar"});
    s.relayKey = 0x51E5A11D;
    s.nextLoginKey = 9;
    s.playerSerial = 0x00001234;
    s.playerX = 1000;
    s.playerY = 1100;
    s.playerZ = 5;
    s.playerDirection = 2;
    return s;
}

// The test server's scenario file tools/testserver/scenarios/<name>.
inline ::testing::AssertionResult LoadTestScenario(const std::string& name, Scenario& scenario) {
    std::string error;
    if (LoadScenarioFile(std::string(QM_SOURCE_DIR) + "/tools/testserver/scenarios/" + name, scenario, error))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << name << ": " << error;
}

class LoginRoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Entering the world sets the text style, which maps the installation's Unicode fonts.
        ASSERT_TRUE(m_Folder.UseSyntheticInstallation());
        Reset();
        SetLocalIPv4AddressSource(ElsewhereAddress);
        g_UdpPingerLocalPort = 0;
        CopyTextSetting(g_AccountName, "alice");
        CopyTextSetting(g_AccountPassword, "secret");
    }
    void TearDown() override {
        Reset();
        if (m_Listener >= 0) platform::CloseSocket(m_Listener);
        SetLocalIPv4AddressSource(nullptr);
        g_UdpPingerLocalPort = 12000;
        g_UdpPingerServerPort = 12000;
    }

    static void Reset() {
        ResetNetworkState();
        SetServerMessageObserver({});
        SetShardMenuChooser({});
        g_ConnectTimeoutMs = 10000;
        g_EditServerAddress = 0;
        g_EditServerPort = 0;
        g_ServerConfigFiles.SetUploadBack(false);
        ResetLoginState();
        g_SingleCharacterSlot = g_SixthCharacterSlot = 0;
        g_FeatureFlags = 1;
        // The hourly survey message would come between the login's own messages: the survey's
        // tests switch it on.
        g_OptionCollectMetrics = 0;
        DeleteScreen(g_AcctLoginGump);
        DeleteScreen(g_ServerListGump);
        DeleteScreen(g_LoginGump);
        DeleteScreen(g_CreationStatsGump);
        DeleteScreen(g_CharCreationGump);
        DeleteScreen(g_CityMapGump);
        DeleteScreen(g_MainMenuGump);
        while (g_GumpListHead)
            delete g_GumpListHead;
        SetWindowTitleText(nullptr);
        // There is no installation here: entering the game view sets a text style, which
        // would look for the font files; the fonts count as tried and missing instead.
        ResetUnicodeFonts();
        for (int font = 0; font < kUnicodeFontCount; ++font)
            SetUnicodeFontBytes(font, {});
    }

    // The client's login servers: "127.0.0.1,port" lines.
    static void UseLoginServers(std::initializer_list<uint16_t> ports) {
        ClearLoginServerLists();
        for (uint16_t port : ports) {
            char line[32];
            std::snprintf(line, sizeof line, "127.0.0.1,%u", port);
            AddLoginServer(false, line);
        }
    }

    // Runs the client's poll and the server's pump in turn until done() or 5 seconds.
    bool RunUntil(CScriptedServer* server, const std::function<bool()>& done, int timeoutMs = 5000) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            PollConnections();
            if (server)
                server->Pump(2);
            else
                platform::SleepMs(2);
        }
        return done();
    }
    bool RunUntil(CScriptedServer& server, const std::function<bool()>& done, int timeoutMs = 5000) {
        return RunUntil(&server, done, timeoutMs);
    }

    // The server as the only login server, the account logged in and the server list shown.
    // Call it through ASSERT_NO_FATAL_FAILURE.
    void LogInToServerList(CScriptedServer& server) {
        UseLoginServers({server.LoginPort()});
        ASSERT_EQ(ConnectLoginServer(), 1);
        RequestAccountLogin(g_AccountName, g_AccountPassword, 0);
        ASSERT_TRUE(RunUntil(server, [] { return g_ServerListGump != nullptr; }));
    }

    // A port nobody listens on: connects to it are refused.
    static uint16_t ClosedPort() {
        uint16_t port = 0;
        const int fd = platform::ListenTcpLoopback(0, &port);
        platform::CloseSocket(fd);
        return port;
    }

    // Opens the main game connection to a loopback port that listens and never answers, so
    // that a test can see whether something closes it. Call it through ASSERT_NO_FATAL_FAILURE.
    void OpenMainConnection() {
        EnsureGameConnection();
        uint16_t port = 0;
        m_Listener = platform::ListenTcpLoopback(0, &port);
        ASSERT_GE(m_Listener, 0);
        ASSERT_EQ(g_GameConnection->Connect(platform::kLoopbackAddress, port), 1);
        ASSERT_TRUE(IsGameConnectionOpen());
    }

    CSettingsTestFolder m_Folder;
    int m_Listener = -1;
};
