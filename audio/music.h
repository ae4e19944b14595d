// Music: MIDI and MP3 tracks.
#pragma once

#include <cstdint>

// On starts music again, off stops it; the switch is recorded.
void EnableMusic(bool on);
extern uint8_t g_MusicEnabled;
