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
extern int32_t g_SoundVolume;
// Switches sound effects on or off and records the switch.
void EnableSound(bool on);
// 0 to 255, applied to every voice.
void SetSoundVolume(int32_t volume);
