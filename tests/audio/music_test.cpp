// Music selection on a fake clock with MIDI files of a test installation, played silently by
// the synthesizer and timed by the mix the test pulls.
#include "audio/music.h"
#include "base/crt_random.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "audio/audio_state.h"
#include "base/data_files.h"
#include "base/files_test_environment.h"
#include "fake_clock.h"
#include "platform/audio_device.h"
#include "settings/options.h"
#include "tools/make_install/install_writer.h"
#include "world/player.h"
#include "world/view_centre.h"
#include "world/world_state.h"

namespace {

class MusicTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("QM_SOUNDFONT", "", 1);
        CFilesTestEnvironment::UseInstallation(m_Install.Path().string());
        // Every MIDI track a second long (four notes of a quarter second).
        const uint8_t notes[] = {60, 64, 67, 72};
        const std::vector<uint8_t> tune = EncodeMidiTune(notes, 240);
        const std::string_view bytes(reinterpret_cast<const char*>(tune.data()), tune.size());
        for (int32_t track = 0; track < kMusicTrackCount; ++track)
            if (*GetMidiFileName(track))
                m_Install.Write(std::string("music/") + GetMidiFileName(track), bytes);
        ResetWorldState();
        g_OptionMusic = 1;
        g_OptionMusicVol = 255;
        g_OptionCombatMusic = 1;
        g_AppExiting = 0;
        CrtSrand(3);
        ASSERT_TRUE(platform::OpenAudioDevice());
        platform::SetAudioOutputPlaying(true);
        m_Clock.Set(1000);
        InitMusic();
    }
    void TearDown() override {
        ShutdownMusic();
        platform::CloseAudioDevice();
        g_AppExiting = 0;
        ResetWorldState();
        unsetenv("QM_SOUNDFONT");
    }
    static uint16_t Current() { return GetMusicState().currentTrack; }
    // Pulls the mix for ms milliseconds, running the world step's music service every 76 ms.
    static void Play(int ms) {
        for (int t = 0; t < ms; t += 76) {
            platform::HeadlessPullAudio(44100 * 76 / 1000);
            UpdateMusic();
        }
    }

    CFilesTestEnvironment m_Env;
    CTempFolder m_Install;
    CFakeClock m_Clock;
};

TEST_F(MusicTest, RequestsAndTheTenSecondRule) {
    // Start-up plays track 0, which is one of the tracks 0 to 8 as MIDI.
    EXPECT_LE(Current(), 8);
    EXPECT_TRUE(GetMusicState().midiOpen);
    EXPECT_TRUE(IsMusicPlaying());
    const uint16_t first = Current();

    const struct {
        uint32_t atMs;
        int32_t track;
        bool force;
        int32_t result;
        uint16_t current;
    } steps[] = {
        {5000, 20, false, 1, first},            // within 10 s of the start: ignored
        {6000, 20, true, 1, 20},                // forced
        {17000, 20, false, 1, 20},              // already playing: not restarted
        {17000, 21, false, 1, 21},              // after 10 s
        {40000, 52, false, 0, 21},              // no such track
        {40000, 49, true, 0, kNoMusicTrack},    // only digital, and no digital files
        {40000, 42, true, 1, 42},               // death
        {0xFFFFF000u, 43, true, 1, 43},         // close to the tick's wrap
        {0xFFFFF000u + 5000, 44, false, 1, 43}, // 5 s later, past the wrap: still ignored
        {0xFFFFF000u + 10000, 44, false, 1, 44},
    };
    for (const auto& s : steps) {
        m_Clock.Set(s.atMs);
        EXPECT_EQ(PlayMusicTrack(s.track, true, s.force), s.result) << s.track;
        EXPECT_EQ(Current(), s.current) << s.track;
    }
    EXPECT_EQ(GetMusicState().startTick, 0xFFFFF000u + 10000);

    g_AppExiting = 1;
    EXPECT_EQ(PlayMusicTrack(5, true, true), 0);
    g_AppExiting = 0;
    EnableMusic(false);
    EXPECT_EQ(PlayMusicTrack(5, true, true), 1); // music off answers as played
    EXPECT_FALSE(GetMusicState().midiOpen);
}

