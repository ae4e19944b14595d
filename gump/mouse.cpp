#include "gump/mouse.h"

void InitMouseState() {}
void ShutdownMouseState() {}
void EnableCursorDrawing(int) {}
