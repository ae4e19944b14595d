#include "audio/sound.h"

uint8_t g_SoundEnabled = 1;
void InitSoundSettings() {}
void ShutdownSound() {}
void InitDirectSound() {}
void UpdateSoundVoices() {}

int32_t PlaySoundEffect(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {
    return -1;
}
void PlayPositionalSound(int32_t, const SoundPosition*, float, int32_t, int32_t, int32_t) {}
void PlaySoundIfEnabled(int32_t, int32_t, int32_t) {}
