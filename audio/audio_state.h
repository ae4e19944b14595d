// The voices', music's and video's shared state back to what it was at program start in one
// call: the client that starts over, and the tests between their cases.
#pragma once

#include <cstdint>

// Closes the video and releases the sound and music as at exit, then sound and music on at
// full volume.
void ResetAudioState();

// Seconds of the calendar clock, which picks the MIDI file of track 0; tests put in their own
// (nullptr: the system's).
using AudioSecondsFn = int64_t (*)();
void SetAudioSecondsSource(AudioSecondsFn source);
int64_t AudioSecondsNow();
