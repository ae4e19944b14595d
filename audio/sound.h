// Sound voices.
#pragma once

#include <cstdint>

void InitSoundSettings();
void ShutdownSound();
void InitDirectSound();
void UpdateSoundVoices();
extern uint8_t g_SoundEnabled;
