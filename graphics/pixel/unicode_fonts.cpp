/*
 * Finds glyphs in the Unicode font files and measures, wraps and draws text with them. The files
 * are mapped on the first lookup, unless bytes were put in place before, and LookupGlyph then
 * checks a glyph before its bitmap is read. Measuring adds up Advance, wrapping goes through
 * ForEachUnicodeLine, which asks FindUnicodeLineBreak for each line end, and drawing ends in
 * DrawGlyphBits and Plot. The current font, the text style, g_UnicodeTextMode and g_SpaceWidth are
 * shared state, so a text must be measured and drawn under the same settings for the two to agree.
 */
#include "graphics/pixel/unicode_fonts.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "base/byte_order.h"
#include "base/data_file_paths.h"
#include "base/file_manager.h"
#include "base/mapped_file.h"
#include "base/text_line_break.h"
#include "base/text_utf16.h"
#include "graphics/pixel/hues.h"
#include "graphics/pixel/pixel_buffer.h"

// Read by DrawUnicodeText, and so by the wrapped drawing built on it; the selected variants draw
// escapes as plain characters.
bool g_UnicodeColorEscapes = false;

namespace {

// One 4-byte offset for each value of char16_t, so a font at least this long can be indexed by any
// character.
constexpr size_t kOffsetTableBytes = 65536 * 4;
constexpr int32_t kUnderlineRow = 14;
// Differs from -1, which is a real answer of FindUnicodeLineBreak: an empty line before a line end
// at index 0.
constexpr int32_t kNoBreak = -2;

// The mapped files (or bytes a test put in their place) of the three fonts.
std::span<const uint8_t> g_UnicodeFonts[kUnicodeFontCount];
// Owns the mappings that the spans above point into, so a span must be replaced or cleared along
// with its file. For bytes set by SetUnicodeFontBytes the entry is null and the caller owns the
// memory.
std::unique_ptr<CMappedFile> g_UnicodeFontFiles[kUnicodeFontCount];
// Says that loading was tried, not that a font was found; without files it is still true and the
// disk is not searched at every lookup.
bool g_UnicodeFontsLoaded = false;

void EnsureLoaded() {
    if (!g_UnicodeFontsLoaded) LoadUnicodeFonts();
}

// The bits point into the font's bytes and are valid until that font is replaced or reset. The
// zero defaults count: Advance measures a missing character with an unfilled glyph.
struct CGlyph {
    const uint8_t* bits = nullptr;
    int32_t xOffset = 0;
    int32_t yOffset = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t rowBytes = 0;
};

// The glyph of ch in the current font, checked against the file: its offset, its header and
// every row of its bitmap lie inside the file, and its sizes are not negative. Anything else is
// a character without a glyph.
bool LookupGlyph(char16_t ch, CGlyph& glyph) {
    EnsureLoaded();
    std::span<const uint8_t> font = g_UnicodeFonts[GetUnicodeFont()];
    // A font without bytes of its own borrows the glyphs of font 0.
    if (font.empty()) font = g_UnicodeFonts[0];
    if (font.size() < kOffsetTableBytes) return false;
    const uint32_t offset = LoadU32LE(font.data() + 4 * static_cast<size_t>(ch));
    // Offset 0 marks a character without a glyph. The size is at least 262144 here, so subtracting
    // the 4 header bytes cannot wrap.
    if (offset == 0 || offset > font.size() - 4) return false;
    const uint8_t* header = font.data() + offset;
    const int32_t width = static_cast<int8_t>(header[2]);
    const int32_t height = static_cast<int8_t>(header[3]);
    if (width < 0 || height < 0) return false;
    // Rows are padded to whole bytes: a width of 9 takes 2 bytes.
    const int32_t rowBytes = (width + 7) / 8;
    // Compared by subtraction because the check above ensures offset <= size - 4; the remainder is
    // what the bitmap may use.
    if (static_cast<size_t>(rowBytes) * height > font.size() - 4 - offset) return false;
    // The result is filled in after the last check, so a failed lookup leaves the caller's glyph
    // as it was.
    glyph.bits = header + 4;
    glyph.xOffset = static_cast<int8_t>(header[0]);
    glyph.yOffset = static_cast<int8_t>(header[1]);
    glyph.width = width;
    glyph.height = height;
    glyph.rowBytes = rowBytes;
    return true;
}

int32_t StyleExtra() {
    return (IsTextItalic() ? 1 : 0) + (IsTextBold() ? 1 : 0);
}

// A glyph with offset 1 and width 6 in bold advances 1 + 6 + 1 + 1 = 9 pixels, or 8 in text mode.
// A character without a glyph still gets the gap and the style extra, whereas DrawRun does not
// move for it. The space takes no style extra.
int32_t Advance(char16_t ch) {
    if (ch == u' ') return g_SpaceWidth;
    CGlyph glyph;
    LookupGlyph(ch, glyph);
    return glyph.xOffset + glyph.width + 1 - (g_UnicodeTextMode ? 1 : 0) + StyleExtra();
}

int32_t LengthOf(const char16_t* text) {
    return text ? WideTextLength(text) : 0;
}

// The width MeasureUnicodeText gives: spaces and characters with glyphs.
int32_t VisibleWidth(const char16_t* text, int32_t count) {
    int32_t width = 0;
    CGlyph glyph;
    for (int32_t i = 0; i < count; ++i)
        if (text[i] == u' ' || LookupGlyph(text[i], glyph)) width += Advance(text[i]);
    return width;
}

// Unlike VisibleWidth, this adds the advance of characters without glyphs too, line ends included.
int32_t AdvanceSum(const char16_t* text, int32_t count) {
    int32_t sum = 0;
    for (int32_t i = 0; i < count; ++i)
        sum += Advance(text[i]);
    return sum;
}

bool IsDroppedAfterLine(char16_t c) {
    return c == u' ' || c == u'\n' || c == u'\r';
}

// Walks the wrapped lines: for each the visitor gets the line's characters (at most
// kUnicodeWorkLineLength; a longer line is broken there), their count, the index of the first
// one in the text and the number of the text's characters the line takes (with a space or line
// end dropped after it). It returns false to stop.
template <typename Visit> void ForEachUnicodeLine(const char16_t* text, int32_t wrapWidth, Visit&& visit) {
    if (!text) return;
    const int32_t length = WideTextLength(text);
    int32_t start = 0;
    for (;;) {
        const char16_t* rest = text + start;
        // The index of the line's last character, counted from rest. If "ab cd" breaks at its
        // space, end is 1, the line has 2 characters, the space is dropped and the next line
        // starts at "c".
        int32_t end = FindUnicodeLineBreak(rest, wrapWidth);
        // An empty remainder is also a last line, so an empty text, or one that ends in a line
        // end, gives a visit with no characters.
        const bool last = end == kNoBreak && length - start <= kUnicodeWorkLineLength;
        if (last) {
            visit(rest, length - start, start, length - start);
            return;
        }
        // The line buffer holds 199 characters: a longer line goes on on the next one.
        if (end == kNoBreak || end >= kUnicodeWorkLineLength) end = kUnicodeWorkLineLength - 1;
        // For an empty line end is -1 and taken starts at 0; dropping the line end then moves the
        // walk on. One character at most is dropped, so "a\n\nb" keeps its blank line.
        int32_t taken = end + 1;
        if (start + taken < length && IsDroppedAfterLine(rest[taken])) ++taken;
        if (!visit(rest, end + 1, start, taken)) return;
        start += taken;
    }
}

// The pitch counts pixels, not bytes. The clip is held by reference, so this must not outlive the
// caller's rectangle.
struct CDrawState {
    uint16_t* pixels;
    int32_t pitch;
    const Rect& clip;
    int32_t y;
};

// Does no clipping; callers must test the position first. The 64-bit product keeps row times pitch
// from overflowing.
void Plot(const CDrawState& s, int32_t px, int32_t py, uint16_t colour) {
    s.pixels[static_cast<int64_t>(py) * s.pitch + px] = colour;
}

void Underline(const CDrawState& s, int32_t from, int32_t to, uint16_t colour) {
    const int32_t row = s.y + kUnderlineRow;
    if (row < s.clip.top || row >= s.clip.bottom) return;
    for (int32_t px = std::max(from, s.clip.left); px < std::min(to, s.clip.right); ++px)
        Plot(s, px, row, colour);
}

// Draws the glyph's lit pixels with the pen at `pen`; halfFirst draws the first lit pixel of
// each row (the text mode) in the half colour.
void DrawGlyphBits(const CDrawState& s, const CGlyph& glyph, int32_t pen, uint16_t colour, bool halfFirst) {
    const bool italic = IsTextItalic();
    const bool bold = IsTextBold();
    // Halves the three five-bit channels at once; the mask removes the bit each channel shifts
    // into the one below. 0x7FFF becomes 0x3DEF, so 31 becomes 15.
    const auto half = static_cast<uint16_t>((colour >> 1) & 0x3DEF);
    for (int32_t r = 0; r < glyph.height; ++r) {
        const int32_t py = s.y + glyph.yOffset + r;
        if (py < s.clip.top || py >= s.clip.bottom) continue;
        const uint8_t* row = glyph.bits + static_cast<size_t>(r) * glyph.rowBytes;
        // Italic slants by one pixel every two rows with the bottom row in place: at height 10 the
        // top row moves by 9 / 2 = 4.
        const int32_t shift = italic ? (glyph.height - r - 1) / 2 : 0;
        bool firstLit = halfFirst;
        for (int32_t c = 0; c < glyph.width; ++c) {
            // The highest bit is the leftmost pixel: column 9 is bit 0x40 of the second byte.
            if (!(row[c >> 3] & (0x80 >> (c & 7)))) continue;
            const int32_t px = pen + glyph.xOffset + c;
            // Clipping looks at the position before the slant. The slant moves pixels right, so
            // afterwards the right edge alone needs another test. A clipped pixel leaves firstLit
            // set, so the half colour goes to the first lit pixel inside the clip.
            if (px < s.clip.left || px >= s.clip.right) continue;
            const int32_t moved = px + shift;
            const uint16_t use = firstLit ? half : colour;
            firstLit = false;
            if (moved < s.clip.right) Plot(s, moved, py, use);
            if (bold && moved + 1 < s.clip.right) Plot(s, moved + 1, py, use);
        }
    }
}

// The colour-1 pixels around the lit pixels of a glyph: right of and below each (shadow), and
// left of and above each too (outline). Drawn before the glyph, which then covers its own pixels.
void DrawGlyphEffects(const CDrawState& s, const CGlyph& glyph, int32_t pen, uint32_t effects) {
    const bool italic = IsTextItalic();
    const int32_t bold = IsTextBold() ? 1 : 0;
    // Here the clip is tested at the final position, because effects reach one pixel beyond the
    // glyph on different sides.
    const auto plot = [&](int32_t px, int32_t py) {
        if (px >= s.clip.left && px < s.clip.right && py >= s.clip.top && py < s.clip.bottom)
            Plot(s, px, py, 1);
    };
    for (int32_t r = 0; r < glyph.height; ++r) {
        const uint8_t* row = glyph.bits + static_cast<size_t>(r) * glyph.rowBytes;
        const int32_t py = s.y + glyph.yOffset + r;
        const int32_t shift = italic ? (glyph.height - r - 1) / 2 : 0;
        for (int32_t c = 0; c < glyph.width; ++c) {
            if (!(row[c >> 3] & (0x80 >> (c & 7)))) continue;
            const int32_t px = pen + glyph.xOffset + c + shift;
            // Bold doubles each lit pixel to the right, so the effects are drawn around both
            // copies.
            for (int32_t b = 0; b <= bold; ++b) {
                plot(px + b + 1, py);
                plot(px + b, py + 1);
                if (effects & kGlyphOutline) {
                    plot(px + b - 1, py);
                    plot(px + b, py - 1);
                }
            }
        }
    }
}

// Each pair holds one colour in the two packings: "M" is full red, 0xF800 in 565 and 0x7C00 in
// 555. Case matters, and an unknown letter keeps the current colour.
uint16_t EscapeColour(char16_t c, uint16_t current, uint16_t start) {
    switch (c) {
    case u'F':
        return g_Use565 ? 0x633B : 0x319B;
    case u'L':
        return g_Use565 ? 0xFFE0 : 0x7FE0;
    case u'M':
        return g_Use565 ? 0xF800 : 0x7C00;
    case u'R':
        return g_Use565 ? 0x94B2 : 0x4A52;
    case u'n':
        return start;
    default:
        return current;
    }
}

// Both ends are inclusive, so 2 to 4 covers three characters; the default end of -1 selects
// nothing.
struct CSelection {
    uint16_t colour = 0;
    int32_t start = 0;
    int32_t end = -1;
};

// The one drawing loop of DrawUnicodeText and DrawUnicodeTextSelected: count characters of
// text (never past its terminator), escapes only when asked.
void DrawRun(uint16_t* pixels, int32_t pitch, const char16_t* text, int32_t count, int32_t x, int32_t y,
             uint16_t colour, const Rect& clip, bool escapes, const CSelection* selection) {
    if (!pixels || !text) return;
    EnsureLoaded();
    const CDrawState s{pixels, pitch, clip, y};
    const bool underline = IsTextUnderlined();
    const uint16_t startColour = colour;
    int32_t pen = x;
    for (int32_t i = 0; i < count && text[i] != 0; ++i) {
        const char16_t ch = text[i];
        const uint16_t use =
            selection && i >= selection->start && i <= selection->end ? selection->colour : colour;
        if (ch == u' ') {
            if (underline) Underline(s, pen, pen + g_SpaceWidth, use);
            pen += g_SpaceWidth;
            continue;
        }
        if (ch == u'^' && escapes) {
            const char16_t next = i + 1 < count ? text[i + 1] : 0;
            // A "^" at the end selects nothing and never takes the terminator with it.
            if (next != 0) {
                // While the current colour equals this ramp entry, escapes do not change it.
                if (colour != HueColors(53)[30]) colour = EscapeColour(next, colour, startColour);
                if (next == u'n') {
                    ++i;
                    continue;
                }
            }
            // In a changed colour the "^" and its letter are swallowed, even for an unknown
            // letter. In the starting colour they are drawn: "^x" at the start of a text shows
            // both characters, while "^M" turns red and shows neither.
            if (colour != startColour) {
                if (next != 0) ++i;
                continue;
            }
        }
        CGlyph glyph;
        // A missing glyph does not move the pen, which agrees with VisibleWidth but not with
        // AdvanceSum.
        if (!LookupGlyph(ch, glyph)) continue;
        // The value in use was taken before the escape was read, so without a selection the colour
        // is taken afresh.
        const uint16_t drawColour = selection ? use : colour;
        DrawGlyphBits(s, glyph, pen, drawColour, g_UnicodeTextMode != 0);
        const int32_t advance = glyph.xOffset + glyph.width + 1 - (g_UnicodeTextMode ? 1 : 0) + StyleExtra();
        if (underline) Underline(s, pen, pen + advance, drawColour);
        pen += advance;
    }
}

// A line of a wrapped text, terminated, in the 200-character line buffer.
struct CLineBuffer {
    // Room for the longest line plus its terminator, which DrawUnicodeText needs because it
    // measures the line itself.
    char16_t chars[kUnicodeWorkLineLength + 1];
    CLineBuffer(const char16_t* text, int32_t count) {
        count = std::clamp(count, 0, kUnicodeWorkLineLength);
        std::copy_n(text, count, chars);
        chars[count] = 0;
    }
};

} // namespace

