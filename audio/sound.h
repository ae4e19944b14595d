// Sound voices: every sound effect of the client plays on one of eight looping voices, each a
// 64 KiB ring of 22048 Hz mono samples that is refilled from the mapped "sound.mul" up to its
// play cursor. One looping ambient sound cross-fades when the server changes it.
#pragma once

#include "audio/audio_func.h"

#include <cstdint>

inline constexpr int32_t kSoundVoiceCount = 8;
inline constexpr int32_t kSoundIdCount = 1386; // valid ids 0 to 1385
inline constexpr int32_t kSoundRate = 22048;
inline constexpr uint32_t kSoundRingBytes = 65536;
inline constexpr int32_t kSoundEntryHeader = 40;
inline constexpr int32_t kIdleSoundId = 0xFFFF;

void InitSoundSettings();
void ShutdownSound();
void InitDirectSound();
// Keeps every voice's ring filled; after every window message and once per main-loop pass.
void UpdateSoundVoices();
// The world step's service: the voices, then one step of the ambient cross-fade.
void StepSoundVoices();
// On restarts the output and the ambient sound, off stops them.
void EnableSound(bool on);
extern uint8_t g_SoundEnabled;
extern int32_t g_SoundVolume;
// 0 to 255, applied to every voice over its own attenuation; 0 is silence.
void SetSoundVolume(int32_t volume);

// SoundPosition, PlaySoundEffect, PlayPositionalSound and PlaySoundIfEnabled are in
// audio/audio_func.h.
// The last sound asked of PlaySoundEffect (0 before any) and how many were asked.
extern int32_t g_LastSoundEffect;
extern int32_t g_SoundEffectCount;
// The looping ambient sound the server asked for (0 or 0xFFFF: none); the voices cross-fade.
extern int32_t g_AmbientSoundId;
void SetAmbientSound(int32_t soundId);

// Hundredths of a decibel for an attenuation (-2500 to 0) under a master factor (0 to 1).
int32_t ComputeVoiceVolume(int32_t attenuation, float master);

// What a voice holds, for tests and the sound options.
struct SoundVoiceState {
    int32_t soundId = kIdleSoundId; // kIdleSoundId when idle
    bool loop = false;
    int32_t attenuation = 0;
    int32_t pan = 0;
    int32_t frequency = 0; // samples per second it plays at
    uint32_t silenceWritten = 0;
    int32_t buffer = -1; // the sound output's buffer
};
SoundVoiceState GetSoundVoiceState(int32_t voice);
struct AmbientSoundState {
    int32_t soundId = 0;
    int32_t voice = -1;
    int32_t attenuation = -2500;
    int32_t fadingSoundId = 0;
    int32_t fadingVoice = -1;
    int32_t fadingAttenuation = -2500;
};
AmbientSoundState GetAmbientSoundState();
