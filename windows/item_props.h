// The item properties window and its display mode.
#pragma once

#include <cstdint>

// 0 "At Icon", 1 "Always Up", 2 "Follow Mouse", 3 "Single Click".
extern int32_t g_ItemPropsMode;
// The serial whose properties the window shows (0 for none).
extern uint32_t g_ItemPropsObject;
// Modes 4 and above become 0; save also writes the option text.
void SetItemPropsMode(int32_t mode, bool save);
