// Presenting a 16-bit frame in the main window.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

enum class PixelFormat : uint8_t { Rgb555, Rgb565 };

// Shows a width x height frame whose rows are pitch pixels apart, scaled to the
// window. Does nothing when there is no window.
void PresentPixels(const uint16_t* pixels, int width, int height, int pitch, PixelFormat format);

// The headless backend keeps every presented frame for inspection.
struct PresentedFrame {
    int width = 0;
    int height = 0;
    PixelFormat format = PixelFormat::Rgb555;
    std::vector<uint16_t> pixels; // width * height, packed
};
const std::vector<PresentedFrame>& HeadlessPresentedFrames();
void HeadlessClearPresentedFrames();

} // namespace platform
