#include "graphics/roof.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "graphics/scene_object.h"
#include "world/tile_data.h"
#include "world/world_objects.h"

uint8_t g_RoofVisited[kCellCount];

namespace {

const CStaticObject* FirstRoofPieceNear(int32_t x, int32_t y, int32_t z) {
    for (CSceneObject* object = g_CellGrid.Head(x, y); object; object = object->m_Next) {
        if (!object->IsWorldObject() || object->IsMobile()) continue;
        const auto* piece = static_cast<const CStaticObject*>(object);
        if ((GetStaticTileFlags(piece->GetTileGraphic()) & kTileFlagRoof) && std::abs(z - piece->m_Z) <= 6)
            return piece;
    }
    return nullptr;
}

} // namespace

void ResetRoofState() {
    // stand-in: the roof cut-off starts with the underground flag cleared
}

void ClearRoofVisited() {
    std::memset(g_RoofVisited, 0, sizeof g_RoofVisited);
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
