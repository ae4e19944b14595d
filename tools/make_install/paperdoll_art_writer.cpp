// The gump art of the paperdoll: its ids 10 and 11, the own (2000) and another's (2001) background, the
// profile and party scroll (2002), the minimized picture (2030), the virtue button (113), the side boxes
// (9028 over the tiled 9274), the combat book button (11060), the captioned buttons (2006 to
// 2033 and the guild's 22450 to 22452), the bodies (12 male, 13 female, the spectre's 50987),
// and the worn pictures of the installation's cloak (50000 + its animation, and the female
// 60000 + it).
#include <string_view>

#include "tools/make_install/byte_writer.h"
#include "tools/make_install/install_writer.h"
#include "tools/make_install/pixel_font.h"

namespace {

constexpr uint16_t kParchment = Rgb555(25, 21, 14);
constexpr uint16_t kParchmentShade = Rgb555(21, 17, 10);
constexpr uint16_t kOtherParchment = Rgb555(19, 20, 22);
constexpr uint16_t kWood = Rgb555(11, 7, 3);
constexpr uint16_t kWoodLight = Rgb555(17, 11, 5);
constexpr uint16_t kInk = Rgb555(4, 3, 2);
constexpr uint16_t kGold = Rgb555(29, 23, 6);
constexpr uint16_t kSkin = Rgb555(20, 20, 20); // grey: the body's hue colours it
constexpr uint16_t kSkinShade = Rgb555(15, 15, 15);

// The cloak of the installation's figures (its tile row's animation word).
constexpr int kCloakAnimation = 500;

void Border(CImage& image, uint16_t colour, int thickness) {
    image.FillRect(0, 0, image.width, thickness, colour);
    image.FillRect(0, image.height - thickness, image.width, thickness, colour);
    image.FillRect(0, 0, thickness, image.height, colour);
    image.FillRect(image.width - thickness, 0, thickness, image.height, colour);
}

CImage Background(uint16_t face) {
    CImage image(262, 310, face);
    for (int y = 0; y < image.height; y += 6)
        image.FillRect(6, y, image.width - 12, 1, kParchmentShade);
    Border(image, kWood, 4);
    image.FillRect(4, 4, image.width - 8, 1, kWoodLight);
    // The name plate under the figure.
    image.FillRect(34, 258, 190, 1, kWood);
    return image;
}

// A captioned button in three looks: 0 normal, 1 pressed, 2 hovered.
CImage Button(std::string_view caption, int look) {
    const uint16_t face = look == 1 ? Rgb555(7, 5, 3) : look == 2 ? Rgb555(15, 10, 5) : Rgb555(11, 7, 3);
    CImage image(72, 22, face);
    Border(image, look == 1 ? kWoodLight : Rgb555(5, 3, 1), 1);
    CPixelTextStyle style;
    style.colour = look == 2 ? Rgb555(31, 29, 16) : kGold;
    DrawCentredPixelText(image, caption, style, 0, look == 1 ? 1 : 0);
    return image;
}

void Ellipse(CImage& image, int cx, int cy, int rx, int ry, uint16_t colour) {
    for (int y = cy - ry; y <= cy + ry; ++y)
        for (int x = cx - rx; x <= cx + rx; ++x) {
            if (x < 0 || y < 0 || x >= image.width || y >= image.height) continue;
            const int dx = x - cx, dy = y - cy;
            if (dx * dx * ry * ry + dy * dy * rx * rx <= rx * rx * ry * ry) image.At(x, y) = colour;
        }
}

// A standing figure of 130 x 235 facing the viewer; the female one is narrower at the waist.
CImage Body(bool female) {
    CImage image(130, 235);
    Ellipse(image, 65, 22, 13, 16, kSkin);
    image.FillRect(59, 36, 12, 8, kSkinShade);
    const int waist = female ? 16 : 20;
    for (int y = 44; y < 120; ++y) {
        const int half = y < 60 ? 28 : waist + (y > 100 ? (y - 100) / 2 : 0);
        image.FillRect(65 - half, y, 2 * half, 1, kSkin);
    }
    // Arms hanging beside the body.
    image.FillRect(28, 46, 9, 80, kSkinShade);
    image.FillRect(93, 46, 9, 80, kSkinShade);
    // Legs.
    image.FillRect(46, 120, 16, 108, kSkin);
    image.FillRect(68, 120, 16, 108, kSkin);
    image.FillRect(44, 226, 20, 6, kSkinShade);
    image.FillRect(66, 226, 20, 6, kSkinShade);
    return image;
}

// The cloak hangs from the shoulders to the knees, open in front; grey so that its hue shows.
CImage Cloak(bool female) {
    CImage image(130, 235);
    const int shoulder = female ? 30 : 33;
    for (int y = 42; y < 180; ++y) {
        const int half = shoulder + (y - 42) / 8;
        const uint16_t shade =
            static_cast<uint16_t>(Rgb555(12 + (y / 9) % 6, 12 + (y / 9) % 6, 12 + (y / 9) % 6));
        image.FillRect(65 - half, y, half - 12, 1, shade);
        image.FillRect(65 + 12, y, half - 12, 1, shade);
    }
    image.FillRect(65 - shoulder, 42, 2 * shoulder, 6, Rgb555(22, 22, 22));
    return image;
}

} // namespace

