// The gump art of the status window and the bars: the full window 10860 with the captions of
// its values and its minimize corner, the player's bar 2051 (2055 in war mode) and another
// mobile's bar 2052, the bar groove 2053 and the fills 2054 (plain), 2056 (poisoned) and 2057
// (held), the party bar's groove 40 and grey fill 41 (hued when drawn), and the target bar 4200
// with its grey fill 4201. The stat locks show the list arrows 2435 (up) and 2437 (down) and the
// journal's 2092 (locked); the party cast buttons the sort markers 2360 and 2361 (pressed 2362)
// of the server list.
#include <string_view>

#include "tools/make_install/byte_writer.h"
#include "tools/make_install/install_writer.h"
#include "tools/make_install/pixel_font.h"

namespace {

constexpr uint16_t kStone = Rgb555(12, 11, 10);
constexpr uint16_t kStoneLight = Rgb555(18, 17, 15);
constexpr uint16_t kStoneDark = Rgb555(6, 5, 5);
constexpr uint16_t kPanel = Rgb555(24, 21, 15);
constexpr uint16_t kPanelShade = Rgb555(20, 17, 11);
constexpr uint16_t kInk = Rgb555(4, 3, 2);
constexpr uint16_t kGold = Rgb555(29, 23, 6);
// The window's title: gold could hardly be told from the light panel it stands on.
constexpr uint16_t kTitle = Rgb555(11, 5, 2);
constexpr uint16_t kGroove = Rgb555(3, 3, 4);

// A stone plate with a light upper and a dark lower rim.
CImage Plate(int width, int height, uint16_t face) {
    CImage image(width, height, face);
    image.FillRect(0, 0, width, 1, kStoneLight);
    image.FillRect(0, 0, 1, height, kStoneLight);
    image.FillRect(0, height - 1, width, 1, kStoneDark);
    image.FillRect(width - 1, 0, 1, height, kStoneDark);
    return image;
}

void Caption(CImage& image, int x, int y, std::string_view text, uint16_t colour) {
    DrawPixelText(image, x, y, text, CPixelTextStyle{colour, 0, 1, 1, false});
}

// A bar fill of one colour with a lighter top row, 114 x 11.
CImage Fill(uint16_t colour, uint16_t light) {
    CImage image(114, 11, colour);
    image.FillRect(0, 0, 114, 2, light);
    return image;
}

// The full window: a stone frame around a panel with the captions of the values (the client
// draws the numbers beside them) and the minimize corner at 385, 146.
CImage FullWindow() {
    CImage image = Plate(424, 176, kStone);
    image.FillRect(8, 8, 408, 160, kPanel);
    image.FillRect(8, 8, 408, 1, kPanelShade);
    // The name strip.
    image.FillRect(40, 46, 350, 18, kPanelShade);
    DrawPixelText(image, 16, 14, "STATUS", CPixelTextStyle{kTitle, 0, 1, 1, true});
    // Column rules, each left of the captions of its column.
    for (int x : {122, 186, 254, 331})
        image.FillRect(x, 68, 1, 86, kPanelShade);
    // Each caption stands on the row of its value (the fractions: on their upper number), and
    // ends a few pixels left of where the client starts the value, so that a caption and a
    // long value never run together ("Gold1234").
    const auto before = [&image](int valueX, int y, std::string_view text) {
        constexpr int kGap = 4;
        const int width = PixelTextWidth(text, CPixelTextStyle{kInk, 0, 1, 1, false});
        Caption(image, valueX - kGap - width, y, text, kInk);
    };
    before(88, 89, "Str");
    before(88, 117, "Dex");
    before(88, 145, "Int");
    Caption(image, 125, 72, "Hits", kInk);
    Caption(image, 125, 100, "Stam", kInk);
    Caption(image, 125, 128, "Mana", kInk);
    before(220, 89, "Cap");
    before(220, 117, "Luck");
    // The weight is a fraction below the luck: its caption goes beside the fraction's rule,
    // apart from the luck's row.
    before(215, 134, "Wt");
    before(280, 89, "Dmg");
    before(280, 117, "Gold");
    before(285, 145, "Pets");
    before(348, 86, "AR");
    before(348, 103, "Fi");
    before(348, 118, "Co");
    before(348, 131, "Po");
    before(348, 145, "En");
    // The minimize corner: a plate with a bar, as the minimize buttons of other windows.
    image.FillRect(385, 146, 24, 23, kStoneLight);
    image.FillRect(386, 147, 22, 21, kStone);
    image.FillRect(390, 160, 14, 3, kGold);
    return image;
}

// A minimized bar: 154 x 62 with the captions of its bars left of them (at y 12, 25, 38 for
// the player, 38 alone for another mobile).
CImage MiniBar(bool player, uint16_t face) {
    CImage image = Plate(154, 62, face);
    if (player) {
        Caption(image, 8, 14, "HP", kGold);
        Caption(image, 8, 27, "MP", kGold);
        Caption(image, 8, 40, "SP", kGold);
    } else {
        Caption(image, 8, 40, "HP", kGold);
    }
    return image;
}

} // namespace

void AddStatusGumpArt(const std::function<void(uint32_t, const CImage&)>& add) {
    add(10860, FullWindow());
    add(2051, MiniBar(true, kStone));
    add(2052, MiniBar(false, kStone));
    add(2055, MiniBar(true, Rgb555(18, 6, 5)));
    CImage groove(114, 11, kGroove);
    groove.FillRect(0, 10, 114, 1, kStoneDark);
    add(2053, groove);
    add(2054, Fill(Rgb555(5, 10, 26), Rgb555(12, 18, 31)));
    add(2056, Fill(Rgb555(4, 20, 6), Rgb555(12, 28, 12)));
    add(2057, Fill(Rgb555(26, 22, 3), Rgb555(31, 29, 12)));
    CImage partyGroove(114, 11, kStoneDark);
    partyGroove.FillRect(0, 0, 114, 1, kStone);
    add(40, partyGroove);
    add(41, Fill(Rgb555(20, 20, 20), Rgb555(28, 28, 28)));
    // The target bar: a grey frame the notoriety hue colours, and the fill over its inside.
    CImage target(34, 7, Rgb555(22, 22, 22));
    target.FillRect(1, 1, 32, 5, kGroove);
    add(4200, target);
    CImage fill(34, 7);
    fill.FillRect(1, 1, 32, 5, Rgb555(26, 26, 26));
    add(4201, fill);
}
