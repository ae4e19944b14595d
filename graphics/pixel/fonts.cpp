/*
 * Loads the bitmap fonts into g_BitmapFonts and measures, wraps and draws text with them. Every
 * drawing routine ends in DrawGlyph, which returns the width it advanced or 0 when nothing could
 * be drawn, and callers use that to move on or stop. Wrapped drawing and measuring share
 * ForEachWrappedLine, so positions computed for a text agree with where it is drawn. The fonts
 * must be loaded first; with an empty slot the measuring routines return their empty result, and
 * some of the drawing ones show a message box.
 */
#include "graphics/pixel/fonts.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/byte_reader.h"
#include "base/file_manager.h"
#include "base/reports.h"
#include "graphics/pixel/hues.h"
#include "graphics/pixel/pixel_buffer.h"
#include "graphics/pixel/span_routines.h"
#include "platform/message_box.h"

std::unique_ptr<CBitmapFont> g_BitmapFonts[kBitmapFontCount];
// Read again for each glyph, so a change of the option shows from the next glyph on. Null means
// unshaded.
const uint8_t* g_ShadedFontsOption = nullptr;

namespace {

// Fonts 0 to 8 hue only their grey pixels or every pixel; the rest hue every pixel.
constexpr int32_t kHueModes[] = {1, 1, 1, 1, 0, 0, 0, 1, 0};

// An empty slot asked to draw says so once: a caption drawn every frame would otherwise put the
// box up again on every frame.
bool g_MissingFontShown = false;

// Null for an index out of range as well as for an empty slot, so callers need only one test.
const CBitmapFont* Font(int32_t font) {
    if (font < 0 || font >= kBitmapFontCount) return nullptr;
    return g_BitmapFonts[font].get();
}

// A glyph of width 0 counts as missing. That keeps DrawGlyph's result clear: 0 can only mean that
// nothing was drawn.
const CBitmapGlyph* Glyph(const CBitmapFont& font, int32_t ch) {
    if (ch < kFirstFontChar || ch >= kFirstFontChar + kFontGlyphCount) return nullptr;
    const CBitmapGlyph* glyph = font.glyphs[ch - kFirstFontChar].get();
    return glyph && glyph->width != 0 ? glyph : nullptr;
}

int32_t Width(const CBitmapFont& font, int32_t ch) {
    const CBitmapGlyph* glyph = Glyph(font, ch);
    return glyph ? glyph->width : 0;
}

bool ShadedFonts() {
    return g_ShadedFontsOption && *g_ShadedFontsOption;
}

void ReportMissingFont() {
    if (g_MissingFontShown) return;
    g_MissingFontShown = true;
    platform::ShowMessageBox("Missing Font!", "Error");
}

// Each channel stops at 1, so the result is never 0, the value that marks a transparent pixel.
// With d = 4 a channel of 10 becomes 6 and one of 3 becomes 1. Bit 15 is dropped.
uint16_t Darken(uint16_t p, int32_t d) {
    const int32_t r = std::max<int32_t>(((p >> 10) & 31) - d, 1);
    const int32_t g = std::max<int32_t>(((p >> 5) & 31) - d, 1);
    const int32_t b = std::max<int32_t>((p & 31) - d, 1);
    return static_cast<uint16_t>(r << 10 | g << 5 | b);
}

// A text taken into a work line: at most `capacity` characters, never past the terminator.
// The character type is unsigned so that codes 128 to 255 index glyphs, not negative slots.
template <typename Char, int32_t Capacity> struct CWorkLine {
    Char chars[Capacity + 1] = {};
    int32_t length = 0;

    // Null text gives an empty line. The characters before `skip` are not examined, so `skip` must
    // not lie past the text's terminator.
    template <typename Source> void Assign(const Source* text, int32_t skip = 0) {
        length = 0;
        if (text)
            while (length < Capacity && text[length + skip] != 0) {
                chars[length] = static_cast<Char>(text[length + skip]);
                ++length;
            }
        chars[length] = 0;
    }
};
using CNarrowLine = CWorkLine<uint8_t, kFontWorkLineLength>;

int32_t SumWidths(const CBitmapFont& font, const uint8_t* chars, int32_t count) {
    int32_t sum = 0;
    for (int32_t i = 0; i < count; ++i)
        sum += Width(font, chars[i]);
    return sum;
}

struct CLineSize {
    int32_t width = 0;
    int32_t height = 0;
    int32_t baseline = 0;
};

// The line must hold the tallest part above the baseline and the deepest part below it, which may
// come from different glyphs. Heights 10 and 7 with descents 2 and 0 give above 8, below 2, height
// 10 and baseline 7. Characters without a glyph add nothing, so a line of only those has height 0
// and baseline -1.
CLineSize MeasureChars(const CBitmapFont& font, const uint8_t* chars, int32_t count) {
    CLineSize size;
    int32_t above = 0, below = 0;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t ch = chars[i];
        size.width += Width(font, ch);
        if (ch < kFirstFontChar) continue;
        const CBitmapGlyph* glyph = Glyph(font, ch);
        if (!glyph) continue;
        const int32_t descent = font.descents[ch - kFirstFontChar];
        above = std::max(above, glyph->height - descent);
        below = std::max(below, descent);
    }
    size.height = above + below;
    size.baseline = above - 1;
    return size;
}

