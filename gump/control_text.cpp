/*
 * Measures and draws the controls' text by handing each call to the bitmap or Unicode font
 * routines. The drawing calls first cut the caller's clip to the target buffer and leave when
 * nothing remains. The Unicode calls also hold a CUnicodeFontScope, because those routines work on
 * a current font and text mode that are shared state; the scope sets both and puts them back on
 * return.
 */
#include "gump/control_text.h"

#include <algorithm>

#include "base/text_utf16.h"
#include "graphics/pixel/art.h"
#include "graphics/pixel/fonts.h"
#include "graphics/pixel/gump_art_composition.h"
#include "graphics/pixel/pixel_buffer.h"
#include "graphics/pixel/unicode_fonts.h"
#include "graphics/pixel/unicode_text_style.h"

namespace {

// The font of a Unicode call, and the text mode the controls draw in, for one call.
class CUnicodeFontScope {
public:
    // Remembers the current font and mode before changing them. A font number out of range leaves
    // the current font in use, but the mode is still set to 1.
    explicit CUnicodeFontScope(int32_t font) : m_Font(GetUnicodeFont()), m_Mode(GetUnicodeTextMode()) {
        if (font >= 0 && font < kUnicodeFontCount) SetUnicodeFont(font);
        SetUnicodeTextMode(1);
    }
    // Runs on every way out of the calling function, early returns included, so other text drawing
    // finds its own font and mode again.
    ~CUnicodeFontScope() {
        SetUnicodeFont(m_Font);
        SetUnicodeTextMode(m_Mode);
    }
    // A copy would put the old font and mode back a second time, at the wrong moment.
    CUnicodeFontScope(const CUnicodeFontScope&) = delete;
    CUnicodeFontScope& operator=(const CUnicodeFontScope&) = delete;

private:
    int32_t m_Font;
    uint8_t m_Mode;
};

// The clip inside the buffer, so the font routines never write past it.
Rect Inside(const CPixelBuffer& buffer, const Rect& clip) {
    // A clip wholly outside the buffer comes back empty, which the drawing functions take as
    // nothing to do.
    return IntersectRect(clip, Rect{0, 0, buffer.Width(), buffer.Height()});
}

} // namespace

int32_t FontTextWidthN(int32_t font, const char* text, int32_t count) {
    // A null text or a count of 0 or less measures as 0 without reaching the font routine.
    return count > 0 && text ? MeasureFontTextN(font, count, text) : 0;
}

bool FontCanDraw(int32_t font, char16_t ch) {
    // The bitmap fonts hold 8-bit characters, so codes above 255 are refused before the glyph
    // lookup.
    return ch <= 255 && FontHasGlyph(font, ch);
}

int32_t FontCountFitting(int32_t font, const char* text, int32_t width) {
    return text ? CountFittingChars(font, text, width) : 0;
}

int32_t FontLineBaseline(int32_t font) {
    int32_t width = 0, height = 0, baseline = 0;
    // The sample has a capital and a descender; its width and height are measured too but dropped.
    MeasureFontText(font, "Aq", width, height, baseline);
    return baseline;
}

void DrawFontLine(CPixelBuffer& buffer, int32_t x, int32_t y, int32_t font, int32_t hue, const char* text,
                  const Rect& clip) {
    // The font routine gets the raw pixels and the row width but no buffer height, so this clip is
    // what keeps it inside the buffer.
    const Rect inside = Inside(buffer, clip);
    if (!text || inside.IsEmpty()) return;
    DrawFontText(x, y, font, hue, text, buffer.Pixels(), buffer.Width(), inside);
}

void DrawFontLineEllipsis(CPixelBuffer& buffer, int32_t x, int32_t y, int32_t font, int32_t hue,
                          const char* text, const Rect& clip) {
    const Rect inside = Inside(buffer, clip);
    if (!text || inside.IsEmpty()) return;
    DrawFontTextEllipsis(x, y, font, hue, text, buffer.Pixels(), buffer.Width(), inside);
}

void DrawWrappedFontText(CPixelBuffer& buffer, const Rect& box, int32_t font, int32_t hue, const char* text,
                         int32_t wrapWidth) {
    const Rect inside = Inside(buffer, box);
    if (!text || inside.IsEmpty()) return;
    // The wrapped routine takes the first line's top, as the box gives it, and sets each line's
    // baseline below that itself: a baseline added here would put the text below a wrapped
    // entry field's caret and push a yes/no box's last line out of its space.
    DrawFontTextWrapped(box.left, box.top, font, hue, text, wrapWidth, buffer.Pixels(), buffer.Width(),
                        inside, 0, 0, false);
}

