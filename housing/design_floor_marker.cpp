/*
 * Sets up, reuses and draws a floor marker; the constructor goes through Reuse, so new and spare
 * markers start out alike. The static fields are reset before graphic, hue and place are filled
 * in, as a later reset could undo them.
 */
#include "housing/design_floor_marker.h"

#include "housing/house_designer.h"
#include "world/scene_object.h"
#include "world/tile_data.h"

CDesignFloorMarker::CDesignFloorMarker(CHouseDesigner* owner, int16_t x, int16_t y, int16_t z, uint16_t hue)
    : m_Owner(owner) {
    Reuse(x, y, z, hue);
}

CDesignFloorMarker::~CDesignFloorMarker() {
    if (m_Owner) m_Owner->ForgetFloorMarker(this);
}

void CDesignFloorMarker::Reuse(int16_t x, int16_t y, int16_t z, uint16_t hue) {
    if (!m_Removed) RemoveFromWorld();
    ResetStaticFields();
    m_Graphic = kGraphic;
    SetShownGraphicFromAlias(this);
    m_Hue = m_ShownHue = hue;
    m_X = m_MarkX = x;
    m_Y = m_MarkY = y;
    m_Z = m_MarkZ = z;
}

void CDesignFloorMarker::Draw(const Rect& clip) {
    // The flag is lent for this one draw and then taken back.
    const uint32_t saved = m_RenderFlags;
    m_RenderFlags |= kTileFlagTranslucent;
    CStaticObject::Draw(clip);
    m_RenderFlags = saved;
}
