// "fonts.mul" and the three Unicode font files, drawn from the built-in pixel font.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "tools/make_install/byte_writer.h"
#include "tools/make_install/install_writer.h"
#include "tools/make_install/pixel_font.h"

namespace {

constexpr int kBitmapFontSlots = 25;
constexpr int kBitmapGlyphs = 224;
constexpr int kSyntheticBitmapFonts = 10;

uint16_t Rgb(int r, int g, int b) {
    return static_cast<uint16_t>(r << 10 | g << 5 | b);
}
uint16_t Grey(int level) {
    return Rgb(level, level, level);
}

// How one bitmap font draws the pixel font.
//
// Every glyph is drawn in the font's whole cell: the descender rows are kept below every
// glyph, inked or not, and the rows of leading lie under them. A wrapped text steps down by the
// height its glyphs give, so without these rows the lines of a paragraph, and the journal's
// entries, would touch, and a line without descenders would sit closer to the next than one
// with them.
struct CBitmapStyle {
    int scaleX = 1;
    int scaleY = 1;
    bool shadow = false;  // one pixel down and right
    bool outline = false; // one pixel all around
    bool bold = false;    // every pixel doubled to the right
    uint16_t top = 0;     // colour of the top row, shading to
    uint16_t bottom = 0;  // the colour of the baseline row
    uint16_t shade = 0;   // shadow or outline colour
    int leading = 0;      // blank rows under the descender rows
};

// Fonts 0 to 3 and 7 are grey, so that a hue replaces their grey pixels; the others are
// coloured with a red channel that ramps, which is what a hue of every pixel reads. A row of
// leading, two in the fonts drawn twice as tall.
const CBitmapStyle kBitmapStyles[kSyntheticBitmapFonts] = {
    {2, 2, true, false, false, Grey(28), Grey(28), Grey(3), 2},
    {1, 1, true, false, false, Grey(28), Grey(28), Grey(3), 1},
    {2, 2, false, false, false, Grey(31), Grey(16), 0, 2},
    {1, 1, false, false, false, Grey(30), Grey(30), 0, 1},
    {1, 1, true, false, false, Rgb(30, 24, 6), Rgb(24, 16, 4), Rgb(4, 2, 1), 1},
    // Tall and narrow: the server list's ping column is 50 pixels wide for "%3.1dms". It draws
    // the rows of the front end's lists, one line each, which stand as far apart as the font
    // is high: no leading, so that they keep their places.
    {1, 2, false, false, true, Rgb(22, 26, 31), Rgb(12, 16, 28), 0, 0},
    // Drawn on parchment and book pages (tips, skill groups, the spellbook's index): a dark green,
    // as a pale one could hardly be read there.
    {1, 1, false, false, false, Rgb(4, 15, 4), Rgb(2, 11, 3), 0, 1},
    {1, 1, true, false, true, Grey(29), Grey(29), Grey(2), 1},
    {1, 2, false, false, false, Rgb(31, 10, 8), Rgb(24, 6, 6), 0, 2},
    {1, 1, false, true, false, Rgb(31, 27, 10), Rgb(26, 18, 4), Rgb(1, 1, 1), 1},
};

uint16_t Mix(uint16_t a, uint16_t b, int k, int n) {
    if (n <= 0) return a;
    auto channel = [&](int shift) {
        const int ca = (a >> shift) & 31, cb = (b >> shift) & 31;
        return ca + (cb - ca) * k / n;
    };
    return Rgb(channel(10), channel(5), channel(0));
}

bool Lit(const CPixelFontGlyph& glyph, int column, int row) {
    return column >= 0 && column < kPixelFontWidth && row >= 0 && row < kPixelFontRows &&
           (glyph.rows[row] & (0x10 >> column)) != 0;
}

bool HasDescender(const CPixelFontGlyph& glyph) {
    return glyph.rows[kPixelFontAbove] != 0 || glyph.rows[kPixelFontAbove + 1] != 0;
}

CBitmapGlyphDesc MakeBitmapGlyph(const CBitmapStyle& style, char16_t ch) {
    CBitmapGlyphDesc out;
    const CPixelFontGlyph glyph = PixelFontGlyph(ch);
    if (!glyph.present) return out;
    const int extra = style.outline ? 2 : style.shadow ? 1 : 0;
    int first = 0, last = 0;
    if (!PixelFontInkColumns(glyph, first, last)) { // the space: room only
        out.width = static_cast<uint8_t>(3 * style.scaleX + 1);
        out.height = 1;
        out.pixels.assign(out.width, 0);
        return out;
    }
    const int inkWidth = (last - first + 1) * style.scaleX + (style.bold ? 1 : 0);
    const int above = kPixelFontAbove * style.scaleY;
    const int below = kPixelFontBelow * style.scaleY + style.leading;
    const int inkRows = kPixelFontAbove + (HasDescender(glyph) ? kPixelFontBelow : 0);
    const int width = inkWidth + extra + 1;
    const int height = above + below + extra;
    std::vector<uint16_t> pixels(static_cast<size_t>(width) * height, 0);
    const int left = style.outline ? 1 : 0;
    const int top = style.outline ? 1 : 0;
    auto forEachInk = [&](auto&& visit) {
        for (int row = 0; row < inkRows; ++row)
            for (int c = first; c <= last; ++c) {
                if (!Lit(glyph, c, row)) continue;
                for (int sy = 0; sy < style.scaleY; ++sy)
                    for (int sx = 0; sx < style.scaleX + (style.bold ? 1 : 0); ++sx)
                        visit(left + (c - first) * style.scaleX + sx, top + row * style.scaleY + sy, row);
            }
    };
    auto put = [&](int x, int y, uint16_t colour) {
        if (x >= 0 && y >= 0 && x < width && y < height) pixels[static_cast<size_t>(y) * width + x] = colour;
    };
    if (style.shadow) forEachInk([&](int x, int y, int) { put(x + 1, y + 1, style.shade); });
    if (style.outline)
        forEachInk([&](int x, int y, int) {
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    put(x + dx, y + dy, style.shade);
        });
    forEachInk([&](int x, int y, int row) {
        put(x, y, Mix(style.top, style.bottom, std::min(row, kPixelFontAbove - 1), kPixelFontAbove - 1));
    });
    out.width = static_cast<uint8_t>(width);
    out.height = static_cast<uint8_t>(height);
    out.descent = static_cast<uint8_t>(below + extra - top);
    out.pixels = std::move(pixels);
    return out;
}

// How one Unicode font draws the pixel font: the width of a pixel, the height of its rows (two
// pixels each, or, "stepped", two and one in turn: half as tall again), the row of the cell's
// top, and a bold stroke (every lit pixel doubled to the right). Fonts 0 and 1 are the text
// fonts of the windows: about as wide as a real text font (a board's or a profile's line holds
// what the poster typed in one), with four empty rows above the capitals, which a title drawn a
// little above its clip rectangle needs, and every glyph inside the 18-pixel line.
struct CUnicodeStyle {
    int scaleX;
    bool stepped;
    int top;
    bool bold;
};
const CUnicodeStyle kUnicodeStyles[3] = {{1, true, 4, true}, {1, true, 4, false}, {1, false, 0, false}};

// The top of pixel-font row n (n = kPixelFontRows: the bottom of the last row) in a style.
int RowTop(const CUnicodeStyle& style, int row) {
    return style.stepped ? row + (row + 1) / 2 : 2 * row;
}

} // namespace

