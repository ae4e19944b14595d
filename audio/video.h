// Video playback and the start-up videos.
#pragma once

// Starts the logo videos as a video gump (step 1: both logos and the intro; step 4: the logos only).
void StartVideoGump(const char* fileName, int step, int flag);
void CloseVideo();
bool IsVideoPlaying();