void LoadUnicodeFonts() {
    for (int32_t i = 0; i < kUnicodeFontCount; ++i) {
        char name[32];
        if (i == 0)
            std::snprintf(name, sizeof name, "unifont.mul");
        else
            std::snprintf(name, sizeof name, "unifont%d.mul", i);
        // Opened just to see whether the file exists; the mapping below opens it by its path. A
        // font that is missing or does not map is passed over, and loading goes on with the next.
        FILE* file = OpenFileOnSearchPaths(name, "rb");
        if (!file) continue;
        CloseOpenFile(file);
        auto mapped = std::make_unique<CMappedFile>(GetDataFilePath(name));
        if (!mapped->Map(true)) continue;
        g_UnicodeFonts[i] = mapped->GetBytes();
        // Moving the pointer leaves the mapped object where it is, so the span taken above stays
        // valid.
        g_UnicodeFontFiles[i] = std::move(mapped);
    }
    // Set before the font is selected, so a lookup made during that call would not start loading
    // again.
    g_UnicodeFontsLoaded = true;
    SetUnicodeFont(GetUnicodeFont());
}

bool AreUnicodeFontsLoaded() {
    return g_UnicodeFontsLoaded;
}

// Tells whether the font has bytes of its own; a font that borrows from font 0 gives false.
bool IsUnicodeFontMapped(int32_t font) {
    EnsureLoaded();
    return font >= 0 && font < kUnicodeFontCount && !g_UnicodeFonts[font].empty();
}

