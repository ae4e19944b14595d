// Sound voices.
#pragma once

#include <cstdint>

void InitSoundSettings();
void ShutdownSound();
void InitDirectSound();
void UpdateSoundVoices();
// On restarts the primary buffer and the ambient sound, off stops them.
void EnableSound(bool on);
extern uint8_t g_SoundEnabled;
