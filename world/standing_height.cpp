/*
 * Finds the height at which the player can step onto a neighbouring cell, or reports that there is
 * none. FindStandingZ first takes the player's surface mode, then has GetSourceHeights work out
 * from the cell being left how low and how high the step may reach. Both cells are read through
 * CollectCellSurfaces, which turns land, objects and mobiles into entries with kind bits. The
 * target's entries are sorted from the bottom up and swept for gaps with enough room, and the
 * nearest reachable surface wins. The land methods at the end supply the slope heights that these
 * steps use.
 */
#include "world/standing_height.h"

#include <algorithm>
#include <cstdlib>

#include "housing/housing_func.h"
#include "world/cell_grid.h"
#include "world/facets.h"
#include "world/object_lists.h"
#include "world/player.h"
#include "world/tile_data.h"
#include "world/world_objects.h"

namespace {

constexpr uint16_t kSeaMountGraphic = 0x3EB3;
constexpr uint16_t kGhostlikeBody = 987;
constexpr uint32_t kTileFlagWet = 0x80;
constexpr uint8_t kStatusPassThrough = 0x10;
constexpr int32_t kRoomAbove = 16;
constexpr int32_t kStepReach = 2;
constexpr int32_t kMobileHeight = 16;

// Land with these ids gets kind 0, so the cell is treated as if it had no land: it neither carries
// nor blocks.
bool IsSkippedLandId(uint32_t landId) {
    return landId == 2 || (landId >= 430 && landId <= 437) || landId == 475;
}

// Graphics a ghost walks through although their tile data blocks.
bool IsGhostPassable(uint16_t graphic) {
    return graphic == 0x692 || graphic == 0x6F5 || graphic == 0x6F6 || graphic == 0x846 || graphic == 0x873;
}

// 7 sets all three kind bits. The climbable bit lets a slope be entered when its lowest corner is
// in reach, even if its top is not: corners 0, 0, 10, 10 with a high of 2 pass on the bottom 0,
// and the player ends at the top, 5.
uint16_t LandKind(const CSceneObject* land, int32_t mode) {
    uint32_t landId = 0;
    if (land->IsStretchedLand())
        landId = static_cast<const CStretchedLand*>(land)->m_LandId;
    else
        landId = static_cast<const CLandTile*>(land)->m_LandId;
    if (IsSkippedLandId(landId)) return 0;
    // The mask keeps the id within the 16384 land rows.
    const uint32_t flags = GetLandTileFlags(static_cast<int32_t>(landId & 0x3FFF));
    if (mode == kSurfaceModeSeaMount) return (flags & kTileFlagWet) ? 7 : kSurfaceBlocks;
    return (flags & kTileFlagImpassable) ? kSurfaceBlocks : 7;
}

uint16_t ObjectKind(const CStaticObject* object, int32_t mode) {
    const uint32_t flags = object->GetTiledataFlags();
    // 6 is standable and climbable without blocking, so wet objects carry the mount but never
    // close a gap.
    if (mode == kSurfaceModeSeaMount) return (flags & kTileFlagWet) ? 6 : 0;
    uint16_t kind = 0;
    // A surface blocks as well: its underside is a ceiling for what lies below, and its top hides
    // lower surfaces. An impassable one keeps only this bit and cannot be stood on.
    if (flags & (kTileFlagImpassable | kTileFlagSurface)) kind = kSurfaceBlocks;
    if (!(flags & kTileFlagImpassable)) {
        if (flags & kTileFlagSurface) kind |= kSurfaceStandable;
        if (flags & kTileFlagBridge) kind |= kSurfaceClimbable;
    }
    const uint16_t graphic = object->m_Graphic;
    // Only the blocking bit goes, so a ghost can still stand on a movable item that is a surface.
    if (mode == kSurfaceModeGhost &&
        (IsGhostPassable(graphic) || (object->IsDynamic() && object->IsMovable()) || (flags & kTileFlagDoor)))
        kind &= ~kSurfaceBlocks;
    if (object->IsDynamic() && ((graphic >= 0x3946 && graphic <= 0x3964) || graphic == 0x82))
        kind &= ~kSurfaceBlocks;
    return kind;
}

} // namespace

