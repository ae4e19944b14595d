// The circle of transparency around the player.
#pragma once

#include <cstdint>

class CTransparencyCircle {
public:
    // Radius 2 to 256.
    void SetRadius(int32_t radius);
    // Centre in view pixels, kept inside the view.
    void SetCentre(int32_t x, int32_t y);
    int32_t m_Radius = 64;
    int32_t m_CentreX = 320;
    int32_t m_CentreY = 240;
};
extern CTransparencyCircle g_TransparencyCircle;
