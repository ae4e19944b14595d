// The gump art of the profile and tips windows, which share the journal's scroll: the profile's
// two dividers (92 to 94 under the title, 95 to 97 above the lower text), its minimized form
// (2516), the tip and notice headings (2506, 2514) with their minimized forms (2507, 2515), the
// previous and next buttons (2508, 2509) and the "Don't show again" box (2510, checked 2511).
#include <cstring>
#include <functional>

#include "tools/make_install/byte_writer.h"
#include "tools/make_install/install_writer.h"
#include "tools/make_install/pixel_font.h"
#include "tools/make_install/plate_art.h"

namespace {

constexpr uint16_t kParchment = Rgb555(27, 24, 17);
constexpr uint16_t kWood = Rgb555(11, 7, 3);
constexpr uint16_t kWoodLight = Rgb555(17, 11, 5);
constexpr uint16_t kBrass = Rgb555(26, 21, 8);
constexpr uint16_t kInk = Rgb555(4, 3, 2);
constexpr uint16_t kRed = Rgb555(20, 4, 3);

int CaptionWidth(const char* text) {
    return static_cast<int>(std::strlen(text)) * (kPixelFontWidth + 1) - 1;
}

void DrawCaption(CImage& image, int x, int y, const char* text, uint16_t colour) {
    for (; *text; ++text, x += kPixelFontWidth + 1) {
        const CPixelFontGlyph glyph = PixelFontGlyph(static_cast<char16_t>(*text));
        for (int row = 0; row < kPixelFontRows; ++row)
            for (int column = 0; column < kPixelFontWidth; ++column)
                if (glyph.rows[row] & (0x10 >> column) && x + column < image.width && y + row < image.height)
                    image.At(x + column, y + row) = colour;
    }
}

// A caption on a see-through field, underlined in red.
CImage Heading(const char* text) {
    const int width = CaptionWidth(text) + 4;
    CImage image(width, kPixelFontRows + 5);
    DrawCaption(image, 2, 1, text, kInk);
    image.FillRect(0, kPixelFontRows + 3, width, 1, kRed);
    return image;
}

// A small plate with a caption: the minimized forms.
CImage Labelled(const char* text) {
    const int width = CaptionWidth(text) + 12;
    CImage image = FramedPlate(width, 20, kParchment, kWood);
    image.FillRect(1, 1, width - 2, 2, kBrass);
    DrawCaption(image, 6, 6, text, kInk);
    return image;
}

// A divider's end: a brass knot of size x size pixels on a wooden line.
CImage DividerEnd(int size) {
    CImage image(size, size);
    image.FillRect(0, size / 2 - 1, size, 2, kWood);
    image.FillRect(size / 4, size / 4, size / 2, size / 2, kBrass);
    image.FillRect(size / 4, size / 4, size / 2, 1, kWood);
    return image;
}

CImage Arrow(bool right) {
    CImage image = FramedPlate(24, 20, kWoodLight, kWood);
    for (int column = 0; column < 7; ++column) {
        const int x = right ? 8 + column : 15 - column;
        const int half = 6 - column;
        image.FillRect(x, 10 - half, 1, half * 2 + 1, kBrass);
    }
    return image;
}

CImage Box(bool checked) {
    CImage image = FramedPlate(14, 14, kParchment, kWood);
    if (checked)
        for (int i = 3; i < 11; ++i) {
            image.At(i, i) = kInk;
            image.At(13 - i, i) = kInk;
        }
    return image;
}

} // namespace

void AddProfileTipsGumpArt(const std::function<void(uint32_t, const CImage&)>& add) {
    add(92, DividerEnd(12));
    add(93, CImage(8, 2, kWood));
    add(94, DividerEnd(12));
    add(95, DividerEnd(20));
    add(96, CImage(8, 2, kWoodLight));
    add(97, DividerEnd(20));
    add(2506, Heading("TIP OF THE DAY"));
    add(2507, Labelled("TIPS"));
    add(2508, Arrow(false));
    add(2509, Arrow(true));
    add(2510, Box(false));
    add(2511, Box(true));
    add(2514, Heading("NOTICE"));
    add(2515, Labelled("NOTICE"));
    add(2516, Labelled("PROFILE"));
}
