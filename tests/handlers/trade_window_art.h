// Plain art for the trade window and a container window beside it, for handler tests that
// open trades.
#pragma once

#include <cstdint>

#include "support/art_fixtures.h"

// The container window's art and the trade's panes 40 x 40, the trade window 120 x 90 and its
// accept boxes 10 x 10, each of one colour.
inline void InstallTradeWindowArt(int32_t containerArt) {
    for (int32_t art : {containerArt, 82})
        InstallPlainGumpArt(art, 40, 40, 0x1111);
    InstallPlainGumpArt(2150, 120, 90, 0x2222);
    for (int32_t art = 2151; art <= 2154; ++art)
        InstallPlainGumpArt(art, 10, 10, 0x3333);
}
