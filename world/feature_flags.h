// The server's feature flags.
#pragma once

#include <cstdint>

extern uint32_t g_FeatureFlags;
// The character list's flag: the criminal warning applies on every facet.
extern uint8_t g_CriminalWarningEverywhere;
// The character list's flags: object context menus, and the newer protocol and content
// (the object property cache among them).
extern uint8_t g_ContextMenusEnabled;
extern uint8_t g_ExtendedFeatures;

// Set 1 and 2 need both of their data files and their feature bit; set 3 is always there.
bool IsAnimationSetAvailable(int set);
