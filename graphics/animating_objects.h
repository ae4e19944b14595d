// Objects whose action animations step each frame, and two small helpers of effects and mounts.
#pragma once

#include "graphics/view_func.h"
#include <cstdint>
#include <list>

class CMobile;

// The mobiles whose action animation runs, in the order they joined.
extern std::list<CMobile*> g_AnimatingObjects;

// One frame step of a mobile's running action.
void StepObjectAnimation(CMobile* mobile);
// Empties the list (the mobiles stay as they are).
void ClearAnimatingObjects();

// An angle in radians as 256ths of a full turn, truncated toward zero.
int32_t RadiansToAngle256(float radians);
// The direction from the first point to the second in 256 steps: 0 toward negative y, 64
// toward positive x, 128 toward positive y, 192 toward negative x.
int32_t PointAngle256(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
