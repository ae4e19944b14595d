// The link and unlink rules of the world-object classes: which cell each one goes into and
// with which draw priority.
#include "graphics/view_func.h"
#include "world/cell_grid.h"
#include "world/mobile.h"
#include "world/player.h"
#include "world/player_walk.h"
#include "world/scene_object.h"
#include "world/tile_data.h"
#include "world/world_objects.h"

namespace {

void FinishGeneralLink(CSceneObject* object, int32_t column, int32_t row) {
    InsertIntoCellList(object, column, row);
    object->m_Linked = 1;
    object->UpdateScreenRect();
    if (!object->IsHidden()) InvalidateScreenRect(*object);
}

// While a step is shown the mobile stays in the cell of the tile it is leaving, whichever
// of the two the frame paints later.
void MobileStepCell(const CMobile& mobile, int32_t& column, int32_t& row) {
    column = mobile.m_X;
    row = mobile.m_Y;
    if (mobile.m_StepFramesLeft == 0) return;
    switch (mobile.m_Direction) {
    case 0:
    case 1:
        ++row;
        break;
    case 5:
    case 6:
        ++column;
        break;
    case 7:
        ++column, ++row;
        break;
    default:
        break;
    }
}

// While its own step plays the player is already in the cell of the tile it is entering
// when that one is painted later.
void PlayerStepCell(const CMobile& player, int32_t& column, int32_t& row) {
    column = player.m_X;
    row = player.m_Y;
    if (g_StepFrame == 0) return;
    switch (player.m_Direction) {
    case 1:
    case 2:
        ++column;
        break;
    case 3:
        ++column, ++row;
        break;
    case 4:
    case 5:
        ++row;
        break;
    default:
        break;
    }
}

void LinkContainerAt(CContainerItem* object, int32_t column, int32_t row) {
    LinkIntoCellAt(object, column, row);
    if (!object->IsHidden()) InvalidateScreenRect(*object);
    MakeDrawSlices(object, column, row);
}

void UnlinkContainerAt(CContainerItem* object, int32_t column, int32_t row) {
    if (!object->m_Linked) {
        object->m_Next = object->m_Prev = nullptr;
        return;
    }
    if (!object->IsHidden()) InvalidateScreenRect(*object);
    const int32_t shift = object->m_CellShift;
    RemoveFromCellList(object, column + shift, row - shift);
}

using StepCellRule = void (*)(const CMobile& mobile, int32_t& column, int32_t& row);

void LinkMobile(CMobile* mobile, StepCellRule stepCell) {
    BeginCellLink(mobile);
    // The mobile classes are 15 high: they sort one step above their z.
    mobile->m_DrawPriority = mobile->m_Z + (mobile->GetTiledataHeight() > 0 ? 1 : 0);
    int32_t column = 0, row = 0;
    stepCell(*mobile, column, row);
    LinkContainerAt(mobile, column, row);
    mobile->UpdateFootstepSound();
}

void UnlinkMobile(CMobile* mobile, StepCellRule stepCell) {
    if (!mobile->m_Linked) return;
    DestroyDrawSlices(mobile);
    int32_t column = 0, row = 0;
    stepCell(*mobile, column, row);
    UnlinkContainerAt(mobile, column, row);
}

} // namespace

void CLandTile::LinkIntoCell() {
    BeginCellLink(this);
    m_DrawPriority = m_Z - 1;
    FinishGeneralLink(this, m_X, m_Y);
}

void CStretchedLand::LinkIntoCell() {
    BeginCellLink(this);
    m_DrawPriority = GetTopZ() - 1;
    FinishGeneralLink(this, m_X, m_Y);
}

void CStaticObject::LinkIntoCell() {
    BeginCellLink(this);
    int32_t priority = m_Z;
    if (GetTiledataFlags() & kTileFlagBackground) --priority;
    if (GetTiledataHeight() > 0) ++priority;
    m_DrawPriority = priority;
    const int32_t shift = IsContainer() ? static_cast<CContainerItem*>(this)->m_CellShift : 0;
    FinishGeneralLink(this, m_X + shift, m_Y - shift);
}

void CCorpse::LinkIntoCell() {
    BeginCellLink(this);
    m_DrawPriority = m_Z + 1;
    LinkContainerAt(this, m_X, m_Y);
}

void CCorpse::UnlinkFromCell() {
    DestroyDrawSlices(this);
    UnlinkContainerAt(this, m_X, m_Y);
}

void CMobile::LinkIntoCell() {
    LinkMobile(this, MobileStepCell);
}

void CMobile::UnlinkFromCell() {
    UnlinkMobile(this, MobileStepCell);
}

void CPlayerMobile::LinkIntoCell() {
    LinkMobile(this, PlayerStepCell);
}

void CPlayerMobile::UnlinkFromCell() {
    UnlinkMobile(this, PlayerStepCell);
}
