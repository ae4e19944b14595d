// Generated pictures and tones for Kx streams: moving bars and a gradient, a sine tone.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "tools/kxwrite/kx_writer.h"

// Frame n of a moving picture: colour bars that slide, over a gradient, with a square that
// moves only every other frame (so some macroblocks repeat).
inline KxRgbPicture KxSamplePicture(int32_t width, int32_t height, int32_t n) {
    KxRgbPicture picture{width, height,
                         std::vector<uint8_t>(static_cast<size_t>(width) * static_cast<size_t>(height) * 3)};
    static const uint8_t bars[8][3] = {{235, 235, 235}, {235, 235, 16}, {16, 235, 235}, {16, 235, 16},
                                       {235, 16, 235},  {235, 16, 16},  {16, 16, 235},  {16, 16, 16}};
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            uint8_t* p =
                &picture
                     .rgb[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3];
            if (y < height / 2) {
                const uint8_t* bar = bars[((x + 4 * n) * 8 / width) % 8];
                p[0] = bar[0];
                p[1] = bar[1];
                p[2] = bar[2];
            } else {
                p[0] = static_cast<uint8_t>(x * 255 / width);
                p[1] = static_cast<uint8_t>((y - height / 2) * 255 / (height - height / 2));
                p[2] = 128;
            }
            const int32_t square = (n / 2) * 8 % (width - 16);
            if (x >= square && x < square + 16 && y >= height - 24 && y < height - 8)
                p[0] = p[1] = p[2] = 250;
        }
    return picture;
}

inline std::vector<int16_t> KxSampleTone(size_t frames, int channels, double frequency, uint32_t rate,
                                         size_t first) {
    std::vector<int16_t> samples;
    const double pi = std::acos(-1.0);
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples.push_back(static_cast<int16_t>(
                12000 * std::sin(2 * pi * frequency * (c + 1) * static_cast<double>(first + i) / rate)));
    return samples;
}
