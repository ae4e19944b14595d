// The translation client against a loopback peer standing in for the server program: ids 1 and 2
// and the 24 bytes of a five-character request, replies split and joined, a reply for no request,
// a peer that stays silent, and the service refusing requests while it is off.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "community/community_state.h"
#include "community/translation.h"
#include "community/translation_requests.h"
#include "community/translation_wire.h"
#include "graphics/pixel/unicode_fonts.h"
#include "platform/message_box.h"
#include "platform/net.h"
#include "settings/languages_setup.h"
#include "support/fake_clock.h"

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
