// The gump art of the item properties window: its dark tiled body (9274), the lighter title
// strip and bottom edge (9204), the side edges (9203), the minimize button (2710, 2711), and its
// minimized forms: the plain one (227), Follow Mouse (225) and Single Click (236). Those three
// ids are also the selected looks of the options window's Highlights, Display and Macro keys
// tabs, so each is a tab-sized tile in the selected tabs' colours with a sign that serves both:
// coloured lines (a list of properties; the highlight colours), an eye (looking at what lies
// under the pointer; how the world is shown) and a key cap (a press; the macro keys).
#include <functional>

#include "tools/make_install/byte_writer.h"
#include "tools/make_install/install_writer.h"
#include "tools/make_install/pixel_font.h"

namespace {

constexpr uint16_t kBody = Rgb555(3, 3, 5);
constexpr uint16_t kBodyShade = Rgb555(4, 4, 7);
constexpr uint16_t kStrip = Rgb555(9, 8, 12);
constexpr uint16_t kEdge = Rgb555(14, 12, 6);
constexpr uint16_t kRim = Rgb555(20, 17, 8);
constexpr uint16_t kFace = Rgb555(8, 9, 16);

CImage Tile(int w, int h, uint16_t a, uint16_t b) {
    CImage image(w, h, a);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((x + y) % 4 == 0) image.At(x, y) = b;
    return image;
}

constexpr int kTileWidth = 46;
constexpr int kTileHeight = 60;
constexpr uint16_t kTileFace = Rgb555(26, 22, 14);
constexpr uint16_t kTileBorder = Rgb555(8, 5, 2);
constexpr uint16_t kSignInk = Rgb555(2, 2, 3);

CImage SignTile(const std::function<void(CImage&)>& sign) {
    CImage image(kTileWidth, kTileHeight, kTileFace);
    image.FillRect(0, 0, kTileWidth, 1, kTileBorder);
    image.FillRect(0, kTileHeight - 1, kTileWidth, 1, kTileBorder);
    image.FillRect(0, 0, 1, kTileHeight, kTileBorder);
    image.FillRect(kTileWidth - 1, 0, 1, kTileHeight, kTileBorder);
    sign(image);
    return image;
}

// Four short lines, each led by a coloured mark.
void ListSign(CImage& image) {
    const uint16_t marks[4] = {Rgb555(4, 12, 26), Rgb555(4, 20, 6), Rgb555(26, 6, 4), Rgb555(24, 18, 2)};
    for (int i = 0; i < 4; ++i) {
        const int y = 17 + i * 7;
        image.FillRect(10, y, 5, 4, marks[i]);
        image.FillRect(18, y + 1, i % 2 ? 12 : 18, 2, kSignInk);
    }
}

// An open eye: the lids' outline and a dark pupil.
void EyeSign(CImage& image) {
    const int cx = kTileWidth / 2, cy = kTileHeight / 2;
    for (int y = -8; y <= 8; ++y)
        for (int x = -15; x <= 15; ++x) {
            const int lid = 8 - (x * x) * 8 / 225; // the lids' height at this column
            const bool inside = y >= -lid && y <= lid;
            const bool edge = inside && (y <= -lid + 1 || y >= lid - 1);
            const bool pupil = x * x + y * y <= 20;
            if (edge || pupil)
                image.At(cx + x, cy + y) = kSignInk;
            else if (inside && x * x + y * y <= 42)
                image.At(cx + x, cy + y) = Rgb555(4, 12, 26);
            else if (inside)
                image.At(cx + x, cy + y) = Rgb555(31, 31, 29);
        }
}

// A key cap seen from above, pressed a little.
void KeyCapSign(CImage& image) {
    image.FillRect(10, 17, 26, 26, kSignInk);
    image.FillRect(12, 19, 22, 22, Rgb555(18, 16, 12));
    image.FillRect(14, 20, 18, 17, Rgb555(30, 29, 26));
    DrawCentredPixelText(image, "K", CPixelTextStyle{kSignInk}, 0, -2);
}

CImage MinimizeButton(bool pressed) {
    CImage image(16, 16, pressed ? kStrip : kFace);
    image.FillRect(0, 0, 16, 1, kRim);
    image.FillRect(0, 15, 16, 1, kRim);
    image.FillRect(0, 0, 1, 16, kRim);
    image.FillRect(15, 0, 1, 16, kRim);
    image.FillRect(4, pressed ? 10 : 9, 8, 2, Rgb555(30, 28, 18));
    return image;
}

} // namespace

void AddItemPropsGumpArt(const std::function<void(uint32_t, const CImage&)>& add) {
    add(9274, Tile(16, 16, kBody, kBodyShade));
    add(9204, Tile(16, 4, kStrip, kEdge));
    add(9203, Tile(4, 16, kEdge, kStrip));
    add(2710, MinimizeButton(false));
    add(2711, MinimizeButton(true));
    add(227, SignTile(ListSign));
    add(225, SignTile(EyeSign));
    add(236, SignTile(KeyCapSign));
}
