// The text style word of the Unicode fonts: which of the three fonts draws, and italic, bold,
// underline and alignment. The HTML text engine sets it around styled runs, with one level of
// restore.
#pragma once

#include <cstdint>

// Style bits read by the font routines.
inline constexpr uint32_t kTextStyleItalic = 0x1048;
inline constexpr uint32_t kTextStyleBold = 0x0B90;
inline constexpr uint32_t kTextStyleUnderline = 0x10120;
inline constexpr uint32_t kTextStyleRight = 0x4000;
inline constexpr uint32_t kTextStyleCentred = 0x8000;

// Saves the current font and style, stores style and selects its font: font 2 for bit 0x2,
// else font 0 for any of 0x704, else font 1; a font whose file is not mapped gives font 0.
// Choosing maps no file: before the fonts are first needed the choice stands, and loading them
// replaces a missing current font by font 0.
void SetTextStyle(uint32_t style);
// Back to the style and font saved by the last SetTextStyle (font 0 when it is not mapped).
void RestoreTextStyle();
uint32_t GetTextStyle();
bool IsTextRightAligned();
bool IsTextCentred();
bool IsTextItalic();
bool IsTextBold();
bool IsTextUnderlined();

// The current Unicode font, 0 to 2; a font whose file is not mapped makes font 0 current.
void SetUnicodeFont(int32_t font);
int32_t GetUnicodeFont();
// Style 0, font 0, nothing saved (program start, tests).
void ResetTextStyle();

// The whole text state: style, font and the level SetTextStyle saves. Code that sets the style
// of many pieces in turn keeps its caller's state (restore level included) with these.
struct CTextStyleState {
    uint32_t style = 0;
    uint32_t previousStyle = 0;
    int32_t font = 0;
    int32_t previousFont = 0;
};
CTextStyleState SaveTextStyleState();
void RestoreTextStyleState(const CTextStyleState& state);