std::vector<uint8_t> EncodeBitmapFonts(std::span<const CBitmapFontDesc> fonts) {
    CByteWriter out;
    for (int slot = 0; slot < kBitmapFontSlots; ++slot) {
        const bool present = slot < static_cast<int>(fonts.size()) && fonts[slot].present;
        out.U8(present ? 1 : 0);
        if (!present) continue;
        for (int n = 0; n < kBitmapGlyphs; ++n) {
            if (n >= static_cast<int>(fonts[slot].glyphs.size())) {
                out.U8(0).U8(0).U8(0);
                continue;
            }
            const CBitmapGlyphDesc& glyph = fonts[slot].glyphs[n];
            out.U8(glyph.width).U8(glyph.height).U8(glyph.descent);
            for (size_t i = 0; i < static_cast<size_t>(glyph.width) * glyph.height; ++i)
                out.U16(i < glyph.pixels.size() ? glyph.pixels[i] : 0);
        }
    }
    return out.Take();
}

CBitmapFontDesc SyntheticBitmapFont(int font) {
    CBitmapFontDesc desc;
    if (font < 0 || font >= kSyntheticBitmapFonts) return desc;
    desc.present = true;
    for (int n = 0; n < kBitmapGlyphs; ++n)
        desc.glyphs.push_back(MakeBitmapGlyph(kBitmapStyles[font], static_cast<char16_t>(32 + n)));
    return desc;
}

