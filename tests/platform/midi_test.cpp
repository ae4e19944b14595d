// MIDI files through the synthesizer, timed by the samples the headless backend pulls: heard
// with a SoundFont, silent without one, and over at the file's length either way.
#include "platform/midi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/audio_device.h"
#include "platform/platform.h"
#include "platform_test_util.h"

using namespace platform;

namespace {

constexpr const char* kSmallSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// A format 1 file of these tracks at 480 ticks a beat.
std::vector<uint8_t> MidiFile(const std::vector<std::vector<uint8_t>>& tracks) {
    std::vector<uint8_t> file = {
        'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, static_cast<uint8_t>(tracks.size()), 0x01, 0xE0};
    for (const std::vector<uint8_t>& track : tracks) {
        file.insert(file.end(), {'M', 'T', 'r', 'k', 0, 0, static_cast<uint8_t>(track.size() >> 8),
                                 static_cast<uint8_t>(track.size())});
        file.insert(file.end(), track.begin(), track.end());
    }
    return file;
}

// One track at 120 beats a minute, 480 ticks a beat: a note from 0 to 0.5 s, then the end.
std::vector<uint8_t> HalfSecondNote() {
    return MidiFile({{0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, // tempo 500000 us
                      0x00, 0xC0, 0x00,                         // piano
                      0x00, 0x90, 60,   100,                    // note on
                      0x83, 0x60, 0x80, 60,   0,                // 480 ticks later: off
                      0x00, 0xFF, 0x2F, 0x00}});
}

// 0.5 s at 120 beats a minute, then twice as fast from tick 480: a tempo track, and a track of
// notes in running status (with a text event between them) that ends at tick 1440, 1.0 s.
std::vector<uint8_t> TempoChange() {
    return MidiFile({{0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,       // 500000 us a beat
                      0x83, 0x60, 0xFF, 0x51, 0x03, 0x03, 0xD0, 0x90, // at 480: 250000 us
                      0x00, 0xFF, 0x2F, 0x00},
                     {0x00, 0x90, 60,   100,  0x83, 0x60, 60,   0,     // on, off by velocity 0
                      0x00, 0xFF, 0x01, 0x02, 'h',  'i',               // a text event
                      0x00, 0x90, 64,   100,  0x87, 0x40, 0x80, 64, 0, // at 480, off at 1440
                      0x00, 0xFF, 0x2F, 0x00}});
}

// A note from 0 to 0.5 s and another from 1.5 s to 1.75 s, then the end at 2.0 s.
std::vector<uint8_t> TwoNotesApart() {
    return MidiFile({{0x00, 0xC0, 0x00, 0x00, 0x90, 60,   100, 0x83, 0x60,
                      0x80, 60,   0,    0x87, 0x40, 0x90, 67,  100, // 960 ticks later, at 1440
                      0x81, 0x70, 0x80, 67,   0,                    // 240 ticks later
                      0x81, 0x70, 0xFF, 0x2F, 0x00}});              // the end at 1920
}

int32_t Peak(const std::vector<int16_t>& samples) {
    int32_t peak = 0;
    for (int16_t s : samples)
        peak = std::max(peak, std::abs(static_cast<int32_t>(s)));
    return peak;
}

class MidiTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetBackend(Backend::Headless);
        ASSERT_TRUE(OpenAudioDevice());
        SetAudioOutputPlaying(true);
        std::ofstream(m_Path, std::ios::binary)
            .write(reinterpret_cast<const char*>(m_Song.data()), static_cast<std::streamsize>(m_Song.size()));
    }
    void TearDown() override {
        MidiShutdown();
        CloseAudioDevice();
        HeadlessSetOutputHeard(true);
        MidiSetVolume(255);
    }

    // Plays the file, pulling the mix in 10 ms pieces: its loudest sample and the time in
    // milliseconds at which its end was noticed (-1 when it was not within 2 s).
    void PlayThrough(int32_t* peak, int32_t* endMs, int limitMs = 2000) {
        ASSERT_TRUE(MidiOpen(m_Path));
        ASSERT_TRUE(MidiPlay());
        *peak = 0;
        *endMs = -1;
        for (int ms = 10; ms <= limitMs && *endMs < 0; ms += 10) {
            *peak = std::max(*peak, Peak(HeadlessPullAudio(441)));
            if (MidiTakeEndNotice()) *endMs = ms;
        }
        EXPECT_FALSE(MidiIsPlaying());
    }

    void WriteSong(const std::vector<uint8_t>& song) {
        std::ofstream(m_Path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(song.data()), static_cast<std::streamsize>(song.size()));
    }

    CTempDir m_Dir;
    std::string m_Path = m_Dir / "song.mid";
    std::vector<uint8_t> m_Song = HalfSecondNote();
};

#ifdef QM_HAVE_FLUIDSYNTH_TEST

