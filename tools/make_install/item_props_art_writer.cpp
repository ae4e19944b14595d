// The gump art of the item properties window: its dark tiled body (9274), the lighter title
// strip and bottom edge (9204), the side edges (9203), the minimize button (2710, 2711), and its
// minimized forms: the plain plate (227), the Follow Mouse eye (225) and the Single Click hand
// (236), each captioned so that a new user can tell them apart.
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

CImage CaptionPlate(int w, int h, std::string_view caption) {
    CImage image(w, h, kFace);
    image.FillRect(0, 0, w, 1, kRim);
    image.FillRect(0, h - 1, w, 1, kRim);
    image.FillRect(0, 0, 1, h, kRim);
    image.FillRect(w - 1, 0, 1, h, kRim);
    CPixelTextStyle style;
    style.colour = Rgb555(30, 28, 18);
    DrawCentredPixelText(image, caption, style);
    return image;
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
    add(227, CaptionPlate(44, 20, "Props"));
    add(225, CaptionPlate(44, 20, "Hover"));
    add(236, CaptionPlate(44, 20, "Click"));
}
