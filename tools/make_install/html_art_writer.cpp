// The gump art of the text and list controls: the border strips of the bordered lists (2700
// along the top and bottom, 2701 down the sides), the small frame of one-line HTML views (3000
// to 3008), the small list arrows with their hover forms (2435 to 2438), the separator whose
// height the edit-list rows move by (5031), two edit-list backgrounds with their separator
// sheets (2433 with 2434 for 8-bit rows, 2431 with 2430 for UTF-16 rows), the highlight bar's
// ends (5109, 5110) and the drop-down column of the selection fields (2485 to 2489).
#include <functional>

#include "tools/make_install/byte_writer.h"
#include "tools/make_install/install_writer.h"

namespace {

using AddGumpArt = const std::function<void(uint32_t, const CImage&)>&;

constexpr uint16_t kWood = Rgb555(10, 7, 3);
constexpr uint16_t kWoodLight = Rgb555(18, 12, 5);
constexpr uint16_t kBrass = Rgb555(26, 21, 8);
constexpr uint16_t kParchment = Rgb555(28, 25, 18);
constexpr uint16_t kParchmentShade = Rgb555(24, 21, 14);
constexpr uint16_t kInk = Rgb555(4, 3, 2);
constexpr uint16_t kRule = Rgb555(17, 14, 9);

// A wooden strip with a light grain line along it, every 16 pixels a brass stud.
CImage Strip(bool vertical) {
    const int length = 32, thickness = 6;
    CImage image(vertical ? thickness : length, vertical ? length : thickness, kWood);
    for (int n = 0; n < length; ++n) {
        const int at = 2;
        if (vertical)
            image.At(at, n) = kWoodLight;
        else
            image.At(n, at) = kWoodLight;
    }
    for (int stud = 7; stud < length; stud += 16)
        if (vertical)
            image.FillRect(1, stud, 4, 2, kBrass);
        else
            image.FillRect(stud, 1, 2, 4, kBrass);
    return image;
}

// Pieces id to id + 8 of a thin frame around a light field.
void SmallFrame(AddGumpArt add, uint32_t id) {
    const int size = 6;
    for (int n = 0; n < 9; ++n) {
        CImage image(size, size, kParchment);
        const int row = n / 3, col = n % 3;
        if (row == 0) image.FillRect(0, 0, size, 2, kWood);
        if (row == 2) image.FillRect(0, size - 2, size, 2, kWood);
        if (col == 0) image.FillRect(0, 0, 2, size, kWood);
        if (col == 2) image.FillRect(size - 2, 0, 2, size, kWood);
        add(id + static_cast<uint32_t>(n), image);
    }
}

// A small triangle pointing up or down on a transparent field.
CImage Arrow(bool up, uint16_t colour) {
    CImage image(10, 10);
    for (int row = 0; row < 5; ++row) {
        const int y = up ? 2 + row : 7 - row;
        image.FillRect(4 - row, y, 2 * row + 2, 1, colour);
    }
    return image;
}

// A parchment sheet with a wooden rim: the background of an edit list.
CImage ListBackground(int width, int height) {
    CImage image(width, height, kParchment);
    image.FillRect(0, 0, width, 2, kWood);
    image.FillRect(0, height - 2, width, 2, kWood);
    image.FillRect(0, 0, 2, height, kWood);
    image.FillRect(width - 2, 0, 2, height, kWood);
    image.FillRect(width - 20, 2, 1, height - 4, kRule);
    return image;
}

// Transparent but for a ruled line under every row: the rows start at top and are spacing apart.
CImage Separators(int width, int height, int top, int spacing) {
    CImage image(width, height);
    for (int y = top + spacing - 1; y < height - 2; y += spacing)
        image.FillRect(8, y, width - 30, 1, kRule);
    return image;
}

} // namespace

void AddHtmlGumpArt(AddGumpArt add) {
    add(2700, Strip(false));
    add(2701, Strip(true));
    SmallFrame(add, 3000);

    add(2435, Arrow(true, kInk));
    add(2436, Arrow(true, kBrass));
    add(2437, Arrow(false, kInk));
    add(2438, Arrow(false, kBrass));

    CImage separator(140, 16);
    separator.FillRect(0, 15, 140, 1, kRule);
    add(5031, separator);
    add(2433, ListBackground(170, 176));
    add(2434, Separators(170, 176, 3, 17));
    add(2431, ListBackground(170, 176));
    add(2430, Separators(170, 176, 7, 29));

    // The highlight bar's rounded ends: only their lit pixels are lightened.
    CImage left(4, 14), right(4, 14);
    for (int y = 0; y < 14; ++y) {
        const int inset = (y == 0 || y == 13) ? 2 : (y == 1 || y == 12) ? 1 : 0;
        left.FillRect(inset, y, 4 - inset, 1, kBrass);
        right.FillRect(0, y, 4 - inset, 1, kBrass);
    }
    add(5109, left);
    add(5110, right);

    // The drop-down column: a top and a bottom cap, three parchment bands between them.
    CImage top(150, 8, kWood), bottom(150, 8, kWood);
    top.FillRect(0, 5, 150, 3, kParchmentShade);
    bottom.FillRect(0, 0, 150, 3, kParchmentShade);
    add(2485, top);
    for (int band = 0; band < 3; ++band) {
        CImage middle(150, 14, band == 1 ? kParchmentShade : kParchment);
        middle.FillRect(0, 0, 2, 14, kWood);
        middle.FillRect(148, 0, 2, 14, kWood);
        add(2486 + static_cast<uint32_t>(band), middle);
    }
    add(2489, bottom);
}