TEST_F(MusicTest, TrackZeroAsMidiIsTheClocksSecondModuloNine) {
    static int64_t s_Seconds = 0;
    SetAudioSecondsSource([] { return s_Seconds; });
    for (const int64_t seconds :
         {int64_t{1765000000}, int64_t{1765000004}, int64_t{1765000008}, int64_t{9}}) {
        s_Seconds = seconds;
        StopMusic();
        ASSERT_EQ(PlayMusicTrack(0, true, true), 1) << seconds;
        EXPECT_EQ(Current(), static_cast<uint16_t>(seconds % 9)) << seconds;
    }
    SetAudioSecondsSource(nullptr);
}

TEST_F(MusicTest, OnlyANaturalEndMovesTheSequenceOn) {
    const MusicState start = GetMusicState();
    EXPECT_EQ(start.sequence, 0);
    Play(600);
    EXPECT_EQ(GetMusicState().sequence, 0);
    Play(700); // the one-second file has ended
    EXPECT_EQ(GetMusicState().sequence, 1);
    EXPECT_TRUE(IsMusicPlaying());
    // A stop is no end.
    StopMusic();
    Play(2000);
    EXPECT_EQ(GetMusicState().sequence, 1);
    EXPECT_EQ(Current(), kNoMusicTrack);
}

TEST_F(MusicTest, SwitchedOffAndOnTheTrackStartsAgain) {
    m_Clock.Set(20000);
    ASSERT_EQ(PlayMusicTrack(30, true, true), 1);
    EnableMusic(false); // a video plays
    EXPECT_FALSE(IsMusicPlaying());
    EXPECT_EQ(Current(), 30);
    EnableMusic(true);
    EXPECT_TRUE(IsMusicPlaying());
    EXPECT_EQ(Current(), 30);
}

TEST_F(MusicTest, APendingMidiSwitchFadesOverTwentySixSteps) {
    ASSERT_TRUE(IsMusicPlaying());
    EXPECT_EQ(PlayMidiFile("death.mid", true), 1);
    EXPECT_TRUE(GetMusicState().switchPending);
    for (int step = 1; step <= 25; ++step) {
        UpdateMusic();
        ASSERT_TRUE(GetMusicState().switchPending) << step;
        EXPECT_EQ(GetMusicState().fade, 10 * step);
    }
    UpdateMusic();
    EXPECT_FALSE(GetMusicState().switchPending);
    EXPECT_EQ(GetMusicState().fade, 0);
    EXPECT_TRUE(GetMusicState().midiOpen);
    EXPECT_TRUE(IsMusicPlaying());
}

TEST_F(MusicTest, CombatMusicInWarModeAndBack) {
    g_Player = new CPlayerMobile(0x1, 400);
    g_Player->m_X = 100;
    g_Player->m_Y = 100;
    m_Clock.Set(30000);
    PlayRequestedMusic(25);
    ASSERT_EQ(Current(), 25);
    const struct {
        int32_t facet, x, y;
        uint16_t low, high;
    } places[] = {{0, 100, 100, 38, 40},
                  {4, 100, 100, kNoMusicTrack, kNoMusicTrack},
                  {3, 279, 711, kNoMusicTrack, kNoMusicTrack},
                  {3, 500, 700, 38, 40}};
    for (const auto& p : places) {
        // Each check comes more than 10 s after the last start, so nothing is held back.
        m_Clock.Advance(11000);
        g_Player->m_WarMode = 0;
        for (int i = 0; i < 36; ++i)
            UpdateMusic();
        g_StreamedFacet = p.facet;
        g_Player->m_X = static_cast<int16_t>(p.x);
        g_Player->m_Y = static_cast<int16_t>(p.y);
        g_Player->m_WarMode = 1;
        m_Clock.Advance(11000);
        for (int i = 0; i < 36; ++i)
            UpdateMusic();
        // Track 51 has no digital file here: nothing plays in its place.
        EXPECT_GE(Current(), p.low) << p.facet << " " << p.x;
        EXPECT_LE(Current(), p.high) << p.facet << " " << p.x;
    }
    // Out of war mode: back to the track the server asked for.
    m_Clock.Advance(11000);
    g_Player->m_WarMode = 0;
    for (int i = 0; i < 36; ++i)
        UpdateMusic();
    EXPECT_EQ(Current(), 25);
    g_StreamedFacet = 0;
}

} // namespace
