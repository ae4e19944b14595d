#include "audio/music.h"

uint8_t g_MusicEnabled = 1;
void InitMusic() {}
void ShutdownMusic() {}

void EnableMusic(bool on) { g_MusicEnabled = on ? 1 : 0; }
