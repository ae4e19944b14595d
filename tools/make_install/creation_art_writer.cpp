// The gump art of character creation: the profession and custom buttons, the frames and name
// plate of the appearance screen, the figure of the preview (in grey levels, so that the chosen
// hues colour it), the gender buttons, and the start-location map with its markers. The sliders
// are the options window's art.
#include <algorithm>
#include <functional>
#include <string_view>

#include "tools/make_install/byte_writer.h"
#include "tools/make_install/install_writer.h"
#include "tools/make_install/pixel_font.h"

namespace {

using AddGumpArt = const std::function<void(uint32_t, const CImage&)>&;

constexpr int kFigureWidth = 160;
constexpr int kFigureHeight = 300;
constexpr uint16_t kInk = Rgb555(2, 2, 3);

void Box(CImage& image, uint16_t colour, int thickness) {
    image.FillRect(0, 0, image.width, thickness, colour);
    image.FillRect(0, image.height - thickness, image.width, thickness, colour);
    image.FillRect(0, 0, thickness, image.height, colour);
    image.FillRect(image.width - thickness, 0, thickness, image.height, colour);
}

uint16_t Grey(int level) {
    level = std::clamp(level, 1, 31);
    return Rgb555(level, level, level);
}

void Disc(CImage& image, int cx, int cy, int radius, uint16_t colour) {
    for (int y = cy - radius; y <= cy + radius; ++y)
        for (int x = cx - radius; x <= cx + radius; ++x)
            if (x >= 0 && y >= 0 && x < image.width && y < image.height &&
                (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius)
                image.At(x, y) = colour;
}

// A part of the figure: a grey shape on a transparent canvas of the figure's size, shaded
// lighter on its left half.
CImage Part(const std::function<void(CImage&)>& draw) {
    CImage image(kFigureWidth, kFigureHeight);
    draw(image);
    return image;
}

void ShadedRect(CImage& image, int x, int y, int w, int h, int level) {
    image.FillRect(x, y, w, h, Grey(level));
    image.FillRect(x + w / 2, y, w - w / 2, h, Grey(level - 4));
}

void TextButton(AddGumpArt add, uint32_t normal, uint32_t hover, uint32_t pressed, int w, int h,
                std::string_view caption, int r, int g, int b) {
    const auto make = [&](int lift, int shift) {
        CImage image(
            w, h,
            Rgb555(std::clamp(r + lift, 1, 31), std::clamp(g + lift, 1, 31), std::clamp(b + lift, 1, 31)));
        Box(image, kInk, 2);
        DrawCentredPixelText(image, caption, CPixelTextStyle{Rgb555(31, 30, 24), kInk}, shift, shift);
        return image;
    };
    add(normal, make(0, 0));
    add(hover, make(5, 0));
    add(pressed, make(-4, 1));
}

// The eight edge and corner pieces of a frame; its centre (id + 4) is the start screen's tile.
void FramePieces(AddGumpArt add, uint32_t id, int piece, uint16_t face, uint16_t edge) {
    for (int n = 0; n < 9; ++n) {
        if (n == 4) continue;
        CImage image(piece, piece, face);
        const int row = n / 3, col = n % 3;
        if (row == 0) image.FillRect(0, 0, piece, 3, edge);
        if (row == 2) image.FillRect(0, piece - 3, piece, 3, edge);
        if (col == 0) image.FillRect(0, 0, 3, piece, edge);
        if (col == 2) image.FillRect(piece - 3, 0, 3, piece, edge);
        add(id + static_cast<uint32_t>(n), image);
    }
}

// A profession's emblem: a disc with a letter, lighter while pressed.
CImage Emblem(std::string_view letter, uint16_t face, int lift) {
    CImage image(52, 52);
    Disc(image, 26, 26, 24, kInk);
    const int r = (face >> 10) & 31, g = (face >> 5) & 31, b = face & 31;
    Disc(image, 26, 26, 21, Rgb555(std::min(r + lift, 31), std::min(g + lift, 31), std::min(b + lift, 31)));
    DrawCentredPixelText(image, letter, CPixelTextStyle{Rgb555(31, 30, 24), kInk, 2, 2}, 1, 1);
    return image;
}

void AddFigure(AddGumpArt add) {
    // Bodies: head, neck, arms and legs in skin (female 1888, male 1889).
    for (const bool female : {true, false}) {
        add(female ? 1888 : 1889, Part([&](CImage& image) {
                Disc(image, 80, 40, 20, Grey(24));
                image.FillRect(72, 58, 16, 12, Grey(22));
                ShadedRect(image, female ? 56 : 52, 68, female ? 48 : 56, 110, 24);
                ShadedRect(image, female ? 38 : 32, 72, 16, 100, 22);
                ShadedRect(image, female ? 106 : 112, 72, 16, 100, 22);
                ShadedRect(image, 60, 176, 17, 110, 22);
                ShadedRect(image, 83, 176, 17, 110, 22);
                image.FillRect(74, 38, 4, 4, kInk), image.FillRect(84, 38, 4, 4, kInk);
            }));
    }
    // Underclothes, drawn plain.
    add(1890, Part([](CImage& image) { image.FillRect(60, 176, 40, 14, Rgb555(26, 26, 28)); }));
    add(1891, Part([](CImage& image) { image.FillRect(60, 176, 40, 14, Rgb555(28, 26, 28)); }));
    add(1848, Part([](CImage& image) {
            ShadedRect(image, 58, 170, 21, 112, 18);
            ShadedRect(image, 81, 170, 21, 112, 18);
        }));
    add(1892, Part([](CImage& image) {
            for (int y = 170; y < 250; ++y) {
                const int half = 22 + (y - 170) / 3;
                image.FillRect(80 - half, y, half, 1, Grey(18));
                image.FillRect(80, y, half, 1, Grey(14));
            }
        }));
    add(1849, Part([](CImage& image) {
            ShadedRect(image, 50, 66, 60, 112, 20);
            ShadedRect(image, 30, 70, 22, 60, 20);
            ShadedRect(image, 108, 70, 22, 60, 20);
        }));
    add(1812, Part([](CImage& image) {
            ShadedRect(image, 54, 66, 52, 108, 20);
            ShadedRect(image, 36, 70, 20, 56, 20);
            ShadedRect(image, 104, 70, 20, 56, 20);
        }));
    // Hair, male and female, one shape per style; the female arts fall lower.
    static constexpr struct {
        uint32_t male, female;
        int top, length, width;
    } kHair[] = {
        {1875, 1847, 16, 14, 22}, {1876, 1842, 16, 60, 24}, {1879, 1845, 16, 40, 18},
        {1877, 1843, 8, 10, 6},   {1871, 1844, 16, 30, 26}, {0, 1841, 14, 18, 26},
        {1873, 1839, 14, 24, 26}, {1880, 1846, 26, 10, 22}, {1870, 1836, 16, 44, 28},
        {1874, 1840, 4, 16, 10},
    };
    for (const auto& hair : kHair) {
        for (const bool female : {false, true}) {
            const uint32_t id = female ? hair.female : hair.male;
            if (!id) continue;
            add(id, Part([&](CImage& image) {
                    const int length = hair.length + (female ? 16 : 0);
                    image.FillRect(80 - hair.width, hair.top, 2 * hair.width, 14, Grey(20));
                    image.FillRect(80 - hair.width, hair.top + 14, 6, length, Grey(16));
                    image.FillRect(80 + hair.width - 6, hair.top + 14, 6, length, Grey(14));
                }));
        }
    }
    static constexpr struct {
        uint32_t id;
        int top, length, width;
    } kBeards[] = {{1881, 54, 10, 6},  {1883, 46, 30, 16}, {1885, 46, 14, 16}, {1884, 46, 4, 12},
                   {1886, 46, 16, 16}, {1882, 46, 32, 18}, {1887, 48, 18, 8}};
    for (const auto& beard : kBeards)
        add(beard.id, Part([&](CImage& image) {
                image.FillRect(80 - beard.width, beard.top, 2 * beard.width, beard.length, Grey(16));
            }));
}

void AddStartMap(AddGumpArt add) {
    // Sea with islands around the cities' places (screen places less the map's at 57, 49).
    CImage map(380, 392, Rgb555(4, 9, 18));
    Box(map, Rgb555(20, 16, 8), 3);
    static constexpr int kLand[][3] = {{60, 100, 60},  {190, 50, 50},  {130, 160, 70},
                                       {300, 110, 60}, {150, 250, 60}, {280, 200, 50},
                                       {110, 340, 40}, {50, 200, 30},  {225, 90, 40}};
    // Sandy land, not green: the client names the chosen city in green and the others in red
    // and blue, each of which must stand out from the land it is written on.
    for (const auto& land : kLand) {
        Disc(map, land[0], land[1], land[2], Rgb555(19, 16, 10));
        Disc(map, land[0] - 6, land[1] - 4, land[2] / 2, Rgb555(23, 20, 13));
    }
    add(5528, map);
    CImage marker(8, 8);
    Disc(marker, 4, 4, 3, Rgb555(31, 28, 10));
    add(1209, marker);
    CImage chosen(8, 8);
    Disc(chosen, 4, 4, 3, Rgb555(31, 6, 6));
    add(1210, chosen);
}

} // namespace

void AddCreationGumpArt(AddGumpArt add) {
    // The sliders' track and knob (213 to 216) are the options window's: the options writer
    // draws them for both.

    // The heading of the stats screen: a plaque with the up arrow that goes one level back.
    CImage plaque(72, 60, Rgb555(14, 11, 6));
    Box(plaque, Rgb555(24, 19, 8), 3);
    for (int y = 0; y < 14; ++y)
        plaque.FillRect(36 - y, 14 + y, 2 * y + 1, 1, Rgb555(28, 24, 12));
    plaque.FillRect(31, 28, 11, 16, Rgb555(28, 24, 12));
    add(1419, plaque);
    add(5545, CImage(36, 44, Rgb555(1, 1, 1)));
    CImage title(300, 40);
    DrawCentredPixelText(title, "New character", CPixelTextStyle{Rgb555(31, 26, 10), kInk, 2, 2});
    add(5546, title);

    // The profession buttons' emblems (the art, and + 1 while pressed) and the custom one.
    add(5591, Emblem("P", Rgb555(6, 10, 20), 0));
    add(5592, Emblem("P", Rgb555(6, 10, 20), 6));
    add(5504, Emblem("C", Rgb555(16, 8, 4), 0));
    add(5505, Emblem("C", Rgb555(16, 8, 4), 3));
    add(5506, Emblem("C", Rgb555(16, 8, 4), 6));

    // The appearance screen: its two column frames, the pedestal, the name plate.
    FramePieces(add, 3600, 16, Rgb555(16, 13, 9), Rgb555(6, 4, 2));
    CImage pedestal(160, 300);
    pedestal.FillRect(20, 284, 120, 8, Rgb555(10, 8, 5));
    pedestal.FillRect(10, 292, 140, 8, Rgb555(8, 6, 4));
    add(1800, pedestal);
    CImage nameLabel(150, 10);
    DrawCentredPixelText(nameLabel, "NAME", CPixelTextStyle{Rgb555(8, 6, 3)});
    add(1801, nameLabel);
    // The line the name is written on, with its end caps (the name's letters stand above it).
    CImage capLeft(7, 12), capRight(7, 12);
    capLeft.FillRect(0, 6, 7, 6, Rgb555(24, 19, 8));
    capRight.FillRect(0, 6, 7, 6, Rgb555(24, 19, 8));
    add(1802, capLeft);
    add(1804, capRight);
    CImage line(216, 12);
    line.FillRect(0, 8, 216, 2, Rgb555(24, 19, 8));
    add(1803, line);
    TextButton(add, 1808, 1809, 1810, 80, 26, "Male", 8, 12, 20);
    TextButton(add, 1805, 1806, 1807, 80, 26, "Female", 20, 8, 14);
    AddFigure(add);
    AddStartMap(add);
}
