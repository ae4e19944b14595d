// MIDI file playback through a software synthesizer that renders into the sound output's mix.
// Without the synthesizer library nothing opens; without a General MIDI SoundFont a file plays
// silently but keeps its time, so its end comes when it would have been heard.
#pragma once

#include <string>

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
// first General MIDI SoundFont installed; none on the headless backend unless QM_SOUNDFONT names
// one, so tests hear the same whatever is installed.
std::string MidiSoundFontPath();

} // namespace platform
