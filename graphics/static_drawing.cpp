// Drawing statics and items.
#include "world/world_objects.h"

void CStaticObject::Draw(const Rect&) {
    // stand-in: statics and items are drawn from their art, hued and highlighted
}
void CStaticObject::UpdateScreenRect() {
    // stand-in: the rectangle of the object's art on screen
}