// The last character of the first line, or -1 when the line holds everything (or when its
// first character alone is too wide).
int32_t FindWrap(const CBitmapFont& font, const uint8_t* chars, int32_t count, int32_t wrapWidth) {
    int32_t sum = 0, candidate = -1;
    for (int32_t i = 0; i < count; ++i) {
        // Remembers the character before the latest space. With 10-pixel characters and a wrap
        // width of 45, "ab cdef" overflows at 'd' and returns 1, the 'b'; "abcdef" has no space
        // and returns 3, the last character that fits. The check comes before the width test, so a
        // space that overflows is itself a break.
        if (chars[i] == ' ' && i >= 2) candidate = i - 1;
        sum += Width(font, chars[i]);
        if (sum > wrapWidth) {
            if (candidate >= 0) return candidate;
            return i == 0 ? -1 : i - 1;
        }
    }
    return -1;
}

// Walks the wrapped lines of a text as every wrapping routine breaks it. For each line the
// visitor gets the line's characters and their count, the index in the text of its first
// character that is not indent (the indent's length is `lead`), and how many characters of the
// text the line takes (a space dropped after it included; everything left for the last line);
// it returns false to stop.
template <typename Visit>
void ForEachWrappedLine(const CBitmapFont& font, const char* text, int32_t wrapWidth, int32_t indent,
                        Visit&& visit) {
    CNarrowLine work;
    work.Assign(text);
    const int32_t textLength = work.length;
    // Leaves room for at least one character of the text after the indent.
    indent = std::clamp(indent, 0, kFontWorkLineLength - 1);
    int32_t consumed = 0; // characters of the text before the work line's own characters
    int32_t lead = 0;     // indent spaces in front of them
    for (;;) {
        int32_t end = FindWrap(font, work.chars, work.length, wrapWidth);
        // A break inside the indent would take nothing of the text and come back to the same
        // line for ever: such a rest is the last line.
        if (end >= 0 && end < lead) end = -1;
        if (end < 0) {
            visit(work.chars, work.length, consumed, lead, textLength - consumed);
            return;
        }
        // One space at the break is swallowed, further ones start the next line. For "ab cd"
        // broken after 'b', end is 1 and next is 3, so the line takes 3 characters of the text
        // although only 2 are shown.
        int32_t next = end + 1;
        if (next < work.length && work.chars[next] == ' ') ++next;
        if (!visit(work.chars, end + 1, consumed, lead, next - lead)) return;
        // The indent is not part of the text, so it is taken off. A break never falls inside the
        // indent here, so this grows by at least 1 each time and the loop ends.
        consumed += next - lead;
        // Without this a text whose last space was just swallowed would give one more, empty line.
        if (consumed >= textLength) return;
        lead = indent;
        CNarrowLine rest;
        // The indent is made of real spaces, so it is measured, wrapped and drawn like the text
        // and its width follows the font.
        std::fill_n(rest.chars, lead, static_cast<uint8_t>(' '));
        int32_t length = lead;
        for (int32_t i = next; i < work.length && length < kFontWorkLineLength; ++i)
            rest.chars[length++] = work.chars[i];
        rest.chars[length] = 0;
        rest.length = length;
        work = rest;
    }
}

