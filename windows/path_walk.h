// The walk along a path found for the mouse.
#pragma once

#include <cstdint>

struct CPathNode;

extern uint8_t g_PathWalkActive;
// The goal node FindPath returned, then the node being walked to.
extern CPathNode* g_PathWalkNode;

// Links each node of the found path forward to the node it came from.
void LinkPathForward();
// Per world step: turns toward the next node and asks for one step.
void StepAlongPath();
