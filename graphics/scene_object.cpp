/*
 * Keeps a world object's sort keys and link state, and reports its screen rectangle as dirty when
 * it appears or goes. Linking first unlinks, which marks the old place, then recomputes keys and
 * rectangle and marks the new place. The neighbours' list pointers are not patched here.
 */
#include "graphics/scene_object.h"

#include <cstdlib>

#include "graphics/cell_grid.h"
#include "graphics/world_frame.h"
#include "world/player.h"
#include "world/view_centre.h"

namespace {

void AddScreenRectDirty(const CSceneObject& object) {
    const Rect& r = object.m_ScreenRect;
    AddDirtyRect(Rect{r.left - g_ViewScrollX, r.top - g_ViewScrollY, r.right - g_ViewScrollX,
                      r.bottom - g_ViewScrollY});
}

} // namespace

CSceneObject::CSceneObject() = default;

CSceneObject::~CSceneObject() {
    // The derived part is already gone, so the base IsHidden answers and a linked object's
    // rectangle is marked dirty.
    if (m_Linked) CSceneObject::UnlinkFromCell();
    m_ScreenRect = Rect{};
    m_Next = nullptr;
    m_Prev = nullptr;
}

void CSceneObject::Destroy() {
    delete this;
}

void CSceneObject::LinkIntoCell() {
    if (m_Linked) UnlinkFromCell();
    m_RowKey = m_X + m_Y;
    m_ColumnKey = m_X - m_Y + g_MapWidth;
    m_DrawPriority = m_Z;
    // Set before the IsHidden test: an unlinked object counts as hidden and would not be marked
    // dirty.
    m_Linked = 1;
    UpdateScreenRect();
    if (!IsHidden()) AddScreenRectDirty(*this);
}

void CSceneObject::UnlinkFromCell() {
    if (m_Linked && !IsHidden()) AddScreenRectDirty(*this);
    m_Linked = 0;
    m_Next = nullptr;
    m_Prev = nullptr;
}

bool CSceneObject::IsWithinRange(int32_t range, int32_t centreX, int32_t centreY) {
    return std::abs(m_X - centreX) <= range && std::abs(m_Y - centreY) <= range;
}

bool CSceneObject::IsInViewRange(int32_t range) {
    return IsWithinRange(range, g_ViewX, g_ViewY);
}

bool CSceneObject::IsInUpdateRange() {
    return IsInViewRange(g_Player ? g_Player->m_UpdateRange : kDefaultUpdateRange);
}

void InvalidateSceneObject(CSceneObject* object) {
    if (IsValidObject(object) && object->m_Linked) AddScreenRectDirty(*object);
}
