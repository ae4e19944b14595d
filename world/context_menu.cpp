#include "world/context_menu.h"

// No menu is ever open until the context menu exists.
bool IsContextMenuOpen() {
    // stand-in: the context menu of world objects
    return false;
}
bool ContextMenuHitTest(int32_t, int32_t) {
    // stand-in: the context menu's hit test
    return false;
}
void CloseContextMenu() {
    // stand-in: the context menu closes
}
