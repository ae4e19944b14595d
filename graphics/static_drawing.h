// Static and item drawing: the render mode built from an object's tile flags, hue and state,
// and the span routine each mode draws with.
#pragma once

#include <cstdint>

#include "graphics/pixel/span_routines.h"

// Render-mode bits beyond the tile flags 0x8 (translucent), 0x20000 (foliage) and 0x40000
// (partial hue) that the mode is built from.
inline constexpr uint32_t kRenderHued = 0x2;
inline constexpr uint32_t kRenderHidden = 0x4;
inline constexpr uint32_t kRenderCensorBlood = 0x10;
inline constexpr uint32_t kRenderOmitBlood = 0x20;
inline constexpr uint32_t kRenderTileFlagMask = 0x60008;
// The hue of grey drawing (hidden items, a ghost's view, objects out of range).
inline constexpr int32_t kGreyHue = 995;
// The hue of the highlighted object and the player's target.
inline constexpr int32_t kHighlightHue = 53;
// The art shown for flesh while "CensorFlesh" is on.
inline constexpr int32_t kCensoredFleshArt = 24871;

// The span routine of a render mode; null when the mode has bit 0x4 (the object is not
// drawn).
SpanRoutine GetRenderModeSpan(uint32_t mode);
