#include "audio/music.h"

uint8_t g_MusicEnabled = 1;
void InitMusic() {}
void ShutdownMusic() {}
int32_t g_MusicVolume = 255;
void EnableMusic(bool on) { g_MusicEnabled = on ? 1 : 0; }
void SetMusicVolume(int32_t volume) { g_MusicVolume = volume; }
void PlayNextMusicTrack() {}
void UpdateMusic() {}
