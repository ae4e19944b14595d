// The gump art of the login screens: backgrounds, nine-piece frames, buttons and arrows,
// the scroll bar and the sort buttons of the server list, the prompt and its buttons.
// Plain shapes in the screens' sizes, so that every screen of the front end has its look.
#include <algorithm>
#include <functional>
#include <string_view>

#include "tools/make_install/byte_writer.h"
#include "tools/make_install/install_writer.h"
#include "tools/make_install/pixel_font.h"

namespace {

using AddGumpArt = const std::function<void(uint32_t, const CImage&)>&;

void Border(CImage& image, uint16_t colour, int thickness) {
    image.FillRect(0, 0, image.width, thickness, colour);
    image.FillRect(0, image.height - thickness, image.width, thickness, colour);
    image.FillRect(0, 0, thickness, image.height, colour);
    image.FillRect(image.width - thickness, 0, thickness, image.height, colour);
}

// Pieces id to id + 8 of a frame: corners, edges and centre of size piece x piece. The bottom
// edge may be wider (its columns are all alike, so it tiles the same): one set of pieces doubles
// as the background of a text field.
void NinePieces(AddGumpArt add, uint32_t id, int piece, uint16_t face, uint16_t edge, uint16_t light,
                int bottomWidth = 0) {
    for (int n = 0; n < 9; ++n) {
        CImage image(n == 7 && bottomWidth > 0 ? bottomWidth : piece, piece, face);
        const int row = n / 3, col = n % 3;
        if (row == 0) image.FillRect(0, 0, piece, 3, edge), image.FillRect(0, 3, piece, 1, light);
        if (row == 2) image.FillRect(0, piece - 3, image.width, 3, edge);
        if (col == 0) image.FillRect(0, 0, 3, piece, edge), image.FillRect(3, 0, 1, piece, light);
        if (col == 2) image.FillRect(piece - 3, 0, 3, piece, edge);
        add(id + static_cast<uint32_t>(n), image);
    }
}

// Three states of a plain button with what paint puts on its face (ink, then dx, dy): normal,
// then lighter (hover) and darker (pressed, the face one pixel down and right) in the order the
// ids run.
void ButtonStatesWith(AddGumpArt add, uint32_t normal, uint32_t hover, uint32_t pressed, int w, int h, int r,
                      int g, int b, const std::function<void(CImage&, int, int)>& paint) {
    const auto make = [&](int shift) {
        const auto tone = [&](int lift) {
            return Rgb555(std::clamp(r + shift + lift, 1, 31), std::clamp(g + shift + lift, 1, 31),
                          std::clamp(b + shift + lift, 1, 31));
        };
        CImage image(w, h, tone(0));
        Border(image, Rgb555(2, 2, 3), 2);
        image.FillRect(2, 2, w - 4, 1, tone(8));
        image.FillRect(2, 2, 1, h - 4, tone(5));
        image.FillRect(2, h - 3, w - 4, 1, tone(-4));
        image.FillRect(w - 3, 2, 1, h - 4, tone(-4));
        paint(image, shift < 0 ? 1 : 0, shift < 0 ? 1 : 0);
        return image;
    };
    add(normal, make(0));
    add(hover, make(5));
    add(pressed, make(-4));
}

void ButtonStates(AddGumpArt add, uint32_t normal, uint32_t hover, uint32_t pressed, int w, int h, int r,
                  int g, int b, std::string_view caption) {
    ButtonStatesWith(add, normal, hover, pressed, w, h, r, g, b, [caption](CImage& image, int dx, int dy) {
        DrawCentredPixelText(image, caption, CPixelTextStyle{Rgb555(31, 30, 24), Rgb555(2, 2, 3)}, dx, dy);
    });
}

// The page buttons down the left edge of every login screen stand left of the creation
// panels (x 82) and the start map (x 57): too narrow for words, they carry a sign each and
// their tooltips say the rest.
constexpr int kPageButtonWidth = 40;
constexpr int kPageButtonHeight = 22;
constexpr uint16_t kSignInk = Rgb555(31, 30, 24);
constexpr uint16_t kSignShadow = Rgb555(2, 2, 3);

// Plots a shape with its shadow one step down and to the right.
void Sign(CImage& image, const std::function<bool(int, int)>& inside, int left, int top, int w, int h) {
    for (int pass = 0; pass < 2; ++pass)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (inside(x, y)) {
                    const int px = left + x + (pass == 0 ? 1 : 0), py = top + y + (pass == 0 ? 1 : 0);
                    if (px >= 0 && py >= 0 && px < image.width && py < image.height)
                        image.At(px, py) = pass == 0 ? kSignShadow : kSignInk;
                }
}

// Head and shoulders, 13 x 15, with its top left at (left, top).
void PersonSign(CImage& image, int left, int top) {
    Sign(
        image,
        [](int x, int y) {
            const int hx = x - 6, hy = y - 3;
            if (y < 8) return hx * hx + hy * hy <= 10;
            const int sx = x - 6, sy = y - 15;
            return y >= 9 && sx * sx * 49 + sy * sy * 36 <= 36 * 49;
        },
        left, top, 13, 15);
}

void PageButton(AddGumpArt add, uint32_t normal, const std::function<void(CImage&, int, int)>& sign) {
    ButtonStatesWith(add, normal, normal + 1, normal + 2, kPageButtonWidth, kPageButtonHeight, 8, 12, 20,
                     sign);
}

void AddPageButtons(AddGumpArt add) {
    // The account page: a person.
    PageButton(add, 5519, [](CImage& image, int dx, int dy) { PersonSign(image, 13 + dx, 3 + dy); });
    // Registration: a person and a plus.
    PageButton(add, 5522, [](CImage& image, int dx, int dy) {
        PersonSign(image, 8 + dx, 3 + dy);
        Sign(
            image, [](int x, int y) { return (y >= 3 && y < 5) || (x >= 3 && x < 5); }, 23 + dx, 6 + dy, 8,
            8);
    });
    // Support: a question mark.
    PageButton(add, 5525, [](CImage& image, int dx, int dy) {
        DrawCentredPixelText(image, "?", CPixelTextStyle{kSignInk, kSignShadow, 2, 2}, dx, dy);
    });
    // The intro again: a play sign.
    PageButton(add, 5510, [](CImage& image, int dx, int dy) {
        Sign(
            image, [](int x, int y) { return x <= (y < 6 ? y : 12 - y) * 2; }, 15 + dx, 5 + dy, 12, 13);
    });
    // Credits: the lines of a scroll.
    PageButton(add, 5507, [](CImage& image, int dx, int dy) {
        Sign(
            image, [](int x, int y) { return y % 4 < 2 && (y / 4 != 1 || (x >= 2 && x < 12)); }, 13 + dx,
            6 + dy, 14, 10);
    });
}

// An arrow in a round-cornered square, pointing right (or left).
CImage Arrow(bool right, uint16_t face, uint16_t arrow) {
    CImage image(26, 26, face);
    Border(image, Rgb555(2, 2, 3), 2);
    for (int y = 6; y < 20; ++y) {
        const int half = y < 13 ? y - 6 : 19 - y;
        for (int x = 0; x <= half; ++x)
            image.At(right ? 9 + x : 16 - x, y) = arrow;
    }
    return image;
}

} // namespace