void DrawLine(int32_t fontIndex, int32_t x, int32_t baselineY, int32_t hue, const uint8_t* chars,
              int32_t count, uint16_t* pixels, int32_t pitch, const Rect& clip) {
    for (int32_t i = 0; i < count; ++i) {
        const int32_t drawn = DrawGlyph(fontIndex, x, baselineY, hue, chars[i], pixels, pitch, clip);
        // The first glyph that is missing or crosses the clip's left or right edge ends the line.
        if (drawn == 0) return;
        x += drawn;
    }
}

// Draws one line and, when it would pass the clip's right edge, replaces its end with three dots.
// Returns 1 whenever the font exists, even if nothing was drawn.
template <typename Char, int32_t Capacity>
int32_t DrawEllipsis(int32_t x, int32_t y, int32_t fontIndex, int32_t hue, const Char* text, uint16_t* pixels,
                     int32_t pitch, const Rect& clip) {
    const CBitmapFont* font = Font(fontIndex);
    if (!font) {
        ReportMissingFont();
        return 0;
    }
    CWorkLine<uint32_t, Capacity> work;
    work.Assign(text);
    // Codes above 255 have no glyph: they count as width 0 here and are skipped when drawing. The
    // work line holds 32-bit characters so that wide codes are not cut down to some other glyph's
    // code.
    auto width = [&](uint32_t ch) { return ch <= 255 ? Width(*font, static_cast<int32_t>(ch)) : 0; };
    int32_t sum = 0;
    for (int32_t i = 0; i < work.length; ++i)
        sum += width(work.chars[i]);
    const int32_t dot = Width(*font, '.');
    const bool cut = x + sum > clip.right;
    // Room for the dots is counted from the start. With x = 0, a right edge of 50, six 10-pixel
    // characters and 5-pixel dots, characters go until 30 + 15 fits, leaving three and the dots.
    if (cut)
        while (x + sum + 3 * dot > clip.right && work.length > 0)
            sum -= width(work.chars[--work.length]);
    for (int32_t i = 0; i < work.length; ++i) {
        const uint32_t ch = work.chars[i];
        if (ch <= 255) x += DrawGlyph(fontIndex, x, y, hue, static_cast<int32_t>(ch), pixels, pitch, clip);
    }
    if (cut)
        for (int k = 0; k < 3; ++k)
            x += DrawGlyph(fontIndex, x, y, hue, '.', pixels, pitch, clip);
    return 1;
}

} // namespace

// Replaces every font, so glyph pointers taken earlier become invalid. Each slot is one byte, 0
// for an empty slot, otherwise followed by its glyphs: width, height and descent bytes, then width
// * height little-endian 16-bit pixels.
void LoadFontsFromBytes(std::span<const uint8_t> file) {
    for (auto& font : g_BitmapFonts)
        font.reset();
    CByteReader reader(file);
    // Read like a stream: once a read comes up short, everything after it is missing.
    bool ended = false;
    for (int32_t slot = 0; slot < kBitmapFontCount && !ended && reader.Has(1); ++slot) {
        if (reader.U8() == 0) continue;
        auto font = std::make_unique<CBitmapFont>();
        for (int32_t n = 0; n < kFontGlyphCount && !ended; ++n) {
            if (!reader.Has(3)) {
                ended = true;
                break;
            }
            const uint8_t width = reader.U8();
            const uint8_t height = reader.U8();
            const uint8_t descent = reader.U8();
            const size_t count = static_cast<size_t>(width) * height;
            // A glyph without pixels asks for 0 bytes and passes the size test; it is stored, but
            // Glyph treats width 0 as missing.
            const std::span<const uint8_t> bytes = reader.Take(count * 2);
            // A glyph the file does not fully hold stays missing, and so does every later one.
            if (bytes.size() != count * 2) {
                ended = true;
                break;
            }
            auto glyph = std::make_unique<CBitmapGlyph>();
            glyph->width = width;
            glyph->height = height;
            glyph->pixels.resize(count);
            for (size_t i = 0; i < count; ++i)
                glyph->pixels[i] = LoadU16LE(bytes.data() + 2 * i);
            font->glyphs[n] = std::move(glyph);
            font->descents[n] = descent;
        }
        // A font cut short by the end of the file is still installed with the glyphs read so far.
        g_BitmapFonts[slot] = std::move(font);
    }
    for (int32_t slot = 0; slot < static_cast<int32_t>(std::size(kHueModes)); ++slot)
        if (g_BitmapFonts[slot]) g_BitmapFonts[slot]->hueMode = kHueModes[slot];
}