// The caller must keep the bytes alive while the font is in use. Marking the fonts as loaded keeps
// a later lookup from reading the files over them, so fonts not set this way stay empty until a
// reset or an explicit load.
void SetUnicodeFontBytes(int32_t font, std::span<const uint8_t> bytes) {
    if (font < 0 || font >= kUnicodeFontCount) return;
    g_UnicodeFontFiles[font].reset();
    g_UnicodeFonts[font] = bytes;
    g_UnicodeFontsLoaded = true;
}

// The next lookup loads the files again, since the loaded flag is cleared as well.
void ResetUnicodeFonts() {
    for (int32_t i = 0; i < kUnicodeFontCount; ++i) {
        g_UnicodeFonts[i] = {};
        g_UnicodeFontFiles[i].reset();
    }
    g_UnicodeFontsLoaded = false;
    g_UnicodeColorEscapes = false;
    ResetTextStyle();
}

uint8_t GetUnicodeTextMode() {
    return g_UnicodeTextMode;
}

// Null is returned both for a space and for a missing glyph; the space has its width set, a
// missing glyph has zeros. The rows behind the pointer take (width + 7) / 8 bytes each.
const uint8_t* GetUnicodeGlyph(char16_t ch, int32_t& xOffset, int32_t& yOffset, int32_t& width,
                               int32_t& height) {
    xOffset = yOffset = width = height = 0;
    if (ch == u' ') {
        width = g_SpaceWidth;
        return nullptr;
    }
    CGlyph glyph;
    if (!LookupGlyph(ch, glyph)) return nullptr;
    xOffset = glyph.xOffset;
    yOffset = glyph.yOffset;
    width = glyph.width;
    height = glyph.height;
    return glyph.bits;
}

