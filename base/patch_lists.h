// Which map and statics blocks of each facet are replaced by the facet's patch files.
#pragma once

#include <cstdint>

// Facets 0 to 4 have patch lists; the world's facet table has the same five.
inline constexpr int kPatchListFacetCount = 5;

// How many entries of each facet's lists to honour; stored by the server's map-patch
// message, zero until then.
extern uint32_t g_StaticsPatchCounts[kPatchListFacetCount];
extern uint32_t g_MapPatchCounts[kPatchListFacetCount];

// Reloads the ten list files ("stadifl%d.mul", "mapdifl%d.mul") with the current counts.
void LoadDiffLists();
// Back to the start: every count zero and no list loaded.
void FreeDiffLists();

// The record of the facet's patch file that replaces the block, or -1. Any other facet than
// 0 to 4 ends the program: callers check facets that come from data or messages first.
int32_t FindMapDiff(uint32_t block, int facet);
int32_t FindStaticsDiff(uint32_t block, int facet);
