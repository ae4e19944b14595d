// Scale factor band boundaries of Layer III, by band table row: 0..2 for
// 22050, 24000, 16000 Hz, 3..5 for 44100, 48000, 32000 Hz.
#pragma once

#include <cstdint>

extern const int16_t kLongBands[6][23];
extern const int16_t kShortBands[6][14];
