#include "audio/sound.h"

uint8_t g_SoundEnabled = 1;
void InitSoundSettings() {}
void ShutdownSound() {}
void InitDirectSound() {}
void UpdateSoundVoices() {}
int32_t g_SoundVolume = 255;
void EnableSound(bool on) { g_SoundEnabled = on ? 1 : 0; }
void SetSoundVolume(int32_t volume) { g_SoundVolume = volume; }

int32_t PlaySoundEffect(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {
    return -1;
}
void PlayPositionalSound(int32_t, const SoundPosition*, float, int32_t, int32_t, int32_t) {}
void PlaySoundIfEnabled(int32_t, int32_t, int32_t) {}
