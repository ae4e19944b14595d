// MIDI and MP3 music.
#pragma once

#include <cstdint>

void InitMusic();
void ShutdownMusic();
// On starts music again, off stops it; the switch is recorded.
void EnableMusic(bool on);
extern uint8_t g_MusicEnabled;
extern int32_t g_MusicVolume;
// 0 to 255, for the MIDI output and the MP3 player.
void SetMusicVolume(int32_t volume);

// A MIDI file ended: starts the next track.
void PlayNextMusicTrack();
// Per world step: the combat-music check, the fade between tracks and the volume.
void UpdateMusic();
// The track the server asked for (-1 none); it starts forced.
extern int32_t g_RequestedMusicTrack;
void PlayRequestedMusic(int32_t track);
