// Which map and statics blocks of each facet are replaced by the facet's patch files.
#pragma once

#include <cstdint>

// How many entries of each facet's lists to honour; stored by the server's map-patch
// message, zero until then.
extern uint32_t g_StaticsPatchCounts[5];
extern uint32_t g_MapPatchCounts[5];

// Reloads the ten list files ("stadifl%d.mul", "mapdifl%d.mul") with the current counts.
void LoadDiffLists();

// The record of the facet's patch file that replaces the block, or -1. The facet must be
// valid (IsValidFacet): callers check facets that come from data or messages first.
int32_t FindMapDiff(uint32_t block, int facet);
int32_t FindStaticsDiff(uint32_t block, int facet);
