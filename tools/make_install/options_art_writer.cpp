// The gump art of the options window: the frame's side pieces (202, 203) and the factory's
// marks (5000, 5001), the ten tabs (217 to 237), the bottom buttons (238 to 249), the rows'
// pieces (208, 209, 212 to 216), the switches (2151 to 2154), the entries (2440) and the
// buttons of the filter and macro pages (2450 to 2474). Plain shapes with captions, so that a
// new user can tell every part apart. The selected looks of three tabs (225, 227, 236) are
// also the item properties window's minimized forms and are drawn with it.
#include <algorithm>
#include <functional>
#include <string_view>

#include "tools/make_install/byte_writer.h"
#include "tools/make_install/install_writer.h"
#include "tools/make_install/pixel_font.h"

namespace {

using AddGumpArt = const std::function<void(uint32_t, const CImage&)>&;

constexpr uint16_t kInk = Rgb555(2, 2, 3);
constexpr uint16_t kCaption = Rgb555(31, 30, 24);

void Border(CImage& image, uint16_t colour) {
    image.FillRect(0, 0, image.width, 1, colour);
    image.FillRect(0, image.height - 1, image.width, 1, colour);
    image.FillRect(0, 0, 1, image.height, colour);
    image.FillRect(image.width - 1, 0, 1, image.height, colour);
}

// A button of three looks: normal, hover (lighter), pressed (darker, the caption moved).
void Button(AddGumpArt add, uint32_t normal, uint32_t pressed, uint32_t hover, int w, int h, uint16_t face,
            std::string_view caption) {
    const auto make = [&](int lift, int shift) {
        const int r = std::clamp(((face >> 10) & 31) + lift, 1, 31);
        const int g = std::clamp(((face >> 5) & 31) + lift, 1, 31);
        const int b = std::clamp((face & 31) + lift, 1, 31);
        CImage image(w, h, Rgb555(r, g, b));
        Border(image, kInk);
        DrawCentredPixelText(image, caption, CPixelTextStyle{kCaption, kInk}, shift, shift);
        return image;
    };
    add(normal, make(0, 0));
    add(hover, make(5, 0));
    add(pressed, make(-4, 1));
}

// A tab standing out of the frame: its caption in two lines.
CImage Tab(bool current, std::string_view first, std::string_view second) {
    const uint16_t face = current ? Rgb555(26, 22, 14) : Rgb555(15, 12, 8);
    CImage image(46, 60, face);
    Border(image, Rgb555(8, 5, 2));
    const CPixelTextStyle style{current ? kInk : Rgb555(28, 26, 20)};
    DrawPixelText(image, (46 - PixelTextWidth(first, style)) / 2, 18, first, style);
    DrawPixelText(image, (46 - PixelTextWidth(second, style)) / 2, 32, second, style);
    return image;
}

} // namespace

void AddOptionsGumpArt(AddGumpArt add) {
    add(202, CImage(42, 8, Rgb555(12, 9, 5)));
    add(203, CImage(42, 8, Rgb555(12, 9, 5)));
    add(5000, CImage(8, 8, Rgb555(12, 9, 5)));
    add(5001, CImage(8, 8, Rgb555(12, 9, 5)));

    struct TabArt {
        uint32_t current, other;
        std::string_view first, second;
    };
    constexpr TabArt kTabs[] = {
        {217, 218, "Play", ""},      {219, 220, "Sound", ""},    {223, 224, "Chat", ""},
        {236, 237, "Macro", "keys"}, {225, 226, "Dis-", "play"}, {227, 228, "High-", "lights"},
        {229, 230, "Help", ""},      {231, 232, "Re-", "start"}, {234, 235, "Filter", ""},
    };
    for (const TabArt& tab : kTabs) {
        // The selected look of these three is drawn with the item properties window's art.
        if (tab.current != 225 && tab.current != 227 && tab.current != 236)
            add(tab.current, Tab(true, tab.first, tab.second));
        add(tab.other, Tab(false, tab.first, tab.second));
    }

    Button(add, 243, 241, 242, 80, 24, Rgb555(18, 6, 6), "Cancel");
    Button(add, 239, 240, 238, 80, 24, Rgb555(6, 12, 18), "Apply");
    Button(add, 246, 244, 245, 80, 24, Rgb555(14, 12, 6), "Defaults");
    Button(add, 249, 248, 247, 80, 24, Rgb555(6, 16, 6), "Okay");

    // The choice marks of font and radio rows: empty and chosen.
    CImage choice(18, 18, Rgb555(28, 26, 20));
    Border(choice, Rgb555(6, 4, 2));
    CImage chosen = choice;
    chosen.FillRect(5, 5, 8, 8, Rgb555(4, 10, 20));
    add(208, choice);
    add(209, chosen);
    // The colour swatch: a frame whose see-through inside takes the row's colour.
    CImage swatch(20, 16, 0);
    Border(swatch, Rgb555(4, 3, 2));
    swatch.FillRect(1, 1, 18, 1, Rgb555(30, 30, 30));
    add(212, swatch);
    // The slider: left end, middle piece, right end and the knob.
    CImage end(8, 12, 0), middle(40, 12, 0);
    end.FillRect(0, 4, 8, 4, Rgb555(8, 6, 3));
    middle.FillRect(0, 4, 40, 4, Rgb555(8, 6, 3));
    middle.FillRect(0, 5, 40, 1, Rgb555(20, 17, 10));
    add(213, end);
    add(214, middle);
    add(215, end);
    CImage knob(10, 12, Rgb555(24, 20, 6));
    Border(knob, Rgb555(6, 4, 2));
    add(216, knob);

    // The switches: off, off hovered, on, on hovered.
    for (int n = 0; n < 4; ++n) {
        CImage toggle(22, 22, n < 2 ? Rgb555(18, 16, 12) : Rgb555(8, 20, 8));
        Border(toggle, n % 2 ? Rgb555(30, 28, 10) : Rgb555(6, 4, 2));
        if (n >= 2) toggle.FillRect(6, 6, 10, 10, Rgb555(28, 30, 24));
        add(2151 + static_cast<uint32_t>(n), toggle);
    }
    // The password and key entries' background.
    CImage entry(130, 24, Rgb555(28, 26, 20));
    Border(entry, Rgb555(10, 8, 4));
    add(2440, entry);

    Button(add, 2450, 2451, 2452, 60, 24, Rgb555(6, 16, 6), "OK");
    Button(add, 2455, 2454, 2453, 60, 24, Rgb555(18, 6, 6), "Cancel");
    Button(add, 2460, 2461, 2462, 50, 22, Rgb555(8, 12, 18), "New");
    Button(add, 2463, 2464, 2465, 60, 22, Rgb555(18, 8, 8), "Delete");
    Button(add, 2466, 2467, 2468, 76, 22, Rgb555(10, 10, 14), "Previous");
    Button(add, 2469, 2470, 2471, 60, 22, Rgb555(10, 10, 14), "Next");
    Button(add, 2472, 2473, 2474, 28, 22, Rgb555(14, 12, 6), "...");
}