void AddFrontEndGumpArt(AddGumpArt add) {
    // The start screen: a tiled field of pale sandstone (the headings and labels of the login
    // screens stand on it in dark text), the screen picture with an open middle, a banner.
    CImage tile(64, 64, Rgb555(24, 21, 15));
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            if ((x + y) % 16 == 0) tile.At(x, y) = Rgb555(22, 19, 13);
            if (y % 32 == 31 || (x + (y / 32) * 32) % 64 == 0) tile.At(x, y) = Rgb555(20, 17, 12);
        }
    add(3604, tile);
    CImage screen(640, 480);
    screen.FillRect(0, 0, 640, 40, Rgb555(10, 8, 5));
    screen.FillRect(0, 40, 640, 2, Rgb555(22, 17, 8));
    screen.FillRect(0, 440, 640, 40, Rgb555(10, 8, 5));
    screen.FillRect(0, 438, 640, 2, Rgb555(22, 17, 8));
    screen.FillRect(0, 42, 120, 396, Rgb555(8, 6, 4));
    screen.FillRect(118, 42, 2, 396, Rgb555(22, 17, 8));
    add(5500, screen);
    CImage banner(300, 28);
    banner.FillRect(0, 0, 300, 28, Rgb555(16, 12, 5));
    Border(banner, Rgb555(26, 20, 8), 2);
    DrawCentredPixelText(banner, "Quellmoor", CPixelTextStyle{Rgb555(31, 26, 10), Rgb555(4, 3, 1), 2, 2});
    add(5536, banner);
    CImage emblem(68, 68);
    for (int y = 0; y < 68; ++y)
        for (int x = 0; x < 68; ++x) {
            const int dx = x - 34, dy = y - 34, d = dx * dx + dy * dy;
            if (d < 34 * 34) emblem.At(x, y) = d < 26 * 26 ? Rgb555(8, 14, 24) : Rgb555(26, 20, 8);
        }
    DrawCentredPixelText(emblem, "Q", CPixelTextStyle{Rgb555(30, 25, 10), Rgb555(3, 5, 10), 4, 4}, 1, 2);
    add(1418, emblem);

    // Frames: the account box, the server list scroll, the notices and the character list.
    NinePieces(add, 5054, 16, Rgb555(20, 17, 12), Rgb555(9, 6, 3), Rgb555(27, 24, 17));
    // 3507 is also the help window's search field (240 wide).
    NinePieces(add, 3500, 16, Rgb555(26, 23, 16), Rgb555(12, 9, 5), Rgb555(30, 28, 22), 240);
    NinePieces(add, 2600, 20, Rgb555(18, 15, 10), Rgb555(8, 5, 2), Rgb555(25, 21, 14));

    // The arrows and the buttons of the front end.
    add(5540, Arrow(true, Rgb555(8, 16, 8), Rgb555(28, 30, 20)));
    add(5541, Arrow(true, Rgb555(12, 22, 12), Rgb555(31, 31, 24)));
    add(5542, Arrow(true, Rgb555(5, 11, 5), Rgb555(24, 26, 16)));
    add(5537, Arrow(false, Rgb555(16, 8, 8), Rgb555(30, 26, 20)));
    add(5538, Arrow(false, Rgb555(22, 12, 12), Rgb555(31, 30, 24)));
    add(5539, Arrow(false, Rgb555(11, 5, 5), Rgb555(26, 22, 16)));
    AddPageButtons(add);
    ButtonStates(add, 5513, 5514, 5515, 80, 30, 20, 6, 6, "Quit");
    ButtonStates(add, 5533, 5534, 5535, 80, 26, 10, 18, 10, "New");
    ButtonStates(add, 5530, 5531, 5532, 80, 26, 20, 8, 8, "Delete");
    ButtonStates(add, 5608, 5609, 5610, 76, 26, 10, 14, 22, "Last server");
    CImage plaque(340, 60, Rgb555(14, 11, 6));
    Border(plaque, Rgb555(24, 19, 8), 3);
    add(1417, plaque);
    CImage ratings(48, 24, Rgb555(20, 20, 22));
    Border(ratings, Rgb555(4, 4, 6), 2);
    DrawCentredPixelText(ratings, "Ratings", CPixelTextStyle{Rgb555(3, 3, 5)});
    add(9013, ratings);

    // The check box (210 off, 211 on).
    CImage unchecked(16, 16, Rgb555(28, 26, 20));
    Border(unchecked, Rgb555(6, 4, 2), 2);
    CImage checked = unchecked;
    for (int i = 0; i < 9; ++i) {
        const int x = 3 + i, y = i < 3 ? 7 + i : 12 - (i - 3) * 8 / 6; // a tick: down, then up
        checked.FillRect(x, y - 1, 1, 2, Rgb555(4, 14, 4));
    }
    add(210, unchecked);
    add(211, checked);

    // The scroll bar: arrows up and down, the track's ends and middle, the thumb.
    CImage up(18, 18, Rgb555(14, 12, 8)), down(18, 18, Rgb555(14, 12, 8));
    Border(up, Rgb555(6, 4, 2), 1);
    Border(down, Rgb555(6, 4, 2), 1);
    for (int y = 5; y < 12; ++y)
        for (int x = 9 - (y - 5); x <= 9 + (y - 5) - 1; ++x)
            up.At(x, y) = down.At(x, 17 - y) = Rgb555(28, 26, 20);
    add(250, up);
    add(251, up);
    add(252, down);
    add(253, down);
    CImage thumb(18, 14, Rgb555(22, 18, 10));
    Border(thumb, Rgb555(8, 6, 3), 1);
    add(254, thumb);
    add(255, CImage(16, 10, Rgb555(10, 8, 5)));
    add(256, CImage(16, 32, Rgb555(12, 10, 6)));
    add(257, CImage(16, 10, Rgb555(10, 8, 5)));

    // The markers of the three sorts and the sort buttons.
    const uint16_t markers[3] = {Rgb555(28, 24, 4), Rgb555(6, 24, 8), Rgb555(6, 14, 30)};
    constexpr std::string_view kSortCaptions[3] = {"Time zone", "Load", "Ping"};
    for (int m = 0; m < 3; ++m) {
        CImage marker(10, 10);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                if ((x - 5) * (x - 5) + (y - 5) * (y - 5) < 20) marker.At(x, y) = markers[m];
        add(2360 + static_cast<uint32_t>(m), marker);
        const int r = (markers[m] >> 10) & 31, g = (markers[m] >> 5) & 31, b = markers[m] & 31;
        ButtonStates(add, 2363 + 3 * m, 2365 + 3 * m, 2364 + 3 * m, 100, 26, r / 2 + 4, g / 2 + 4, b / 2 + 4,
                     kSortCaptions[m]);
    }

    // The password prompt, its entry backgrounds and the buttons of prompts and notices.
    CImage prompt(398, 246, Rgb555(18, 15, 10));
    Border(prompt, Rgb555(8, 5, 2), 4);
    add(1140, prompt);
    CImage entry(180, 24, Rgb555(28, 26, 20));
    Border(entry, Rgb555(10, 8, 4), 1);
    add(1141, entry);
    add(1142, entry);
    add(1143, entry);
    ButtonStates(add, 1144, 1146, 1145, 70, 26, 20, 8, 8, "Cancel");
    ButtonStates(add, 1147, 1149, 1148, 70, 26, 8, 18, 8, "OK");
    ButtonStates(add, 1150, 1151, 1152, 70, 26, 20, 8, 8, "Cancel");
    ButtonStates(add, 1153, 1154, 1155, 70, 26, 8, 18, 8, "OK");
}