void LoadFonts() {
    constexpr const char* kName = "fonts.mul";
    FILE* file = OpenFileOnSearchPaths(kName, "rb");
    if (!file) ReportFatal("Cannot open '%s'.\n", kName);
    // A negative size becomes 0 before the cast, which would otherwise turn it into a huge
    // allocation.
    std::vector<uint8_t> bytes(static_cast<size_t>(std::max(GetOpenFileSize(file), 0)));
    const size_t read = bytes.empty() ? 0 : ReadOpenFile(bytes.data(), 1, bytes.size(), file);
    CloseOpenFile(file);
    // Cut to what was really read, so a short read looks like a short file and not like zero bytes
    // at its end.
    bytes.resize(read);
    LoadFontsFromBytes(bytes);
}

void FreeFonts() {
    for (auto& font : g_BitmapFonts)
        font.reset();
    // Lets the missing-font message appear once more after the fonts are freed.
    g_MissingFontShown = false;
}

bool IsFontLoaded(int32_t font) {
    return Font(font) != nullptr;
}

bool FontHasGlyph(int32_t font, int32_t ch) {
    const CBitmapFont* f = Font(font);
    return f && Glyph(*f, ch);
}

int32_t GetGlyphWidth(int32_t font, int32_t ch) {
    const CBitmapFont* f = Font(font);
    return f ? Width(*f, ch) : 0;
}

// Draws one glyph with its baseline on row y and returns its width, or 0 if it is missing or does
// not fit the clip horizontally. The clip is the only limit on what is written, so it must lie
// inside the buffer.
int32_t DrawGlyph(int32_t font, int32_t x, int32_t y, int32_t hue, int32_t ch, uint16_t* pixels,
                  int32_t pitch, const Rect& clip) {
    const CBitmapFont* f = Font(font);
    if (!f || !pixels) return 0;
    const CBitmapGlyph* glyph = Glyph(*f, ch);
    if (!glyph) return 0;
    const int32_t width = glyph->width;
    const int32_t height = glyph->height;
    // The descent counts the rows below the baseline. Height 10, descent 2 and y = 50 give top 43,
    // so the glyph covers rows 43 to 52.
    const int32_t top = y + f->descents[ch - kFirstFontChar] - height + 1;
    // Sideways a glyph is drawn whole or not at all; only rows are cut. A glyph whose rows are all
    // cut away still returns its width, so the text goes on.
    if (x < clip.left || x + width - 1 >= clip.right) return 0;
    const int32_t first = top < clip.top ? clip.top - top : 0;
    const int32_t last = top + height >= clip.bottom ? clip.bottom - top - 1 : height - 1;
    const bool shaded = ShadedFonts();
    // A hue of 0 means unhued; the others are one higher than the number the hue tables use, hence
    // the hue - 1 here and below.
    const uint16_t* hueColours = hue > 0 ? HueColors(static_cast<uint32_t>(hue - 1)) : nullptr;
    for (int32_t row = first; row <= last; ++row) {
        uint16_t* d = pixels + static_cast<int64_t>(top + row) * pitch + x;
        const uint16_t* s = glyph->pixels.data() + static_cast<size_t>(row) * width;
        if (!shaded) {
            if (hue == 0)
                CopyOpaqueSpan(d, s, width);
            else if (f->hueMode == 1)
                PartialHueGlyphSpan(d, s, width, hue - 1);
            else {
                // OpaqueHueSpan takes its hue from this global, not from a parameter, so it has to
                // be set before the call.
                g_DrawHue = hue - 1;
                OpaqueHueSpan(d, s, width);
            }
        } else {
            // Darkening grows by one step every two rows: 0, 1, 1, 2, 2. It counts from the first
            // visible row, so a glyph cut at the top starts at full brightness.
            const int32_t darken = (row - first + 1) >> 1;
            for (int32_t c = 0; c < width; ++c) {
                if (s[c] == 0) continue;
                const uint16_t p = Darken(s[c], darken);
                if (hue == 0)
                    d[c] = p;
                else if (f->hueMode == 0 || IsGreyPixel(p))
                    d[c] = hueColours[(p >> g_RedShift) & 31];
                else
                    d[c] = p;
            }
        }
        // Comes last because hueing and shading work on 555 pixels. Testing the glyph's pixel
        // keeps the background, which was not written here, from being converted.
        if (g_Use565)
            for (int32_t c = 0; c < width; ++c)
                if (s[c] != 0) d[c] = ConvertTo565(d[c]);
    }
    return width;
}

