// Presenting a 16-bit frame in the main window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

enum class PixelFormat : uint8_t { Rgb555, Rgb565 };

// Shows a width x height frame whose rows are pitch pixels apart, scaled to the
// window. Does nothing when there is no window.
void PresentPixels(const uint16_t* pixels, int width, int height, int pitch, PixelFormat format);
// The same for a caller that knows what changed: the frame differs from the one presented last
// (same size and format) only in rows firstRow to lastRow, none when lastRow < firstRow; the
// caller knows it when PresentCount() says nobody else presented since its own frame. The
// backend then neither compares nor copies the other rows, and a frame that changed nothing
// costs nothing.
void PresentPixelRows(const uint16_t* pixels, int width, int height, int pitch, PixelFormat format,
                      int firstRow, int lastRow);
// Frames presented so far, either way: a caller tells by it whether another presented since.
uint64_t PresentCount();
// The window no longer shows what was presented last (counted as a present by another): the
// next frame is given whole.
void NoteWindowPictureLost();

// Where a frame is shown in a window of outWidth x outHeight pixels: as large as fits with
// the frame's own shape, centred; the bars beside or above it are black. The frame's own
// size when it fits exactly; empty when either size is not positive.
struct FrameFit {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};
FrameFit FitFrame(int frameWidth, int frameHeight, int outWidth, int outHeight);

// The headless backend keeps the presented frames for inspection; a frame that changed no row
// (PresentPixelRows) is the newest one kept again, counted but not kept twice.
struct PresentedFrame {
    int width = 0;
    int height = 0;
    PixelFormat format = PixelFormat::Rgb555;
    std::vector<uint16_t> pixels; // width * height, packed
};
// Oldest first. Only the newest HeadlessFrameLimit() frames are kept (by default a few: a
// test that reads older frames asks for more), so a headless client stays small however long
// it runs; the count covers every frame.
const std::vector<PresentedFrame>& HeadlessPresentedFrames();
void HeadlessClearPresentedFrames(); // also resets the count; the next frame is given whole
uint64_t HeadlessPresentedFrameCount();
size_t HeadlessFrameLimit();
void HeadlessSetFrameLimit(size_t frames); // 0 restores the default (4)

} // namespace platform
