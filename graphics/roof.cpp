#include "graphics/roof.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "graphics/dirty_rects.h"
#include "graphics/world_frame.h"
#include "housing/house_designer.h"
#include "world/facets.h"
#include "world/login_world.h"
#include "world/mobile.h"
#include "world/object_lists.h"
#include "world/player.h"
#include "world/scene_object.h"
#include "world/tile_data.h"
#include "world/view_centre.h"
#include "world/world_objects.h"

// Nothing is cut until the player is first placed.
int32_t g_RoofZ = kNoRoof;
int32_t g_RoofCutZ = kNoRoof;
int32_t g_RecheckFoliage = 0;
uint8_t g_RoofVisited[kCellCount];

namespace {

// A floor or ceiling must lie this much above the player's feet to be cut.
constexpr int32_t kHeadroom = 14;
// The cut never comes lower than this above the player.
constexpr int32_t kLowestCut = 16;
// Roof pieces of one roof lie within this of each other.
constexpr int32_t kRoofStep = 6;
// A mobile is covered by what lies this much above it.
constexpr int32_t kCoverHeight = 20;
constexpr uint32_t kTileFlagNoDraw = 0x10000;
constexpr uint32_t kTileFlagWall = 0x10;
constexpr uint32_t kTileFlagUnknown4 = 0x4;

struct TreeRange {
    int32_t first, last;
};
// Trees whose pieces stand on several cells.
constexpr TreeRange kTreeRanges[] = {{3397, 3404}, {3405, 3411}, {3420, 3426}, {3427, 3433}, {3443, 3449},
                                     {3450, 3455}, {3463, 3467}, {3468, 3472}, {4798, 4807}};

const CStaticObject* FirstRoofPieceNear(int32_t x, int32_t y, int32_t z) {
    for (CSceneObject* object = g_CellGrid.Head(x, y); object; object = object->m_Next) {
        if (!object->IsWorldObject() || object->IsMobile()) continue;
        const auto* piece = static_cast<const CStaticObject*>(object);
        if ((GetStaticTileFlags(piece->GetTileGraphic()) & kTileFlagRoof) &&
            std::abs(z - piece->m_Z) <= kRoofStep)
            return piece;
    }
    return nullptr;
}

bool RectsOverlapStrictly(const Rect& a, const Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

int32_t WrappedDistance(int32_t ax, int32_t ay, int32_t bx, int32_t by) {
    const int32_t wrapWidth = GetFacetWrapWidth(g_CurrentFacet),
                  wrapHeight = GetFacetWrapHeight(g_CurrentFacet);
    if ((ax >= wrapWidth) != (bx >= wrapWidth)) return 9999;
    int32_t dx = std::abs(ax - bx), dy = std::abs(ay - by);
    if (bx < wrapWidth) {
        dx = std::min(dx, wrapWidth - dx);
        dy = std::min(dy, wrapHeight - dy);
    }
    return std::max(dx, dy);
}

bool IsUnderCutLand(const CSceneObject* object, bool orEqual) {
    if (!object->IsLand()) return false;
    return orEqual ? object->m_Z >= g_UndergroundCutZ : object->m_Z > g_UndergroundCutZ;
}

// Whether a land element that comes before the object in its cell lies above the cut.
bool LandBeforeAboveCut(const CSceneObject* object, bool orEqual) {
    for (const CSceneObject* e = object->m_Prev; e; e = e->m_Prev)
        if (IsUnderCutLand(e, orEqual)) return true;
    return false;
}

bool ComputeFoliageHidden(const CStaticObject& object) {
    const CPlayerMobile& player = *g_Player;
    const int32_t graphic = object.GetTileGraphic();
    const int32_t tree = GetTreeRangeStart(graphic);
    const int32_t playerDiagonal = player.m_X + player.m_Y;
    if (tree < 0)
        return RectsOverlapStrictly(object.m_ScreenRect, player.m_ScreenRect) &&
               object.m_X + object.m_Y > playerDiagonal;
    for (CStaticObject* q = g_FoliageObjects.Head(); q; q = q->m_FoliageNext) {
        if (!q->m_Linked || GetTreeRangeStart(q->GetTileGraphic()) != tree) continue;
        if (!RectsOverlapStrictly(q->m_ScreenRect, player.m_ScreenRect)) continue;
        if (WrappedDistance(q->m_X, q->m_Y, object.m_X, object.m_Y) !=
            std::abs(q->GetTileGraphic() - graphic))
            continue;
        if (q->m_X + q->m_Y > playerDiagonal && q->m_X + q->m_Y == object.m_X + object.m_Y) return true;
    }
    return false;
}

} // namespace

void ResetRoofState() {
    g_ViewUnderground = 0;
    g_RoofZ = g_RoofCutZ = kNoRoof;
}

void ClearRoofVisited() {
    std::memset(g_RoofVisited, 0, sizeof g_RoofVisited);
}

int32_t GetTreeRangeStart(int32_t graphic) {
    for (const TreeRange& range : kTreeRanges)
        if (graphic >= range.first && graphic <= range.last) return range.first;
    return -1;
}

int32_t FindRoofAbove(int32_t lowest, int32_t x, int32_t y, int32_t z) {
    // A depth-first flood as deep as the roof is wide, kept on a stack of its own: each
    // cell is entered in the order a recursion over the west, east, north and south
    // neighbours would enter it, so the same cells count.
    struct Visit {
        int32_t x, y, z;
    };
    std::vector<Visit> pending{{x, y, z}};
    while (!pending.empty()) {
        const Visit visit = pending.back();
        pending.pop_back();
        uint8_t& visited = g_RoofVisited[(visit.y & 63) * kCellGridSize + (visit.x & 63)];
        if (visited) continue;
        visited = 1;
        const CStaticObject* piece = FirstRoofPieceNear(visit.x, visit.y, visit.z);
        if (!piece) continue;
        lowest = std::min<int32_t>(lowest, piece->m_Z);
        const int32_t pz = piece->m_Z;
        pending.push_back({visit.x, visit.y + 1, pz});
        pending.push_back({visit.x, visit.y - 1, pz});
        pending.push_back({visit.x + 1, visit.y, pz});
        pending.push_back({visit.x - 1, visit.y, pz});
    }
    return lowest;
}

void UpdateRoofCutoff() {
    const int32_t oldCut = g_RoofCutZ, oldRoof = g_RoofZ;
    g_RoofCutZ = g_RoofZ = kNoRoof;
    if (!g_Player || !g_Player->m_Linked) return;
    const int32_t x = g_Player->m_X, y = g_Player->m_Y, above = g_Player->m_Z + kHeadroom;
    // A ceiling or an upper floor straight above.
    for (CSceneObject* o = g_CellGrid.Head(x, y); o; o = o->m_Next) {
        if (o->IsLand() || o->IsMobile() || o->m_Z <= above || o->m_Z >= g_RoofCutZ) continue;
        const uint32_t f = o->GetTiledataFlags();
        if (f & (kTileFlagFoliage | kTileFlagUnknown4)) continue;
        if (!(f & kTileFlagRoof) || (f & kTileFlagSurface)) g_RoofCutZ = o->m_Z;
    }
    g_RoofZ = g_RoofCutZ;
    // A roof that starts one step forward on screen: the lowest of all its connected pieces.
    for (CSceneObject* o = g_CellGrid.Head(x + 1, y + 1); o; o = o->m_Next) {
        if (o->IsLand() || o->IsMobile() || o->m_Z <= above || o->m_Z >= g_RoofCutZ) continue;
        const uint32_t f = o->GetTiledataFlags();
        if ((f & (kTileFlagSurface | kTileFlagUnknown4)) || !(f & kTileFlagRoof)) continue;
        g_RoofCutZ = o->m_Z;
        ClearRoofVisited();
        g_RoofZ = FindRoofAbove(o->m_Z, o->m_X, o->m_Y, o->m_Z);
    }
    g_RecheckFoliage = 1;
    for (CStaticObject* object = g_FoliageObjects.Head(); object; object = object->m_FoliageNext) {
        if (!object->m_Linked) continue;
        const int32_t was = object->m_FoliageHidden;
        if (object->IsHidden() != (was != 0)) InvalidateScreenRect(*object);
    }
    g_RecheckFoliage = 0;
    g_RoofCutZ = std::max(g_RoofZ, g_Player->m_Z + kLowestCut);
    if (g_RoofCutZ != oldCut || g_RoofZ != oldRoof) RepaintAll();
}

bool CLandTile::IsHidden() {
    if (!m_Linked) return true;
    return g_ViewUnderground && m_Z > g_UndergroundCutZ;
}

bool CStretchedLand::IsHidden() {
    if (!m_Linked) return true;
    return g_ViewUnderground && GetHighCornerZ(0) > g_UndergroundCutZ &&
           GetHighCornerZ(1) > g_UndergroundCutZ;
}

bool CStaticObject::IsHidden() {
    if (!m_Linked || !g_Player) return true;
    if (g_ViewUnderground && (LandBeforeAboveCut(this, true) || m_Z >= g_UndergroundCutZ)) return true;
    if (m_Z >= g_RoofCutZ) return true;
    const uint32_t f = GetTiledataFlags();
    const bool inDesign = g_HouseDesigner && g_HouseDesigner->IsPlayerInDesign();
    const bool lowClip = CHouseDesigner::IsLowClipGraphic(m_Graphic);
    if (!inDesign) {
        if ((f & kTileFlagRoof) && !(f & kTileFlagWall)) {
            if (IsMultiComponent()) {
                if (m_Z >= g_RoofCutZ - (lowClip ? 6 : 3)) return true;
            } else if (g_RoofCutZ != kNoRoof) {
                return true;
            }
        }
    } else if (f & kTileFlagRoof) {
        if (m_Z >= g_RoofCutZ - (lowClip ? 6 : 3)) return true;
    }
    if (f & kTileFlagNoDraw) return true;
    if (inDesign && g_HouseDesigner->ShouldHideObject(this)) return true;
    if (f & kTileFlagFoliage) {
        if (g_RecheckFoliage) m_FoliageHidden = ComputeFoliageHidden(*this);
        return m_FoliageHidden != 0;
    }
    return false;
}

bool CMobile::IsHidden() {
    if (!m_Linked || m_Z >= g_RoofCutZ) return true;
    if (g_ViewUnderground && LandBeforeAboveCut(this, false)) return true;
    // Covered: a roof or a floor at least 20 above on the mobile's cell and the cells around
    // it toward the front of the screen.
    static constexpr int32_t kCovered[5][2] = {{0, 0}, {1, 1}, {1, 0}, {0, 1}, {2, 2}};
    for (const auto& cell : kCovered) {
        bool covered = false;
        for (CSceneObject* o = g_CellGrid.Head(m_X + cell[0], m_Y + cell[1]); o && !covered; o = o->m_Next) {
            if (o->m_Z < m_Z + kCoverHeight || o->IsMobile() || o->IsLand() || o->IsDrawSlice()) continue;
            if (!(o->GetTiledataFlags() & (kTileFlagRoof | kTileFlagSurface))) continue;
            covered = !o->IsHidden();
        }
        if (!covered) return false;
    }
    return true;
}

bool CPlayerMobile::IsHidden() {
    return !m_Linked;
}
