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
// 0 to 255, applied to every voice.
void SetSoundVolume(int32_t volume);

struct SoundPosition {
    int16_t x = 0;
    int16_t y = 0;
    int16_t z = 0;
};
// Pan and attenuation (-2500 to 0); the voice index, or -1 when nothing plays.
int32_t PlaySoundEffect(int32_t soundId, int32_t pan, int32_t attenuation, int32_t loop, int32_t pitchJitter,
                        int32_t forceNewVoice);
// The last sound asked of PlaySoundEffect (0 before any) and how many were asked.
extern int32_t g_LastSoundEffect;
extern int32_t g_SoundEffectCount;
// Panned and attenuated by the position relative to the player.
void PlayPositionalSound(int32_t soundId, const SoundPosition* position, float volume, int32_t loop,
                         int32_t pitchJitter, int32_t forceNewVoice);
void PlaySoundIfEnabled(int32_t soundId, int32_t pan, int32_t attenuation);
// The looping ambient sound the server asked for (-1 none); the voices cross-fade to it.
extern int32_t g_AmbientSoundId;
void SetAmbientSound(int32_t soundId);
