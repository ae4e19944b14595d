// The start-up videos: which videos play on a first start and after it, skipping the intro,
// logos that take no keys, a missing video, a back buffer too small for the picture, where the
// doubled frame lands, and the music off while one plays. The videos come from a stand-in
// opener that counts its frames on a clock the test moves.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "audio/music.h"
#include "audio/video.h"
#include "front_end_support.h"
#include "gump/back_buffer.h"
#include "gump/gump_list.h"
#include "platform/video.h"
#include "windows/video_gump.h"

namespace video_chain_test {
namespace {

struct FakeVideos {
    std::vector<std::string> opened;
    std::set<std::string> missing;
    int frames = 4;
    int clock = 0;
};
FakeVideos* g_Fake = nullptr;

// Each frame paints one doubled pixel of colour 100 + its number where the picture begins.
class CFakeStream : public platform::CVideoStream {
public:
    explicit CFakeStream(int count) : m_Count(count) {}
    bool DecodeFrame() override {
        if (m_Frame >= m_Count) return false;
        m_Decoded = m_Frame;
        return true;
    }
    bool CopyFrame(uint16_t* dest, int pitch, int width, int height, int x, int y, bool doubled,
                   bool) override {
        if (m_Decoded < 0 || x < 0 || y < 0 || x + 1 >= width || y + 1 >= height) return false;
        const int size = doubled ? 2 : 1;
        for (int dy = 0; dy < size; ++dy)
            for (int dx = 0; dx < size; ++dx)
                dest[(y + dy) * pitch + x + dx] = static_cast<uint16_t>(100 + m_Decoded);
        return true;
    }
    void NextFrame() override { ++m_Frame; }
    int ClockFrame() override { return g_Fake->clock; }
    int FrameNumber() const override { return m_Frame; }

private:
    int m_Count;
    int m_Frame = 0;
    int m_Decoded = -1;
};

std::unique_ptr<platform::CVideoStream> OpenFake(const std::string& path, platform::VideoInfo* info) {
    const std::string name = path.substr(path.find_last_of("/\\") + 1);
    g_Fake->opened.push_back(name);
    if (g_Fake->missing.count(name)) return nullptr;
    info->width = 320;
    info->height = name == "intro.bik" ? 160 : 240;
    info->frameCount = g_Fake->frames;
    info->framesPerSecond = 15;
    return std::make_unique<CFakeStream>(g_Fake->frames);
}

CVideoGump* TopVideoGump() {
    for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
        if (auto* video = dynamic_cast<CVideoGump*>(gump); video && gump->m_Visible) return video;
    return nullptr;
}

class VideoChain : public FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        g_Fake = &m_Fake;
        platform::SetVideoOpenerForTests(OpenFake);
        m_OldBuffer = g_BackBuffer;
        m_OldBase = g_BackBufferBase;
        m_OldRing = g_RingOffset;
        m_OldWidth = g_BackBufferWidth;
        m_OldHeight = g_BackBufferHeight;
        UseBackBuffer(640, 480);
        g_MusicEnabled = 1;
    }
    void TearDown() override {
        while (CVideoGump* video = TopVideoGump())
            delete video;
        CloseVideo();
        platform::SetVideoOpenerForTests(nullptr);
        g_Fake = nullptr;
        g_BackBuffer = m_OldBuffer;
        g_BackBufferBase = m_OldBase;
        g_RingOffset = m_OldRing;
        g_BackBufferWidth = m_OldWidth;
        g_BackBufferHeight = m_OldHeight;
        FrontEndTest::TearDown();
    }
    void UseBackBuffer(int32_t width, int32_t height) {
        m_Pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
        g_BackBuffer = g_BackBufferBase = m_Pixels.data();
        g_RingOffset = 0;
        g_BackBufferWidth = width;
        g_BackBufferHeight = height;
    }
    // Draws the video gump in front frame by frame, the clock a frame further each time, until
    // none is left; what each draw of a playing video showed at the frame's corner is kept.
    void Play(int32_t cornerX = 0, int32_t cornerY = 0) {
        for (int step = 0; step < 200; ++step) {
            CVideoGump* video = TopVideoGump();
            if (!video) return;
            if (IsVideoPlaying()) m_MusicWhilePlaying.push_back(g_MusicEnabled);
            video->Draw(Rect{0, 0, g_BackBufferWidth, g_BackBufferHeight});
            if (IsVideoPlaying() && cornerY < g_BackBufferHeight &&
                m_Pixels[static_cast<size_t>(cornerY) * static_cast<size_t>(g_BackBufferWidth) +
                         static_cast<size_t>(cornerX)] != 0)
                m_Corners.push_back(
                    m_Pixels[static_cast<size_t>(cornerY) * static_cast<size_t>(g_BackBufferWidth) +
                             static_cast<size_t>(cornerX)]);
            ++m_Fake.clock;
            RunDeferredGumpDeletes();
        }
        ADD_FAILURE() << "the chain never ended";
    }

