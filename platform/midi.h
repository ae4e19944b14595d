// MIDI file playback through a software synthesizer that renders into the sound output's mix.
// Without the synthesizer library nothing opens; without a General MIDI SoundFont a file plays
// silently but keeps its time, so its end comes when it would have been heard.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Loads a Standard MIDI File (at most 4 MiB) and makes it the one open file; false when the
// file is not one, the sound output is closed or no synthesizer is built in.
bool MidiOpen(const std::string& path);
bool MidiPlay();
void MidiStop();
void MidiClose();
// Closes the file and frees the synthesizer and its SoundFont (at exit).
void MidiShutdown();
bool MidiIsPlaying();
// 0 to 255 (linear).
bool MidiSetVolume(int volume0to255);
// True once after the open file played to its end (not after a stop or close).
bool MidiTakeEndNotice();
// The SoundFont the synthesizer plays with: QM_SOUNDFONT when set (empty for none), else the
// smallest General MIDI SoundFont installed (a large one costs its size in memory for little
// a game's tunes gain from it); none on the headless backend unless QM_SOUNDFONT names one, so
// tests hear the same whatever is installed. It is loaded the first time a file plays where it
// can be heard (an output someone listens to, a volume above 0), not before: music nobody hears
// keeps its time without it, and without synthesizing a note.
std::string MidiSoundFontPath();
// Of these files, the readable ones, each once (a link and its file are one), smallest first.
std::vector<std::string> SoundFontsSmallestFirst(const std::vector<std::string>& paths);
// For tests: whether the SoundFont is loaded, and how many notes the synthesizer sounds.
bool MidiSoundFontLoaded();
int MidiActiveVoices();
// For tests: the open file's place in ticks (-1 without one), and the frames the synthesizer
// rendered so far (none while nobody hears it).
int64_t MidiCurrentTick();
int64_t MidiSynthesizedFrames();

} // namespace platform
