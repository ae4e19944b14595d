#include "graphics/pixel/unicode_text_style.h"

#include "graphics/pixel/unicode_fonts.h"

namespace {
uint32_t g_TextStyle = 0;
uint32_t g_PreviousTextStyle = 0;
int32_t g_UnicodeFontIndex = 0;
int32_t g_PreviousUnicodeFont = 0;

// Choosing a style must not map the font files (the login steps set a style before anything
// is drawn): until the fonts are first needed the choice stands, and loading them puts font 0
// in place of a missing one.
int32_t MappedOrFontZero(int32_t font) {
    if (font < 0 || font >= kUnicodeFontCount) return 0;
    return !AreUnicodeFontsLoaded() || IsUnicodeFontMapped(font) ? font : 0;
}
} // namespace

void SetTextStyle(uint32_t style) {
    g_PreviousTextStyle = g_TextStyle;
    g_PreviousUnicodeFont = g_UnicodeFontIndex;
    g_TextStyle = style;
    if (style & 0x2)
        g_UnicodeFontIndex = MappedOrFontZero(2);
    else if (style & 0x704)
        g_UnicodeFontIndex = 0;
    else
        g_UnicodeFontIndex = MappedOrFontZero(1);
}

void RestoreTextStyle() {
    g_TextStyle = g_PreviousTextStyle;
    g_UnicodeFontIndex = MappedOrFontZero(g_PreviousUnicodeFont);
}

uint32_t GetTextStyle() {
    return g_TextStyle;
}
bool IsTextRightAligned() {
    return (g_TextStyle & kTextStyleRight) != 0;
}
bool IsTextCentred() {
    return (g_TextStyle & kTextStyleCentred) != 0;
}
bool IsTextItalic() {
    return (g_TextStyle & kTextStyleItalic) != 0;
}
bool IsTextBold() {
    return (g_TextStyle & kTextStyleBold) != 0;
}
bool IsTextUnderlined() {
    return (g_TextStyle & kTextStyleUnderline) != 0;
}

void SetUnicodeFont(int32_t font) {
    g_UnicodeFontIndex = MappedOrFontZero(font);
}

int32_t GetUnicodeFont() {
    return g_UnicodeFontIndex;
}

void ResetTextStyle() {
    g_TextStyle = g_PreviousTextStyle = 0;
    g_UnicodeFontIndex = g_PreviousUnicodeFont = 0;
}

CTextStyleState SaveTextStyleState() {
    return CTextStyleState{g_TextStyle, g_PreviousTextStyle, g_UnicodeFontIndex, g_PreviousUnicodeFont};
}

void RestoreTextStyleState(const CTextStyleState& state) {
    g_TextStyle = state.style;
    g_PreviousTextStyle = state.previousStyle;
    g_UnicodeFontIndex = MappedOrFontZero(state.font);
    g_PreviousUnicodeFont = state.previousFont;
}
