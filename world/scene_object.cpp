#include "world/scene_object.h"

#include <cstdlib>

#include "graphics/view_func.h"
#include "world/cell_grid.h"
#include "world/player.h"
#include "world/view_centre.h"
#include "world/view_size.h"
#include "world/world_objects.h"

namespace {

// A world object that belongs to a multi and is at most one step high: it goes before the
// elements of its own priority, so that floors lie under what stands on them.
bool IsFlatMultiPiece(const CSceneObject* object) {
    if (!object->IsWorldObject()) return false;
    const auto* piece = static_cast<const CStaticObject*>(object);
    return piece->IsMultiComponent() && piece->GetTiledataHeight() < 2;
}

int32_t ContainerCellShift(const CSceneObject* object) {
    return object->IsContainer() ? static_cast<const CContainerItem*>(object)->m_CellShift : 0;
}

void InsertAfter(CSceneObject* object, CSceneObject* passed, CSceneObject*& head) {
    if (passed) {
        object->m_Prev = passed;
        object->m_Next = passed->m_Next;
        if (passed->m_Next) passed->m_Next->m_Prev = object;
        passed->m_Next = object;
    } else {
        object->m_Prev = nullptr;
        object->m_Next = head;
        if (head) head->m_Prev = object;
        head = object;
    }
}

} // namespace

CSceneObject::~CSceneObject() {
    if (m_Linked) CSceneObject::UnlinkFromCell();
    m_ScreenRect = Rect{};
    m_Next = nullptr;
    m_Prev = nullptr;
}

void CSceneObject::Destroy() {
    delete this;
}

void CSceneObject::LinkIntoCell() {
    BeginCellLink(this);
    m_DrawPriority = m_Z;
    const int32_t shift = ContainerCellShift(this);
    InsertIntoCellList(this, m_X + shift, m_Y - shift);
    m_Linked = 1;
    UpdateScreenRect();
    if (!IsHidden()) InvalidateScreenRect(*this);
}

void CSceneObject::UnlinkFromCell() {
    if (!m_Linked) {
        // Purging leaves the neighbours' old links behind; they must never be followed.
        m_Next = m_Prev = nullptr;
        return;
    }
    if (!IsHidden()) InvalidateScreenRect(*this);
    RemoveFromCellList(this, m_X, m_Y);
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

void InvalidateScreenRect(const CSceneObject& object) {
    // A walking figure's rectangle holds its shadow's margins too, about three times the pixels
    // it draws; its figure and its shadow are marked as the two boxes they are instead.
    Rect boxes[2];
    if (const int32_t count = object.GetDrawnBoxes(boxes); count > 0) {
        for (int32_t i = 0; i < count && i < 2; ++i)
            AddDirtyRect(Rect{boxes[i].left - g_ViewScrollX, boxes[i].top - g_ViewScrollY,
                              boxes[i].right - g_ViewScrollX, boxes[i].bottom - g_ViewScrollY});
        return;
    }
    // An object's right and bottom edges are its own (a figure's last column lies on its right
    // edge), while a dirty rectangle ends before them.
    const Rect& r = object.m_ScreenRect;
    AddDirtyRect(Rect{r.left - g_ViewScrollX, r.top - g_ViewScrollY, r.right + 1 - g_ViewScrollX,
                      r.bottom + 1 - g_ViewScrollY});
}

void InvalidateSceneObject(CSceneObject* object) {
    if (IsValidObject(object) && object->m_Linked) InvalidateScreenRect(*object);
}

void BeginCellLink(CSceneObject* object) {
    if (object->m_Linked) object->UnlinkFromCell();
    object->m_RowKey = object->m_X + object->m_Y;
    object->m_ColumnKey = object->m_X - object->m_Y + g_MapWidth;
}

void InsertIntoCellList(CSceneObject* object, int32_t column, int32_t row) {
    CSceneObject*& head = g_CellGrid.Head(column, row);
    CSceneObject* passed = nullptr;
    if (object->IsDrawSlice()) {
        // Just before the cell's land, or at the end of a cell without land.
        for (CSceneObject* e = head; e; e = e->m_Next) {
            if (e->IsLand()) {
                object->m_DrawPriority = e->m_DrawPriority;
                break;
            }
            passed = e;
        }
    } else {
        const bool flatPiece = IsFlatMultiPiece(object);
        const bool land = object->IsLand();
        const int32_t priority = object->m_DrawPriority;
        for (CSceneObject* e = head; e; e = e->m_Next) {
            if (flatPiece && e->m_DrawPriority == priority) continue;
            if (e->m_DrawPriority > priority) break;
            if (e->m_DrawPriority == priority && land && !e->IsLand()) break;
            passed = e;
        }
    }
    InsertAfter(object, passed, head);
}

void InsertIntoCell(CSceneObject* object, int32_t column, int32_t row) {
    const int32_t shift = ContainerCellShift(object);
    InsertIntoCellList(object, column + shift, row - shift);
    object->m_Linked = 1;
    object->UpdateScreenRect();
    if (!object->IsHidden()) InvalidateScreenRect(*object);
}

void LinkIntoCellAt(CSceneObject* object, int32_t& column, int32_t& row) {
    object->m_Linked = 1;
    // The mobile's rectangle update recomputes its cell shift.
    object->UpdateScreenRect();
    const int32_t shift = ContainerCellShift(object);
    column += shift;
    row -= shift;
    CSceneObject*& head = g_CellGrid.Head(column, row);
    CSceneObject* passed = nullptr;
    for (CSceneObject* e = head; e && e->m_DrawPriority <= object->m_DrawPriority; e = e->m_Next)
        passed = e;
    InsertAfter(object, passed, head);
}

void RemoveFromCellList(CSceneObject* object, int32_t column, int32_t row) {
    if (object->m_Next) object->m_Next->m_Prev = object->m_Prev;
    if (object->m_Prev) {
        object->m_Prev->m_Next = object->m_Next;
    } else {
        CSceneObject*& head = g_CellGrid.Head(column, row);
        if (head == object) {
            head = object->m_Next;
        } else {
            // Moved without being unlinked first: find it wherever it heads a list.
            for (CSceneObject*& any : g_CellGrid.m_Heads)
                if (any == object) any = object->m_Next;
        }
    }
    object->m_Linked = 0;
    object->m_Next = nullptr;
    object->m_Prev = nullptr;
}
