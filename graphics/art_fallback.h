// Art that falls back to art 0 where an image is missing.
#pragma once

#include <cstdint>

#include "graphics/pixel/art.h"

// The art image of id & 0x7FFF, or art 0 when that id has none.
ArtData GetArtOrDefault(int32_t id);
