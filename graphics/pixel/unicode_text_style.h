// The text style word of the Unicode fonts and the current Unicode font.
#pragma once

#include <cstdint>

// Sets the style word and selects its font: font 2 for bit 0x2, else font 0 for any of
// 0x704, else font 1. The previous style and font are remembered.
void SetTextStyle(uint32_t style);
// Back to the style and font before the last SetTextStyle.
void RestoreTextStyle();
uint32_t GetTextStyle();
// Makes font 0 to 2 current (other numbers are ignored).
void SetUnicodeFont(int32_t font);
int32_t GetUnicodeFont();
