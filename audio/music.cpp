#include "audio/music.h"

uint8_t g_MusicEnabled = 1;
void InitMusic() {
    // stand-in: MIDI and MP3 music start from the options
}
void ShutdownMusic() {
    // stand-in: the MP3 player ends and the MIDI device closes
}
int32_t g_MusicVolume = 255;
void EnableMusic(bool on) {
    // stand-in: music starts or stops with the switch
    g_MusicEnabled = on ? 1 : 0;
}
void SetMusicVolume(int32_t volume) {
    // stand-in: the volume reaches the MIDI and MP3 players
    g_MusicVolume = volume;
}
void PlayNextMusicTrack() {
    // stand-in: the next track starts
}
void UpdateMusic() {
    // stand-in: combat music, track fading and the music volume per world step
}
int32_t g_RequestedMusicTrack = -1;
void PlayRequestedMusic(int32_t track) {
    // stand-in: the track starts forced, replacing the one playing
    g_RequestedMusicTrack = track;
}
