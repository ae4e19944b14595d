// Which extra animation file set holds each body's animations.
#pragma once

#include <cstdint>

inline constexpr int kBodyConversionCount = 16384;

// Per body: its number in animation sets 1, 2 and 3, or -1 when it is not in that set.
extern int32_t g_BodyConversions[kBodyConversionCount][3];
