// Drawing mobiles and corpses.
#include "graphics/mobile_drawing.h"

#include "world/mobile.h"

void CMobile::Draw(const Rect&) {}
void CMobile::UpdateScreenRect() {}
void CMobile::PrepareDrawFrame() {}
void CMobile::GetDrawAnchor(int32_t& x, int32_t& y) {
    CItem::GetDrawAnchor(x, y);
}
bool CMobile::HitTestPixel(int32_t, int32_t) {
    return false;
}
void CCorpse::Draw(const Rect&) {}
void CCorpse::UpdateScreenRect() {}

// Nothing is drawn of a body yet, so nothing of it can be hit.
bool HitTestCorpseFrame(CCorpse*, int32_t, int32_t) {
    return false;
}
bool HitTestMobileFrames(CMobile*, int32_t, int32_t) {
    return false;
}
bool IsMobileSeated(CMobile*) {
    return false;
}
