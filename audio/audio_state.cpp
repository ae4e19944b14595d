#include "audio/audio_state.h"

#include <chrono>
#include <ctime>
#include <random>

#include "audio/music.h"
#include "audio/sound.h"
#include "audio/video.h"

namespace {

std::minstd_rand& AudioRandom() {
    static std::minstd_rand random(
        static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count() ^
                              std::chrono::system_clock::now().time_since_epoch().count()));
    return random;
}

int64_t SystemSeconds() {
    return static_cast<int64_t>(std::time(nullptr));
}

AudioSecondsFn g_AudioSeconds = SystemSeconds;

} // namespace

void SetAudioSecondsSource(AudioSecondsFn source) {
    g_AudioSeconds = source ? source : SystemSeconds;
}

int64_t AudioSecondsNow() {
    return g_AudioSeconds();
}

void SeedAudioRandom(uint32_t seed) {
    AudioRandom().seed(seed);
}

int32_t AudioRandomBelow(int32_t n) {
    if (n <= 0) return 0;
    return static_cast<int32_t>(std::uniform_int_distribution<int32_t>(0, n - 1)(AudioRandom()));
}

void ResetAudioState() {
    CloseVideo();
    ShutdownMusic();
    ShutdownSound();
    g_SoundEnabled = 1;
    g_SoundVolume = 255;
    g_MusicEnabled = 1;
    g_MusicVolume = 255;
    SetAudioSecondsSource(nullptr);
}
