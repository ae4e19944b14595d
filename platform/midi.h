// MIDI file playback.
#pragma once

#include <string>

namespace platform {

bool MidiOpen(const std::string& path);
bool MidiPlay();
void MidiStop();
void MidiClose();
bool MidiIsPlaying();
bool MidiSetVolume(int volume0to255);

} // namespace platform
