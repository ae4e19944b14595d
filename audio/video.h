// Video playback: one video at a time, its frames copied into the 16-bit back buffer, its
// sound on the audio output. The video gump (windows/video_gump.h) drives it from its Draw.
#pragma once

#include <cstdint>
#include <string>

// Sets the sound system the videos play their sound on; OpenVideo refuses before it.
void InitVideoSound();
// 0 opened; -1 the sound system is not set or a video is already open; -2 the file cannot be
// played; -4 opening failed half way (nothing is open then and the video counts as done).
int OpenVideo(const std::string& path, bool doubled);
// Draws the current frame at (x, y) of a 16-bit buffer of pitchBytes a row and height rows,
// stepping on when the video's clock says a new frame is due (frames it fell behind on are
// decoded and dropped): 0 with no video open, 1 while frames remain, 3 when it has finished.
int DrawVideoFrame(uint16_t* destination, int32_t pitchBytes, int32_t height, int32_t x, int32_t y);
// The number of the frame shown last (0 before the first).
int GetVideoFrameNumber();
bool IsVideoPlaying();
void CloseVideo();
