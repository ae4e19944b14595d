// Small fonts of known widths for the control tests, put in place of the installed ones:
// every bitmap font slot holds glyphs 6 pixels wide and 8 high for the characters 32 to 126
// ('*' is 4 wide; '_' is only its bottom row; character 200 is missing), and the three
// Unicode fonts hold 5 x 7 boxes for the same characters.
#pragma once

#include <cstdint>

inline constexpr uint16_t kGlyphColour = 0x7FFF;
// Hue 902's colours in the tests (caret and default text).
inline constexpr uint16_t kCaretColour = 0x7C00;

// Loads both kinds and gives hue 902 (and the hue of the Unicode text) plain colours.
void InstallControlFonts();
// Back to no fonts.
void RemoveControlFonts();
