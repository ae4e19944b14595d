#include "graphics/unicode_text_style.h"

namespace {
uint32_t g_TextStyle = 0;
uint32_t g_PreviousTextStyle = 0;
int32_t g_UnicodeFont = 0;
int32_t g_PreviousUnicodeFont = 0;
} // namespace

void SetTextStyle(uint32_t style) {
    g_PreviousTextStyle = g_TextStyle;
    g_PreviousUnicodeFont = g_UnicodeFont;
    g_TextStyle = style;
    if (style & 0x2)
        g_UnicodeFont = 2;
    else if (style & 0x704)
        g_UnicodeFont = 0;
    else
        g_UnicodeFont = 1;
}

void RestoreTextStyle() {
    g_TextStyle = g_PreviousTextStyle;
    g_UnicodeFont = g_PreviousUnicodeFont;
}

uint32_t GetTextStyle() {
    return g_TextStyle;
}

void SetUnicodeFont(int32_t font) {
    // stand-in: font 0 stands in for a font whose file is not loaded
    if (font >= 0 && font <= 2) g_UnicodeFont = font;
}

int32_t GetUnicodeFont() {
    return g_UnicodeFont;
}