bool HasUnicodeGlyph(char16_t ch) {
    CGlyph glyph;
    return ch == u' ' || LookupGlyph(ch, glyph);
}

int32_t GetUnicodeCharWidth(char16_t ch) {
    return Advance(ch);
}

// Colour escapes are measured as ordinary characters.
int32_t GetUnicodeTextWidth(const char16_t* text) {
    return AdvanceSum(text, LengthOf(text));
}

int32_t GetUnicodeTextWidthN(int32_t n, const char16_t* text) {
    if (n <= 0 || !text) return 0;
    int32_t sum = 0;
    for (int32_t i = 0; i < n && text[i]; ++i)
        sum += Advance(text[i]);
    return sum;
}

void MeasureUnicodeText(const char16_t* text, int32_t& width, int32_t& height, int32_t& baseline) {
    width = VisibleWidth(text, LengthOf(text));
    height = kUnicodeLineHeight;
    baseline = 0;
}

int32_t CountFittingUnicodeChars(const char16_t* text, int32_t width) {
    if (!text) return 0;
    int32_t sum = 0, count = 0;
    for (; text[count]; ++count) {
        sum += Advance(text[count]);
        // Reaching the width exactly already stops the count: three characters of 7 pixels in a
        // width of 21 give 2.
        if (sum >= width) break;
    }
    return count;
}

