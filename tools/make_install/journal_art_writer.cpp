// The gump art of the journal window: a parchment scroll in three vertical pieces (2080 to
// 2082), the scroll arrows, ornaments, the follow toggle, the minimize and resize handles,
// the minimized form, and the thumb 31 of its scroll column.
#include <algorithm>

#include "tools/make_install/byte_writer.h"
#include "tools/make_install/install_writer.h"
#include "tools/make_install/pixel_font.h"
#include "tools/make_install/plate_art.h"

namespace {

// The windows on this scroll put their thumb at x 256 and their arrows at x 249, and the tips
// window's text column is the width less 86 pixels, which must hold a tip line of 214 pixels.
constexpr int kWidth = 300;
// The scroll column under the arrows and the thumb.
constexpr int kColumnLeft = 249;
constexpr int kColumnWidth = 23;
constexpr uint16_t kParchment = Rgb555(27, 24, 17);
constexpr uint16_t kParchmentShade = Rgb555(24, 21, 14);
constexpr uint16_t kWood = Rgb555(11, 7, 3);
constexpr uint16_t kWoodLight = Rgb555(17, 11, 5);
constexpr uint16_t kBrass = Rgb555(26, 21, 8);
constexpr uint16_t kInk = Rgb555(4, 3, 2);

// A rolled end of the scroll: a wooden rod with a parchment band under (or over) it.
CImage RolledEnd(bool top) {
    CImage image(kWidth, 40);
    const int rodTop = top ? 4 : 20;
    image.FillRect(20, top ? 20 : 0, kWidth - 40, 20, kParchment);
    image.FillRect(4, rodTop, kWidth - 8, 16, kWood);
    image.FillRect(4, rodTop + 3, kWidth - 8, 4, kWoodLight);
    image.FillRect(0, rodTop + 2, 6, 12, kBrass);
    image.FillRect(kWidth - 6, rodTop + 2, 6, 12, kBrass);
    return image;
}

// A run of parchment with shaded edges and a scroll column at the right.
CImage Middle() {
    CImage image(kWidth, 20, 0);
    image.FillRect(20, 0, kWidth - 40, 20, kParchment);
    image.FillRect(20, 0, 3, 20, kParchmentShade);
    image.FillRect(kWidth - 23, 0, 3, 20, kParchmentShade);
    image.FillRect(kColumnLeft, 0, kColumnWidth, 20, kParchmentShade);
    return image;
}

CImage Arrow(bool up) {
    CImage image(14, 14, 0);
    for (int row = 0; row < 7; ++row) {
        const int y = up ? 3 + row : 10 - row;
        image.FillRect(7 - row, y, row * 2 + 1, 1, kInk);
    }
    return image;
}

// The minimized journal: a small rolled scroll with its name. Minimized windows line up from
// (16, 16), under the menu bar's 27 rows, so it is tall enough to show most of itself below it.
CImage MinimizedScroll() {
    constexpr int w = 60, h = 44;
    CImage image(w, h, 0);
    image.FillRect(4, 5, w - 8, h - 10, kParchment);
    image.FillRect(4, 5, 2, h - 10, kParchmentShade);
    image.FillRect(w - 6, 5, 2, h - 10, kParchmentShade);
    for (const int top : {0, h - 8}) {
        image.FillRect(0, top, w, 8, kWood);
        image.FillRect(0, top + 2, w, 2, kWoodLight);
        image.FillRect(0, top + 1, 3, 6, kBrass);
        image.FillRect(w - 3, top + 1, 3, 6, kBrass);
    }
    DrawPixelText(image, (w - PixelTextWidth("Journal", CPixelTextStyle{kInk})) / 2, 12, "Journal",
                  CPixelTextStyle{kInk});
    image.FillRect(12, 26, w - 24, 1, kParchmentShade);
    image.FillRect(12, 30, w - 30, 1, kParchmentShade);
    return image;
}

} // namespace

void AddJournalGumpArt(const std::function<void(uint32_t, const CImage&)>& add) {
    add(2080, RolledEnd(true));
    add(2081, Middle());
    add(2082, RolledEnd(false));
    add(2083, FramedPlate(16, 16, kParchmentShade, kWood));
    add(2084, Arrow(true));
    add(2085, Arrow(false));
    add(2086, Arrow(true));
    add(2087, Arrow(false));
    add(2088, FramedPlate(16, 16, kWoodLight, kWood));
    add(2089, FramedPlate(16, 16, kBrass, kWood));
    CImage ornament(60, 6, 0);
    ornament.FillRect(0, 2, 60, 2, kWood);
    ornament.FillRect(26, 0, 8, 6, kBrass);
    add(2090, ornament);
    add(2091, FramedPlate(4, 16, kWoodLight, kWood));
    CImage follow = FramedPlate(12, 12, kParchment, kWood);
    follow.FillRect(3, 3, 6, 6, kInk);
    add(2092, follow);
    add(2093, FramedPlate(20, 14, kBrass, kWood));
    add(2094, FramedPlate(20, 10, kWoodLight, kWood));
    add(2095, FramedPlate(20, 10, kBrass, kWood));
    add(2096, MinimizedScroll());
    add(31, FramedPlate(14, 16, kBrass, kWood));
}
