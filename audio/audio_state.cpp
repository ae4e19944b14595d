/*
 * Shuts down video, music and sound and restores their default settings, and supplies calendar
 * seconds through a replaceable function pointer, which is never null because a null source
 * selects the system clock.
 */
#include "audio/audio_state.h"

#include <ctime>

#include "audio/music.h"
#include "audio/sound.h"
#include "audio/video.h"

namespace {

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
