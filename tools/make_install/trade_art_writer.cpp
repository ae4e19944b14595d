// The gump art of the secure trade window: its frame (2150) with the player's half on the left
// and the partner's on the right, each captioned, the check box in its four looks (2151
// unchecked, 2152 unchecked under the mouse, 2153 checked, 2154 checked under the mouse), and
// the inset pane each side's trade container is shown on (82), whose size is the drop
// rectangle the client keeps for it.
#include "tools/make_install/byte_writer.h"
#include "tools/make_install/install_writer.h"
#include "tools/make_install/pixel_font.h"

namespace {

constexpr int kWidth = 320, kHeight = 200;
constexpr int kDividerX = 174;
constexpr uint16_t kWood = Rgb555(17, 12, 7);
constexpr uint16_t kWoodGrain = Rgb555(15, 10, 6);
constexpr uint16_t kRim = Rgb555(7, 4, 2);
constexpr uint16_t kHighlight = Rgb555(24, 19, 11);
constexpr uint16_t kCaption = Rgb555(30, 27, 18);
constexpr uint16_t kCaptionShadow = Rgb555(5, 3, 1);

void Border(CImage& image, uint16_t colour, int thickness) {
    image.FillRect(0, 0, image.width, thickness, colour);
    image.FillRect(0, image.height - thickness, image.width, thickness, colour);
    image.FillRect(0, 0, thickness, image.height, colour);
    image.FillRect(image.width - thickness, 0, thickness, image.height, colour);
}

void Caption(CImage& image, int x, int y, std::string_view text) {
    CPixelTextStyle style;
    style.colour = kCaption;
    style.shadow = kCaptionShadow;
    DrawPixelText(image, x, y, text, style);
}

CImage Frame() {
    CImage image(kWidth, kHeight, kWood);
    for (int y = 0; y < kHeight; y += 6)
        image.FillRect(0, y, kWidth, 1, kWoodGrain);
    Border(image, kRim, 3);
    image.FillRect(3, 3, kWidth - 6, 1, kHighlight);
    image.FillRect(kDividerX, 10, 2, kHeight - 20, kRim);
    image.FillRect(kDividerX + 2, 10, 1, kHeight - 20, kHighlight);
    // The player's side: the accept box at (52, 29) with the name beside it, the offer pane at
    // (46, 88). The partner's: the offer pane at (192, 71), the box at (266, 160) with the name
    // to its left.
    Caption(image, 12, 12, "SECURE TRADE");
    Caption(image, 46, 76, "Your offer");
    Caption(image, 12, 174, "Tick the box to accept");
    Caption(image, 192, 59, "Their offer");
    Caption(image, 214, 20, "Waits for");
    Caption(image, 214, 32, "both sides");
    return image;
}

CImage Box(bool checked, bool hover) {
    CImage image(20, 20, hover ? Rgb555(28, 26, 20) : Rgb555(24, 22, 16));
    Border(image, kRim, 2);
    if (checked)
        for (int i = 0; i < 6; ++i) {
            // A tick: down to the right, then up to the right.
            image.FillRect(4 + i, 8 + i, 2, 2, Rgb555(2, 14, 3));
            image.FillRect(9 + i, 13 - 2 * i, 2, 2, Rgb555(2, 14, 3));
        }
    return image;
}

CImage Pane() {
    CImage image(110, 62, Rgb555(9, 6, 3));
    Border(image, Rgb555(4, 2, 1), 1);
    image.FillRect(1, 1, 108, 1, Rgb555(6, 4, 2));
    return image;
}

} // namespace

void AddTradeGumpArt(const std::function<void(uint32_t, const CImage&)>& add) {
    add(2150, Frame());
    add(2151, Box(false, false));
    add(2152, Box(false, true));
    add(2153, Box(true, false));
    add(2154, Box(true, true));
    add(82, Pane());
}
