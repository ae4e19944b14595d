// The GM service and the GM call tools end to end on the headless backend: Nell logs in to the
// test server's example world with the GM service's address set; the client connects to the
// test server's GM-service listener, answers its "/p" with "/s " and shows its "/K" notice;
// a call (0xC3) from the game server opens the call page, whose menu sends the player
// commands and resolutions to the game server; logging out drops the service's socket and
// queue. Without the settings the client never connects.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "community/gm_call_menu.h"
#include "community/gm_calls.h"
#include "community/gm_service.h"
#include "community/messenger.h"
#include "frontend/frontend_func.h"
#include "gump/gump_list.h"
#include "gump/html_gump.h"
#include "net/network_poll.h"
#include "support/journal_texts.h"
#include "support/scripted_input.h"
#include "tools/make_install/synthetic_world.h"
#include "tools/testserver/gm_listener.h"
#include "windows/speech_entry.h"
#include "world_entry_support.h"

namespace gm_service_end_to_end_test {
namespace {

using platform::EventKind;

// Message 0xC3: call 42 from Wren, on this shard, at the hamlet.
std::vector<uint8_t> CallMessage(const std::string& shard) {
    std::vector<uint8_t> out{0xC3, 0, 0};
    auto u32 = [&](uint32_t v) {
        for (int s = 24; s >= 0; s -= 8)
            out.push_back(static_cast<uint8_t>(v >> s));
    };
    auto text = [&](const std::string& t) {
        out.push_back(static_cast<uint8_t>(t.size()));
        out.insert(out.end(), t.begin(), t.end());
    };
    u32(0);
    u32(42);
    u32(1);
    u32(2);
    u32(0x00000100);
    text("Wren");
    out.insert(out.end(), {0, 0});
    text(shard);
    u32(125);
    out.insert(out.end(), {0, 0});
    for (uint32_t v : {1000u, 1000u, 0u, 1u, 1u, 0u, 0u})
        u32(v);
    out.push_back(1);
    out.insert(out.end(), {'E', 'N', 'U'});
    const std::u16string call = u"Stuck behind the mill.";
    out.push_back(0);
    out.push_back(static_cast<uint8_t>(call.size()));
    for (char16_t c : call) {
        out.push_back(static_cast<uint8_t>(c));
        out.push_back(static_cast<uint8_t>(c >> 8));
    }
    out[1] = static_cast<uint8_t>(out.size() >> 8);
    out[2] = static_cast<uint8_t>(out.size());
    return out;
}

// Whether a speech message carries the text (8-bit or big-endian UTF-16).
bool Says(const Bytes& message, const std::string& text) {
    std::vector<uint8_t> narrow(text.begin(), text.end()), wide;
    for (char c : text)
        wide.insert(wide.end(), {0, static_cast<uint8_t>(c)});
    return std::search(message.begin(), message.end(), narrow.begin(), narrow.end()) != message.end() ||
           std::search(message.begin(), message.end(), wide.begin(), wide.end()) != message.end();
}

class GMServiceEndToEnd : public WorldEntryTest {
protected:
    void SetUp() override {
        WorldEntryTest::SetUp();
        // As the start-up makes it.
        g_GMSSock = new CGMSSock;
    }
    void TearDown() override {
        g_SpeechEntry = nullptr;
        delete g_GMSSock;
        g_GMSSock = nullptr;
        CloseGMCallMenu();
        RunDeferredGumpDeletes();
        delete g_GMCallPageGump;
        g_GMCallCustomerSerial = kGMCallNone;
        g_MessengerAccountSetting = -1;
        g_MessengerAccountNumber = -1;
        SetGMServiceAddressSetting(nullptr);
        WorldEntryTest::TearDown();
    }
    // The client's connections, the game server and the GM service, until done or the time is up.
    static bool Run(CScriptedServer& server, CGMServiceListener& gm, const std::function<bool()>& done,
                    int32_t timeoutMs = 5000) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            // As the main loop polls them: the game connections, then the GM service.
            PollConnections();
            if (g_GMSSock) g_GMSSock->Poll();
            server.Pump(1);
            gm.Pump(1);
        }
        return done();
    }
    CSpeechEntry m_SpeechEntry;
    static bool Shown(const std::string& text) {
        const std::vector<std::string> lines = JournalTexts();
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    }
};

