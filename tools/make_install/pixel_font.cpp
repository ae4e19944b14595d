// A small pixel font of our own for the synthetic installation, so that pictures of text can
// be read by eye: 5 columns, 7 rows down to the baseline and 2 below it for descenders.
#include "tools/make_install/pixel_font.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "tools/make_install/install_writer.h"

namespace {

// The string lists the cells row by row without separators, so 35 characters cover the rows down
// to the baseline and 45 also fill the two descender rows. FromRows takes the row count from the
// length; more than 45 would write past the glyph's rows.
struct CGlyphRows {
    char ch;
    const char* rows; // 7 or 9 rows of 5 cells, '#' lit
};

// clang-format off
constexpr CGlyphRows kGlyphs[] = {
    {'!', "..#....#....#....#....#.........#.."},
    {'\"', ".#.#..#.#.........................."},
    {'#', ".#.#..#.#.#####.#.#.#####.#.#..#.#."},
    {'$', "..#...#####.#...###...#.#####...#.."},
    {'%', "##...##..#...#...#...#...#..##...##"},
    {'&', ".##..#..#.#.#...#...#.#.##..#..##.#"},
    {'\'', "..#....#..........................."},
    {'(', "...#...#...#....#....#.....#.....#."},
    {')', ".#.....#.....#....#....#...#...#..."},
    {'*', ".......#..#.#.#.###.#.#.#..#......."},
    {'+', ".......#....#..#####..#....#......."},
    {',', "...........................##...##....#...#.."},
    {'-', "...............#####..............."},
    {'.', "..........................##...##.."},
    {'/', "....#....#...#...#...#...#....#...."},
    {'0', ".###.#...##..###.#.###..##...#.###."},
    {'1', "..#...##....#....#....#....#...###."},
    {'2', ".###.#...#....#...#...#...#...#####"},
    {'3', "#####...#...#.....#.....##...#.###."},
    {'4', "...#...##..#.#.#..#.#####...#....#."},
    {'5', "######....####.....#....##...#.###."},
    {'6', "..##..#...#....####.#...##...#.###."},
    {'7', "#####....#...#...#...#....#....#..."},
    {'8', ".###.#...##...#.###.#...##...#.###."},
    {'9', ".###.#...##...#.####....#...#..##.."},
    {':', "......##...##........##...##......."},
    {';', "......##...##........##...##....#...#........"},
    {'<', "...#...#...#...#.....#.....#.....#."},
    {'=', "..........#####.....#####.........."},
    {'>', ".#.....#.....#.....#...#...#...#..."},
    {'?', ".###.#...#....#...#...#.........#.."},
    {'@', ".###.#...#....#.##.##.#.##.#.#.###."},
    {'A', ".###.#...##...##...#######...##...#"},
    {'B', "####.#...##...#####.#...##...#####."},
    {'C', ".###.#...##....#....#....#...#.###."},
    {'D', "###..#..#.#...##...##...##..#.###.."},
    {'E', "######....#....####.#....#....#####"},
    {'F', "######....#....####.#....#....#...."},
    {'G', ".###.#...##....#.####...##...#.####"},
    {'H', "#...##...##...#######...##...##...#"},
    {'I', ".###...#....#....#....#....#...###."},
    {'J', "..###...#....#....#....#.#..#..##.."},
    {'K', "#...##..#.#.#..##...#.#..#..#.#...#"},
    {'L', "#....#....#....#....#....#....#####"},
    {'M', "#...###.###.#.##.#.##...##...##...#"},
    {'N', "#...##...###..##.#.##..###...##...#"},
    {'O', ".###.#...##...##...##...##...#.###."},
    {'P', "####.#...##...#####.#....#....#...."},
    {'Q', ".###.#...##...##...##.#.##..#..##.#"},
    {'R', "####.#...##...#####.#.#..#..#.#...#"},
    {'S', ".#####....#.....###.....#....#####."},
    {'T', "#####..#....#....#....#....#....#.."},
    {'U', "#...##...##...##...##...##...#.###."},
    {'V', "#...##...##...##...##...#.#.#...#.."},
    {'W', "#...##...##...##.#.##.#.##.#.#.#.#."},
    {'X', "#...##...#.#.#...#...#.#.#...##...#"},
    {'Y', "#...##...#.#.#...#....#....#....#.."},
    {'Z', "#####....#...#...#...#...#....#####"},
    {'[', ".###..#....#....#....#....#....###."},
    {'\\', "#....#.....#.....#.....#.....#....#"},
    {']', ".###....#....#....#....#....#..###."},
    {'^', "..#...#.#.#...#...................."},
    {'_', "..............................#####"},
    {'`', ".#.....#.....#....................."},
    {'a', "...........###.....#.#####...#.####"},
    {'b', "#....#....#.##.##..##...##...#####."},
    {'c', "...........###.#....#....#...#.###."},
    {'d', "....#....#.##.##..###...##...#.####"},
    {'e', "...........###.#...#######.....###."},
    {'f', "..##..#..#.#...###...#....#....#..."},
    {'g', "...........#####...##...##..##.##.#....#.###."},
    {'h', "#....#....#.##.##..##...##...##...#"},
    {'i', "..#........##....#....#....#...###."},
    {'j', "...#........##....#....#....#....#.#..#..##.."},
    {'k', ".#....#....#..#.#.#..##...#.#..#..#"},
    {'l', ".##....#....#....#....#....#...###."},
    {'m', "..........##.#.#.#.##.#.##.#.##.#.#"},
    {'n', "..........#.##.##..##...##...##...#"},
    {'o', "...........###.#...##...##...#.###."},
    {'p', "..........####.#...##...##...#####.#....#...."},
    {'q', "...........#####...##...##...#.####....#....#"},
    {'r', "..........#.##.##..##....#....#...."},
    {'s', "...........###.#.....###.....#####."},
    {'t', ".#....#...###...#....#....#..#..##."},
    {'u', "..........#...##...##...##..##.##.#"},
    {'v', "..........#...##...##...#.#.#...#.."},
    {'w', "..........#...##...##.#.##.#.#.#.#."},
    {'x', "..........#...#.#.#...#...#.#.#...#"},
    {'y', "..........#...##...##...##..##.##.#....#.###."},
    {'z', "..........#####...#...#...#...#####"},
    {'{', "...#...#....#...#.....#....#.....#."},
    {'|', "..#....#....#....#....#....#....#.."},
    {'}', ".#.....#....#.....#...#....#...#..."},
    {'~', "...........#...#.#.#...#..........."},
};
// clang-format on

// Two rows above a lower-case letter's x-height.
enum Accent { kGrave, kAcute, kCircumflex, kTilde, kDiaeresis };
// Indexed by Accent, so the order must follow the enum. Each string is only ten cells, the two
// rows that PixelFontGlyph puts above the base letter.
constexpr const char* kAccents[] = {".#.....#..", "...#...#..", "..#...#.#.", ".##.##..#.", ".#.#......"};

// An accented letter is put together on request from its base letter's drawing and an accent, so
// it has no drawing of its own to keep in step.
struct CAccented {
    char16_t ch;
    char base;
    Accent accent;
};
// Each base must be in kGlyphs and keep its body below row 1, since the top two rows are given
// over to the accent.
constexpr CAccented kAccented[] = {
    {0xE0, 'a', kGrave},      {0xE1, 'a', kAcute},      {0xE2, 'a', kCircumflex}, {0xE3, 'a', kTilde},
    {0xE4, 'a', kDiaeresis},  {0xE8, 'e', kGrave},      {0xE9, 'e', kAcute},      {0xEA, 'e', kCircumflex},
    {0xEB, 'e', kDiaeresis},  {0xEC, 'i', kGrave},      {0xED, 'i', kAcute},      {0xEE, 'i', kCircumflex},
    {0xEF, 'i', kDiaeresis},  {0xF1, 'n', kTilde},      {0xF2, 'o', kGrave},      {0xF3, 'o', kAcute},
    {0xF4, 'o', kCircumflex}, {0xF5, 'o', kTilde},      {0xF6, 'o', kDiaeresis},  {0xF9, 'u', kGrave},
    {0xFA, 'u', kAcute},      {0xFB, 'u', kCircumflex}, {0xFC, 'u', kDiaeresis},  {0xFD, 'y', kAcute},
    {0xFF, 'y', kDiaeresis},
};

// Only sets bits and never clears them, so the glyph must come in blank. Rows beyond the end of
// the string stay empty.
bool FromRows(const char* rows, CPixelFontGlyph& glyph) {
    const size_t cells = std::strlen(rows);
    // Cell 7 is row 7 / 5 = 1, column 7 % 5 = 2, and so sets bit 0x10 >> 2 = 0x04 in rows[1].
    for (size_t i = 0; i < cells; ++i)
        if (rows[i] == '#')
            glyph.rows[i / kPixelFontWidth] |= static_cast<uint8_t>(0x10 >> (i % kPixelFontWidth));
    glyph.present = true;
    return true;
}

} // namespace