int32_t FindUnicodeLineBreak(const char16_t* text, int32_t width) {
    if (!text) return kNoBreak;
    int32_t sum = 0;
    int32_t candidate = kNoBreak;
    for (int32_t i = 0; text[i]; ++i) {
        const char16_t c = text[i];
        if (c == u'\n' || c == u'\r') return i - 1;
        // Done before the width test, so a space that overflows ends the line just before itself.
        // The first two positions offer no break.
        if (i >= 2 && (c == u' ' || CanBreakLineBetween(text[i - 1], c))) candidate = i - 1;
        sum += Advance(c);
        if (sum > width) {
            if (candidate != kNoBreak) return candidate;
            // Without a candidate the line is cut before the character that overflowed. If that is
            // the first one, -1 would mean an empty line and ForEachUnicodeLine would move on by
            // nothing, so kNoBreak is returned.
            return i == 0 ? kNoBreak : i - 1;
        }
    }
    return kNoBreak;
}

// The width is that of the widest line. An empty text still has the height of one line, a null one
// has none.
void MeasureWrappedUnicodeText(const char16_t* text, int32_t wrapWidth, int32_t& width, int32_t& height,
                               int32_t& baseline) {
    width = height = baseline = 0;
    ForEachUnicodeLine(text, wrapWidth, [&](const char16_t* line, int32_t count, int32_t, int32_t) {
        width = std::max(width, VisibleWidth(line, count));
        height += kUnicodeLineHeight;
        return true;
    });
}

