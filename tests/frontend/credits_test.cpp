// The credits screen on the synthetic installation, on a fake clock: the file's commands, the
// scrolling and its frame pacing, the events that end it, the songs that take turns, and
// pictures of its first frame and of a frame in mid-scroll.
#include "frontend/credits.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "audio/music.h"
#include "base/data_files.h"
#include "graphics/pixel/art.h"
#include "graphics/pixel/unicode_fonts.h"
#include "gump/back_buffer.h"
#include "platform/audio_device.h"
#include "platform/display.h"
#include "platform/window.h"
#include "settings/options.h"
#include "support/fake_clock.h"
#include "support/gump_screen.h"
#include "support/picture_check.h"
#include "support/png_writer.h"
#include "support/scripted_input.h"
#include "support/settings_folder.h"

namespace credits_test {
namespace {

class CreditsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_Folder.UseSyntheticInstallation());
        OpenDataFiles();
        ResetUnicodeFonts();
        ASSERT_NO_FATAL_FAILURE(OpenGumpScreen("credits"));
        platform::ClearEventQueue();
        g_CreditsDefaultColor = 0x7777;
        g_CreditsDefaultFont = 0;
        s_Clock = &m_Clock;
        s_FrameMs = 0;
        s_Frames = 0;
        s_Audio = false;
        m_Clock.Set(1000);
        SetCreditsHooks(&Sleep, &AfterFrame);
    }
    void TearDown() override {
        SetCreditsHooks(nullptr, nullptr);
        if (s_Audio) {
            ShutdownMusic();
            platform::CloseAudioDevice();
            unsetenv("QM_SOUNDFONT");
        }
        platform::ClearEventQueue();
        CloseGumpScreen();
        ResetUnicodeFonts();
        CloseDataFiles();
        g_CreditsDefaultColor = 0x7777;
        g_CreditsDefaultFont = 0;
    }

    // The loop's sleep: time passes, and the music plays on for as long.
    static void Sleep(uint32_t ms) {
        s_Clock->Advance(ms);
        if (s_Audio) platform::HeadlessPullAudio(static_cast<int>(44100 * ms / 1000));
    }
    // Each frame takes s_FrameMs.
    static void AfterFrame() {
        s_Clock->Advance(s_FrameMs);
        ++s_Frames;
        if (s_OnFrame) s_OnFrame();
    }

    static void Queue(platform::EventKind kind, uint32_t button = 0) {
        platform::Event event;
        event.kind = kind;
        event.button = button;
        platform::PostEvent(event);
    }
    static std::vector<platform::EventKind> QueuedKinds() {
        std::vector<platform::EventKind> kinds;
        platform::Event event;
        while (platform::PollEvent(event))
            kinds.push_back(event.kind);
        return kinds;
    }

    // The first 640 x 480 pixels of the back buffer, as RGB.
    static std::vector<uint8_t> ScreenRgb() {
        std::vector<uint16_t> pixels;
        for (int32_t y = 0; y < 480; ++y)
            pixels.insert(pixels.end(), g_BackBufferBase + y * g_BackBufferWidth,
                          g_BackBufferBase + y * g_BackBufferWidth + 640);
        return PixelsToRgb(pixels, false);
    }

    static inline CFakeClock* s_Clock = nullptr;
    static inline uint32_t s_FrameMs = 0;
    static inline int32_t s_Frames = 0;
    static inline bool s_Audio = false;
    static inline void (*s_OnFrame)() = nullptr;

    CSettingsTestFolder m_Folder;
    CFakeClock m_Clock;
};

