#include "audio/audio_state.h"

#include "audio/music.h"
#include "audio/sound.h"
#include "audio/video.h"

void ResetAudioState() {
    CloseVideo();
    ShutdownMusic();
    ShutdownSound();
    g_SoundEnabled = 1;
    g_SoundVolume = 255;
    g_MusicEnabled = 1;
    g_MusicVolume = 255;
}
