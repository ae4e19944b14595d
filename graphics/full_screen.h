// The full-screen display: a borderless window of the desktop's size showing the
// picture scaled. The flip-chain setting is kept and stored; frames are shown the
// same way with or without it.
#pragma once

#include <cstdint>

// Takes the whole screen: the picture gets the "FullScreenRes" size in the game
// view (640 x 480 before it, or when that mode is refused).
void CreateDirectDrawDisplay();
// Back to a window; always clears g_FullScreenActive.
void ReleaseDirectDrawDisplay();
// "%dx%d" as a display mode the screen can show; false when it cannot.
bool ParseDisplayMode(const char* text, int32_t& width, int32_t& height);