TEST_F(GMServiceEndToEnd, TheClientAnswersTheServiceAndTheCallMenuReachesTheServer) {
    Scenario scenario;
    ASSERT_TRUE(LoadTestScenario("example.txt", scenario));
    CScriptedServer server(scenario);
    ASSERT_TRUE(server.Start());
    CGMServiceListener gm;
    ASSERT_TRUE(gm.Start());
    gm.ScriptOnConnect(u"/p");
    gm.ScriptOnConnect(u"/K Welcome to the GM service.\r\nnot shown");
    SetGMServiceAddressSetting(("127.0.0.1," + std::to_string(gm.Port())).c_str());
    g_MessengerAccountSetting = 4;

    UseLoginServers({server.LoginPort()});
    StartWorld(synthetic::kHamletX + 4, synthetic::kHamletY + 4);
    ASSERT_TRUE(LogInThroughFrontEnd(server, 0));
    EXPECT_EQ(g_MessengerAccountNumber, 4);
    ASSERT_TRUE(Run(server, gm, [&] { return !gm.LinesStartingWith(u"/s ").empty(); }));
    EXPECT_EQ(gm.LinesStartingWith(u"/s "), std::vector<std::u16string>{u"/s \r\n"});
    EXPECT_EQ(g_MessengerStatus, 1);
    ASSERT_TRUE(Run(server, gm, [] { return Shown("Welcome to the GM service."); }));
    EXPECT_FALSE(Shown("not shown"));

    // A call from the game server opens the page; its menu's "Find Player" goes back as speech.
    const int32_t client = server.LastClient(CScriptedServer::Role::Game) >= 0
                               ? server.LastClient(CScriptedServer::Role::Game)
                               : server.LastClient(CScriptedServer::Role::Login);
    ASSERT_GE(client, 0);
    server.Send(static_cast<size_t>(client), CallMessage(g_ShardName));
    ASSERT_TRUE(Run(server, gm, [] { return g_GMCallPageGump != nullptr; }));
    EXPECT_EQ(g_GMCallCustomerSerial, 0x100u);
    int32_t x = 0, y = 0;
    g_GMCallPageGump->GetScreenPosition(x, y);
    x += 40;
    y += 40;
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, x, y), MouseEvent(EventKind::MouseDown, x, y, 3),
                     MouseEvent(EventKind::MouseUp, x, y, 3)});
    CGMCallMenuGump* menu = g_GMCallMenuGump;
    ASSERT_NE(menu, nullptr);
    const size_t mark = server.ReceivedMessages().size();
    menu->OnKey('p');
    menu->OnKey('f');
    RunDeferredGumpDeletes();
    EXPECT_EQ(g_GMCallMenuGump, nullptr);
    ASSERT_TRUE(Run(server, gm, [&] {
        for (size_t i = mark; i < server.ReceivedMessages().size(); ++i)
            if (Says(server.ReceivedMessages()[i].message, "=go #256")) return true;
        return false;
    }));
    EXPECT_NE(g_GMCallPageGump, nullptr);

    // "Stuck - Valid" stops following, clears the list and resolves, in this order.
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, x, y), MouseEvent(EventKind::MouseDown, x, y, 3),
                     MouseEvent(EventKind::MouseUp, x, y, 3)});
    menu = g_GMCallMenuGump;
    ASSERT_NE(menu, nullptr);
    menu->OnKey('d');
    const std::span<const GMCallMenuRow> done = GetGMCallMenuRows(kGMCallDoneMenu);
    const auto stuck = std::find_if(done.begin(), done.end(), [](const GMCallMenuRow& row) {
        return !row.IsSeparator() && std::u16string_view(row.text) == u"Stuck - Valid";
    });
    ASSERT_NE(stuck, done.end());
    const size_t resolved = server.ReceivedMessages().size();
    menu->Choose(1, static_cast<int32_t>(stuck - done.begin()));
    RunDeferredGumpDeletes();
    EXPECT_EQ(g_GMCallPageGump, nullptr);
    auto sentSince = [&] {
        std::vector<Bytes> messages;
        // Speech and text commands only: the client's other traffic may come between.
        for (size_t i = resolved; i < server.ReceivedMessages().size(); ++i)
            if (const Bytes& m = server.ReceivedMessages()[i].message;
                m[0] == 0x12 || m[0] == 0x03 || m[0] == 0xAD)
                messages.push_back(m);
        return messages;
    };
    ASSERT_TRUE(Run(server, gm, [&] { return sentSince().size() >= 3; }));
    const std::vector<Bytes> messages = sentSince();
    EXPECT_TRUE(Says(messages[0], "=fl #" + std::to_string(g_PlayerSerial)));
    ASSERT_GE(messages[1].size(), 5u);
    EXPECT_EQ(messages[1][0], 0x12);
    EXPECT_EQ(messages[1][3], 0x6B);
    EXPECT_EQ(std::string(messages[1].begin() + 4, messages[1].end() - 1), "vislist 0");
    ASSERT_GE(messages[2].size(), 5u);
    EXPECT_EQ(messages[2][3], 0xDB);
    EXPECT_EQ(std::string(messages[2].begin() + 4, messages[2].end() - 1), "20");

    // Logging out drops the service's socket and what it had queued.
    SendGMServiceText(8, "5");
    LogoutToMainMenu();
    ASSERT_NE(g_GMSSock, nullptr);
    EXPECT_FALSE(g_GMSSock->IsOpen());
    EXPECT_EQ(g_GMSSock->OutgoingLength(), 0);
    EXPECT_EQ(g_MessengerAccountNumber, -1);
    EXPECT_TRUE(Run(server, gm, [&] { return gm.ConnectedCount() == 0; }));
    EXPECT_EQ(gm.ClientCount(), 1u);
}

