// The voices', music's and video's shared state back to what it was at program start in one
// call: the client that starts over, and the tests between their cases.
#pragma once

// Closes the video and releases the sound and music as at exit, then sound and music on at
// full volume.
void ResetAudioState();
