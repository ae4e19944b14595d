// The translation client against a loopback peer standing in for the server program: ids 1 and 2
// and the 24 bytes of a five-character request, replies split and joined, a reply for no request,
// a peer that stays silent, and the service refusing requests while it is off.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "community/chat.h"
#include "community/chat_gump.h"
#include "community/community_state.h"
#include "community/translation.h"
#include "community/translation_requests.h"
#include "community/translation_wire.h"
#include "community/web_pages.h"
#include "graphics/pixel/unicode_fonts.h"
#include "gump/text_list.h"
#include "platform/message_box.h"
#include "platform/net.h"
#include "platform/process.h"
#include "settings/languages_setup.h"
#include "support/fake_clock.h"
#include "support/settings_folder.h"

namespace translation_client_test {
namespace {

using Bytes = std::vector<uint8_t>;

// The user data of each answered request and its text; the prefixes apart.
std::vector<std::pair<int32_t, std::u16string>> g_Shown;
std::vector<std::u16string> g_Prefixes;

void Show(int32_t userData, int32_t, const char16_t* prefix, const char16_t* text) {
    g_Shown.emplace_back(userData, text ? text : u"");
    g_Prefixes.emplace_back(prefix ? prefix : u"(none)");
}

class TranslationClient : public ::testing::Test {
protected:
    void SetUp() override {
        ResetCommunityState();
        // No companion is started here: the test's peer stands in for it.
        SetProgramLauncher([](const std::vector<std::string>&, const std::string&) { return kNoBrowser; });
        g_Shown.clear();
        g_Prefixes.clear();
        // No font files: the notice of a stray reply measures as empty.
        for (int font = 0; font < kUnicodeFontCount; ++font)
            SetUnicodeFontBytes(font, {});
        m_Listener = platform::ListenTcpLoopback(0, &m_Port);
        ASSERT_NE(m_Listener, platform::kInvalidSocket);
        SetClientLanguageCode("ENU");
        g_TranslationEnabled = 1;
        g_TranslationServerAddress = platform::kLoopbackAddress;
        g_TranslationServerPort = m_Port;
        StartTranslationClient();
        // The test's peer stands in for the server program.
        g_TranslationServerRunning = 1;
    }
    void TearDown() override {
        platform::CloseSocket(m_Peer);
        platform::CloseSocket(m_Listener);
        ResetCommunityState();
        SetProgramLauncher({});
        ResetUnicodeFonts();
        SetClientLanguageCode("\0\0\0");
    }
    // The client's connection accepted by the peer.
    void AcceptClient() {
        for (int i = 0; i < 200 && m_Peer == platform::kInvalidSocket; ++i) {
            PollTranslationClient();
            m_Peer = platform::AcceptSocket(m_Listener);
            if (m_Peer == platform::kInvalidSocket) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_NE(m_Peer, platform::kInvalidSocket);
        platform::SetSocketBlocking(m_Peer, true);
        for (int i = 0; i < 200 && !g_TranslationConnected; ++i)
            PollTranslationClient();
    }
    Bytes PeerReads(size_t count) {
        Bytes out(count);
        size_t got = 0;
        while (got < count) {
            platform::PollEntry entry{m_Peer};
            if (platform::PollSockets(std::span(&entry, 1), 2000) <= 0 || !entry.readable) break;
            const platform::IoResult r = platform::ReceiveSocket(m_Peer, std::span(out).subspan(got));
            if (r.status != platform::IoStatus::Ok) break;
            got += r.count;
        }
        out.resize(got);
        return out;
    }
    void PeerSends(const Bytes& bytes) { EXPECT_EQ(platform::SendSocket(m_Peer, bytes).count, bytes.size()); }
    // Polls until the callbacks reach the count (or a while has passed).
    void PollUntilShown(size_t count) {
        for (int i = 0; i < 400 && g_Shown.size() < count; ++i) {
            PollTranslationClient();
            if (g_Shown.size() < count) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    CFakeClock m_Clock;
    int m_Listener = platform::kInvalidSocket;
    int m_Peer = platform::kInvalidSocket;
    uint16_t m_Port = 0;
};

TEST_F(TranslationClient, RequestsAndRepliesOverTheStream) {
    EXPECT_FALSE(CheckForeignLanguage("enu"));
    ASSERT_TRUE(CheckForeignLanguage("DEU"));
    EXPECT_STREQ(g_TranslationSourceLanguage, "DEU");
    EXPECT_EQ(RequestTranslation(nullptr, u"hallo", Show, 1, 0), 1);
    EXPECT_EQ(RequestTranslation(u"Wren", u"danke", Show, 2, 0), 2);
    ASSERT_NO_FATAL_FAILURE(AcceptClient());
    const Bytes first = PeerReads(24);
    ASSERT_EQ(first, EncodeTranslationRequest(1, "DEU", "ENU", u"hallo"));
    ASSERT_EQ(PeerReads(24).size(), 24u);

    // The first reply in two pieces, then the second joined with one for no request.
    const Bytes one = EncodeTranslationRequest(1, "ENU", "ENU", u"hello");
    Bytes rest = EncodeTranslationRequest(2, "ENU", "ENU", u"thanks");
    const Bytes stray = EncodeTranslationRequest(9, "ENU", "ENU", u"?");
    rest.insert(rest.end(), stray.begin(), stray.end());
    PeerSends(Bytes(one.begin(), one.begin() + 15));
    PollUntilShown(1);
    EXPECT_TRUE(g_Shown.empty());
    PeerSends(Bytes(one.begin() + 15, one.end()));
    PollUntilShown(1);
    PeerSends(rest);
    PollUntilShown(2);
    ASSERT_EQ(g_Shown.size(), 2u);
    EXPECT_EQ(g_Shown[0], (std::pair<int32_t, std::u16string>{1, u"hello"}));
    EXPECT_EQ(g_Shown[1], (std::pair<int32_t, std::u16string>{2, u"thanks"}));
    EXPECT_EQ(g_Prefixes, (std::vector<std::u16string>{u"(none)", u"Wren"}));
    EXPECT_EQ(PendingTranslationCount(), 0u);
}

TEST_F(TranslationClient, ASilentPeerLetsTheLineShowAsWritten) {
    ASSERT_TRUE(CheckForeignLanguage("fra"));
    const int32_t id = RequestTranslation(nullptr, u"bonjour", Show, 1, 0);
    ASSERT_EQ(id, 1);
    ASSERT_NO_FATAL_FAILURE(AcceptClient());
    m_Clock.Advance(kTranslationTimeoutMs - 1);
    PollTranslationClient();
    EXPECT_TRUE(g_Shown.empty());
    m_Clock.Advance(1);
    PollTranslationClient();
    ASSERT_EQ(g_Shown.size(), 1u);
    EXPECT_EQ(g_Shown[0], (std::pair<int32_t, std::u16string>{id, u"bonjour"}));
}

// Lines asked for while the connection is being opened wait for it, only so many of them; when
// it fails they show as written at once, and the next connection carries none of them.
TEST_F(TranslationClient, AFailedConnectionDropsTheLinesHeldForIt) {
    ASSERT_TRUE(CheckForeignLanguage("DEU"));
    platform::CloseSocket(m_Listener); // the companion is not listening yet
    m_Listener = platform::kInvalidSocket;
    const int32_t first = RequestTranslation(u"Wren", u"hallo", Show, 1, 0);
    ASSERT_EQ(first, 1);
    PollUntilShown(1);
    ASSERT_EQ(g_Shown.size(), 1u);
    EXPECT_EQ(g_Shown[0], (std::pair<int32_t, std::u16string>{1, u"hallo"}));
    EXPECT_EQ(g_Prefixes[0], u"Wren");
    EXPECT_EQ(PendingTranslationCount(), 0u);

    // The companion listens now: the next line connects, and the peer hears only that line.
    uint16_t port = 0;
    m_Listener = platform::ListenTcpLoopback(m_Port, &port);
    ASSERT_NE(m_Listener, platform::kInvalidSocket);
    const int32_t second = RequestTranslation(nullptr, u"danke", Show, 2, 0);
    ASSERT_GT(second, first);
    ASSERT_NO_FATAL_FAILURE(AcceptClient());
    EXPECT_EQ(PeerReads(24), EncodeTranslationRequest(second, "DEU", "ENU", u"danke"));
}

TEST_F(TranslationClient, AConnectionBeingOpenedHoldsBackOnlySoManyLines) {
    ASSERT_TRUE(CheckForeignLanguage("DEU"));
    for (size_t i = 0; i < kTranslationUnsentLimit; ++i)
        ASSERT_GT(RequestTranslation(nullptr, u"hallo", Show, 1, 0), 0) << i;
    EXPECT_EQ(RequestTranslation(nullptr, u"hallo", Show, 1, 0), -1);
    EXPECT_EQ(PendingTranslationCount(), kTranslationUnsentLimit);
}

TEST(TranslationClientStart, ARemoteServerIsRefusedWithABox) {
    ResetCommunityState();
    std::vector<std::string> boxes;
    platform::SetMessageBoxHook([&](const std::string& text, const std::string& caption,
                                    platform::MessageBoxButtons, platform::MessageBoxIcon) {
        boxes.push_back(caption + ": " + text);
        return platform::MessageBoxResult::Ok;
    });
    g_TranslationEnabled = 1;
    g_TranslationServerAddress = 0x0A000001;
    g_TranslationServerPort = 28888;
    StartTranslationClient();
    StartTranslationClient(); // once per run
    platform::SetMessageBoxHook({});
    EXPECT_EQ(boxes, (std::vector<std::string>{
                         "Language Translation Server: Translation server must be on this computer"}));
    EXPECT_EQ(g_TranslationServerRunning, 0);
    EXPECT_EQ(g_TranslatorName, "Systran");
    ResetCommunityState();
}

TEST_F(TranslationClient, AnAutomaticChatLineShowsTranslated) {
    CSettingsTestFolder folder; // the chat table
    ASSERT_TRUE(folder.UseSyntheticInstallation());
    // The folder starts the modules afresh: the client is started again.
    ResetCommunityState();
    SetClientLanguageCode("ENU");
    g_TranslationEnabled = 1;
    g_TranslationServerAddress = platform::kLoopbackAddress;
    g_TranslationServerPort = m_Port;
    StartTranslationClient();
    g_TranslationServerRunning = 1;
    SetTranslationAutomatic(true);
    OnChatEvent(1005, "ENU", u"Ann", u"");
    CChatGump* chat = GetChatWindow();
    ASSERT_NE(chat, nullptr);
    const int32_t lines = chat->m_Messages->LineCount();
    OnChatEvent(37, "DEU", u"0Wren", u"hallo");
    EXPECT_EQ(chat->m_Messages->LineCount(), lines); // the line waits for its translation
    ASSERT_NO_FATAL_FAILURE(AcceptClient());
    EXPECT_EQ(PeerReads(24), EncodeTranslationRequest(1, "DEU", "ENU", u"hallo"));
    PeerSends(EncodeTranslationRequest(1, "ENU", "ENU", u"hello"));
    for (int i = 0; i < 400 && chat->m_Messages->LineCount() == lines; ++i) {
        PollTranslationClient();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(chat->m_Messages->LineCount(), lines + 1);
    const CTextLine& line = chat->m_Messages->Line(lines);
    EXPECT_EQ(line.text, u"Wren: hello");
    EXPECT_STREQ(line.tag, "ENU");
    // An own-language line is shown at once.
    OnChatEvent(37, "enu", u"0Wren", u"plain");
    EXPECT_EQ(chat->m_Messages->LineCount(), lines + 2);
}

TEST_F(TranslationClient, TheCompanionStartsThroughTheLauncherAndOnlyItIsEnded) {
    const std::string sleep = platform::FindProgramOnPath("sleep");
    if (sleep.empty()) GTEST_SKIP() << "no sleep program";
    ResetCommunityState();
    std::vector<std::vector<std::string>> started;
    SetProgramLauncher([&](const std::vector<std::string>& argv, const std::string&) {
        started.push_back(argv);
        return platform::SpawnProcess({sleep, "30"}); // stands in for the companion
    });
    const int other = platform::SpawnProcess({sleep, "30"});
    ASSERT_GT(other, 0);
    SetClientLanguageCode("ENU");
    g_TranslationEnabled = 1;
    StartTranslationClient();
    ASSERT_EQ(started.size(), 1u);
    ASSERT_GE(started[0].size(), 3u);
    const std::string& program = started[0][0];
    EXPECT_EQ(program.substr(program.size() - std::string(kTranslationCompanion).size()),
              kTranslationCompanion);
    EXPECT_EQ(started[0][1], "--port");
    EXPECT_EQ(started[0][2], "28888");
    EXPECT_EQ(g_TranslationServerRunning, 1);
    const int companion = g_TranslationServerProcess;
    ASSERT_GT(companion, 0);
    EXPECT_TRUE(platform::IsProcessRunning(companion));
    StopTranslationClient();
    EXPECT_EQ(g_TranslationServerProcess, 0);
    for (int i = 0; i < 200 && platform::IsProcessRunning(companion); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(platform::IsProcessRunning(companion));
    EXPECT_TRUE(platform::IsProcessRunning(other));
    platform::TerminateProcessById(other);
}

TEST_F(TranslationClient, NothingIsAskedWhileTheServiceIsOff) {
    ASSERT_TRUE(CheckForeignLanguage("DEU"));
    g_TranslationEnabled = 0;
    EXPECT_EQ(RequestTranslation(nullptr, u"hallo", Show, 1, 0), -1);
    g_TranslationEnabled = 1;
    g_TranslationServerRunning = 0;
    EXPECT_EQ(RequestTranslation(nullptr, u"hallo", Show, 1, 0), -1);
    EXPECT_EQ(PendingTranslationCount(), 0u);
}

} // namespace
} // namespace translation_client_test
