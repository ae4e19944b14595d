// The gump art of the book window (an open book 510 with its turn-back and turn-forward corners
// 511 and 512) and of the bulletin boards: the board 2170 with its "POST" note and scroll
// column, the row art 5411, the thread toggles 55 and 56 (and the size of their corner, 5401),
// the compose window's heading 2179 and its "POST" and "REPLY" buttons 2182 and 2180.
#include "tools/make_install/byte_writer.h"
#include "tools/make_install/install_writer.h"
#include "tools/make_install/pixel_font.h"

namespace {

constexpr uint16_t kLeather = Rgb555(12, 4, 3);
constexpr uint16_t kLeatherDark = Rgb555(7, 2, 2);
constexpr uint16_t kPaper = Rgb555(29, 27, 21);
constexpr uint16_t kPaperShade = Rgb555(25, 23, 17);
constexpr uint16_t kInk = Rgb555(4, 3, 2);
constexpr uint16_t kCork = Rgb555(20, 13, 6);
constexpr uint16_t kCorkDot = Rgb555(16, 10, 4);
constexpr uint16_t kFrame = Rgb555(9, 5, 2);
constexpr uint16_t kBrass = Rgb555(26, 21, 8);
constexpr uint16_t kNote = Rgb555(30, 29, 22);

void Border(CImage& image, uint16_t colour, int thickness) {
    image.FillRect(0, 0, image.width, thickness, colour);
    image.FillRect(0, image.height - thickness, image.width, thickness, colour);
    image.FillRect(0, 0, thickness, image.height, colour);
    image.FillRect(image.width - thickness, 0, thickness, image.height, colour);
}

// Two facing pages on a leather cover; the text areas lie at x 38-194 and 224-380.
CImage OpenBook() {
    CImage image(420, 240, 0);
    image.FillRect(8, 4, 404, 232, kLeather);
    image.FillRect(8, 4, 404, 3, kLeatherDark);
    image.FillRect(22, 14, 186, 214, kPaper);
    image.FillRect(212, 14, 186, 214, kPaper);
    image.FillRect(200, 10, 20, 222, kLeatherDark);
    image.FillRect(202, 14, 6, 214, kPaperShade);
    image.FillRect(212, 14, 6, 214, kPaperShade);
    return image;
}

// A folded page corner in the top left or top right.
CImage Corner(bool forward) {
    CImage image(36, 30, 0);
    for (int y = 0; y < 22; ++y) {
        const int length = 22 - y;
        const int x = forward ? 36 - 14 - length : 14;
        image.FillRect(x, y + 8, length, 1, kPaperShade);
        image.FillRect(forward ? x : x + length - 1, y + 8, 1, 1, kInk);
    }
    return image;
}

CImage Caption(int w, int h, const char* text, uint16_t face) {
    CImage image(w, h, face);
    Border(image, kFrame, 1);
    const CPixelTextStyle style{kInk, 0, 1, 1, true};
    DrawPixelText(image, (w - PixelTextWidth(text, style)) / 2, (h - PixelTextCapHeight(style)) / 2, text,
                  style);
    return image;
}

// A cork board in a wooden frame: the title plate at the top, a note to pin a new message at
// (21, 171)-(92, 250), the list of messages at (109, 159)-(354, 324) with its scroll column.
CImage Board() {
    CImage image(400, 360, kFrame);
    image.FillRect(10, 10, 380, 340, kCork);
    for (int y = 14; y < 346; y += 9)
        for (int x = 14 + (y / 9 % 2) * 4; x < 386; x += 8)
            image.At(x, y) = kCorkDot;
    image.FillRect(100, 26, 280, 26, kNote);
    Border(image, kFrame, 10);
    const CImage note = Caption(72, 80, "POST", kNote);
    for (int y = 0; y < note.height; ++y)
        for (int x = 0; x < note.width; ++x)
            image.At(21 + x, 171 + y) = note.At(x, y);
    image.FillRect(104, 140, 274, 196, kNote);
    image.FillRect(356, 144, 18, 190, kPaperShade);
    image.FillRect(356, 144, 18, 12, kBrass);
    image.FillRect(356, 320, 18, 14, kBrass);
    return image;
}

CImage Toggle(bool expanded) {
    CImage image(14, 14, kPaperShade);
    Border(image, kFrame, 1);
    image.FillRect(3, 6, 8, 2, kInk);
    if (!expanded) image.FillRect(6, 3, 2, 8, kInk);
    return image;
}

} // namespace

void AddBookGumpArt(const std::function<void(uint32_t, const CImage&)>& add) {
    add(510, OpenBook());
    add(511, Corner(false));
    add(512, Corner(true));
    add(2170, Board());
    add(5401, CImage(14, 14, kPaperShade));
    CImage pin(8, 14, 0);
    pin.FillRect(2, 4, 4, 6, kBrass);
    add(5411, pin);
    add(55, Toggle(false));
    add(56, Toggle(true));
    add(2179, Caption(86, 18, "NEW MESSAGE", kNote));
    add(2180, Caption(60, 20, "REPLY", kBrass));
    add(2182, Caption(60, 20, "POST", kBrass));
}
