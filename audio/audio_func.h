// What the world model asks of the sound: a mobile's action and the player's steps sound.
// Declarations only: the bodies are in audio/, so that the model never includes the sound.
#pragma once

#include <cstdint>

// A place in the world a sound comes from (tiles).
struct SoundPosition {
    int16_t x = 0;
    int16_t y = 0;
    int16_t z = 0;
};
// Pan -2500 (left) to 2500 and attenuation -2500 to 0; the voice index, or -1 when nothing
// plays. pitchJitter is the largest frequency change in percent; forceNewVoice starts the sound
// again even while a voice plays it.
int32_t PlaySoundEffect(int32_t soundId, int32_t pan, int32_t attenuation, int32_t loop, int32_t pitchJitter,
                        int32_t forceNewVoice);
// Panned and attenuated by the position relative to the player (full at 18 tiles).
int32_t PlayPositionalSound(int32_t soundId, const SoundPosition* position, float volume, int32_t loop,
                            int32_t pitchJitter, int32_t forceNewVoice);
void PlaySoundIfEnabled(int32_t soundId, int32_t pan, int32_t attenuation);
