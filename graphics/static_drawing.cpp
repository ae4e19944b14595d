// Drawing statics and items.
#include "world/world_objects.h"

void CStaticObject::Draw(const Rect&) {}
void CStaticObject::UpdateScreenRect() {}
