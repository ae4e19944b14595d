// The gump art of the shop and bill windows: the vendor list in buy (2160) and sell (2162) mode,
// the bill of each (2161, 2163), the bill's "+" and "-" buttons (55, 56) and the three pieces of
// the separator between vendor rows (57 to 59). Each window carries its caption and marks where
// its arrows, signature line and clear button answer, so that a new user finds them.
#include "tools/make_install/byte_writer.h"
#include "tools/make_install/install_writer.h"
#include "tools/make_install/pixel_font.h"

namespace {

constexpr uint16_t kParchment = Rgb555(28, 25, 18);
constexpr uint16_t kParchmentShade = Rgb555(26, 23, 16);
constexpr uint16_t kWood = Rgb555(12, 8, 4);
constexpr uint16_t kInk = Rgb555(6, 4, 2);
constexpr uint16_t kTrack = Rgb555(20, 16, 10);

void Border(CImage& image, int x, int y, int w, int h, uint16_t colour) {
    image.FillRect(x, y, w, 1, colour);
    image.FillRect(x, y + h - 1, w, 1, colour);
    image.FillRect(x, y, 1, h, colour);
    image.FillRect(x + w - 1, y, 1, h, colour);
}

void Arrow(CImage& image, int left, int top, int width, int height, bool up) {
    for (int row = 0; row < height; ++row) {
        const int half = (up ? row : height - 1 - row) * width / (2 * height);
        image.FillRect(left + width / 2 - half, top + row, half * 2 + 1, 1, kInk);
    }
}

CImage Panel(int w, int h, std::string_view caption) {
    CImage image(w, h, kParchment);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((x * 7 + y * 3) % 11 == 0) image.At(x, y) = kParchmentShade;
    Border(image, 0, 0, w, h, kWood);
    Border(image, 1, 1, w - 2, h - 2, kWood);
    CPixelTextStyle style;
    style.colour = kInk;
    DrawPixelText(image, 12, 10, caption, style);
    return image;
}

// The vendor list: the row area 30..228 x 58..236, the scroll track at 236 with arrows above
// and below.
CImage VendorList(std::string_view caption) {
    CImage image = Panel(262, 248, caption);
    Border(image, 29, 57, 200, 180, kWood);
    image.FillRect(236, 62, 15, 130, kTrack);
    Arrow(image, 234, 48, 17, 12, true);
    Arrow(image, 235, 193, 17, 12, false);
    return image;
}

// The bill: lines 17..243 x 66..156, the total row at 171, the signature line and the clear box.
CImage Bill(std::string_view caption, bool sell) {
    CImage image = Panel(262, 232, caption);
    Border(image, 16, 65, 228, 92, kWood);
    image.FillRect(236, 66, 15, 88, kTrack);
    Arrow(image, 233, 51, 17, 11, true);
    Arrow(image, 233, 158, 17, 12, false);
    CPixelTextStyle style;
    style.colour = kInk;
    if (!sell) {
        DrawPixelText(image, 20, 174, "Total", style);
        DrawPixelText(image, 140, 174, "Gold", style);
    } else {
        DrawPixelText(image, 140, 174, "Total", style);
    }
    // The signature: a quill box to press, and the line the name appears on.
    Border(image, 34, 196, 20, 22, kWood);
    image.FillRect(40, 199, 2, 14, kInk);
    image.FillRect(42, 211, 6, 2, kInk);
    image.FillRect(70, 214, 128, 1, kInk);
    // The clear box: a cross.
    Border(image, 207, 200, 16, 15, kWood);
    for (int i = 3; i < 12; ++i) {
        image.At(207 + i + 1, 200 + i) = kInk;
        image.At(207 + 14 - i, 200 + i) = kInk;
    }
    return image;
}

CImage SignButton(bool plus) {
    CImage image(16, 16, Rgb555(18, 14, 8));
    Border(image, 0, 0, 16, 16, kWood);
    image.FillRect(3, 7, 10, 2, Rgb555(31, 30, 24));
    if (plus) image.FillRect(7, 3, 2, 10, Rgb555(31, 30, 24));
    return image;
}

CImage SeparatorPiece(int w, bool end) {
    CImage image(w, 6);
    image.FillRect(0, 2, w, 2, kWood);
    if (end) image.FillRect(0, 1, 2, 4, kWood);
    return image;
}

} // namespace

void AddShopGumpArt(const std::function<void(uint32_t, const CImage&)>& add) {
    add(2160, VendorList("Vendor: buy"));
    add(2161, Bill("Bill of purchase", false));
    add(2162, VendorList("Vendor: sell"));
    add(2163, Bill("Bill of sale", true));
    add(55, SignButton(true));
    add(56, SignButton(false));
    add(57, SeparatorPiece(6, true));
    add(58, SeparatorPiece(8, false));
    add(59, SeparatorPiece(6, true));
}
