// Sound voices on the headless mixer: which voice a sound takes, what is refused, pitch jitter,
// the position's pan and attenuation, the ambient cross-fade and what the pulled mix holds.
#include "audio/sound.h"
#include "base/crt_random.h"

#include <gtest/gtest.h>

#include <vector>

#include "audio/audio_state.h"
#include "base/alias_tables.h"
#include "base/data_files.h"
#include "base/files_test_environment.h"
#include "platform/audio_device.h"
#include "settings/options.h"
#include "tools/make_install/indexed_file.h"
#include "tools/make_install/install_writer.h"
#include "world/player.h"
#include "world/view_centre.h"
#include "world/world_state.h"

namespace {

// Sound n holds 4000 samples of the value 100 * n (ids 1 to 12), so the mix tells which plays.
constexpr int32_t kLevelStep = 100;

class SoundVoices : public ::testing::Test {
protected:
    void SetUp() override {
        CFilesTestEnvironment::UseInstallation(m_Install.Path().string());
        CIndexedFileBuilder sounds(kSoundIdCount + 10);
        for (int32_t id = 1; id <= 12; ++id)
            sounds.SetEntry(
                static_cast<uint32_t>(id),
                EncodeSound("s", std::vector<int16_t>(4000, static_cast<int16_t>(id * kLevelStep))));
        sounds.SetEntry(20, std::vector<uint8_t>(40, 0)); // a header without samples
        std::vector<uint8_t> odd = EncodeSound("odd", std::vector<int16_t>(10, 500));
        odd.push_back(0x7F);
        sounds.SetEntry(21, odd);
        sounds.SetEntry(kSoundIdCount - 1, EncodeSound("last", std::vector<int16_t>(100, 1)));
        sounds.SetEntry(kSoundIdCount, EncodeSound("past", std::vector<int16_t>(100, 1)));
        ASSERT_TRUE(sounds.Write(m_Install.Path() / "soundidx.mul", m_Install.Path() / "sound.mul"));
        for (const char* name : {"map0.mul", "staidx0.mul", "statics0.mul", "artidx.mul", "art.mul",
                                 "anim.idx", "anim.mul", "texidx.mul", "texmaps.mul", "gumpidx.mul",
                                 "gumpart.mul", "multi.idx", "multi.mul", "skills.idx", "skills.mul"})
            m_Install.Write(name, "0123456789ab");
        BuildCacheFilePath();
        OpenDataFiles();
        ResetWorldState();
        g_OptionSound = 1;
        g_OptionSoundVol = 255;
        g_OptionReverseSpeakers = 0;
        CrtSrand(7);
        InitSoundSettings();
        InitDirectSound();
    }
    void TearDown() override {
        ShutdownSound();
        g_OptionReverseSpeakers = 0;
        ResetWorldState();
    }

    // The mix after the play cursors moved on by frames output frames.
    static std::vector<int16_t> Pull(int frames) { return platform::HeadlessPullAudio(frames); }