void MeasureWrappedUnicodeTextN(int32_t n, const char16_t* text, int32_t wrapWidth, int32_t& x, int32_t& y) {
    x = y = 0;
    if (!text) return;
    const int32_t length = WideTextLength(text);
    int32_t top = 0;
    ForEachUnicodeLine(text, wrapWidth,
                       [&](const char16_t* line, int32_t count, int32_t start, int32_t taken) {
                           // Position n belongs to the line that takes it, dropped character
                           // included. In "a\nb" position 1 is at the end of the first line and 2
                           // at the start of the second. The line that uses up the text takes any
                           // larger n, so after a final line end the position stays on the line
                           // before.
                           const bool here = n < start + taken || start + taken >= length;
                           x = AdvanceSum(line, std::clamp(n - start, 0, count));
                           y = top;
                           top += kUnicodeLineHeight;
                           return !here;
                       });
}

// Tries the whole text first and then one character fewer each time, walking the lines anew at
// every step, so long texts cost much more. The height compared is the top of the line that holds
// position n.
int32_t FitUnicodeTextToBox(const char16_t* text, int32_t wrapWidth, int32_t boxWidth, int32_t boxHeight) {
    for (int32_t n = LengthOf(text); n > 0; --n) {
        int32_t x = 0, y = 0;
        MeasureWrappedUnicodeTextN(n, text, wrapWidth, x, y);
        if (x <= boxWidth && y <= boxHeight) return n;
    }
    return 0;
}

// With null pixels it draws nothing and still returns the advance. Underlining is left to the
// callers that draw whole runs.
int32_t DrawUnicodeGlyph(uint16_t* pixels, int32_t pitch, char16_t ch, int32_t x, int32_t y, uint16_t colour,
                         const Rect& clip, uint32_t effects) {
    if (ch == u' ') return g_SpaceWidth;
    CGlyph glyph;
    if (!LookupGlyph(ch, glyph)) return Advance(ch);
    if (pixels) {
        const CDrawState s{pixels, pitch, clip, y};
        if (effects & (kGlyphShadow | kGlyphOutline)) DrawGlyphEffects(s, glyph, x, effects);
        DrawGlyphBits(s, glyph, x, colour, g_UnicodeTextMode != 0);
    }
    return glyph.xOffset + glyph.width + 1 - (g_UnicodeTextMode ? 1 : 0) + StyleExtra();
}

void DrawUnicodeText(uint16_t* pixels, int32_t pitch, const char16_t* text, int32_t x, int32_t y,
                     uint16_t colour, const Rect& clip) {
    DrawRun(pixels, pitch, text, LengthOf(text), x, y, colour, clip, g_UnicodeColorEscapes, nullptr);
}

