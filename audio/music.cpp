#include "audio/music.h"

uint8_t g_MusicEnabled = 1;
void InitMusic() {}
void ShutdownMusic() {}
void PlayNextMusicTrack() {}
void UpdateMusic() {}
