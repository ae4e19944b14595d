// The gump art of the server's dialogs: the picture menu's panel (2320, with its strip, arrows
// and name field), the text menu's frame (the nine pieces 5100 to 5108), its radio toggles (5002
// off, 5003 on) and buttons (OK 5042 and pressed 5043, Cancel 5200 and pressed 5201), and the hue
// picker's panel (2310, with its swatch well, slider track, arrows and preview box) and its OK
// button (2311, pressed 2312, hover 2313). The text query uses the prompt of the login screens
// (1140 to 1149). Captions are drawn in with the pixel font.
#include <cstdlib>
#include <functional>
#include <string_view>

#include "tools/make_install/byte_writer.h"
#include "tools/make_install/install_writer.h"
#include "tools/make_install/pixel_font.h"

namespace {

using AddGumpArt = const std::function<void(uint32_t, const CImage&)>&;

constexpr uint16_t kFace = Rgb555(14, 16, 20);
constexpr uint16_t kFaceLight = Rgb555(20, 22, 26);
constexpr uint16_t kFaceDark = Rgb555(8, 9, 12);
constexpr uint16_t kRim = Rgb555(3, 3, 5);
constexpr uint16_t kWell = Rgb555(5, 5, 7);
constexpr uint16_t kInk = Rgb555(30, 29, 22);
constexpr uint16_t kArrow = Rgb555(28, 24, 8);

void Outline(CImage& image, int x, int y, int w, int h, uint16_t colour) {
    image.FillRect(x, y, w, 1, colour);
    image.FillRect(x, y + h - 1, w, 1, colour);
    image.FillRect(x, y, 1, h, colour);
    image.FillRect(x + w - 1, y, 1, h, colour);
}

// A bevelled panel: dark rim, light top and left, shaded bottom and right.
CImage Panel(int width, int height, uint16_t face) {
    CImage image(width, height, face);
    Outline(image, 0, 0, width, height, kRim);
    image.FillRect(1, 1, width - 2, 1, kFaceLight);
    image.FillRect(1, 1, 1, height - 2, kFaceLight);
    image.FillRect(1, height - 2, width - 2, 1, kFaceDark);
    image.FillRect(width - 2, 1, 1, height - 2, kFaceDark);
    return image;
}

// A sunken well inside a panel.
void Well(CImage& image, int x, int y, int w, int h, uint16_t fill) {
    image.FillRect(x, y, w, h, fill);
    image.FillRect(x - 1, y - 1, w + 2, 1, kFaceDark);
    image.FillRect(x - 1, y - 1, 1, h + 2, kFaceDark);
    image.FillRect(x - 1, y + h, w + 2, 1, kFaceLight);
    image.FillRect(x + w, y - 1, 1, h + 2, kFaceLight);
}

// A triangle pointing left or right inside the box (x, y, w, h).
void Triangle(CImage& image, int x, int y, int w, int h, bool right, uint16_t colour) {
    const int middle = h / 2;
    for (int row = 0; row < h; ++row) {
        const int reach = (middle - std::abs(row - middle)) * w / (middle ? middle : 1);
        for (int column = 0; column < reach && column < w; ++column)
            image.At(right ? x + column : x + w - 1 - column, y + row) = colour;
    }
}

// A captioned button; pressed, it is darker and its caption sits a pixel lower and further right.
CImage CaptionButton(int width, int height, std::string_view caption, uint16_t face, bool pressed) {
    CImage image = Panel(width, height, face);
    const CPixelTextStyle style{kInk, kRim};
    DrawCentredPixelText(image, caption, style, pressed ? 1 : 0, pressed ? 1 : 0);
    return image;
}

// A round radio toggle, small enough for rows of one line of text, with its dot when on.
CImage Toggle(bool on) {
    constexpr int kSize = 14;
    CImage image(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const int d =
                (2 * x - (kSize - 1)) * (2 * x - (kSize - 1)) + (2 * y - (kSize - 1)) * (2 * y - (kSize - 1));
            if (d <= (kSize - 1) * (kSize - 1))
                image.At(x, y) = d >= (kSize - 5) * (kSize - 5) ? kRim : kFaceLight;
            if (on && d <= 7 * 7) image.At(x, y) = Rgb555(4, 12, 4);
        }
    return image;
}

} // namespace

void AddPickerGumpArt(AddGumpArt add) {
    // The picture menu: the title above the strip (40..257 x 47..91), the arrows beside it
    // (22..35 and 261..274 x 61..79) and the name field below (39, 103; 218 x 16).
    CImage menu = Panel(296, 130, kFace);
    Well(menu, 40, 47, 218, 45, kWell);
    Well(menu, 39, 103, 218, 16, kFaceDark);
    Triangle(menu, 23, 62, 12, 17, false, kArrow);
    Triangle(menu, 262, 62, 12, 17, true, kArrow);
    add(2320, menu);

    // The text menu's frame, 16-pixel pieces: corners, edges, centre.
    for (int n = 0; n < 9; ++n) {
        const int row = n / 3, column = n % 3;
        CImage piece(16, 16, kFace);
        if (row == 0) piece.FillRect(0, 0, 16, 2, kRim), piece.FillRect(0, 2, 16, 1, kFaceLight);
        if (row == 2) piece.FillRect(0, 13, 16, 1, kFaceDark), piece.FillRect(0, 14, 16, 2, kRim);
        if (column == 0)
            piece.FillRect(0, 0, 2, 16, kRim), piece.FillRect(2, row == 0 ? 2 : 0, 1, 16, kFaceLight);
        if (column == 2) piece.FillRect(13, 0, 1, 16, kFaceDark), piece.FillRect(14, 0, 2, 16, kRim);
        add(5100 + static_cast<uint32_t>(n), piece);
    }
    add(5002, Toggle(false));
    add(5003, Toggle(true));
    add(5042, CaptionButton(80, 26, "OK", Rgb555(6, 16, 8), false));
    add(5043, CaptionButton(80, 26, "OK", Rgb555(3, 10, 4), true));
    add(5200, CaptionButton(80, 26, "Cancel", Rgb555(18, 6, 6), false));
    add(5201, CaptionButton(80, 26, "Cancel", Rgb555(11, 3, 3), true));

    // The hue picker: the swatch well (34..193 x 34..113), the preview box (200..254 x 50..100),
    // the slider's track (38..186 at 142) between its arrows (26..39 and 184..197 x 142..158) and
    // room for OK at 208, 138.
    CImage hues = Panel(268, 172, kFace);
    DrawPixelText(hues, 34, 14, "Choose a hue", CPixelTextStyle{kInk, kRim});
    Well(hues, 34, 34, 160, 80, kWell);
    Well(hues, 200, 50, 55, 51, kFaceDark);
    DrawPixelText(hues, 206, 36, "Shade", CPixelTextStyle{kInk, kRim});
    Well(hues, 40, 148, 144, 4, kWell);
    Triangle(hues, 27, 143, 11, 15, false, kArrow);
    Triangle(hues, 185, 143, 11, 15, true, kArrow);
    DrawPixelText(hues, 34, 124, "Brightness", CPixelTextStyle{kInk, kRim});
    add(2310, hues);
    add(2311, CaptionButton(48, 26, "OK", Rgb555(6, 16, 8), false));
    add(2312, CaptionButton(48, 26, "OK", Rgb555(3, 10, 4), true));
    add(2313, CaptionButton(48, 26, "OK", Rgb555(10, 22, 12), false));
}