TEST_F(GMServiceEndToEnd, WithoutTheSettingsTheClientNeverConnects) {
    Scenario scenario;
    ASSERT_TRUE(LoadTestScenario("example.txt", scenario));
    CScriptedServer server(scenario);
    ASSERT_TRUE(server.Start());
    CGMServiceListener gm;
    ASSERT_TRUE(gm.Start());
    SetGMServiceAddressSetting(("127.0.0.1," + std::to_string(gm.Port())).c_str());
    g_MessengerAccountSetting = -1;

    UseLoginServers({server.LoginPort()});
    StartWorld(synthetic::kHamletX + 4, synthetic::kHamletY + 4);
    ASSERT_TRUE(LogInThroughFrontEnd(server, 0));
    Run(
        server, gm, [] { return false; }, 500);
    EXPECT_EQ(gm.ClientCount(), 0u);
    EXPECT_FALSE(g_GMServiceTried);
}

TEST_F(GMServiceEndToEnd, TheExampleWorldsWordsShowACallAndTheQueue) {
    Scenario scenario;
    ASSERT_TRUE(LoadTestScenario("example.txt", scenario));
    CScriptedServer server(scenario);
    ASSERT_TRUE(server.Start());
    CGMServiceListener gm;
    UseLoginServers({server.LoginPort()});
    StartWorld(synthetic::kHamletX + 4, synthetic::kHamletY + 4);
    ASSERT_TRUE(LogInThroughFrontEnd(server, 0));
    g_SpeechEntry = &m_SpeechEntry;
    auto say = [](const std::string& words) {
        for (char c : words)
            DispatchGameKey(static_cast<uint8_t>(c));
        DispatchGameKey(13);
    };
    say("gmcall");
    ASSERT_TRUE(Run(server, gm, [] { return g_GMCallPageGump != nullptr; }));
    EXPECT_STREQ(g_GMCallRecord.customerName, "Hedda");
    EXPECT_EQ(g_GMCallRecord.callTime, 3725u);
    EXPECT_EQ(g_GMCallCustomerSerial, 0x100u);
    say("gmqueue");
    EXPECT_TRUE(Run(server, gm, [] {
        return Shown("There are currently 2 calls in the global queue that you can answer.");
    }));
}

} // namespace
} // namespace gm_service_end_to_end_test
