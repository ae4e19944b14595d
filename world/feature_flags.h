// The server's feature flags.
#pragma once

#include <cstdint>

extern uint32_t g_FeatureFlags;

// Set 1 and 2 need both of their data files and their feature bit; set 3 is always there.
bool IsAnimationSetAvailable(int set);
