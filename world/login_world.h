// What the login road and the shard switch ask of the world model: the resets when the
// server confirms a login or the world changes shard, the view centre, the server area
// and the character list's flags.
#pragma once

#include <cstdint>

#include "world/view_centre.h" // SetViewCentre, ResetMapStreaming

// The rectangle of the current server area in tiles, and its index (-1 at start).
struct ServerArea {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t index = -1;
};
extern ServerArea g_ServerArea;

// Light levels, facet, season, world objects, map streaming, walk queue and update range
// back to their start when the server confirms a login.
void ResetWorldForLogin();
void ResetWalkQueue();
void ResetUpdateRange();
// Recomputes the height above which roofs over the player are hidden.
void UpdateRoofCutoff();
// Unpacks the feature bits of the character list's flag word.
void ApplyCharacterListFlags(uint32_t flags);
// Drops every pending object-property request and every cached list but the held item's.
void ClearPendingPropertyRequests();