// Tries the space, the drawn table, the accented letters and then the few marks built in code. The
// calls to itself go one level deep, because they ask only for characters that kGlyphs holds.
CPixelFontGlyph PixelFontGlyph(char16_t ch) {
    CPixelFontGlyph glyph;
    // A space is present but has no ink, which lets a caller tell it from a character the font
    // lacks.
    if (ch == u' ') {
        glyph.present = true;
        return glyph;
    }
    for (const CGlyphRows& entry : kGlyphs)
        if (static_cast<char16_t>(entry.ch) == ch) {
            FromRows(entry.rows, glyph);
            return glyph;
        }
    for (const CAccented& entry : kAccented)
        if (entry.ch == ch) {
            // Starting from the whole base letter keeps its descender, as in an accented y.
            glyph = PixelFontGlyph(static_cast<char16_t>(entry.base));
            glyph.rows[0] = glyph.rows[1] = 0;
            CPixelFontGlyph accent;
            FromRows(kAccents[entry.accent], accent);
            // Replacing the rows instead of merging them removes the dot of the i: with a
            // diaeresis its row 0 goes from 0x04 to 0x0A, two dots and no third between them.
            glyph.rows[0] = accent.rows[0];
            glyph.rows[1] = accent.rows[1];
            return glyph;
        }
    if (ch == 0xE7) { // c with a cedilla
        glyph = PixelFontGlyph(u'c');
        // The hook lies in the descender rows: the middle column first, then one column to its
        // left.
        glyph.rows[7] = 0x04;
        glyph.rows[8] = 0x08;
        return glyph;
    }
    if (ch == 0xA1 || ch == 0xBF) { // the inverted marks: '!' and '?' upside down
        const CPixelFontGlyph upright = PixelFontGlyph(ch == 0xA1 ? u'!' : u'?');
        // Row r takes row 6 - r, so the dot of '!' moves from row 6 to row 0. Columns keep their
        // places and the descender rows stay blank.
        for (int r = 0; r < kPixelFontAbove; ++r)
            glyph.rows[r] = upright.rows[kPixelFontAbove - 1 - r];
        glyph.present = true;
        return glyph;
    }
    if (ch == 0xB0) { // degree sign
        // A ring four columns wide: 0x0C lights columns 1 and 2, 0x12 lights columns 0 and 3.
        glyph.rows[0] = 0x0C;
        glyph.rows[1] = 0x12;
        glyph.rows[2] = 0x0C;
        glyph.present = true;
    }
    // A character that matched nothing arrives here with present still false and its rows empty.
    return glyph;
}

