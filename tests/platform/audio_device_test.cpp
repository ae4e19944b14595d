// The mixer as the headless backend pulls it: gains, rates, looping and one-shot buffers,
// cursors, the output switch and a source rendering into the mix.
#include "platform/audio_device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "platform/platform.h"

using namespace platform;

namespace {

class AudioDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetBackend(Backend::Headless);
        ASSERT_TRUE(OpenAudioDevice());
        SetAudioOutputPlaying(true);
    }
    void TearDown() override { CloseAudioDevice(); }

    // A buffer holding one value in every sample.
    static int32_t Constant(int32_t channels, int32_t rate, uint32_t bytes, int16_t value) {
        const int32_t buffer = CreateAudioBuffer(channels, rate, bytes);
        AudioLock lock;
        if (buffer < 0 || !LockAudioBuffer(buffer, 0, bytes, &lock)) return -1;
        auto* samples = reinterpret_cast<int16_t*>(lock.first);
        for (uint32_t i = 0; i < lock.firstBytes / 2; ++i)
            samples[i] = value;
        UnlockAudioBuffer(buffer);
        return buffer;
    }
};

TEST(AudioGains, VolumeAndPanInHundredthsOfADecibel) {
    EXPECT_EQ(AudioVolumeGain(0), 16384);
    EXPECT_EQ(AudioVolumeGain(kAudioVolumeSilent), 0);
    EXPECT_EQ(AudioVolumeGain(-20000), 0);
    EXPECT_EQ(AudioVolumeGain(-2000), 1638); // -20 dB is a tenth
    EXPECT_EQ(AudioVolumeGain(-600), 8211);  // -6 dB is about a half
    int32_t left = 0, right = 0;
    AudioPanGains(0, 10000, &left, &right);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(right, 16384);
    AudioPanGains(-600, -2000, &left, &right); // the pan lowers the other side only
    EXPECT_EQ(left, 8211);
    EXPECT_EQ(right, AudioVolumeGain(-2600));
}

TEST_F(AudioDeviceTest, BuffersAreCheckedWhenMade) {
    EXPECT_LT(CreateAudioBuffer(3, 22050, 4096), 0);
    EXPECT_LT(CreateAudioBuffer(1, 50, 4096), 0);
    EXPECT_LT(CreateAudioBuffer(2, 44100, 4098), 0); // not whole frames
    EXPECT_LT(CreateAudioBuffer(1, 22050, 0), 0);
    EXPECT_LT(CreateAudioBuffer(2, 44100, 64), 0); // smaller than one mix chunk reads
    AudioLock lock;
    const int32_t buffer = CreateAudioBuffer(1, 22050, 4096);
    ASSERT_GE(buffer, 0);
    EXPECT_FALSE(LockAudioBuffer(buffer, 4096, 2, &lock));
    EXPECT_FALSE(LockAudioBuffer(buffer, 0, 4098, &lock));
    ASSERT_TRUE(LockAudioBuffer(buffer, 4000, 200, &lock)); // wraps into two pieces
    EXPECT_EQ(lock.firstBytes, 96u);
    EXPECT_EQ(lock.secondBytes, 104u);
    UnlockAudioBuffer(buffer);
    EXPECT_FALSE(SetAudioBufferFrequency(buffer, 10));
    EXPECT_FALSE(SetAudioBufferVolume(buffer + 1, 0)); // no such buffer
    CloseAudioDevice();
    EXPECT_LT(CreateAudioBuffer(1, 22050, 4096), 0);
    EXPECT_EQ(HeadlessPullAudio(4), std::vector<int16_t>(8, 0));
}