// Here y is the baseline row, not the top of the text. The result only tells whether the font
// exists; it is 1 even if drawing stopped early.
int32_t DrawFontText(int32_t x, int32_t y, int32_t font, int32_t hue, const char* text, uint16_t* pixels,
                     int32_t pitch, const Rect& clip) {
    const CBitmapFont* f = Font(font);
    if (!f) {
        ReportMissingFont();
        return 0;
    }
    if (!text) return 1;
    for (const char* p = text; *p; ++p) {
        // Through the unsigned cast codes 128 to 255 reach their glyphs; as negative numbers they
        // would find none.
        const int32_t drawn = DrawGlyph(font, x, y, hue, static_cast<uint8_t>(*p), pixels, pitch, clip);
        if (drawn == 0) break;
        x += drawn;
    }
    return 1;
}

int32_t DrawFontTextEllipsis(int32_t x, int32_t y, int32_t font, int32_t hue, const char* text,
                             uint16_t* pixels, int32_t pitch, const Rect& clip) {
    return DrawEllipsis<uint8_t, kFontWorkLineLength>(x, y, font, hue, reinterpret_cast<const uint8_t*>(text),
                                                      pixels, pitch, clip);
}

int32_t DrawFontTextWide(int32_t x, int32_t y, int32_t font, int32_t hue, const char16_t* text,
                         uint16_t* pixels, int32_t pitch, const Rect& clip) {
    return DrawEllipsis<char16_t, kFontWideLineLength>(x, y, font, hue, text, pixels, pitch, clip);
}

// Returns the total height of the lines, or 0 without a font or text. Unlike DrawFontText, y is
// the top of the first line, and each line's measured baseline is added to it.
int32_t DrawFontTextWrapped(int32_t x, int32_t y, int32_t font, int32_t hue, const char* text,
                            int32_t wrapWidth, uint16_t* pixels, int32_t pitch, const Rect& clip,
                            int32_t indent, int32_t lineHeight, bool centred) {
    const CBitmapFont* f = Font(font);
    if (!f || !text) return 0;
    int32_t offset = 0;
    ForEachWrappedLine(
        *f, text, wrapWidth, indent, [&](const uint8_t* chars, int32_t count, int32_t, int32_t, int32_t) {
            const CLineSize size = MeasureChars(*f, chars, count);
            // A 60-pixel line in a wrap width of 100 starts 20 to the right. The indent's spaces
            // are part of the measured width, so they shift a centred line too.
            const int32_t left = centred ? x + (wrapWidth - size.width) / 2 : x;
            DrawLine(font, left, y + offset + size.baseline, hue, chars, count, pixels, pitch, clip);
            // A lineHeight of 0 lets each line use its own measured height.
            offset += lineHeight != 0 ? lineHeight : size.height;
            return true;
        });
    return offset;
}

// Measures the text as one unwrapped line of any length. Null counts as an empty text, which gives
// width 0, height 0 and baseline -1 with a result of 1.
int32_t MeasureFontText(int32_t font, const char* text, int32_t& width, int32_t& height, int32_t& baseline) {
    width = height = baseline = 0;
    const CBitmapFont* f = Font(font);
    if (!f) return 0;
    const auto* chars = reinterpret_cast<const uint8_t*>(text ? text : "");
    const CLineSize size = MeasureChars(*f, chars, static_cast<int32_t>(std::strlen(text ? text : "")));
    width = size.width;
    height = size.height;
    baseline = size.baseline;
    return 1;
}

