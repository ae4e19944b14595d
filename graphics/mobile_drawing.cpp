// Drawing mobiles and corpses.
#include "graphics/mobile_drawing.h"

#include "world/mobile.h"

void CMobile::Draw(const Rect&) {
    // stand-in: mobiles are drawn from their animation frames with their equipment
}
void CMobile::UpdateScreenRect() {
    // stand-in: the rectangle of the mobile's current frames
}
void CMobile::PrepareDrawFrame() {
    // stand-in: the frame bounds of the body and its mount
}
void CMobile::GetDrawAnchor(int32_t& x, int32_t& y) {
    CItem::GetDrawAnchor(x, y);
}
bool CMobile::HitTestPixel(int32_t, int32_t) {
    // stand-in: the seated mobiles' pixel test
    return false;
}
void CCorpse::Draw(const Rect&) {
    // stand-in: corpses are drawn from their death frames
}
void CCorpse::UpdateScreenRect() {
    // stand-in: the rectangle of the corpse's frame
}

// Nothing is drawn of a body yet, so nothing of it can be hit.
bool HitTestCorpseFrame(CCorpse*, int32_t, int32_t) {
    // stand-in: the pixel test on the corpse's frame
    return false;
}
bool HitTestMobileFrames(CMobile*, int32_t, int32_t) {
    // stand-in: the pixel test on the mobile's frames
    return false;
}
bool IsMobileSeated(CMobile*) {
    // stand-in: seated mobiles are found on chairs and benches
    return false;
}