TEST_F(AudioDeviceTest, LoopingBufferAtHalfRateWithVolumeAndPan) {
    const int32_t buffer = Constant(1, 22050, 8192, 1000);
    ASSERT_GE(buffer, 0);
    // Stopped: nothing sounds and the cursor stays.
    EXPECT_EQ(HeadlessPullAudio(100), std::vector<int16_t>(200, 0));
    ASSERT_TRUE(PlayAudioBuffer(buffer, true));
    std::vector<int16_t> out = HeadlessPullAudio(1000);
    EXPECT_EQ(out[0], 1000);
    EXPECT_EQ(out[1], 1000);
    EXPECT_EQ(out[1999], 1000);
    uint32_t play = 0, write = 0;
    ASSERT_TRUE(GetAudioBufferCursors(buffer, &play, &write));
    EXPECT_EQ(play, 1000u); // 500 mono frames of two bytes
    EXPECT_GT(write, play);
    // Round the ring and on: a looping buffer keeps sounding.
    HeadlessPullAudio(8000);
    GetAudioBufferCursors(buffer, &play, nullptr);
    EXPECT_EQ(play, (1000u + 8000u) % 8192u);
    EXPECT_TRUE(IsAudioBufferPlaying(buffer));

    SetAudioBufferVolume(buffer, -600);
    SetAudioBufferPan(buffer, 10000);
    out = HeadlessPullAudio(10);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], (1000 * 8211 + 8192) >> 14);
    SetAudioBufferPan(buffer, -10000);
    out = HeadlessPullAudio(10);
    EXPECT_EQ(out[0], (1000 * 8211 + 8192) >> 14);
    EXPECT_EQ(out[1], 0);

    // Its own rate comes back with 0; another rate moves the cursor faster.
    SetAudioBufferFrequency(buffer, 44100);
    EXPECT_EQ(GetAudioBufferFrequency(buffer), 44100);
    GetAudioBufferCursors(buffer, &play, nullptr);
    HeadlessPullAudio(100);
    uint32_t after = 0;
    GetAudioBufferCursors(buffer, &after, nullptr);
    EXPECT_EQ((after + 8192 - play) % 8192, 200u);
    SetAudioBufferFrequency(buffer, 0);
    EXPECT_EQ(GetAudioBufferFrequency(buffer), 22050);

    // The output switched off pulls silence and moves nothing.
    SetAudioOutputPlaying(false);
    GetAudioBufferCursors(buffer, &play, nullptr);
    EXPECT_EQ(HeadlessPullAudio(50), std::vector<int16_t>(100, 0));
    GetAudioBufferCursors(buffer, &after, nullptr);
    EXPECT_EQ(after, play);
}

TEST_F(AudioDeviceTest, OneShotStopsAtItsEndAndMixesClamp) {
    const int32_t once = Constant(2, 44100, 8000, 30000); // 2000 frames
    const int32_t loud = Constant(2, 44100, 12000, 30000);
    ASSERT_GE(once, 0);
    ASSERT_GE(loud, 0);
    PlayAudioBuffer(once, false);
    PlayAudioBuffer(loud, true);
    const std::vector<int16_t> out = HeadlessPullAudio(2500);
    EXPECT_EQ(out[0], 32767); // 60000 clamped
    EXPECT_EQ(out[2 * 1999], 32767);
    EXPECT_EQ(out[2 * 2000], 30000); // only the looping one is left
    EXPECT_FALSE(IsAudioBufferPlaying(once));
    EXPECT_TRUE(IsAudioBufferPlaying(loud));
    uint32_t play = 1;
    GetAudioBufferCursors(once, &play, nullptr);
    EXPECT_EQ(play, 0u);
    ReleaseAudioBuffer(loud);
    EXPECT_FALSE(IsAudioBufferPlaying(loud));
    EXPECT_EQ(HeadlessPullAudio(10), std::vector<int16_t>(20, 0));
}

TEST_F(AudioDeviceTest, UnheardTheCursorsMoveAsFarAndNothingIsMixed) {
    // Odd rates and pulls of odd sizes, so that ends and wraps fall inside a chunk.
    struct Outcome {
        uint32_t loopPlay, shotPlay;
        uint64_t loopMixed, shotMixed;
        bool shotPlaying;
        int32_t peak;
        bool operator==(const Outcome&) const = default;
    };
    const auto run = [](bool heard, int pulls) {
        HeadlessSetOutputHeard(heard);
        const int32_t looping = Constant(1, 22048, 4096, 1000), shot = Constant(2, 31000, 8192, 2000);
        SetAudioBufferFrequency(looping, 23311);
        PlayAudioBuffer(looping, true);
        PlayAudioBuffer(shot, false);
        Outcome o{};
        for (int i = 0; i < pulls; ++i)
            for (int16_t v : HeadlessPullAudio(333 + 7 * i))
                o.peak = std::max<int32_t>(o.peak, v);
        GetAudioBufferCursors(looping, &o.loopPlay, nullptr);
        GetAudioBufferCursors(shot, &o.shotPlay, nullptr);
        o.loopMixed = GetAudioBufferMixedFrames(looping);
        o.shotMixed = GetAudioBufferMixedFrames(shot);
        o.shotPlaying = IsAudioBufferPlaying(shot);
        ReleaseAudioBuffer(looping);
        ReleaseAudioBuffer(shot);
        HeadlessSetOutputHeard(true);
        return o;
    };
    for (int pulls : {1, 3, 9}) {
        Outcome heard = run(true, pulls), unheard = run(false, pulls);
        EXPECT_GT(heard.peak, 1000) << pulls;
        EXPECT_EQ(unheard.peak, 0) << pulls;
        heard.peak = unheard.peak = 0;
        EXPECT_EQ(heard, unheard) << pulls;
    }
    EXPECT_FALSE(run(false, 9).shotPlaying); // the one-shot reached its end
}

