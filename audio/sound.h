// Sound voices.
#pragma once

#include <cstdint>

void InitSoundSettings();
void ShutdownSound();
void InitDirectSound();
void UpdateSoundVoices();
extern uint8_t g_SoundEnabled;
extern int32_t g_SoundVolume;
// Switches sound effects on or off and records the switch.
void EnableSound(bool on);
// 0 to 255, applied to every voice.
void SetSoundVolume(int32_t volume);