// Gives the widest line, the sum of the line heights and the first line's baseline, which is
// relative to the top of the whole block.
int32_t WrapFontText(int32_t font, const char* text, int32_t wrapWidth, int32_t& width, int32_t& height,
                     int32_t& baseline, int32_t indent) {
    width = height = baseline = 0;
    const CBitmapFont* f = Font(font);
    if (!f || !text) return 0;
    bool first = true;
    ForEachWrappedLine(*f, text, wrapWidth, indent,
                       [&](const uint8_t* chars, int32_t count, int32_t, int32_t, int32_t) {
                           const CLineSize size = MeasureChars(*f, chars, count);
                           width = std::max(width, size.width);
                           height += size.height;
                           if (first) baseline = size.baseline;
                           first = false;
                           return true;
                       });
    return 1;
}

// Returns the index of the first line's last character, not of the break after it, and -1 when
// there is no break.
int32_t FindFontWrapPosition(int32_t font, const char* text, int32_t wrapWidth) {
    const CBitmapFont* f = Font(font);
    if (!f || !text) return -1;
    CNarrowLine work;
    work.Assign(text);
    return FindWrap(*f, work.chars, work.length, wrapWidth);
}

int32_t MeasureFontTextN(int32_t font, int32_t n, const char* text) {
    const CBitmapFont* f = Font(font);
    if (!f || !text) return 0;
    int32_t sum = 0;
    for (int32_t i = 0; i < n && text[i]; ++i)
        sum += Width(*f, static_cast<uint8_t>(text[i]));
    return sum;
}

// Finds where the character at `index` starts: x within its line, y as the top of that line.
void MeasureWrappedFontText(int32_t font, int32_t index, const char* text, int32_t wrapWidth, int32_t& x,
                            int32_t& y) {
    x = y = 0;
    const CBitmapFont* f = Font(font);
    if (!f || !text) return;
    const int32_t textLength =
        std::min<int32_t>(static_cast<int32_t>(std::strlen(text)), kFontWorkLineLength);
    int32_t top = 0;
    ForEachWrappedLine(
        *f, text, wrapWidth, 0,
        [&](const uint8_t* chars, int32_t count, int32_t consumed, int32_t lead, int32_t taken) {
            const int32_t own = count - lead; // the text's characters on this line
            const CLineSize size = MeasureChars(*f, chars, count);
            // The dropped space after a line, and every index past the text's end,
            // stay on the line they follow.
            const bool here = index < consumed + taken || consumed + taken >= textLength;
            const int32_t before = std::clamp(index - consumed, 0, own);
            // x and y are overwritten on every line visited, so the values of the line where the
            // walk stops remain.
            x = SumWidths(*f, chars, lead + before);
            y = top;
            top += size.height;
            return !here;
        });
}

int32_t CountFittingChars(int32_t font, const char* text, int32_t width) {
    const CBitmapFont* f = Font(font);
    if (!f || !text) return 0;
    int32_t sum = 0, count = 0;
    for (; text[count]; ++count) {
        sum += Width(*f, static_cast<uint8_t>(text[count]));
        // The characters must stay narrower than the width, not just equal to it: with 10-pixel
        // characters and width 30 the result is 2.
        if (sum >= width) break;
    }
    return count;
}

// Returns the longest prefix length whose end position lies within the box, or 0. The line breaks
// are those of the whole text, not of the shortened one.
int32_t FitFontTextToBox(int32_t font, const char* text, int32_t wrapWidth, int32_t boxWidth,
                         int32_t boxHeight) {
    if (!IsFontLoaded(font) || !text) return 0;
    const int32_t length = std::min<int32_t>(static_cast<int32_t>(std::strlen(text)), kFontWorkLineLength);
    // Tries the longest prefix first, so the first hit is the answer; each try walks the wrapped
    // lines again. The y compared is the top of the line that holds the position.
    for (int32_t n = length; n > 0; --n) {
        int32_t x = 0, y = 0;
        MeasureWrappedFontText(font, n, text, wrapWidth, x, y);
        if (x <= boxWidth && y <= boxHeight) return n;
    }
    return 0;
}
