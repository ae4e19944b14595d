#include "audio/sound.h"

uint8_t g_SoundEnabled = 1;
void InitSoundSettings() {
    // stand-in: the sound switch, volume and voice slots are set from the options
}
void ShutdownSound() {
    // stand-in: the voices and the sound output are released
}
void InitDirectSound() {
    // stand-in: the sound output and its eight voices open
}
void UpdateSoundVoices() {
    // stand-in: the voices are refilled and the ambient sound cross-fades
}
int32_t g_SoundVolume = 255;
void EnableSound(bool on) {
    // stand-in: the sound output and ambient sound start or stop
    g_SoundEnabled = on ? 1 : 0;
}
void SetSoundVolume(int32_t volume) {
    // stand-in: the volume reaches every voice
    g_SoundVolume = volume;
}

int32_t g_LastSoundEffect = 0;
int32_t g_SoundEffectCount = 0;

int32_t PlaySoundEffect(int32_t soundId, int32_t, int32_t, int32_t, int32_t, int32_t) {
    g_LastSoundEffect = soundId;
    ++g_SoundEffectCount;
    // stand-in: a sound effect plays on a free voice
    return -1;
}
void PlayPositionalSound(int32_t, const SoundPosition*, float, int32_t, int32_t, int32_t) {
    // stand-in: a sound plays panned and attenuated by its position
}
void PlaySoundIfEnabled(int32_t, int32_t, int32_t) {
    // stand-in: the sound effect plays while sound is on
}
int32_t g_AmbientSoundId = -1;
void SetAmbientSound(int32_t soundId) {
    // stand-in: the looping ambient voice cross-fades to the new sound
    g_AmbientSoundId = soundId;
}
