// Music: a track index 0 to 51 plays as digital music when "CONFIG.TXT" lists files for it,
// else as a MIDI file of the "music" folder; combat music in war mode; a fade before a pending
// MIDI switch.
#pragma once

#include <cstdint>
#include <string>

inline constexpr int32_t kMusicTrackCount = 52;
inline constexpr uint16_t kNoMusicTrack = 0xFFFF;
inline constexpr int32_t kDeathMusicTrack = 42;

void InitMusic();
void ShutdownMusic();
// Off stops the music and keeps the track; on starts that track again.
void EnableMusic(bool on);
extern uint8_t g_MusicEnabled;
extern int32_t g_MusicVolume;
// 0 to 255, for the MIDI output and the MP3 player.
void SetMusicVolume(int32_t volume);

// 0 on failure or rejection; 1 when the track plays, started or was not interrupted because the
// music playing started less than 10 s ago (unless forced).
int32_t PlayMusicTrack(int32_t track, bool closeExisting, bool force);
// A MIDI file played to its end: the next track of the sequence.
void PlayNextMusicTrack();
// Per world step: the end of a MIDI file, the combat-music check, the fade between tracks and
// the volume.
void UpdateMusic();
// The track the server asked for (0xFFFF none).
extern int32_t g_RequestedMusicTrack;
void PlayRequestedMusic(int32_t track);
void StopMusic();
// A MIDI file of the "music" folder: 1 when it plays or waits for the music playing to fade out
// (and when music is off), 0 when it cannot play.
int32_t PlayMidiFile(const std::string& name, bool closeExisting);
// The MIDI file name of a track ("" for the tracks that exist only as digital music).
const char* GetMidiFileName(int32_t track);
// Whether an MP3 track or a MIDI file plays.
bool IsMusicPlaying();

struct MusicState {
    uint16_t currentTrack = kNoMusicTrack;
    uint16_t sequence = 0;
    int32_t fade = 0;
    bool switchPending = false;
    std::string pendingMidi;
    uint32_t startTick = 0;
    int32_t combatCountdown = 0;
    bool midiOpen = false;
};
MusicState GetMusicState();
