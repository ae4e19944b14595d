// MIDI and MP3 music.
#pragma once

#include <cstdint>

void InitMusic();
void ShutdownMusic();
extern uint8_t g_MusicEnabled;

// A MIDI file ended: starts the next track.
void PlayNextMusicTrack();
// Per world step: the combat-music check, the fade between tracks and the volume.
void UpdateMusic();
