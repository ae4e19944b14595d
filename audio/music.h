// MIDI and MP3 music.
#pragma once

#include <cstdint>

void InitMusic();
void ShutdownMusic();
extern uint8_t g_MusicEnabled;
extern int32_t g_MusicVolume;
// Switches music on or off and records the switch.
void EnableMusic(bool on);
// 0 to 255, for the MIDI output and the MP3 player.
void SetMusicVolume(int32_t volume);
