// The circle of transparency: statics that rise above the player and overlap a circle around
// a fixed point of the view are drawn see-through inside it, fully at its centre and fading
// (in the squared distance) to opaque at its rim; they cannot be clicked there either.
#pragma once

#include <cstdint>

#include "graphics/pixel/art.h"
#include "graphics/pixel/rect.h"

class CSceneObject;

class CTransparencyCircle {
public:
    // Radius 2 to 256.
    void SetRadius(int32_t radius);
    // Centre in view pixels, kept inside the view.
    void SetCentre(int32_t x, int32_t y);
    // The squared radius, the blend form and the rectangle from radius and centre.
    void Recompute();
    // An object pixel s over the pixel d behind it at squared distance q (q <= the squared
    // radius), channel by channel.
    uint16_t Blend(uint16_t s, uint16_t d, int32_t q) const;

    Rect m_Rect{320 - 65, 240 - 65, 320 + 65, 240 + 65};
    int32_t m_Radius = 64;
    int32_t m_RadiusSquared = 64 * 64;
    // log2 of the squared radius when that is a power of two (shifts instead of divisions), else 0.
    int32_t m_Shift = 12;
    int32_t m_CentreX = 320;
    int32_t m_CentreY = 240;
};
extern CTransparencyCircle g_TransparencyCircle;

// Whether a static high above the player that covers the circle is seen through it.
bool ShouldBlendThroughCircle(CSceneObject* object);
// DrawArtClipped with every run passed through the circle.
void DrawArtThroughCircle(SpanRoutine span, ArtData art, const Rect& clip, int32_t x, int32_t y);
// The circle is in use: the option is on and the player is not in a house being designed.
bool IsCircleOfTransparencyActive();
