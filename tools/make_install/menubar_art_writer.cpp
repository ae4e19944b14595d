// The gump art of the menu bar's buttons (2443 narrow, 2445 wide; their captions come from the
// cliloc texts), the quest pointer's eight arrows (4500 to 4507), the amount picker (its panel
// 2140 with the slider's track and the amount field, its OK button 2141 and pressed 2142, the
// slider's thumb 2117 and hover 2118) and the yes/no box that asks before quitting (2070, its
// Cancel button 2071 to 2073 and OK button 2074 to 2076: normal, pressed, hover; the picker's
// OK shares the hover). Button captions are drawn in with the pixel font. The bar's frame is
// the nine pieces 5054 to 5062 and its toggle the arrows 5537 and 5540 of the login screens.
#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>

#include "tools/make_install/byte_writer.h"
#include "tools/make_install/install_writer.h"
#include "tools/make_install/pixel_font.h"

namespace {

constexpr uint16_t kFace = Rgb555(21, 18, 12);
constexpr uint16_t kFaceLight = Rgb555(27, 24, 17);
constexpr uint16_t kFaceDark = Rgb555(15, 12, 7);
constexpr uint16_t kRim = Rgb555(7, 5, 2);
constexpr uint16_t kInk = Rgb555(3, 2, 1);
constexpr uint16_t kGold = Rgb555(31, 25, 6);

// A raised plate: a dark rim, a light upper edge and a shaded lower one.
CImage Plate(int width, int height, uint16_t face) {
    CImage image(width, height, face);
    image.FillRect(1, 1, width - 2, 1, kFaceLight);
    image.FillRect(1, height - 2, width - 2, 1, kFaceDark);
    image.FillRect(0, 0, width, 1, kRim);
    image.FillRect(0, height - 1, width, 1, kRim);
    image.FillRect(0, 0, 1, height, kRim);
    image.FillRect(width - 1, 0, 1, height, kRim);
    return image;
}

// Text in the pixel font with its top-left corner at x, y.
void DrawCaption(CImage& image, int x, int y, const char* text, uint16_t colour) {
    for (; *text; ++text, x += kPixelFontWidth + 1) {
        const CPixelFontGlyph glyph = PixelFontGlyph(static_cast<char16_t>(*text));
        for (int row = 0; row < kPixelFontRows; ++row)
            for (int column = 0; column < kPixelFontWidth; ++column)
                if (glyph.rows[row] & (0x10 >> column)) image.At(x + column, y + row) = colour;
    }
}

// A 22-pixel-high button with its caption centred; pressed, the caption sits a pixel lower.
CImage CaptionButton(int width, const char* caption, uint16_t face, bool pressed) {
    CImage image = Plate(width, 22, face);
    const int textWidth = static_cast<int>(std::strlen(caption)) * (kPixelFontWidth + 1) - 1;
    DrawCaption(image, (width - textWidth) / 2 + (pressed ? 1 : 0), 7 + (pressed ? 1 : 0), caption, kInk);
    return image;
}

// An arrow from the centre of a size x size picture along the screen direction (dx, dy): a gold
// shaft with a dark outline and a broad head.
CImage Arrow(int size, double dx, double dy) {
    CImage image(size, size);
    const double length = std::hypot(dx, dy);
    dx /= length;
    dy /= length;
    const double centre = (size - 1) / 2.0;
    auto inside = [&](double x, double y) {
        const double along = (x - centre) * dx + (y - centre) * dy;
        const double across = std::abs(-(x - centre) * dy + (y - centre) * dx);
        const double reach = size / 2.0 - 2;
        if (along > reach || along < -reach) return false;
        if (along > reach * 0.1) return across <= (reach - along) * 0.9; // the head
        return across <= 2.5;                                            // the shaft
    };
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (inside(x, y))
                image.At(x, y) = kGold;
            else if (inside(x - 1, y) || inside(x + 1, y) || inside(x, y - 1) || inside(x, y + 1))
                image.At(x, y) = kInk;
    return image;
}

} // namespace

void AddMenubarGumpArt(const std::function<void(uint32_t, const CImage&)>& add) {
    // Three wide and five narrow buttons end short of the bar's 610 pixels, each wide enough for
    // its caption in the game view's Unicode font (font 1).
    add(2443, Plate(54, 25, kFace));
    add(2445, Plate(100, 25, kFace));

    // Direction d (0 toward the world's north, clockwise in eighths) is art 4500 + (d + 1) % 8; a
    // world step (sx, sy) shows on screen as (sx - sy, sx + sy).
    for (int direction = 0; direction < 8; ++direction) {
        const double angle = direction * std::numbers::pi / 4;
        const double worldX = std::sin(angle), worldY = -std::cos(angle);
        add(static_cast<uint32_t>(4500 + (direction + 1) % 8), Arrow(32, worldX - worldY, worldX + worldY));
    }

    // The picker: the slider's track under the thumb (28 to 136 at 16) and the amount field
    // (from 26, 40) beside the OK button (at 102, 37).
    CImage panel = Plate(156, 66, kFace);
    panel.FillRect(28, 21, 108, 4, kRim);
    panel.FillRect(24, 38, 72, 18, kFaceLight);
    panel.FillRect(24, 55, 72, 1, kFaceDark);
    DrawCaption(panel, 8, 5, "Amount", kInk);
    add(2140, panel);
    const CImage ok = CaptionButton(40, "OK", kFace, false);
    add(2141, ok);
    add(2142, CaptionButton(40, "OK", kFaceDark, true));
    add(2117, Plate(12, 16, kGold));
    add(2118, Plate(12, 16, Rgb555(31, 30, 16)));

    // The yes/no box: its question wraps inside 33..148 x 30..63, Cancel sits at 37, 75 and OK
    // at 100, 75.
    CImage box = Plate(180, 110, kFace);
    box.FillRect(4, 4, 172, 102, kFaceLight);
    box.FillRect(4, 4, 172, 1, kFaceDark);
    add(2070, box);
    add(2071, CaptionButton(48, "Cancel", kFace, false));
    add(2072, CaptionButton(48, "Cancel", kFaceDark, true));
    add(2073, CaptionButton(48, "Cancel", kFaceLight, false));
    add(2074, ok);
    add(2075, CaptionButton(40, "OK", kFaceDark, true));
    add(2076, CaptionButton(40, "OK", kFaceLight, false));
}
