// Drawing mobiles and corpses, and the pixel tests that find them under the mouse.
#pragma once

#include <cstdint>

class CCorpse;
class CMobile;

// Whether the corpse's frame has a pixel at the world-screen point.
bool HitTestCorpseFrame(CCorpse* corpse, int32_t px, int32_t py);
// Whether the mobile's body frame, or the frame of a worn item or of its mount, has a pixel
// at the world-screen point.
bool HitTestMobileFrames(CMobile* mobile, int32_t px, int32_t py);
// Whether the mobile sits on a seat of its cell (recording the seat).
bool IsMobileSeated(CMobile* mobile);
