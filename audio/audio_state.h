// The voices', music's and video's shared state back to what it was at program start in one
// call: the client that starts over, and the tests between their cases.
#pragma once

#include <cstdint>

// Closes the video and releases the sound and music as at exit, then sound and music on at
// full volume.
void ResetAudioState();

// The one random source of sound and music (pitch jitter, track and file choices): seeded once
// from the clock at start-up, and by tests that need a known sequence.
void SeedAudioRandom(uint32_t seed);
// 0 to n - 1; 0 for n of 0 or less.
int32_t AudioRandomBelow(int32_t n);
// Seconds of the calendar clock, which picks the MIDI file of track 0; tests put in their own
// (nullptr: the system's).
using AudioSecondsFn = int64_t (*)();
void SetAudioSecondsSource(AudioSecondsFn source);
int64_t AudioSecondsNow();