// The later tests win: the sea mount overrides the ghost state, and body 987 overrides both.
int32_t GetPlayerSurfaceMode() {
    if (!g_Player) return kSurfaceModeNormal;
    int32_t mode = kSurfaceModeNormal;
    if (g_Player->IsGhost()) mode = kSurfaceModeGhost;
    if (const CItem* mount = g_Player->GetLayer(kLayerMount); mount && mount->m_Graphic == kSeaMountGraphic)
        mode = kSurfaceModeSeaMount;
    if (g_Player->m_Graphic == kGhostlikeBody) mode = kSurfaceModeGhost;
    return mode;
}

int32_t CollectCellSurfaces(int32_t x, int32_t y, int32_t mode, CellSurface* entries) {
    int32_t count = 0;
    // The grid keeps a cell for every position that is 64 apart; only the objects that stand
    // exactly here count, so a cell outside the loaded window holds nothing to stand on.
    for (const CSceneObject* object = GetTopObjectOfCell(x, y); object && count < kMaxCellSurfaces;
         object = object->m_Prev) {
        if (object->IsEffect() || object->m_X != x || object->m_Y != y) continue;
        CellSurface entry;
        if (object->IsLand()) {
            entry.kind = LandKind(object, mode);
            if (entry.kind == 0) continue;
            entry.bottom = object->GetBottomZ();
            entry.top = object->GetTopZ();
            entry.height = static_cast<int16_t>(entry.top - entry.bottom);
        } else {
            // Mobiles are left out here because the second loop takes them from the mobile list,
            // under rules of their own.
            if (!object->IsWorldObject() || object->IsPlayer() || object->IsMobile()) continue;
            const auto* item = static_cast<const CStaticObject*>(object);
            entry.kind = ObjectKind(item, mode);
            if (entry.kind == 0) continue;
            entry.bottom = item->m_Z;
            entry.top = item->GetTopZ();
            entry.height = static_cast<int16_t>(item->GetTiledataHeight());
        }
        entry.object = object;
        entries[count++] = entry;
    }
    // From here on only mobiles are added. On other facets, for a ghost or for a player with the
    // pass-through bit, they are no obstacle.
    if (g_CurrentFacet != 0 || !g_Player || (g_Player->m_StatusFlags & kStatusPassThrough) ||
        mode == kSurfaceModeGhost)
        return count;
    // A player with full stamina passes through other mobiles.
    if (mode == kSurfaceModeNormal && g_Player->m_Stamina == g_Player->m_MaxStamina) return count;
    for (const CMobile* mobile = g_Mobiles.Head(); mobile && count < kMaxCellSurfaces;
         mobile = mobile->m_MobileNext) {
        if (mobile == g_Player || mobile->m_X != x || mobile->m_Y != y) continue;
        CellSurface entry;
        if (mode == kSurfaceModeNormal) {
            if (mobile->IsGhost() || (mobile->m_StatusFlags & kStatusPassThrough)) continue;
            entry.kind = kSurfaceBlocks;
        }
        entry.bottom = mobile->m_Z;
        // A mobile at height 0 fills 0 to 16. Ground at 0 then lies below its top, and the step is
        // refused.
        entry.top = static_cast<int16_t>(mobile->m_Z + kMobileHeight);
        entry.height = kMobileHeight;
        entries[count++] = entry;
    }
    return count;
}

// Both results start from the mover's own height and are widened by what it stands on. With
// nothing below, low stays -128.
void GetSourceHeights(int32_t x, int32_t y, int32_t z, int32_t d, int32_t mode, int32_t& low, int32_t& high) {
    // Only the low three bits are a direction; higher bits would index past the step tables.
    d &= 7;
    CellSurface entries[kMaxCellSurfaces];
    const int32_t count = CollectCellSurfaces(x - kDirectionDX[d], y - kDirectionDY[d], mode, entries);
    low = -128;
    high = z;
    for (int32_t i = 0; i < count; ++i) {
        const CellSurface& e = entries[i];
        if (e.object && e.object->IsLand()) {
            // Land carries the mover only from its top (the middle of a slope's fold) up: one
            // standing lower on a slope steps on from its own height.
            if (e.top <= z) {
                // The corner or edge faced by the step counts, not the middle. Leaving a slope at
                // z 5 towards a corner at 10 gives low 10 and, with the step added, high 12.
                const int32_t corner = e.object->GetCornerZ(d);
                low = std::max(low, corner);
                high = std::max(high, corner);
            }
            continue;
        }
        if ((e.kind & kSurfaceBlocks) && e.top <= z) low = std::max<int32_t>(low, e.top);
        // Standing exactly on a stair opens its whole extent: with bottom 0, height 10 and top 5,
        // a mover at 5 reaches 10 before the step is added, and low drops to the stair's foot.
        if ((e.kind & kSurfaceClimbable) && e.top == z) {
            high = std::max<int32_t>(high, e.bottom + e.height);
            low = std::min<int32_t>(low, e.bottom);
        }
    }
    high += kStepReach;
}

