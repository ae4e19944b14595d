// Drawing mobiles and corpses from their animation frames, their screen rectangles, and the
// pixel tests that find them under the mouse.
#pragma once

#include <cstdint>

class CCorpse;
class CItem;
class CMobile;
class CStaticObject;

inline constexpr int kLayerOrderLength = 25;
// Per facing, the order in which a body's layers are drawn; every row starts with the mount.
extern uint8_t g_LayerOrder[8][kLayerOrderLength];
extern uint8_t g_LayerOrderLayer13Early[8][kLayerOrderLength];
extern uint8_t g_LayerOrderSeated[8][kLayerOrderLength];

// Highlight hue per notoriety index 0 to 7 (the colour options fill 1 to 6).
extern int32_t g_NotorietyHues[8];
// Takes the live colour options into g_NotorietyHues.
void RefreshNotorietyHues();
// The mobile's highlight hue; 0 for null or an index outside 0 to 7.
int32_t GetNotorietyHue(const CMobile* mobile);
// The tile-data layer byte of the object's graphic is 11 or 16.
bool IsHairItem(const CStaticObject* object);

struct MountDrawRecord {
    uint16_t graphic;
    int16_t body;
    int16_t lift;
    int16_t width;
    int16_t height;
};
inline constexpr int kMountDrawCount = 16;
extern const MountDrawRecord g_MountDrawTable[kMountDrawCount];
// The record of a mount graphic, or null.
const MountDrawRecord* FindMountDrawRecord(uint16_t graphic);
// The action a mount item shows under a rider with the stored action.
int32_t GetMountAction(const CItem* mount, int32_t riderAction);
// Bodies drawn without a shadow.
bool HasShadow(int32_t body);

// Whether the corpse's frame has a pixel at the world-screen point.
bool HitTestCorpseFrame(CCorpse* corpse, int32_t px, int32_t py);
// Whether the mobile's body frame, or the frame of a worn item or of its mount, has a pixel
// at the world-screen point.
bool HitTestMobileFrames(CMobile* mobile, int32_t px, int32_t py);
// Whether the mobile sits on a seat of its cell (recording the seat).
bool IsMobileSeated(CMobile* mobile);
