// MIDI and MP3 music.
#pragma once

#include <cstdint>

void InitMusic();
void ShutdownMusic();
// On starts music again, off stops it; the switch is recorded.
void EnableMusic(bool on);
extern uint8_t g_MusicEnabled;
