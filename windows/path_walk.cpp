/*
 * Finds a path from where the player is predicted to stand to a picked object and walks it one
 * request at a time. PathfindTo sets g_PathWalkActive and g_PathWalkNode, the node the walk has
 * reached. StepAlongPath goes on from both, moves the node forward, and at the last node clears
 * the flag and frees the path.
 */
#include "windows/path_walk.h"

#include "graphics/object_picking.h"
#include "gump/focus.h"
#include "settings/options.h"
#include "world/cell_grid.h"
#include "world/player.h"
#include "world/player_walk.h"
#include "world/standing_height.h"

namespace {

constexpr uint16_t kOverheadFont = 3;
constexpr int32_t kPathNodeLimit = 500;
constexpr int32_t kMaxQueuedForPath = 3;

void ShowOverPlayer(const char* text) {
    if (g_Player) g_Player->AddOverheadText(text, 0, kOverheadFont, 0, 0);
}

} // namespace

void PathfindTo(int32_t x, int32_t y) {
    if (!g_OptionAllowPathfind || g_WalkBlocked) return;
    const CSceneObject* picked = PickObjectAt(x, y, false);
    if (!picked) return;
    int32_t sx = 0;
    int32_t sy = 0;
    int32_t sz = 0;
    GetPredictedPosition(sx, sy, sz);
    CPathNode* goal = FindPath(sx, sy, sz, picked->m_X, picked->m_Y, picked->m_Z, kPathNodeLimit, 0);
    // The second search, with 1 as its last argument, runs only when the first found nothing.
    if (!goal) goal = FindPath(sx, sy, sz, picked->m_X, picked->m_Y, picked->m_Z, kPathNodeLimit, 1);
    if (!goal) {
        ShowOverPlayer("Can't get there");
        g_PathWalkActive = 0;
        return;
    }
    g_PathWalkActive = 1;
    g_PathWalkNode = goal;
    LinkPathForward();
    // The first step is compared with this direction, so it starts as the player's own facing, 0
    // to 7.
    if (g_PathWalkNode && g_Player) g_PathWalkNode->direction = g_Player->m_Direction & 7;
    ShowOverPlayer("Pathfinding!");
    SetMouseCapture(nullptr);
}

void StepAlongPath() {
    if (!g_PathWalkActive || g_WalkQueueCount >= kMaxQueuedForPath) return;
    CPathNode* node = g_PathWalkNode;
    if (!node || !node->next) {
        g_PathWalkActive = 0;
        FreePathNodes();
        return;
    }
    const CPathNode* next = node->next;
    int32_t d = -1;
    for (int32_t i = 0; i < 8; ++i)
        if (kDirectionDX[i] == next->x - node->x && kDirectionDY[i] == next->y - node->y) d = i;
    // A request in the direction already faced moves the player, so the walk advances with it;
    // a change of direction costs one request that only turns.
    if (d == node->direction) {
        g_PathWalkNode = node->next;
        node = g_PathWalkNode;
    }
    // After a turn the node stays and keeps the new direction, so the next call matches it and
    // advances.
    node->direction = d;
    if (d != -1) RequestWalk((d + 1) & 7, -1, 1);
}