bool PixelFontInkColumns(const CPixelFontGlyph& glyph, int& first, int& last) {
    // These starting values lie outside the columns on either side, so the first lit cell replaces
    // both; a blank glyph leaves 5 and -1.
    first = kPixelFontWidth;
    last = -1;
    for (uint8_t row : glyph.rows)
        for (int c = 0; c < kPixelFontWidth; ++c)
            if (row & (0x10 >> c)) {
                first = std::min(first, c);
                last = std::max(last, c);
            }
    return last >= 0;
}

namespace {

// Walks the text: for each glyph its pen position and ink columns; returns the pen at the end.
template <typename Visit> int WalkText(std::string_view text, const CPixelTextStyle& style, Visit visit) {
    // One font pixel between letters, widened with them so that the spacing keeps its proportion.
    const int gap = style.scaleX;
    int pen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Each byte is one Latin-1 character. Without the unsigned cast a byte such as 0xE9 could
        // be sign-extended where char is signed, and would then match no entry.
        const CPixelFontGlyph glyph = PixelFontGlyph(static_cast<unsigned char>(text[i]));
        int first = 0, last = 0;
        if (!glyph.present || !PixelFontInkColumns(glyph, first, last)) {
            // Blank and missing characters are not visited and add no gap of their own. At scale
            // 1, "A B" is 5 + 1 for the A, 3 for the space and 5 for the B: 14.
            pen += 3 * style.scaleX;
            continue;
        }
        visit(glyph, pen, first, last);
        // Bold adds one picture pixel whatever the scale, matching the extra column DrawPixelText
        // paints.
        pen += (last - first + 1) * style.scaleX + (style.bold ? 1 : 0);
        if (i + 1 < text.size()) pen += gap;
    }
    return pen;
}

} // namespace

