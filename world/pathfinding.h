// The search of a walkable route for the player between two cells of the loaded world:
// best-first over the eight directions with the standing-height rules, every step costing 1.
#pragma once

#include <cstdint>

struct CPathNode {
    float total = 0;    // cost + estimate, the key of the open list
    float estimate = 0; // straight-line distance to the target
    float cost = 0;     // steps from the start
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    int32_t direction = 0; // owned by the path walk
    CPathNode* parent = nullptr;
    CPathNode* next = nullptr; // forward along the found path, set by the path walk
    CPathNode* successors[8] = {};
    CPathNode* listLink = nullptr; // the open or closed list
};

inline constexpr int32_t kPathNodeHardLimit = 5000;

// Nodes taken from the open list in the current search.
extern int32_t g_PathNodeCount;
// The walk along a found path: non-zero while a path is walked, and the node the player
// stands on or is about to step from.
extern uint8_t g_PathWalkActive;
extern CPathNode* g_PathWalkNode;

void InitPathfinder();
// Frees the nodes of the last search and the work stack.
void ShutdownPathfinder();
// The goal node, or null when the open list runs empty or more than limit (or 5000) nodes
// are taken. A node is a goal when x and y are within tolerance of the target and z within 8.
CPathNode* FindPath(int32_t fromX, int32_t fromY, int32_t fromZ, int32_t toX, int32_t toY, int32_t toZ,
                    int32_t limit, int32_t tolerance);
// Releases every node of the last search.
void FreePathNodes();
// From the goal in g_PathWalkNode: each node's parent links forward to it, and
// g_PathWalkNode becomes the start node.
void LinkPathForward();
// Whether a diagonal step from (x, y, z) in direction d has standing room on the diagonal
// cell and on both side cells; the diagonal cell's height.
bool CanStepDiagonally(int32_t x, int32_t y, int32_t z, int32_t d, int32_t& newZ);