TEST_F(CreditsTest, CommandLinesSetColoursFontsAndSongs) {
    const struct {
        const char* name;
        const char* text;
        std::vector<uint16_t> colours;
        std::vector<int32_t> fonts;
        std::vector<int32_t> songs;
    } cases[] = {
        {"default red and song 3",
         "! defaultcolor #FF0000 song 3\nOne\nTwo\n",
         {0x7C00, 0x7C00},
         {0, 0},
         {3}},
        {"one-line colour", "! color #00FF00\nGreen\nPlain\n", {0x03E0, 0x7777}, {0, 0}, {}},
        {"font alone ends the line", "! color #0000FF font\nBlue\n", {0x001F}, {0}, {}},
        {"fonts and defaults", "! defaultfont 2 font 1\nOne\nTwo\n", {0x7777, 0x7777}, {1, 2}, {}},
        {"a font outside 0 to 2", "! font 3 defaultfont -1 font 99999999999\nX\n", {0x7777}, {0}, {}},
        {"songs outside the table", "! song 52 song -1 song 4 song 51\nX\n", {0x7777}, {0}, {4, 51}},
        {"colours to 15 bits", "! color -1\nX\n! color 16711680\nY\n", {0x7FFF, 0x7C00}, {0, 0}, {}},
        {"an unknown word and its argument are keywords", "! shade 5 color #FF0000\nX\n", {0x7C00}, {0}, {}},
        {"not a command", "!x color #FF0000\n\n", {0x7777, 0x7777}, {0, 0}, {}},
        {"an equals sign ends the first word", "!=\tcolor #00FF00\nX\n", {0x03E0}, {0}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_CreditsDefaultColor = 0x7777;
        g_CreditsDefaultFont = 0;
        CCreditsScreen screen;
        ASSERT_TRUE(screen.LoadText(c.text));
        ASSERT_EQ(screen.m_Lines.size(), c.colours.size());
        for (size_t i = 0; i < c.colours.size(); ++i) {
            EXPECT_EQ(screen.m_Lines[i].colour, c.colours[i]) << i;
            EXPECT_EQ(screen.m_Lines[i].font, c.fonts[i]) << i;
            EXPECT_EQ(screen.m_Lines[i].height, kUnicodeLineHeight) << i;
        }
        std::vector<int32_t> songs;
        for (int32_t i = 0; i < screen.m_Songs.Count(); ++i)
            songs.push_back(i == 0 ? screen.m_Songs.Current() : screen.m_Songs.Next());
        EXPECT_EQ(songs, c.songs);
    }
    // A file gives its defaults to the rest of the run.
    CCreditsScreen screen;
    ASSERT_TRUE(screen.LoadText("! defaultcolor #FF0000 defaultfont 2\nX\n"));
    ASSERT_TRUE(screen.LoadText("Y\n"));
    EXPECT_EQ(screen.m_Lines[0].colour, 0x7C00);
    EXPECT_EQ(screen.m_Lines[0].font, 2);
}

TEST_F(CreditsTest, NothingToShowAndOverlongLines) {
    CCreditsScreen screen;
    EXPECT_FALSE(screen.LoadText(""));
    EXPECT_FALSE(screen.LoadText("! color #FF0000 song 3\n! font 1\n"));
    ASSERT_TRUE(screen.LoadText(std::string(300, 'a') + "\r\nb"));
    ASSERT_EQ(screen.m_Lines.size(), 2u);
    EXPECT_EQ(screen.m_Lines[0].text, std::u16string(kCreditsLineLimit, u'a'));
    EXPECT_EQ(screen.m_Lines[1].text, u"b");
    EXPECT_GT(screen.m_Lines[0].width, screen.m_Lines[1].width);
}

TEST_F(CreditsTest, TheFirstLineNeeds510FramesToReachTheTopAndTheLastLineEndsIt) {
    CCreditsScreen screen;
    ASSERT_TRUE(screen.LoadText("One\nTwo\n"));
    EXPECT_EQ(kCreditsScreenHeight - screen.m_ScrollOffset, 510) << "30 pixels below the bottom edge";
    for (int32_t frame = 0; frame < 510; ++frame)
        screen.AdvanceScroll();
    EXPECT_EQ(screen.m_CurrentLine, 0);
    EXPECT_EQ(kCreditsScreenHeight - screen.m_ScrollOffset, 0) << "at the top";
    // Its 18 pixels leave the top; the second line, right below it, follows.
    for (int32_t frame = 0; frame < 18; ++frame)
        screen.AdvanceScroll();
    EXPECT_EQ(screen.m_CurrentLine, 1);
    EXPECT_EQ(kCreditsScreenHeight - screen.m_ScrollOffset, 0);
    EXPECT_FALSE(screen.m_Done);
    for (int32_t frame = 0; frame < 18; ++frame)
        screen.AdvanceScroll();
    EXPECT_TRUE(screen.m_Done);
}

TEST_F(CreditsTest, FramePacingWaitsOutTheIntervalAndMakesUpForSlowFrames) {
    CCreditsScreen screen;
    ASSERT_TRUE(screen.LoadText("One\n"));
    // A frame of 10 ms is followed by a wait of 23 ms and a one-pixel step.
    s_FrameMs = 10;
    screen.Step();
    EXPECT_EQ(screen.m_ScrollOffset, -29);
    EXPECT_EQ(screen.m_Timer.m_Balance, 23);
    const uint32_t before = CFakeClock::Now();
    s_FrameMs = 50;
    screen.Step();
    EXPECT_EQ(CFakeClock::Now() - before, 23u + 50u);
    EXPECT_EQ(screen.m_ScrollOffset, -28);
    // The 50 ms frame leaves 17 ms owed: no wait, one pixel, and the debt is kept.
    EXPECT_EQ(screen.m_Timer.m_Balance, -17);
    const uint32_t late = CFakeClock::Now();
    screen.Step();
    EXPECT_EQ(CFakeClock::Now() - late, 50u) << "no wait";
    EXPECT_EQ(screen.m_ScrollOffset, -27);
    EXPECT_EQ(screen.m_Timer.m_Balance, -34);
    // A whole frame behind: the next 50 ms frame advances two pixels.
    screen.Step();
    EXPECT_EQ(screen.m_ScrollOffset, -25);
    EXPECT_EQ(screen.m_Timer.m_Balance, -1 - 17);
    EXPECT_EQ(s_Frames, 4);
}

TEST_F(CreditsTest, AKeyEndsTheCreditsAtOnceAndLeavesTheStartScreensPicture) {
    CCreditsScreen screen;
    ASSERT_TRUE(screen.LoadText("One\nTwo\n"));
    // Three frames, then a key with the character it types.
    s_FrameMs = 5;
    s_OnFrame = [] {
        if (s_Frames != 3) return;
        Queue(platform::EventKind::KeyDown);
        Queue(platform::EventKind::Char);
        Queue(platform::EventKind::KeyUp);
        Queue(platform::EventKind::Paint);
    };
    screen.RunLoaded();
    s_OnFrame = nullptr;
    EXPECT_TRUE(screen.m_Done);
    EXPECT_EQ(s_Frames, 3) << "no frame after the key";
    // The typed character and the release do not reach the start screen; the rest does.
    EXPECT_EQ(QueuedKinds(), std::vector<platform::EventKind>{platform::EventKind::Paint});
    const CGumpArt art = GetGumpArt(kCreditsEndArt);
    ASSERT_EQ(art.width, 640);
    for (int32_t y : {0, 41, 200, 479})
        for (int32_t x : {0, 119, 300, 639}) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            EXPECT_EQ(g_BackBufferBase[y * g_BackBufferWidth + x], GetGumpArtPixel(art, x, y));
        }
}