TEST_F(AudioDeviceTest, ASourceAddsToTheMix) {
    static int s_Frames = 0;
    s_Frames = 0;
    SetAudioSource(
        [](void*, int32_t* mix, int frames) {
            for (int i = 0; i < frames * 2; ++i)
                mix[i] += 7;
            s_Frames += frames;
        },
        nullptr);
    const std::vector<int16_t> out = HeadlessPullAudio(kAudioMixChunk * 2 + 3);
    EXPECT_EQ(s_Frames, kAudioMixChunk * 2 + 3);
    EXPECT_EQ(out.back(), 7);
    SetAudioSource(nullptr, nullptr);
    EXPECT_EQ(HeadlessPullAudio(3), std::vector<int16_t>(6, 0));
}

} // namespace

namespace {

// The output nobody hears, drawn out by a clock the test moves.
class ClockedAudioTest : public ::testing::Test {
protected:
    static inline uint64_t s_Now = 0;
    static inline int s_SourceFrames = 0;
    void SetUp() override {
        SetBackend(Backend::Headless);
        s_Now = 5'000'000;
        s_SourceFrames = 0;
        HeadlessSetOutputClock([] { return s_Now; });
        ASSERT_TRUE(OpenAudioDevice());
    }
    void TearDown() override {
        CloseAudioDevice();
        HeadlessSetOutputClock(nullptr);
    }
    static void Pass(uint64_t ms) { s_Now += ms * 1000; }
};

TEST_F(ClockedAudioTest, TheClockDrawsTheMixOutAsADeviceWouldAndNobodyHearsIt) {
    EXPECT_TRUE(IsAudioOutputPulled());
    EXPECT_FALSE(IsAudioOutputHeard());
    SetAudioOutputPlaying(true);
    SetAudioSource([](void*, int32_t*, int frames) { s_SourceFrames += frames; }, nullptr);
    const int32_t looping = CreateAudioBuffer(2, 44100, 44100 * 4);
    const int32_t shot = CreateAudioBuffer(1, 22050, 22050 * 2 / 10); // a tenth of a second
    ASSERT_GE(looping, 0);
    ASSERT_GE(shot, 0);
    PlayAudioBuffer(looping, true);
    PlayAudioBuffer(shot, false);
    Pass(50);
    EXPECT_TRUE(IsAudioBufferPlaying(shot));
    EXPECT_EQ(GetAudioBufferMixedFrames(looping), 2205u);
    Pass(60);
    EXPECT_FALSE(IsAudioBufferPlaying(shot)); // its end came with the time
    // Silence: while the output is off the time passes without moving anything.
    SetAudioOutputPlaying(false);
    const uint64_t before = GetAudioBufferMixedFrames(looping);
    Pass(1000);
    EXPECT_EQ(GetAudioBufferMixedFrames(looping), before);
    // And it plays again from where it was, with the shot played anew.
    SetAudioOutputPlaying(true);
    PlayAudioBuffer(shot, false);
    Pass(50);
    EXPECT_EQ(GetAudioBufferMixedFrames(looping), before + 2205);
    EXPECT_TRUE(IsAudioBufferPlaying(shot));
    EXPECT_EQ(s_SourceFrames, 4851 + 2205); // not while the output was off
    uint32_t play = 0;
    GetAudioBufferCursors(looping, &play, nullptr);
    EXPECT_EQ(play, (4851u + 2205u) * 4);
    // A clock that jumps hours ahead (a machine that slept) is not mixed to the last frame.
    Pass(3'600'000);
    EXPECT_EQ(GetAudioBufferMixedFrames(looping), before + 2205 + 441000);
    SetAudioSource(nullptr, nullptr);
}

} // namespace

#ifdef QM_TEST_SDL
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform_test_util.h"

namespace {

// The names of this process's threads.
std::vector<std::string> ThreadNames() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(entry.path() / "comm");
        std::string name;
        std::getline(comm, name);
        names.push_back(name);
    }
    return names;
}

// SDL's dummy sound driver: no device thread, and the mix is drawn out at its pace all the same.
TEST(SdlAudioOutput, TheDummyDriverOpensNoDeviceAndTheMixKeepsTime) {
    CScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    SetBackend(Backend::Sdl);
    ASSERT_TRUE(OpenAudioDevice());
    SetAudioOutputPlaying(true);
    EXPECT_TRUE(IsAudioOutputPulled());
    EXPECT_FALSE(IsAudioOutputHeard());
    for (const std::string& name : ThreadNames())
        EXPECT_EQ(name.rfind("SDLAudio", 0), std::string::npos) << name;
    const int32_t buffer = CreateAudioBuffer(2, kAudioMixRate, kAudioMixRate * 4);
    ASSERT_GE(buffer, 0);
    PlayAudioBuffer(buffer, true);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_GE(GetAudioBufferMixedFrames(buffer), static_cast<uint64_t>(kAudioMixRate / 10));
    CloseAudioDevice();
    SetBackend(Backend::Headless);
}

} // namespace
#endif