    CFilesTestEnvironment m_Env;
    CTempFolder m_Install;
};

TEST_F(SoundVoices, WhatIsRefusedAndWhatPlays) {
    EXPECT_EQ(PlaySoundEffect(kSoundIdCount, 0, 0, 0, 0, 0), -1);
    EXPECT_EQ(PlaySoundEffect(-1, 0, 0, 0, 0, 0), -1);
    EXPECT_EQ(PlaySoundEffect(13, 0, 0, 0, 0, 0), -1); // absent
    EXPECT_EQ(PlaySoundEffect(20, 0, 0, 0, 0, 0), -1); // 40 bytes
    for (int32_t v = 0; v < kSoundVoiceCount; ++v)
        EXPECT_EQ(GetSoundVoiceState(v).soundId, kIdleSoundId);
    EXPECT_EQ(PlaySoundEffect(kSoundIdCount - 1, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(g_LastSoundEffect, kSoundIdCount - 1);
    // An odd entry plays its whole samples only.
    EXPECT_EQ(PlaySoundEffect(21, 0, 0, 0, 0, 0), 1);
    EXPECT_EQ(GetSoundVoiceState(1).frequency, kSoundRate);

    // Sound off or no output: nothing.
    EnableSound(false);
    EXPECT_EQ(PlaySoundEffect(1, 0, 0, 0, 0, 0), -1);
    EnableSound(true);
    ShutdownSound();
    EXPECT_EQ(PlaySoundEffect(1, 0, 0, 0, 0, 0), -1);
}

TEST_F(SoundVoices, AVoiceInItsDataIsReusedOnlyForTheSameLoopFlag) {
    EXPECT_EQ(PlaySoundEffect(1, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(PlaySoundEffect(1, 0, 0, 0, 0, 0), 0); // not restarted
    EXPECT_EQ(PlaySoundEffect(1, 0, 0, 0, 0, 1), 1); // forced: a second voice
    EXPECT_EQ(PlaySoundEffect(1, 0, 0, 1, 0, 0), 2); // looping is another way to play it
    EXPECT_EQ(PlaySoundEffect(1, 0, 0, 1, 0, 0), 2);
    // The ambient sound is looping too: the one-shot's voice is not it.
    SetAmbientSound(2);
    EXPECT_EQ(GetAmbientSoundState().voice, 3);
    SetAmbientSound(1);
    EXPECT_EQ(GetAmbientSoundState().voice, 2);
}

TEST_F(SoundVoices, WithEveryVoiceBusyTheQuietestLastOneIsTaken) {
    for (int32_t id = 1; id <= kSoundVoiceCount; ++id)
        ASSERT_EQ(PlaySoundEffect(id, 0, id == 3 || id == 6 ? -2000 : 0, 1, 0, 0), id - 1);
    EXPECT_EQ(PlaySoundEffect(9, 0, 0, 0, 0, 0), 5); // voices 2 and 5 are quietest: the later wins
    EXPECT_EQ(GetSoundVoiceState(5).soundId, 9);
    // The ambient voice is never taken, however quiet.
    ShutdownSound();
    InitSoundSettings();
    InitDirectSound();
    SetAmbientSound(10); // voice 0 at -2500
    for (int32_t id = 1; id < kSoundVoiceCount; ++id)
        ASSERT_EQ(PlaySoundEffect(id, 0, -1000, 1, 0, 0), id);
    EXPECT_EQ(PlaySoundEffect(11, 0, 0, 0, 0, 0), 7);
    EXPECT_EQ(GetAmbientSoundState().voice, 0);
    EXPECT_EQ(GetSoundVoiceState(0).soundId, 10);
}

TEST_F(SoundVoices, PitchJitterStaysWithinItsPercent) {
    bool above = false, below = false;
    for (int i = 0; i < 200; ++i) {
        const int32_t voice = PlaySoundEffect(1 + i % 8, 0, 0, 0, 10, 1);
        ASSERT_GE(voice, 0);
        const int32_t f = GetSoundVoiceState(voice).frequency;
        EXPECT_GE(f, kSoundRate - 1984);
        EXPECT_LE(f, kSoundRate + 1984);
        above |= f > kSoundRate;
        below |= f < kSoundRate;
    }
    EXPECT_TRUE(above);
    EXPECT_TRUE(below);
    const int32_t voice = PlaySoundEffect(12, 0, 0, 0, 0, 1);
    EXPECT_EQ(GetSoundVoiceState(voice).frequency, kSoundRate);
}

TEST_F(SoundVoices, PositionGivesPanAndAttenuation) {
    g_Player = new CPlayerMobile(0x1, 400);
    g_Player->m_X = 1000;
    g_Player->m_Y = 1000;
    const struct {
        int16_t x, y;
        bool reversed;
        int32_t attenuation, pan;
    } cases[] = {{1000, 1000, false, 0, 0},       {1018, 1000, false, -2500, 1250},
                 {1030, 1030, false, -2500, 0},   {1018, 982, false, -2500, 2500},
                 {1018, 982, true, -2500, -2500}, {1000, 1009, false, -1250, -625},
                 {982, 1018, false, -2500, -2500}};
    for (const auto& c : cases) {
        g_OptionReverseSpeakers = c.reversed ? 1 : 0;
        const SoundPosition at{c.x, c.y, 0};
        const int32_t voice = PlayPositionalSound(1, &at, 1.0f, 0, 0, 1);
        ASSERT_GE(voice, 0);
        EXPECT_EQ(GetSoundVoiceState(voice).attenuation, c.attenuation) << c.x << "," << c.y;
        EXPECT_EQ(GetSoundVoiceState(voice).pan, c.pan) << c.x << "," << c.y;
    }
}

TEST_F(SoundVoices, ThePulledMixIsTheSoundAtItsVolumeAndPan) {
    ASSERT_EQ(PlaySoundEffect(4, 2500, -1000, 1, 0, 0), 0);
    Pull(2000); // past the write cursor's lead, where the sound begins
    const std::vector<int16_t> out = Pull(4);
    int32_t left = 0, right = 0;
    platform::AudioPanGains(ComputeVoiceVolume(-1000, 1.0f), 2500, &left, &right);
    EXPECT_EQ(out[0], (4 * kLevelStep * left + 8192) >> 14);
    EXPECT_EQ(out[1], (4 * kLevelStep * right + 8192) >> 14);
    EXPECT_LT(out[0], out[1]);

    // Volume 0 is silence, and changing the volume does not compound.
    SetSoundVolume(0);
    EXPECT_EQ(Pull(4), std::vector<int16_t>(8, 0));
    SetSoundVolume(128);
    SetSoundVolume(64);
    SetSoundVolume(255);
    EXPECT_EQ(Pull(4), out);

    // Sound off stops every voice; on again, the next service starts them.
    EnableSound(false);
    EXPECT_EQ(Pull(4), std::vector<int16_t>(8, 0));
    EnableSound(true);
    UpdateSoundVoices();
    EXPECT_EQ(Pull(4), out);
}

TEST_F(SoundVoices, AOneShotIsIdleOnlyAfterAWholeRingOfSilence) {
    ASSERT_EQ(PlaySoundEffect(1, 0, 0, 0, 0, 0), 0);
    int steps = 0;
    while (GetSoundVoiceState(0).soundId == 1 && steps < 200) {
        EXPECT_LT(GetSoundVoiceState(0).silenceWritten, kSoundRingBytes);
        Pull(200);
        UpdateSoundVoices();
        ++steps;
    }
    EXPECT_EQ(GetSoundVoiceState(0).soundId, kIdleSoundId);
    EXPECT_GT(steps, 1);
    EXPECT_EQ(GetSoundVoiceState(0).frequency, kSoundRate);
    // Every sample of it was heard before: the mix is silent now.
    EXPECT_EQ(Pull(100), std::vector<int16_t>(200, 0));
}

TEST_F(SoundVoices, AmbientCrossFadesPerWorldStepAndComesBack) {
    SetAmbientSound(1);
    const int32_t a = GetAmbientSoundState().voice;
    ASSERT_EQ(a, 0);
    // Window messages service the voices without stepping the fade.
    for (int i = 0; i < 5; ++i)
        UpdateSoundVoices();
    EXPECT_EQ(GetAmbientSoundState().attenuation, -2500);
    for (int i = 0; i < 5; ++i)
        StepSoundVoices();
    EXPECT_EQ(GetAmbientSoundState().attenuation, -2400);

    SetAmbientSound(2);
    AmbientSoundState s = GetAmbientSoundState();
    EXPECT_EQ(s.soundId, 2);
    EXPECT_EQ(s.voice, 1);
    EXPECT_EQ(s.fadingSoundId, 1);
    EXPECT_EQ(s.fadingVoice, a);
    StepSoundVoices();
    StepSoundVoices();
    EXPECT_EQ(GetAmbientSoundState().fadingAttenuation, -2440);

    // A again within the fade: the same voice rises from where it was, B fades.
    SetAmbientSound(1);
    s = GetAmbientSoundState();
    EXPECT_EQ(s.soundId, 1);
    EXPECT_EQ(s.voice, a);
    EXPECT_EQ(s.attenuation, -2440);
    EXPECT_EQ(s.fadingSoundId, 2);
    EXPECT_EQ(s.fadingVoice, 1);
    for (int i = 0; i < 30; ++i)
        StepSoundVoices();
    s = GetAmbientSoundState();
    EXPECT_EQ(s.attenuation, -2200); // the ambient's loudest
    EXPECT_EQ(s.fadingVoice, -1);
    // The faded voice is free again rather than restarting its loop.
    EXPECT_EQ(GetSoundVoiceState(1).soundId, kIdleSoundId);
    Pull(2000);
    UpdateSoundVoices();
    EXPECT_EQ(GetSoundVoiceState(1).soundId, kIdleSoundId);
    EXPECT_EQ(PlaySoundEffect(3, 0, 0, 0, 0, 0), 1);

    SetAmbientSound(0);
    EXPECT_EQ(GetAmbientSoundState().voice, -1);
    EXPECT_EQ(GetAmbientSoundState().fadingVoice, a);
}

TEST_F(SoundVoices, AnAliasIsResolvedOnce) {
    m_Install.Write("sound.def", "13 {14} 0\n14 {2} 0\n");
    ASSERT_TRUE(g_AliasTables.LoadAll());
    // 13 stands for 14, which has no data: it is not taken on to 2.
    EXPECT_EQ(PlaySoundEffect(13, 0, 0, 0, 0, 0), -1);
    EXPECT_EQ(g_LastSoundEffect, 13);
    EXPECT_EQ(PlaySoundEffect(14, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(GetSoundVoiceState(0).soundId, 2);
    g_AliasTables.FreeAll();
}

} // namespace
