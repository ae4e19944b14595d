// The start-up videos as the player sees them, played by FFmpeg from the synthetic
// installation: the publisher's logo filling the screen doubled, and a frame of the intro past
// frame 126 with its subtitle over it. The clock is the sound the test pulls from the mixer.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "audio/video.h"
#include "base/languages.h"
#include "front_end_support.h"
#include "graphics/pixel/pixel_buffer.h"
#include "graphics/pixel/unicode_fonts.h"
#include "gump/back_buffer.h"
#include "gump/gump_list.h"
#include "platform/audio_device.h"
#include "settings/languages_setup.h"
#include "support/picture_check.h"
#include "support/png_writer.h"
#include "tools/make_install/install_writer.h"
#include "windows/video_gump.h"

namespace video_picture_test {
namespace {

class VideoPictures : public FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        // The subtitles come from the language's "intro" table in Unicode font 0.
        InitLanguages();
        LoadUnicodeFonts();
        const CVideoClipDesc tiny{"tiny.bik", 8, 8, 1, 15, 100, {0, 0, 0}, ""};
        if (EncodeVideoClip(tiny).empty()) GTEST_SKIP() << "built without FFmpeg";
        m_OldBuffer = g_BackBuffer;
        m_OldBase = g_BackBufferBase;
        m_OldRing = g_RingOffset;
        m_OldWidth = g_BackBufferWidth;
        m_OldHeight = g_BackBufferHeight;
        m_Old565 = g_Use565;
        m_Pixels.assign(640 * 480, 0);
        g_BackBuffer = g_BackBufferBase = m_Pixels.data();
        g_RingOffset = 0;
        g_BackBufferWidth = 640;
        g_BackBufferHeight = 480;
        g_Use565 = 0;
        ASSERT_TRUE(platform::OpenAudioDevice());
        platform::SetAudioOutputPlaying(true);
        platform::HeadlessPullAudio(0);
    }
    void TearDown() override {
        delete m_Video;
        CloseVideo();
        platform::CloseAudioDevice();
        ResetUnicodeFonts();
        if (!m_Pixels.empty()) {
            g_BackBuffer = m_OldBuffer;
            g_BackBufferBase = m_OldBase;
            g_RingOffset = m_OldRing;
            g_BackBufferWidth = m_OldWidth;
            g_BackBufferHeight = m_OldHeight;
            g_Use565 = m_Old565;
        }
        FrontEndTest::TearDown();
    }
    // Pulls the sound of frames frames of a 15-frame clip, then draws.
    void DrawAfter(int frames) {
        for (int left = frames * (platform::kAudioMixRate / 15) + 1; left > 0;
             left -= platform::kAudioMixChunk)
            platform::HeadlessPullAudio(std::min(left, platform::kAudioMixChunk));
        m_Video->Draw(Rect{0, 0, 640, 480});
    }

    std::vector<uint16_t> m_Pixels;
    CVideoGump* m_Video = nullptr;
    uint16_t* m_OldBuffer = nullptr;
    uint16_t* m_OldBase = nullptr;
    int32_t m_OldRing = 0, m_OldWidth = 0, m_OldHeight = 0;
    uint8_t m_Old565 = 0;
};

TEST_F(VideoPictures, TheFirstLogoFillsTheScreenDoubled) {
    m_Video = new CVideoGump("zvlogo.bik", kVideoStepNone, false);
    ASSERT_TRUE(m_Video->m_Opened);
    DrawAfter(0);
    DrawAfter(12);
    EXPECT_EQ(GetVideoFrameNumber(), 12);
    EXPECT_TRUE(MatchesCommittedPicture("video_logo_frame", 640, 480, PixelsToRgb(m_Pixels, false)));
}

TEST_F(VideoPictures, AnIntroFramePastTheFirstSubtitleFrameShowsItsLine) {
    m_Video = new CIntroVideoGump(kVideoStepNone, true);
    ASSERT_TRUE(m_Video->m_Opened);
    DrawAfter(0);
    DrawAfter(140);
    EXPECT_EQ(GetVideoFrameNumber(), 140);
    EXPECT_TRUE(MatchesCommittedPicture("video_intro_subtitle", 640, 480, PixelsToRgb(m_Pixels, false)));
}

} // namespace
} // namespace video_picture_test
