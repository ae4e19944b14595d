// Seeded random GM-service streams: command pieces, zero characters, long runs and stray
// bytes, cut into reads of any size (odd ones too), through the receive buffer, the line cut
// and the real dispatcher. Single lines also go to the dispatcher in buffers of exactly their
// size, so the sanitizers catch any read past them.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/data_files.h"
#include "community/community_state.h"
#include "community/gm_service.h"
#include "graphics/pixel/fonts.h"
#include "graphics/pixel/hues.h"
#include "graphics/pixel/unicode_fonts.h"
#include "gump/gump_list.h"
#include "gump_fixture.h"
#include "platform/net.h"
#include "support/settings_folder.h"

namespace gm_service_fuzz_test {
namespace {

constexpr uint32_t kFuzzSeed = 0x6D5E0C1A;

const char16_t* const kPieces[] = {u"/h", u"/f", u"/e", u"/i", u"/m",         u"/p", u"/P",
                                   u"/b", u"/s", u"/K", u"/k", u"/r",         u"/x", u" ",
                                   u"12", u"-3", u"\r", u"\n", u"<a href=x>", u"&",  u"name"};

std::vector<uint8_t> MakeStream(std::mt19937& random) {
    std::vector<uint8_t> bytes;
    const int pieces = static_cast<int>(random() % 60);
    for (int i = 0; i < pieces; ++i) {
        switch (random() % 6) {
        case 0:
            bytes.push_back(0);
            bytes.push_back(0);
            break;
        case 1: { // a long run, sometimes longer than any line may be
            const size_t run = random() % 4 == 0 ? 30000 + random() % 40 : random() % 300;
            bytes.insert(bytes.end(), run * 2, 'a');
            break;
        }
        case 2:
            bytes.push_back(static_cast<uint8_t>(random()));
            break;
        default: {
            const char16_t* piece = kPieces[random() % std::size(kPieces)];
            for (const char16_t* p = piece; *p; ++p) {
                bytes.push_back(static_cast<uint8_t>(*p & 0xFF));
                bytes.push_back(static_cast<uint8_t>(*p >> 8));
            }
        }
        }
    }
    return bytes;
}

void IgnoreNotice(const char16_t*) {}

// "/i" and "/e" open the GM chat's boxes: the fuzz runs with an installation to draw them.
class GMServiceFuzz : public GumpTest {
protected:
    void SetUp() override {
        GumpTest::SetUp();
        ASSERT_TRUE(m_Folder.UseSyntheticInstallation());
        OpenDataFiles();
        LoadHues();
        LoadFonts();
        LoadUnicodeFonts();
        ResetCommunityState();
    }
    void TearDown() override {
        RunDeferredGumpDeletes();
        while (g_GumpListHead)
            delete g_GumpListHead;
        ResetCommunityState();
        FreeFonts();
        ResetUnicodeFonts();
        ClearHues();
        GumpTest::TearDown();
    }
    CSettingsTestFolder m_Folder;
};

TEST_F(GMServiceFuzz, RandomStreamsAreCutAndHandledWithinTheirBuffers) {
    std::mt19937 random(kFuzzSeed);
    SetGMServiceNoticeSink(&IgnoreNotice);
    g_GMSSock = new CGMSSock;
    int mine = -1, peer = -1;
    ASSERT_TRUE(platform::MakeSocketPair(mine, peer));
    g_GMSSock->AdoptSocket(mine);
    for (int round = 0; round < 300; ++round) {
        const std::vector<uint8_t> stream = MakeStream(random);
        size_t at = 0;
        while (at < stream.size()) {
            const size_t read = std::min(stream.size() - at, static_cast<size_t>(1 + random() % 9000));
            g_GMSSock->AcceptReceived(std::span(stream.data() + at, read));
            g_GMSSock->SplitLines();
            EXPECT_LT(g_GMSSock->ReceivedLength(), (kGMSMaxLineChars + 1) * 2);
            at += read;
        }
        // Each line alone, in a buffer of exactly its size.
        const size_t size = std::min<size_t>(stream.size(), 2000);
        auto exact = std::make_unique<uint8_t[]>(size);
        std::copy_n(stream.begin(), size, exact.get());
        HandleGMServiceLine(std::span<const uint8_t>(exact.get(), size));
        RunDeferredGumpDeletes();
        // The answers pile up unsent; start again before the queue is full.
        if (g_GMSSock->OutgoingLength() > kGMSSendBufferSize / 2) {
            platform::CloseSocket(peer);
            g_GMSSock->Close();
            ASSERT_TRUE(platform::MakeSocketPair(mine, peer));
            g_GMSSock->AdoptSocket(mine);
        }
    }
    delete g_GMSSock;
    g_GMSSock = nullptr;
    platform::CloseSocket(peer);
    SetGMServiceNoticeSink(nullptr);
}

} // namespace
} // namespace gm_service_fuzz_test