    FakeVideos m_Fake;
    std::vector<uint16_t> m_Pixels;
    std::vector<uint16_t> m_Corners;
    std::vector<uint8_t> m_MusicWhilePlaying;
    uint16_t* m_OldBuffer = nullptr;
    uint16_t* m_OldBase = nullptr;
    int32_t m_OldRing = 0;
    int32_t m_OldWidth = 0, m_OldHeight = 0;
};

TEST_F(VideoChain, AFirstStartPlaysBothLogosAndTheIntroThenTheStartScreenHasTheFocus) {
    struct Case {
        int32_t step;
        std::vector<std::string> videos;
    };
    const Case cases[] = {
        {kVideoStepStudioLogoThenIntro, {"zvlogo.bik", "dmwlogo.bik", "intro.bik"}},
        {kVideoStepStudioLogo, {"zvlogo.bik", "dmwlogo.bik"}},
    };
    for (const Case& c : cases) {
        m_Fake.opened.clear();
        m_Fake.clock = 0;
        CAcctLoginGump* box = OpenStartScreen();
        StartVideoGump("zvlogo.bik", c.step, false);
        EXPECT_EQ(g_FocusGump, TopVideoGump()) << "a playing video takes the keys";
        Play();
        EXPECT_EQ(m_Fake.opened, c.videos);
        EXPECT_FALSE(IsVideoPlaying());
        EXPECT_EQ(g_FocusGump, box->m_AccountEntry)
            << "the start screen's account entry (no account name yet) has the focus again";
        EXPECT_EQ(g_MusicEnabled, 1) << "the music is back on";
        for (uint8_t music : m_MusicWhilePlaying)
            EXPECT_EQ(music, 0) << "music plays under a video";
        m_MusicWhilePlaying.clear();
        delete g_MainMenuGump;
        g_MainMenuGump = nullptr;
    }
}

TEST_F(VideoChain, WithoutAStartScreenTheChainOpensOne) {
    ASSERT_EQ(g_MainMenuGump, nullptr);
    StartVideoGump("zvlogo.bik", kVideoStepStudioLogo, false);
    Play();
    ASSERT_NE(g_MainMenuGump, nullptr);
    delete g_MainMenuGump;
    g_MainMenuGump = nullptr;
}

TEST_F(VideoChain, KeysAndClicksSkipTheIntroButNotTheLogos) {
    m_Fake.frames = 50;
    OpenStartScreen();
    StartVideoGump("zvlogo.bik", kVideoStepStudioLogoThenIntro, false);
    CVideoGump* logo = TopVideoGump();
    ASSERT_NE(logo, nullptr);
    logo->OnKey(27);
    logo->OnLeftDown(5, 5);
    EXPECT_FALSE(logo->m_Finished) << "a logo plays to its end";
    // Played through to the intro, which a key ends at once.
    for (int step = 0; step < 200 && m_Fake.opened.size() < 3; ++step) {
        TopVideoGump()->Draw(Rect{0, 0, 640, 480});
        ++m_Fake.clock;
        RunDeferredGumpDeletes();
    }
    ASSERT_EQ(m_Fake.opened.back(), "intro.bik");
    CVideoGump* intro = TopVideoGump();
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(intro->m_VideoY, 54);
    EXPECT_EQ(intro->m_VideoHeight, 320);
    intro->OnRightDown(1, 1);
    EXPECT_TRUE(intro->m_Finished);
    const int clockBefore = m_Fake.clock;
    Play();
    EXPECT_LE(m_Fake.clock - clockBefore, 2) << "the skipped intro goes at the next draw";
    delete g_MainMenuGump;
    g_MainMenuGump = nullptr;
}

