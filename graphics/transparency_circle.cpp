#include "graphics/transparency_circle.h"

#include "graphics/view_size.h"

CTransparencyCircle g_TransparencyCircle;

void CTransparencyCircle::SetRadius(int32_t radius) {
    m_Radius = radius <= 1 ? 2 : (radius > 256 ? 256 : radius);
}

void CTransparencyCircle::SetCentre(int32_t x, int32_t y) {
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    if (x >= g_ViewWidth) x = g_ViewWidth - 1;
    if (y >= g_ViewHeight) y = g_ViewHeight - 1;
    m_CentreX = x;
    m_CentreY = y;
}

bool ShouldBlendThroughCircle(CSceneObject*) {
    // stand-in: the circle of transparency picks the objects it shows through
    return false;
}