TEST_F(MidiTest, HeardWithASoundFontAndDoneAtItsLength) {
    if (!std::filesystem::exists(kSmallSoundFont)) GTEST_SKIP() << "no " << kSmallSoundFont;
    CScopedEnv font("QM_SOUNDFONT", kSmallSoundFont);
    EXPECT_EQ(MidiSoundFontPath(), kSmallSoundFont);
    int32_t peak = 0, endMs = 0;
    PlayThrough(&peak, &endMs);
    EXPECT_GT(peak, 500);
    EXPECT_GE(endMs, 500);
    EXPECT_LE(endMs, 600);
    // Once over, it stays quiet and gives no second notice; played again it sounds again.
    EXPECT_FALSE(MidiTakeEndNotice());
    ASSERT_TRUE(MidiOpen(m_Path));
    ASSERT_TRUE(MidiPlay());
    EXPECT_GT(Peak(HeadlessPullAudio(4410)), 500);
    // Volume 0 silences it, and no note is synthesized any more; a stop is not an end.
    ASSERT_GT(MidiActiveVoices(), 0);
    MidiSetVolume(0);
    EXPECT_EQ(Peak(HeadlessPullAudio(441)), 0);
    EXPECT_EQ(MidiActiveVoices(), 0);
    MidiSetVolume(255);
    MidiStop();
    EXPECT_FALSE(MidiIsPlaying());
    HeadlessPullAudio(44100);
    EXPECT_FALSE(MidiTakeEndNotice());
}

TEST_F(MidiTest, UnheardItKeepsItsTimeWithoutLoadingTheSoundFont) {
    if (!std::filesystem::exists(kSmallSoundFont)) GTEST_SKIP() << "no " << kSmallSoundFont;
    CScopedEnv font("QM_SOUNDFONT", kSmallSoundFont);
    const struct {
        bool heard;
        int volume;
    } cases[] = {{false, 255}, {true, 0}, {false, 0}};
    for (const auto& c : cases) {
        HeadlessSetOutputHeard(c.heard);
        MidiSetVolume(c.volume);
        int32_t peak = 1, endMs = 0;
        PlayThrough(&peak, &endMs);
        EXPECT_EQ(peak, 0) << c.heard << c.volume;
        EXPECT_GE(endMs, 500) << c.heard << c.volume;
        EXPECT_LE(endMs, 600) << c.heard << c.volume;
        EXPECT_FALSE(MidiSoundFontLoaded()) << c.heard << c.volume;
    }
    // Heard again while a file plays, the SoundFont comes and the notes after it sound.
    ASSERT_TRUE(MidiOpen(m_Path));
    ASSERT_TRUE(MidiPlay());
    HeadlessPullAudio(441);
    HeadlessSetOutputHeard(true);
    EXPECT_EQ(Peak(HeadlessPullAudio(441)), 0); // still at volume 0
    MidiSetVolume(255);
    EXPECT_TRUE(MidiSoundFontLoaded());
    ASSERT_TRUE(MidiOpen(m_Path));
    ASSERT_TRUE(MidiPlay());
    EXPECT_GT(Peak(HeadlessPullAudio(4410)), 500);
}

TEST_F(MidiTest, UnheardNothingIsSynthesizedAndTheFilesTempoTimesItsEnd) {
    if (!std::filesystem::exists(kSmallSoundFont)) GTEST_SKIP() << "no " << kSmallSoundFont;
    CScopedEnv font("QM_SOUNDFONT", kSmallSoundFont);
    const struct {
        const char* name;
        std::vector<uint8_t> song;
        int32_t endMs;
    } songs[] = {{"half second", HalfSecondNote(), 500},
                 {"tempo change", TempoChange(), 1000},
                 {"two notes", TwoNotesApart(), 2000},
                 // The player cannot time a file of SMPTE frames: it plays nothing and is over.
                 {"smpte", MidiFile({{0x00, 0xFF, 0x2F, 0x00}}), 0}};
    const struct {
        bool heard;
        int volume;
        bool withFont;
    } outputs[] = {{false, 255, true}, {true, 0, true}, {true, 255, false}};
    for (const auto& song : songs) {
        std::vector<uint8_t> bytes = song.song;
        if (song.endMs == 0) bytes[12] = 0xE7; // -25 frames a second
        WriteSong(bytes);
        for (const auto& output : outputs) {
            CScopedEnv noFont("QM_SOUNDFONT", output.withFont ? kSmallSoundFont : "");
            HeadlessSetOutputHeard(output.heard);
            MidiSetVolume(output.volume);
            const int64_t synthesized = MidiSynthesizedFrames();
            int32_t peak = 1, endMs = 0;
            PlayThrough(&peak, &endMs, 3000);
            EXPECT_EQ(MidiSynthesizedFrames(), synthesized) << song.name;
            EXPECT_EQ(peak, 0) << song.name;
            EXPECT_GE(endMs, std::max(song.endMs, 10)) << song.name << output.heard << output.volume;
            EXPECT_LE(endMs, song.endMs + 20) << song.name << output.heard << output.volume;
            MidiShutdown();
        }
    }
}