void DrawUnicodeTextSelected(uint16_t* pixels, int32_t pitch, const char16_t* text, int32_t x, int32_t y,
                             uint16_t colour, const Rect& clip, uint16_t selectionColour,
                             int32_t selectionStart, int32_t selectionEnd) {
    const CSelection selection{selectionColour, selectionStart, selectionEnd};
    // Escapes are off, so a "^" and its letter appear as typed and take the selection colour like
    // other characters.
    DrawRun(pixels, pitch, text, LengthOf(text), x, y, colour, clip, false, &selection);
}

void DrawUnicodeTextEllipsis(uint16_t* pixels, int32_t pitch, const char16_t* text, int32_t x, int32_t y,
                             uint16_t colour, const Rect& clip) {
    if (!pixels || !text) return;
    if (x + GetUnicodeTextWidth(text) <= clip.right) {
        DrawUnicodeText(pixels, pitch, text, x, y, colour, clip);
        return;
    }
    const int32_t dots = GetUnicodeTextWidth(u"...");
    const CDrawState s{pixels, pitch, clip, y};
    const bool underline = IsTextUnderlined();
    int32_t pen = x;
    int32_t dotsDrawn = 0;
    for (int32_t i = 0; text[i] != 0 && dotsDrawn < 3; ++i) {
        CGlyph glyph;
        bool dot = dotsDrawn > 0;
        if (!dot) {
            const bool space = text[i] == u' ';
            if (space)
                glyph.width = g_SpaceWidth;
            else if (!LookupGlyph(text[i], glyph))
                continue;
            // The dots begin at the first character that would not leave room for all three: with
            // the right edge at 100, dots 9 wide and the pen at 85, a 7-pixel glyph would end at
            // 101. From then on each dot takes the place of one more character.
            dot = pen + glyph.xOffset + glyph.width + dots > clip.right;
            if (!dot && space) {
                if (underline) Underline(s, pen, pen + g_SpaceWidth, colour);
                pen += g_SpaceWidth + 1 + StyleExtra();
                continue;
            }
        }
        if (dot) {
            ++dotsDrawn;
            glyph = CGlyph{};
            if (!LookupGlyph(u'.', glyph)) continue;
        }
        DrawGlyphBits(s, glyph, pen, colour, false);
        // Text mode is left out on this path: there is no half-colour pixel and no pixel comes off
        // the advance.
        const int32_t advance = glyph.xOffset + glyph.width + 1 + StyleExtra();
        if (underline) Underline(s, pen, pen + advance, colour);
        pen += advance;
    }
}

// The wrap width comes before the pitch, and as both are int32_t a swap would still compile. Each
// line is drawn by its own call, so a colour set by an escape ends with its line.
void DrawUnicodeTextWrapped(uint16_t* pixels, int32_t wrapWidth, int32_t pitch, const char16_t* text,
                            int32_t x, int32_t y, uint16_t colour, const Rect& clip, bool centred) {
    if (!pixels) return;
    int32_t top = y;
    ForEachUnicodeLine(text, wrapWidth, [&](const char16_t* line, int32_t count, int32_t, int32_t) {
        const CLineBuffer buffer(line, count);
        const int32_t left = centred ? x + (wrapWidth - VisibleWidth(buffer.chars, count)) / 2 : x;
        DrawUnicodeText(pixels, pitch, buffer.chars, left, top, colour, clip);
        top += kUnicodeLineHeight;
        return true;
    });
}

void DrawUnicodeTextWrappedSelected(uint16_t* pixels, int32_t wrapWidth, int32_t pitch, const char16_t* text,
                                    int32_t x, int32_t y, uint16_t colour, const Rect& clip,
                                    uint16_t selectionColour, int32_t selectionStart, int32_t selectionEnd) {
    if (!pixels) return;
    int32_t top = y;
    ForEachUnicodeLine(text, wrapWidth, [&](const char16_t* line, int32_t count, int32_t start, int32_t) {
        const CLineBuffer buffer(line, count);
        // The selection is moved into the line's own indices: 5 to 8 on a line starting at 6
        // becomes -1 to 2 and colours its first three characters. Bounds outside the line do no
        // harm, as they are just compared.
        DrawUnicodeTextSelected(pixels, pitch, buffer.chars, x, top, colour, clip, selectionColour,
                                selectionStart - start, selectionEnd - start);
        top += kUnicodeLineHeight;
        return true;
    });
}