std::vector<uint8_t> EncodeUnicodeFont(std::span<const CUnicodeGlyphDesc> glyphs) {
    CByteWriter out;
    out.Zeros(65536 * 4);
    std::vector<std::pair<char16_t, uint32_t>> offsets;
    for (const CUnicodeGlyphDesc& glyph : glyphs) {
        offsets.emplace_back(glyph.ch, static_cast<uint32_t>(out.Size()));
        out.S8(glyph.xOffset).S8(glyph.yOffset).S8(glyph.width).S8(glyph.height).Bytes(glyph.bits);
    }
    std::vector<uint8_t> bytes = out.Take();
    for (const auto& [ch, offset] : offsets)
        StoreU32LE(bytes.data() + 4 * static_cast<size_t>(ch), offset);
    return bytes;
}

std::vector<CUnicodeGlyphDesc> SyntheticUnicodeFont(int font) {
    std::vector<CUnicodeGlyphDesc> glyphs;
    if (font < 0 || font >= 3) return glyphs;
    const CUnicodeStyle& style = kUnicodeStyles[font];
    for (int ch = 33; ch < 0x100; ++ch) {
        const CPixelFontGlyph glyph = PixelFontGlyph(static_cast<char16_t>(ch));
        int first = 0, last = 0;
        if (!glyph.present || !PixelFontInkColumns(glyph, first, last)) continue;
        int firstRow = kPixelFontRows, lastRow = -1;
        for (int row = 0; row < kPixelFontRows; ++row)
            if (glyph.rows[row]) {
                firstRow = std::min(firstRow, row);
                lastRow = std::max(lastRow, row);
            }
        CUnicodeGlyphDesc out;
        out.ch = static_cast<char16_t>(ch);
        const int inkWidth = (last - first + 1) * style.scaleX;
        const int glyphTop = RowTop(style, firstRow);
        out.width = static_cast<int8_t>(inkWidth + (style.bold ? 1 : 0));
        out.height = static_cast<int8_t>(RowTop(style, lastRow + 1) - glyphTop);
        out.yOffset = static_cast<int8_t>(style.top + glyphTop);
        const int rowBytes = (out.width + 7) / 8;
        out.bits.assign(static_cast<size_t>(rowBytes) * out.height, 0);
        // The pixel-font row each pixel row of the glyph shows.
        std::vector<int> rowOf(static_cast<size_t>(out.height), lastRow);
        for (int row = firstRow; row <= lastRow; ++row)
            for (int y = RowTop(style, row); y < RowTop(style, row + 1); ++y)
                rowOf[static_cast<size_t>(y - glyphTop)] = row;
        auto lit = [&](int x, int y) {
            return x >= 0 && x < inkWidth &&
                   Lit(glyph, first + x / style.scaleX, rowOf[static_cast<size_t>(y)]);
        };
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x)
                if (lit(x, y) || (style.bold && lit(x - 1, y)))
                    out.bits[static_cast<size_t>(y) * rowBytes + x / 8] |=
                        static_cast<uint8_t>(0x80 >> (x % 8));
        glyphs.push_back(std::move(out));
    }
    return glyphs;
}

bool WriteFontFiles(const std::filesystem::path& dir) {
    std::vector<CBitmapFontDesc> fonts;
    for (int font = 0; font < kSyntheticBitmapFonts; ++font)
        fonts.push_back(SyntheticBitmapFont(font));
    if (!WriteFileBytes(dir / "fonts.mul", EncodeBitmapFonts(fonts))) return false;
    for (int font = 0; font < 3; ++font) {
        char name[32];
        if (font == 0)
            std::snprintf(name, sizeof name, "unifont.mul");
        else
            std::snprintf(name, sizeof name, "unifont%d.mul", font);
        if (!WriteFileBytes(dir / name, EncodeUnicodeFont(SyntheticUnicodeFont(font)))) return false;
    }
    return true;
}