// newZ is written on failure too, as -128, so the result must be checked before it is used.
bool FindStandingZ(int32_t x, int32_t y, int32_t z, int32_t d, int32_t& newZ) {
    if (IsPlayerInHouseDesign()) {
        newZ = z;
        return true;
    }
    const int32_t mode = GetPlayerSurfaceMode();
    int32_t low = 0;
    int32_t high = 0;
    GetSourceHeights(x, y, z, d, mode, low, high);

    CellSurface entries[kMaxCellSurfaces + 1];
    int32_t count = CollectCellSurfaces(x, y, mode, entries);
    // The sweep looks for candidates only before each blocker, so entries must be in order of
    // their bottoms; at equal bottoms the flatter one comes first.
    std::stable_sort(entries, entries + count, [](const CellSurface& a, const CellSurface& b) {
        return a.bottom != b.bottom ? a.bottom < b.bottom : a.height < b.height;
    });
    // Closes the column at 128, so that surfaces above the last real blocker are tested as well.
    // The extra array place is for this entry.
    entries[count++] = CellSurface{kSurfaceBlocks, 128, 128, 128, nullptr}; // the sky

    const int32_t current = std::max(z, low);
    int32_t bestDistance = 1000000;
    int32_t result = -128;
    int32_t lowest = low; // the top of the highest blocker below
    int32_t floor = -128;
    // Example: on flat ground at 0, low is 0 and high is 2. A table from 0 to 6 on the next cell
    // is too high to reach, and its top raises floor to 6, which rules out the ground beneath it,
    // so the step fails.
    for (int32_t i = 0; i < count; ++i) {
        const CellSurface& blocker = entries[i];
        if (!(blocker.kind & kSurfaceBlocks)) continue;
        // The gap is measured from the highest blocker so far, or from low if that is higher, so
        // the mover needs 16 free units where it comes from as well.
        if (blocker.bottom - lowest >= kRoomAbove) {
            for (int32_t j = i - 1; j >= 0; --j) {
                const CellSurface& c = entries[j];
                if (!(c.kind & (kSurfaceStandable | kSurfaceClimbable)) || c.top < floor ||
                    blocker.bottom - c.top < kRoomAbove)
                    continue;
                // A plain surface must have its top in reach; a climbable one needs only its
                // bottom in reach.
                const bool reachable = ((c.kind & kSurfaceStandable) && c.top <= high) ||
                                       ((c.kind & kSurfaceClimbable) && c.bottom <= high);
                if (!reachable) continue;
                const int32_t distance = std::abs(current - c.top);
                // The strict comparison keeps the first of two equally near surfaces.
                if (distance < bestDistance) {
                    bestDistance = distance;
                    result = c.top;
                }
            }
        }
        lowest = std::max<int32_t>(lowest, blocker.top);
        floor = std::max<int32_t>(floor, blocker.top);
    }
    newZ = result;
    return result != -128;
}

int16_t CStretchedLand::GetTopZ() const {
    // The top is the middle of the fold the cell is drawn with.
    if (ChooseLandSplitDiagonal(m_CornerZ)) return static_cast<int16_t>((m_CornerZ[0] + m_CornerZ[2]) >> 1);
    // The shift rounds down, also below zero: corners -5 and 0 give -3.
    return static_cast<int16_t>((m_CornerZ[1] + m_CornerZ[3]) >> 1);
}

int16_t CStretchedLand::GetBottomZ() const {
    return std::min({m_CornerZ[0], m_CornerZ[1], m_CornerZ[2], m_CornerZ[3]});
}

// Direction 7 gives corner 0 and direction 1 corner 1; direction 6 averages corners 3 and 0, where
// the masks wrap the index round.
int16_t CStretchedLand::GetCornerZ(int direction) const {
    // Odd directions point at a corner, even ones at the middle of an edge.
    const int d = direction & 7;
    if (d & 1) return m_CornerZ[((d + 1) >> 1) & 3];
    const int first = d >> 1;
    return static_cast<int16_t>((m_CornerZ[first] + m_CornerZ[(first + 1) & 3]) >> 1);
}
