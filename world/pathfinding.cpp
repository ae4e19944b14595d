/*
 * Searches for a route best-first: FindPath takes the head of the open list, puts it on the closed
 * list and has ExpandPathNode offer the neighbouring cells to AddPathNode, which creates nodes or
 * cheapens known ones. g_PathNodes owns the nodes; the lists, parent and successor links only
 * point at them, so FreePathNodes ends all of these together. The goal node leads back to the
 * start through its parents, and once it is stored in g_PathWalkNode, LinkPathForward makes the
 * chain walkable from the start.
 */
#include "world/pathfinding.h"

#include <cmath>
#include <vector>

#include "world/standing_height.h"

int32_t g_PathNodeCount = 0;
uint8_t g_PathWalkActive = 0;
CPathNode* g_PathWalkNode = nullptr;

namespace {

// Heads of the two lists; their listLink starts the list.
CPathNode g_PathOpenList;
CPathNode g_PathClosedList;
// Every node of the last search, so that one call frees them all.
std::vector<CPathNode*> g_PathNodes;
// The nodes whose successors still need the improved cost.
std::vector<CPathNode*>* g_PathWorkStack = nullptr;

// The z difference counts like x and y: offsets of 3, 4 and 0 give 5. An offset of 65535 squares
// to 4294836225, more than a signed 32-bit integer holds.
float Distance(int32_t x, int32_t y, int32_t z, int32_t tx, int32_t ty, int32_t tz) {
    // 64 bits: a target the server names may lie anywhere in the 16-bit coordinate range.
    const int64_t dx = int64_t{x} - tx;
    const int64_t dy = int64_t{y} - ty;
    const int64_t dz = int64_t{z} - tz;
    return std::sqrt(static_cast<float>(dx * dx + dy * dy + dz * dz));
}

CPathNode* NewNode() {
    g_PathNodes.push_back(new CPathNode);
    return g_PathNodes.back();
}

// The height is part of the match, so one cell reached at z 0 and at z 20 is two nodes.
CPathNode* FindInList(CPathNode& head, int32_t x, int32_t y, int32_t z) {
    for (CPathNode* n = head.listLink; n; n = n->listLink)
        if (n->x == x && n->y == y && n->z == z) return n;
    return nullptr;
}

// Slots fill from the front without gaps, and eight are enough because a node is expanded once,
// with at most one successor per direction.
void AddSuccessor(CPathNode* parent, CPathNode* node) {
    for (CPathNode*& slot : parent->successors)
        if (!slot) {
            slot = node;
            return;
        }
}

// Each successor that is now cheaper through node takes node as its parent; improved nodes
// pass the improvement on. Closed nodes are not reopened.
void PropagatePathCost(CPathNode* node) {
    std::vector<CPathNode*>& stack = *g_PathWorkStack;
    stack.clear();
    auto relax = [&stack](CPathNode* from) {
        for (CPathNode* s : from->successors) {
            if (!s) break;
            // Only a strict gain is passed on, which ends the loop even where successors point
            // back at each other. With from at cost 3, a successor at 6 drops to 4, while one at 4
            // stays.
            if (s->cost > from->cost + 1) {
                s->cost = from->cost + 1;
                s->total = s->cost + s->estimate;
                s->parent = from;
                stack.push_back(s);
            }
        }
    };
    relax(node);
    while (!stack.empty()) {
        CPathNode* n = stack.back();
        stack.pop_back();
        relax(n);
    }
}

void AddPathNode(CPathNode* parent, int32_t x, int32_t y, int32_t z, int32_t tx, int32_t ty, int32_t tz) {
    const float cost = parent->cost + 1;
    if (CPathNode* open = FindInList(g_PathOpenList, x, y, z)) {
        AddSuccessor(parent, open);
        if (cost < open->cost) {
            open->cost = cost;
            open->total = cost + open->estimate;
            open->parent = parent;
        }
        return;
    }
    // A closed node may already have successors counted from its old cost, so a gain has to be
    // propagated; an open node has not been expanded and has none.
    if (CPathNode* closed = FindInList(g_PathClosedList, x, y, z)) {
        AddSuccessor(parent, closed);
        if (cost < closed->cost) {
            closed->cost = cost;
            closed->total = cost + closed->estimate;
            closed->parent = parent;
            PropagatePathCost(closed);
        }
        return;
    }
    CPathNode* node = NewNode();
    node->parent = parent;
    node->x = x;
    node->y = y;
    node->z = z;
    node->cost = cost;
    node->estimate = Distance(x, y, z, tx, ty, tz);
    node->total = cost + node->estimate;
    // Before the first node whose total is not below its own: the newest of equal totals first.
    CPathNode* before = &g_PathOpenList;
    while (before->listLink && before->listLink->total < node->total)
        before = before->listLink;
    node->listLink = before->listLink;
    before->listLink = node;
    AddSuccessor(parent, node);
}

void ExpandPathNode(CPathNode* node, int32_t tx, int32_t ty, int32_t tz) {
    for (int32_t d = 0; d < 8; ++d) {
        int32_t z = 0;
        const int32_t x = node->x + kDirectionDX[d];
        const int32_t y = node->y + kDirectionDY[d];
        const bool standable =
            (d & 1) ? CanStepDiagonally(node->x, node->y, node->z, d, z) : FindStandingZ(x, y, node->z, d, z);
        if (standable) AddPathNode(node, x, y, z, tx, ty, tz);
    }
}

} // namespace

