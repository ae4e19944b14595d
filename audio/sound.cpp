#include "audio/sound.h"

uint8_t g_SoundEnabled = 1;
void InitSoundSettings() {}
void ShutdownSound() {}
void InitDirectSound() {}
void UpdateSoundVoices() {}

void EnableSound(bool on) { g_SoundEnabled = on ? 1 : 0; }
