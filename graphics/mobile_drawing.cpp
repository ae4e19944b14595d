// Drawing mobiles and corpses.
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
