// Places in the list of minimized-icon places that minimized windows claim while automatic
// arrangement is on.
#pragma once

#include <cstdint>

void ClaimIconPlace(int32_t x, int32_t y);
// Gives a claimed place back; nothing for a place not claimed.
void FreeIconPlace(int32_t x, int32_t y);
bool IsIconPlaceClaimed(int32_t x, int32_t y);
