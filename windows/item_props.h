// The item properties window and its display mode.
#pragma once

#include <cstdint>
#include <string_view>

// 0 "At Icon", 1 "Always Up", 2 "Follow Mouse", 3 "Single Click".
extern int32_t g_ItemPropsMode;
// The serial whose properties the window shows (0 for none).
extern uint32_t g_ItemPropsObject;
// Modes 4 and above become 0; save also writes the option text.
void SetItemPropsMode(int32_t mode, bool save);

// Sets the item properties mode named by the start of the text ("At Icon", "Always Up",
// "Follow Mouse", "Single Click", letter case ignored); other texts leave it.
void SetItemPropsModeByText(std::string_view text);