int32_t WrappedFontTextHeight(int32_t font, const char* text, int32_t wrapWidth) {
    int32_t width = 0, height = 0, baseline = 0;
    // Null text and a failed wrap both count as height 0, so a caller can add the result to a
    // layout unchecked.
    if (!text || !WrapFontText(font, text, wrapWidth, width, height, baseline, 0)) return 0;
    return height;
}

void WrappedFontCharPosition(int32_t font, const char* text, int32_t index, int32_t wrapWidth, int32_t& x,
                             int32_t& y) {
    // Set first, so null text gives the top-left corner instead of leaving the caller's variables
    // unset.
    x = y = 0;
    if (text) MeasureWrappedFontText(font, index, text, wrapWidth, x, y);
}

int32_t WrappedFontIndexAt(int32_t font, const char* text, int32_t wrapWidth, int32_t x, int32_t y) {
    return text ? FitFontTextToBox(font, text, wrapWidth, x, y) : 0;
}

int32_t UnicodeTextWidthN(int32_t font, const char16_t* text, int32_t count) {
    // The scope lives until the return value has been computed, so the measuring uses the chosen
    // font.
    const CUnicodeFontScope scope(font);
    return GetUnicodeTextWidthN(count, text);
}

bool UnicodeCanDraw(int32_t font, char16_t ch) {
    // Unlike FontCanDraw there is no limit at 255: the whole UTF-16 unit is looked up in the
    // chosen font.
    const CUnicodeFontScope scope(font);
    return HasUnicodeGlyph(ch);
}

int32_t UnicodeCountFitting(int32_t font, const char16_t* text, int32_t width) {
    const CUnicodeFontScope scope(font);
    return text ? CountFittingUnicodeChars(text, width) : 0;
}

void DrawUnicodeLine(CPixelBuffer& buffer, int32_t x, int32_t y, int32_t font, const char16_t* text,
                     uint16_t colour, const Rect& clip) {
    const Rect inside = Inside(buffer, clip);
    if (!text || inside.IsEmpty()) return;
    const CUnicodeFontScope scope(font);
    DrawUnicodeText(buffer.Pixels(), buffer.Width(), text, x, y, colour, inside);
}

void DrawUnicodeLineEllipsis(CPixelBuffer& buffer, int32_t x, int32_t y, int32_t font, const char16_t* text,
                             uint16_t colour, const Rect& clip) {
    const Rect inside = Inside(buffer, clip);
    if (!text || inside.IsEmpty()) return;
    const CUnicodeFontScope scope(font);
    DrawUnicodeTextEllipsis(buffer.Pixels(), buffer.Width(), text, x, y, colour, inside);
}

void DrawWrappedUnicodeText(CPixelBuffer& buffer, const Rect& box, int32_t font, const char16_t* text,
                            uint16_t colour) {
    const Rect inside = Inside(buffer, box);
    if (!text || inside.IsEmpty()) return;
    const CUnicodeFontScope scope(font);
    // Lines wrap at the full box width even where the buffer is narrower: a box 200 wide on a
    // buffer 150 wide wraps at 200 and is cut at 150.
    DrawUnicodeTextWrapped(buffer.Pixels(), box.right - box.left, buffer.Width(), text, box.left, box.top,
                           colour, inside, false);
}

int32_t WrappedUnicodeTextHeight(int32_t font, const char16_t* text, int32_t wrapWidth) {
    const CUnicodeFontScope scope(font);
    // The routine fills in all three values; the callers need just the height.
    int32_t width = 0, height = 0, baseline = 0;
    MeasureWrappedUnicodeText(text, wrapWidth, width, height, baseline);
    return height;
}

void WrappedUnicodeCharPosition(int32_t font, const char16_t* text, int32_t index, int32_t wrapWidth,
                                int32_t& x, int32_t& y) {
    const CUnicodeFontScope scope(font);
    // The position starts at the text's top-left corner before the routine fills it in.
    x = y = 0;
    MeasureWrappedUnicodeTextN(index, text, wrapWidth, x, y);
}

int32_t WrappedUnicodeIndexAt(int32_t font, const char16_t* text, int32_t wrapWidth, int32_t x, int32_t y) {
    const CUnicodeFontScope scope(font);
    return text ? FitUnicodeTextToBox(text, wrapWidth, x, y) : 0;
}

void DrawThreePieceBarInto(CPixelBuffer& buffer, int32_t art, int32_t) {
    // The sign is tested before the cast, as -1 would turn into the art number 4294967295.
    if (art > 0) DrawThreePieceBar(static_cast<uint32_t>(art), buffer);
}
