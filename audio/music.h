// MIDI and MP3 music.
#pragma once

#include <cstdint>

void InitMusic();
void ShutdownMusic();
extern uint8_t g_MusicEnabled;