int PixelTextWidth(std::string_view text, const CPixelTextStyle& style) {
    // Measuring uses the same walk as drawing, with a visitor that does nothing, so the two cannot
    // disagree. "MAP" at scale 1 with a shadow is 17 + 1 = 18.
    return WalkText(text, style, [](const CPixelFontGlyph&, int, int, int) {}) + (style.shadow ? 1 : 0);
}

int PixelTextCapHeight(const CPixelTextStyle& style) {
    return kPixelFontAbove * style.scaleY;
}

void DrawPixelText(CImage& image, int x, int y, std::string_view text, const CPixelTextStyle& style) {
    const auto put = [&](int px, int py, uint16_t colour) {
        // The test is made for each pixel, so text may start at negative coordinates or run off
        // any side and still show the part that fits.
        if (px >= 0 && py >= 0 && px < image.width && py < image.height) image.At(px, py) = colour;
    };
    const auto pass = [&](int offset, uint16_t colour) {
        WalkText(text, style, [&](const CPixelFontGlyph& glyph, int pen, int first, int last) {
            for (int row = 0; row < kPixelFontRows; ++row)
                for (int c = first; c <= last; ++c) {
                    if (!(glyph.rows[row] & (0x10 >> c))) continue;
                    // Each lit cell becomes a block of scaleX by scaleY pixels, one wider in bold.
                    // Columns count from the first inked one, because the pen stands at the ink's
                    // left edge.
                    for (int sy = 0; sy < style.scaleY; ++sy)
                        for (int sx = 0; sx < style.scaleX + (style.bold ? 1 : 0); ++sx)
                            put(x + offset + pen + (c - first) * style.scaleX + sx,
                                y + offset + row * style.scaleY + sy, colour);
                }
        });
    };
    // The shadow goes down first so that the letters cover it where they overlap. As 0 means none,
    // a shadow of colour 0 cannot be drawn.
    if (style.shadow) pass(1, style.shadow);
    pass(0, style.colour);
}

void DrawCentredPixelText(CImage& image, std::string_view text, const CPixelTextStyle& style, int dx,
                          int dy) {
    // In a picture 60 wide, a text of 18 starts at (60 - 18) / 2 = 21. A text wider than the
    // picture gets a negative x and loses pixels on both sides.
    const int x = (image.width - PixelTextWidth(text, style)) / 2;
    // Descenders are not counted, so captions with and without them share a baseline.
    const int y = (image.height - PixelTextCapHeight(style) - (style.shadow ? 1 : 0)) / 2;
    DrawPixelText(image, x + dx, y + dy, text, style);
}