TEST_F(CreditsTest, ClicksEndTheCreditsAndACloseRequestGoesOnToTheShell) {
    const struct {
        const char* name;
        platform::EventKind kind;
        uint32_t button;
        std::vector<platform::EventKind> left;
    } cases[] = {
        // The pointer was seen (the middle press, the move): the screen is told where it is.
        {"left press", platform::EventKind::MouseDown, 1, {platform::EventKind::MouseMove}},
        {"right release", platform::EventKind::MouseUp, 3, {platform::EventKind::MouseMove}},
        {"close request",
         platform::EventKind::Close,
         0,
         {platform::EventKind::MouseMove, platform::EventKind::Close}},
        {"quit", platform::EventKind::Quit, 0, {platform::EventKind::MouseMove, platform::EventKind::Quit}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        s_Frames = 0;
        CCreditsScreen screen;
        ASSERT_TRUE(screen.LoadText("One\n"));
        // The middle button and moves mean nothing here.
        Queue(platform::EventKind::MouseDown, 2);
        Queue(platform::EventKind::MouseMove);
        Queue(c.kind, c.button);
        screen.RunLoaded();
        EXPECT_TRUE(screen.m_Done);
        // One frame, then the wait for the next takes the events one per slice.
        EXPECT_EQ(s_Frames, 1);
        EXPECT_EQ(QueuedKinds(), c.left);
    }
}

// The credits take every pointer event; the screen after them learns where the pointer went
// (the ending click's place, or the last move) before anything else, and nothing of a pointer
// that was never seen.
TEST_F(CreditsTest, TheScreenAfterTheCreditsIsToldWhereThePointerWent) {
    struct Case {
        const char* name;
        std::vector<platform::Event> during;
        // After the end, before the credits look again.
        std::vector<platform::Event> after;
        bool told;
        int32_t x, y;
    } cases[] = {
        {"moved, then a click elsewhere",
         {MouseEvent(platform::EventKind::MouseMove, 300, 200, 0),
          MouseEvent(platform::EventKind::MouseDown, 420, 310)},
         {MouseEvent(platform::EventKind::MouseUp, 421, 311)},
         true,
         421,
         311},
        {"moved, then a key",
         {MouseEvent(platform::EventKind::MouseMove, 50, 60, 0),
          platform::Event{.kind = platform::EventKind::KeyDown}},
         {},
         true,
         50,
         60},
        {"a key alone", {platform::Event{.kind = platform::EventKind::KeyDown}}, {}, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCreditsScreen screen;
        ASSERT_TRUE(screen.LoadText("One\n"));
        for (const platform::Event& event : c.during)
            platform::PostEvent(event);
        for (const platform::Event& event : c.after)
            platform::PostEvent(event);
        screen.RunLoaded();
        EXPECT_TRUE(screen.m_Done);
        platform::Event first;
        const bool any = platform::PollEvent(first);
        EXPECT_EQ(any && first.kind == platform::EventKind::MouseMove, c.told);
        if (c.told && any) {
            EXPECT_EQ(first.x, c.x);
            EXPECT_EQ(first.y, c.y);
        }
        platform::ClearEventQueue();
    }
}

TEST_F(CreditsTest, TwoSongsTakeTurnsAsEachEnds) {
    setenv("QM_SOUNDFONT", "", 1);
    ASSERT_TRUE(platform::OpenAudioDevice());
    platform::SetAudioOutputPlaying(true);
    g_OptionMusic = 1;
    InitMusic();
    s_Audio = true;
    // The installation's songs 3 and 5 last a second each; the line takes 528 frames.
    static std::vector<int32_t> heard;
    heard.clear();
    s_OnFrame = [] {
        const int32_t track = GetMusicState().currentTrack;
        if (heard.empty() || heard.back() != track) heard.push_back(track);
    };
    CCreditsScreen screen;
    ASSERT_TRUE(screen.LoadText("! song 3 song 5\nOne\n"));
    screen.RunLoaded();
    s_OnFrame = nullptr;
    ASSERT_GE(heard.size(), 4u);
    for (size_t i = 0; i < heard.size(); ++i)
        EXPECT_EQ(heard[i], i % 2 ? 5 : 3) << i;
    EXPECT_EQ(GetMusicState().currentTrack, kNoMusicTrack) << "the music stops at the end";

    // Without songs nothing plays.
    PlayMusicTrack(7, true, true);
    heard.clear();
    s_OnFrame = [] { heard.push_back(GetMusicState().currentTrack); };
    CCreditsScreen silent;
    ASSERT_TRUE(silent.LoadText("One\n"));
    Queue(platform::EventKind::MouseMove);
    s_Frames = 0;
    s_OnFrame = [] {
        heard.push_back(GetMusicState().currentTrack);
        if (s_Frames == 2) Queue(platform::EventKind::KeyDown);
    };
    silent.RunLoaded();
    s_OnFrame = nullptr;
    EXPECT_EQ(heard, (std::vector<int32_t>{kNoMusicTrack, kNoMusicTrack}));
}

TEST_F(CreditsTest, PicturesOfTheFirstFrameAndOfAFrameInMidScroll) {
    CCreditsScreen screen;
    ASSERT_TRUE(screen.Load()) << "the installation's credits.dat";
    screen.AdvanceScroll();
    screen.Draw();
    EXPECT_TRUE(MatchesCommittedPicture("credits_first_frame", 640, 480, ScreenRgb()));
    // The title, the headings and the closing lines: four colours and the three fonts.
    for (int32_t frame = 1; frame < 420; ++frame)
        screen.AdvanceScroll();
    screen.Draw();
    EXPECT_TRUE(MatchesCommittedPicture("credits_mid_scroll", 640, 480, ScreenRgb()));
}

} // namespace
} // namespace credits_test