TEST_F(VideoChain, AMissingVideoAndASmallScreenGoStraightOn) {
    m_Fake.missing = {"dmwlogo.bik"};
    OpenStartScreen();
    StartVideoGump("zvlogo.bik", kVideoStepStudioLogoThenIntro, false);
    Play();
    EXPECT_EQ(m_Fake.opened, (std::vector<std::string>{"zvlogo.bik", "dmwlogo.bik", "intro.bik"}));
    // A picture that would end below the screen is not shown: a 640 x 373 buffer is one row
    // short of the intro's 374 and far short of a logo's 480.
    m_Fake.missing.clear();
    m_Fake.opened.clear();
    m_Corners.clear();
    UseBackBuffer(640, 373);
    StartVideoGump("zvlogo.bik", kVideoStepStudioLogoThenIntro, false);
    Play();
    EXPECT_EQ(m_Fake.opened.size(), 3u);
    EXPECT_TRUE(m_Corners.empty()) << "a frame was drawn";
    delete g_MainMenuGump;
    g_MainMenuGump = nullptr;
}

// The next step opens as a video ends, in the draw that ended it, not when the ended video's
// memory goes at the next safe point: the next video has the keys and plays at once.
TEST_F(VideoChain, TheNextVideoOpensInTheDrawThatEndsTheOne) {
    m_Fake.frames = 2;
    OpenStartScreen();
    StartVideoGump("zvlogo.bik", kVideoStepStudioLogo, false);
    CVideoGump* logo = TopVideoGump();
    ASSERT_NE(logo, nullptr);
    const CObjectHandle<CGump> first = logo;
    for (int step = 0; step < 20 && IsValidObject(first); ++step) {
        logo->Draw(Rect{0, 0, 640, 480});
        ++m_Fake.clock;
    }
    ASSERT_FALSE(IsValidObject(first));
    EXPECT_EQ(m_Fake.opened, (std::vector<std::string>{"zvlogo.bik", "dmwlogo.bik"}));
    CVideoGump* next = TopVideoGump();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(ObjectIdOf(next), first.Id());
    EXPECT_EQ(g_FocusGump, next);
    EXPECT_TRUE(IsVideoPlaying());
    EXPECT_EQ(g_MusicEnabled, 0) << "the music waits for the next video too";
    Play();
    EXPECT_EQ(g_MusicEnabled, 1);
    delete g_MainMenuGump;
    g_MainMenuGump = nullptr;
}

TEST_F(VideoChain, FramesFollowTheClockAndLandDoubledAtTheirPlace) {
    m_Fake.frames = 6;
    new CIntroVideoGump(kVideoStepNone, false);
    // The clock jumps by two between draws: every other frame is dropped, never the last.
    std::vector<uint16_t> shown;
    for (int step = 0; step < 20 && TopVideoGump(); ++step) {
        TopVideoGump()->Draw(Rect{0, 0, 640, 480});
        if (IsVideoPlaying() && (shown.empty() || shown.back() != m_Pixels[54 * 640]))
            shown.push_back(m_Pixels[54 * 640]);
        m_Fake.clock += 2;
        RunDeferredGumpDeletes();
    }
    EXPECT_EQ(shown, (std::vector<uint16_t>{100, 102, 104, 105}));
    EXPECT_EQ(m_Pixels[55 * 640 + 1], 105) << "doubled in both directions";
    EXPECT_EQ(m_Fake.opened, (std::vector<std::string>{"intro.bik"}));
}

} // namespace
} // namespace video_chain_test
