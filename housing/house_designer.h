// The custom-house designer (the parts the world view reads).
#pragma once

#include <cstdint>

class CHouseDesigner {
public:
    // 4 x (the player's height value - the base height) in pixels.
    int32_t GetCursorHeightOffset() const;
    // A design tool is set and the player stands inside the house being designed.
    bool IsPlayerInDesign() const;

    // -1 off; 0, 2, 3 and 4 change how the placement preview finds its height.
    int32_t m_ToolMode = -1;
};
// Null while no house is being designed.
extern CHouseDesigner* g_HouseDesigner;
