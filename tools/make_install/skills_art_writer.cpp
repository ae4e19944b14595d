// The gump art of the skills window: its parchment scroll (8000 the top with the rod, 8001 and
// 8002 the middle runs in turn, 8003 the bottom), the heading "Skills" (2100), the rule after a
// group's name (2101), the ornament above the "New Group" button (2102), a skill's use button
// (2103, hover 2104), the minimized form (2105), the group arrows (2086 open, 2087 closed) and the
// skill icon's size (2241; its frame is the name labels' plate). Its other pieces are the journal's (arrows,
// thumb, handles), the list controls' arrows (the raise and lower locks) and the menu bar's wide
// button.
#include "tools/make_install/byte_writer.h"
#include "tools/make_install/install_writer.h"
#include "tools/make_install/pixel_font.h"

namespace {

constexpr int kWidth = 344;
constexpr uint16_t kParchment = Rgb555(27, 24, 17);
constexpr uint16_t kParchmentShade = Rgb555(25, 22, 15);
constexpr uint16_t kParchmentEdge = Rgb555(22, 19, 12);
constexpr uint16_t kWood = Rgb555(11, 7, 3);
constexpr uint16_t kWoodLight = Rgb555(17, 11, 5);
constexpr uint16_t kBrass = Rgb555(26, 21, 8);
constexpr uint16_t kInk = Rgb555(4, 3, 2);
constexpr uint16_t kGem = Rgb555(6, 12, 26);
constexpr uint16_t kGemLight = Rgb555(14, 22, 31);

// A run of parchment: shaded margins, and the column of the locks and the thumb at the right.
void Parchment(CImage& image, int top, int height, uint16_t face) {
    image.FillRect(16, top, kWidth - 32, height, face);
    image.FillRect(16, top, 3, height, kParchmentEdge);
    image.FillRect(kWidth - 19, top, 3, height, kParchmentEdge);
    image.FillRect(kWidth - 54, top, 22, height, kParchmentShade);
}

CImage Rod(bool top) {
    CImage image(kWidth, 44, 0);
    const int rodTop = top ? 4 : 24;
    Parchment(image, top ? 20 : 0, 24, kParchment);
    image.FillRect(4, rodTop, kWidth - 8, 16, kWood);
    image.FillRect(4, rodTop + 3, kWidth - 8, 4, kWoodLight);
    image.FillRect(0, rodTop + 2, 6, 12, kBrass);
    image.FillRect(kWidth - 6, rodTop + 2, 6, 12, kBrass);
    return image;
}

CImage Middle(uint16_t face) {
    CImage image(kWidth, 24, 0);
    Parchment(image, 0, 24, face);
    return image;
}

CImage UseButton(uint16_t face) {
    CImage image(12, 12, 0);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            const int dx = 2 * x - 11, dy = 2 * y - 11;
            if (dx * dx + dy * dy <= 121) image.At(x, y) = dx * dx + dy * dy > 81 ? kInk : face;
        }
    return image;
}

// A group's arrow: pointing down while it is open, right while it is closed.
CImage GroupArrow(bool open) {
    CImage image(12, 12, 0);
    for (int i = 0; i < 5; ++i) {
        if (open)
            image.FillRect(1 + i, 3 + i, 9 - 2 * i, 1, kInk);
        else
            image.FillRect(3 + i, 1 + i, 1, 9 - 2 * i, kInk);
    }
    return image;
}

} // namespace

void AddSkillsGumpArt(const std::function<void(uint32_t, const CImage&)>& add) {
    // In place of the journal's arrows of the same numbers, which only this window shows.
    add(2086, GroupArrow(true));
    add(2087, GroupArrow(false));
    add(8000, Rod(true));
    add(8001, Middle(kParchment));
    add(8002, Middle(Rgb555(26, 23, 16)));
    add(8003, Rod(false));

    const CPixelTextStyle heading{kInk, Rgb555(20, 17, 10), 2, 2, false};
    CImage title(PixelTextWidth("Skills", heading) + 4, PixelTextCapHeight(heading) + 4, 0);
    DrawPixelText(title, 2, 2, "Skills", heading);
    add(2100, title);
    CImage rule(4, 2, 0);
    rule.FillRect(0, 0, 2, 2, kWoodLight);
    add(2101, rule);
    CImage ornament(240, 5, 0);
    ornament.FillRect(0, 2, 240, 1, kWood);
    ornament.FillRect(112, 0, 16, 5, kBrass);
    add(2102, ornament);
    add(2103, UseButton(kGem));
    add(2104, UseButton(kGemLight));

    CImage minimized(72, 24, kParchment);
    minimized.FillRect(0, 0, 72, 2, kWood);
    minimized.FillRect(0, 22, 72, 2, kWood);
    minimized.FillRect(0, 0, 2, 24, kWood);
    minimized.FillRect(70, 0, 2, 24, kWood);
    DrawCentredPixelText(minimized, "Skills", CPixelTextStyle{kInk, 0, 1, 1, false});
    add(2105, minimized);

    // A skill icon dragged out of the window: its size comes from 2241 (twice as wide), its frame
    // from the nine-piece plate 9400 to 9408 it shares with the name labels.
    add(2241, CImage(40, 44, kWood));
}