TEST_F(MidiTest, HeardAgainItGoesOnFromItsPlace) {
    if (!std::filesystem::exists(kSmallSoundFont)) GTEST_SKIP() << "no " << kSmallSoundFont;
    CScopedEnv font("QM_SOUNDFONT", kSmallSoundFont);
    WriteSong(TwoNotesApart());
    MidiSetVolume(0);
    ASSERT_TRUE(MidiOpen(m_Path));
    ASSERT_TRUE(MidiPlay());
    HeadlessPullAudio(44100 * 12 / 10); // 1.2 s: tick 1152
    EXPECT_NEAR(MidiCurrentTick(), 1152, 2);
    EXPECT_EQ(MidiSynthesizedFrames(), 0);
    EXPECT_FALSE(MidiSoundFontLoaded());

    MidiSetVolume(255);
    ASSERT_TRUE(MidiSoundFontLoaded());
    // The first note was over before this place; the second comes at 1.5 s and sounds.
    EXPECT_EQ(Peak(HeadlessPullAudio(4410)), 0);
    EXPECT_NEAR(MidiCurrentTick(), 1248, 4);
    EXPECT_EQ(MidiActiveVoices(), 0);
    HeadlessPullAudio(44100 * 25 / 100); // 1.55 s
    EXPECT_GT(MidiActiveVoices(), 0);
    EXPECT_GT(Peak(HeadlessPullAudio(2205)), 500);
    EXPECT_GT(MidiSynthesizedFrames(), 0);

    // Unheard again, the place goes on from where the player stood, and the end comes at 2.0 s.
    MidiSetVolume(0);
    const int64_t synthesized = MidiSynthesizedFrames();
    EXPECT_NEAR(MidiCurrentTick(), 1536, 4);
    int32_t endMs = -1;
    for (int ms = 1610; ms <= 2500 && endMs < 0; ms += 10) {
        HeadlessPullAudio(441);
        if (MidiTakeEndNotice()) endMs = ms;
    }
    EXPECT_GE(endMs, 2000);
    EXPECT_LE(endMs, 2020);
    EXPECT_FALSE(MidiIsPlaying());
    EXPECT_EQ(MidiSynthesizedFrames(), synthesized);
}

TEST_F(MidiTest, SilentWithoutASoundFontButTimed) {
    CScopedEnv font("QM_SOUNDFONT", "");
    EXPECT_EQ(MidiSoundFontPath(), "");
    int32_t peak = 1, endMs = 0;
    PlayThrough(&peak, &endMs);
    EXPECT_EQ(peak, 0);
    EXPECT_GE(endMs, 500);
    EXPECT_LE(endMs, 600);
}

TEST_F(MidiTest, WhatIsNoMidiFileIsRefused) {
    EXPECT_FALSE(MidiOpen(m_Dir / "absent.mid"));
    std::ofstream(m_Dir / "text.mid") << "MThd but not really a file of music";
    EXPECT_FALSE(MidiOpen(m_Dir / "text.mid"));
    EXPECT_FALSE(MidiPlay());
    CloseAudioDevice();
    EXPECT_FALSE(MidiOpen(m_Path)); // no sound output
}

#endif

TEST(MidiSoundFonts, TheSmallestInstalledIsTheDefault) {
    CTempDir dir;
    const auto put = [&dir](const char* name, size_t bytes) {
        std::ofstream(dir / name, std::ios::binary) << std::string(bytes, 'x');
        return dir / name;
    };
    const std::string big = put("big.sf2", 300), middle = put("middle.sf2", 200),
                      small = put("small.sf2", 100);
    const std::string link = dir / "link.sf2";
    std::filesystem::create_symlink(small, link);
    std::filesystem::create_directory(dir / "folder.sf2");
    // A link and its file are one font (the first named); what is no readable file is left out.
    EXPECT_EQ(SoundFontsSmallestFirst({big, link, dir / "missing.sf2", small, dir / "folder.sf2", middle}),
              (std::vector<std::string>{link, middle, big}));

    // On the real backend with both of Debian's installed, the small one is taken.
    const char* large = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
    if (!std::filesystem::exists(kSmallSoundFont) || !std::filesystem::exists(large))
        GTEST_SKIP() << "needs " << kSmallSoundFont << " and " << large;
    CScopedEnv unset("QM_SOUNDFONT", nullptr);
    SetBackend(Backend::Sdl);
    const std::string chosen = MidiSoundFontPath();
    SetBackend(Backend::Headless);
    EXPECT_EQ(chosen, kSmallSoundFont);
}

} // namespace
