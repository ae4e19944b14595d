#include "audio/sound.h"

uint8_t g_SoundEnabled = 1;
void InitSoundSettings() {}
void ShutdownSound() {}
void InitDirectSound() {}
void UpdateSoundVoices() {}
