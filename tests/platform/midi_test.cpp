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

// One track at 120 beats a minute, 480 ticks a beat: a note from 0 to 0.5 s, then the end.
std::vector<uint8_t> HalfSecondNote() {
    std::vector<uint8_t> track = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, // tempo 500000 us
                                  0x00, 0xC0, 0x00,                         // piano
                                  0x00, 0x90, 60,   100,                    // note on
                                  0x83, 0x60, 0x80, 60,   0,                // 480 ticks later: off
                                  0x00, 0xFF, 0x2F, 0x00};
    std::vector<uint8_t> file = {'M', 'T',  'h',  'd', 0,   0,   0,   6, 0, 0, 0,
                                 1,   0x01, 0xE0, 'M', 'T', 'r', 'k', 0, 0, 0};
    file.push_back(static_cast<uint8_t>(track.size()));
    file.insert(file.end(), track.begin(), track.end());
    return file;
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
    void PlayThrough(int32_t* peak, int32_t* endMs) {
        ASSERT_TRUE(MidiOpen(m_Path));
        ASSERT_TRUE(MidiPlay());
        *peak = 0;
        *endMs = -1;
        for (int ms = 10; ms <= 2000 && *endMs < 0; ms += 10) {
            *peak = std::max(*peak, Peak(HeadlessPullAudio(441)));
            if (MidiTakeEndNotice()) *endMs = ms;
        }
        EXPECT_FALSE(MidiIsPlaying());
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