void InitPathfinder() {
    FreePathNodes();
    if (!g_PathWorkStack) g_PathWorkStack = new std::vector<CPathNode*>;
}

void ShutdownPathfinder() {
    FreePathNodes();
    delete g_PathWorkStack;
    g_PathWorkStack = nullptr;
}

void FreePathNodes() {
    for (CPathNode* node : g_PathNodes)
        delete node;
    g_PathNodes.clear();
    g_PathWalkNode = nullptr;
    g_PathOpenList.listLink = nullptr;
    g_PathClosedList.listLink = nullptr;
}

bool CanStepDiagonally(int32_t x, int32_t y, int32_t z, int32_t d, int32_t& newZ) {
    int32_t sideZ = 0;
    if (!FindStandingZ(x + kDirectionDX[d], y + kDirectionDY[d], z, d, newZ)) return false;
    // The neighbouring directions wrap within 0 to 7: for d = 7 they are 6 and 0. Their heights go
    // to sideZ and are dropped.
    const int32_t left = (d + 7) & 7;
    if (!FindStandingZ(x + kDirectionDX[left], y + kDirectionDY[left], z, left, sideZ)) return false;
    const int32_t right = (d + 1) & 7;
    return FindStandingZ(x + kDirectionDX[right], y + kDirectionDY[right], z, right, sideZ);
}

CPathNode* FindPath(int32_t sx, int32_t sy, int32_t sz, int32_t tx, int32_t ty, int32_t tz, int32_t limit,
                    int32_t tolerance) {
    if (!g_PathWorkStack) g_PathWorkStack = new std::vector<CPathNode*>;
    // Nodes of an earlier search stay while a path walk uses them; otherwise they go now.
    if (!g_PathWalkActive) FreePathNodes();
    g_PathNodeCount = 0;
    // The heads are emptied here too, since during a walk FreePathNodes is skipped and the old
    // nodes would otherwise be found as already visited.
    g_PathOpenList.listLink = nullptr;
    g_PathClosedList.listLink = nullptr;
    CPathNode* start = NewNode();
    start->x = sx;
    start->y = sy;
    start->z = sz;
    start->estimate = start->total = Distance(sx, sy, sz, tx, ty, tz);
    g_PathOpenList.listLink = start;
    for (;;) {
        CPathNode* node = g_PathOpenList.listLink;
        if (!node) return nullptr;
        g_PathOpenList.listLink = node->listLink;
        node->listLink = g_PathClosedList.listLink;
        g_PathClosedList.listLink = node;
        ++g_PathNodeCount;
        // The count is tested before the goal: with limit 100 the 101st node gives null even if it
        // lies on the target.
        if (g_PathNodeCount > limit || g_PathNodeCount > kPathNodeHardLimit) return nullptr;
        if (std::abs(tx - node->x) <= tolerance && std::abs(ty - node->y) <= tolerance &&
            std::abs(tz - node->z) <= 8)
            return node;
        ExpandPathNode(node, tx, ty, tz);
    }
}

void LinkPathForward() {
    CPathNode* node = g_PathWalkNode;
    if (!node) return;
    // The goal ends the chain; a start that is itself the goal leaves a chain of one node.
    node->next = nullptr;
    while (node->parent) {
        node->parent->next = node;
        node = node->parent;
    }
    g_PathWalkNode = node;
}
