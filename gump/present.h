// Presenting the finished back buffer, and the cursor timer that keeps the
// software cursor moving between slow frames.
#pragma once

#include <atomic>
#include <cstdint>
#include <span>
#include <vector>

#include "graphics/pixel/rect.h"

// The cursor timer's id, 0 when none runs. Read on the timer's thread.
extern std::atomic<uint32_t> g_CursorTimerId;

// The event code the cursor timer posts (EventKind::User) to have the main
// thread redraw the cursor: the timer thread itself never draws.
inline constexpr int32_t kCursorRedrawRequest = 0x43525352;

// The ring position of the picture's first pixel:
// (ringOffset - width * offsetY - offsetX) modulo width * height, in 0 .. W*H - 1.
int32_t ComputeRingStart(int32_t ringOffset, int32_t width, int32_t height, int32_t offsetX, int32_t offsetY);
// A screen picture of columns x rows pixels (pitch pixels a row) row by row into the back
// buffer, which may be a ring and may be wider or taller than the picture.
void CopyPictureToBackBuffer(const uint16_t* picture, int32_t pitch, int32_t columns, int32_t rows);

// One rectangle of the window copy: source in the ring, destination on screen.
struct CRingPiece {
    int32_t sourceX = 0;
    int32_t sourceY = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t destinationX = 0;
    int32_t destinationY = 0;
};
// The copies that rotate the ring onto the screen: one whole copy when the ring
// starts at 0, else up to four pieces (empty ones left out). Returns the count.
int32_t ComputeRingPieces(int32_t width, int32_t height, int32_t ringStart, CRingPiece (&pieces)[4]);
// Applies the pieces: screen pixel (x, y) of `picture` becomes ring pixel
// (ringStart + y * width + x) modulo width * height. Returns the picture's rows that changed
// (first > last: none); only they are written.
struct CPictureRows {
    int32_t first = 0;
    int32_t last = -1;
};
CPictureRows CopyRingPieces(std::span<uint16_t> picture, std::span<const uint16_t> ring, int32_t width,
                            int32_t height, int32_t ringStart);
// The same within the given screen rectangles only (they may overlap; parts outside the
// picture are left out).
CPictureRows CopyRingRects(std::span<uint16_t> picture, std::span<const uint16_t> ring, int32_t width,
                           int32_t height, int32_t ringStart, std::span<const Rect> rects);

// Copies the back buffer to the window, under g_PresentLock. `mayDiffer`, when given, holds the
// screen rectangles of the back buffer that may differ from what the last frame presented with
// such rectangles showed (the kept frame's changes): nothing else is compared or copied. A
// frame presented without them, or after one presented without them, looks at every pixel.
void PresentFrame(const std::vector<Rect>* mayDiffer = nullptr);
// The picture last presented, in screen order and in the format it was shown in (is565);
// empty before the first. The software cursor draws on it between frames.
std::span<uint16_t> GetPresentedPicture(int32_t& width, int32_t& height, bool& is565);
// Shows the kept picture again, as it now is.
void PresentPictureAgain();

// The 25 ms timer callback (timer thread): skips its period while the busy
// flag is taken or the pointer has not moved since the last redraw, and otherwise asks the
// main thread to redraw the cursor.
void CursorTimerProc(uint32_t timerId, uint32_t message, uintptr_t user, uintptr_t reserved1,
                     uintptr_t reserved2);
// Starts the timer when the option "MouseThread" is on (window creation).
void StartCursorTimer();
// Stops the timer under g_PresentLock when one runs.
void KillCursorTimer();
// The window procedure tells of every move of the system pointer (any thread).
void NotePointerMoved();
// A move of the system pointer to (x, y) in client pixels, on the main thread: while the timer
// runs and a period has passed since the cursor was last drawn between frames, the cursor is
// drawn there now, as the timer would have asked; otherwise the timer is told (NotePointerMoved).
void NotePointerMovedTo(int32_t x, int32_t y);
// The main thread's half of a timer period: (x, y) is the system cursor in
// client pixels. Places and draws the cursor when it moved or changed.
void RedrawCursorFromTimer(int32_t x, int32_t y);