void AddPaperdollGumpArt(const std::function<void(uint32_t, const CImage&)>& add) {
    add(2000, Background(kParchment));
    add(2001, Background(kOtherParchment));
    // The paperdoll's own art ids (own 10, another's 11): their widths put a new window at the
    // screen's right edge.
    add(10, Background(kParchment));
    add(11, Background(kOtherParchment));
    CImage scroll(14, 18, Rgb555(28, 26, 20));
    Border(scroll, kWood, 1);
    for (int y = 4; y < 15; y += 3)
        scroll.FillRect(3, y, 8, 1, kInk);
    add(2002, scroll);
    CImage minimized(64, 24, kParchment);
    Border(minimized, kWood, 2);
    DrawCentredPixelText(minimized, "DOLL", CPixelTextStyle{kInk, 0, 1, 1, false});
    add(2030, minimized);
    CImage virtue(32, 32);
    Ellipse(virtue, 16, 16, 15, 15, kWood);
    Ellipse(virtue, 16, 16, 11, 11, kGold);
    DrawCentredPixelText(virtue, "V", CPixelTextStyle{kInk, 0, 1, 1, false});
    add(113, virtue);
    CImage box(20, 20);
    Border(box, kWood, 3);
    add(9028, box);
    CImage book(22, 22, Rgb555(16, 4, 4));
    Border(book, kGold, 1);
    DrawCentredPixelText(book, "CB", CPixelTextStyle{kGold, 0, 1, 1, false});
    add(11060, book);
    struct Row {
        int normal;
        std::string_view caption;
    };
    for (const Row& row :
         {Row{2006, "OPTIONS"}, Row{2009, "LOG OUT"}, Row{2012, "JOURNAL"}, Row{2015, "SKILLS"},
          Row{2021, "PEACE"}, Row{2024, "WAR"}, Row{2027, "STATUS"}, Row{2031, "HELP"}})
        for (int look = 0; look < 3; ++look)
            add(static_cast<uint32_t>(row.normal + look), Button(row.caption, look));
    // The guild button's hover and pressed arts stand in the other order.
    add(22450, Button("GUILD", 0));
    add(22451, Button("GUILD", 2));
    add(22452, Button("GUILD", 1));
    add(12, Body(false));
    add(13, Body(true));
    CImage spectre(130, 235);
    Ellipse(spectre, 65, 60, 40, 30, Rgb555(18, 18, 18));
    add(50987, spectre);
    add(50000 + kCloakAnimation, Cloak(false));
    add(60000 + kCloakAnimation, Cloak(true));
}
