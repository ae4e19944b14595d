// The context menu of world objects.
#pragma once

#include <cstdint>

// True while a context menu is shown.
bool IsContextMenuOpen();
// True when the screen point lies on the open menu.
bool ContextMenuHitTest(int32_t x, int32_t y);
void CloseContextMenu();
