// The custom-house designer (the parts the world view reads).
#pragma once

#include <cstdint>

class CHouseDesigner {
public:
    // 4 x (the player's height value - the base height) in pixels.
    int32_t GetCursorHeightOffset() const;
    // A design tool is set and the player stands inside the house being designed.
    bool IsPlayerInDesign() const;
    // The height range of a floor (-1: the current one).
    void GetFloorZRange(int32_t& low, int32_t& high, int32_t floor) const;
    // Whether the current component may be placed at the tile.
    bool CanPlaceAt(int32_t x, int32_t y) const;
    // After a design of the house arrived: floors shown as they were, components counted,
    // the floor markers made again.
    void ApplyFloorVisibility();
    void CountComponents();
    void RebuildFloorMarkers();
    // The serial of the house being designed.
    uint32_t m_HouseSerial = 0;

    // -1 off; 0, 2, 3 and 4 change how the placement preview finds its height.
    int32_t m_ToolMode = -1;
};
// Null while no house is being designed.
extern CHouseDesigner* g_HouseDesigner;
