// The gump art of the context menu: a dark nine-piece frame (2620-2628) under its white rows,
// and the more button (5602; 5606 pressed and under the mouse) captioned so that a new user
// sees that more entries wait behind it.
#include "tools/make_install/byte_writer.h"
#include "tools/make_install/install_writer.h"
#include "tools/make_install/pixel_font.h"

namespace {

constexpr int kPiece = 8;
constexpr uint16_t kFace = Rgb555(4, 4, 6);
constexpr uint16_t kEdge = Rgb555(19, 16, 9);

CImage MoreButton(uint16_t face) {
    CImage image(40, 14, face);
    image.FillRect(0, 0, 40, 1, kEdge);
    image.FillRect(0, 13, 40, 1, kEdge);
    image.FillRect(0, 0, 1, 14, kEdge);
    image.FillRect(39, 0, 1, 14, kEdge);
    CPixelTextStyle style;
    style.colour = Rgb555(31, 30, 24);
    DrawCentredPixelText(image, "More", style);
    return image;
}

} // namespace

void AddContextMenuGumpArt(const std::function<void(uint32_t, const CImage&)>& add) {
    for (int n = 0; n < 9; ++n) {
        CImage piece(kPiece, kPiece, kFace);
        const int row = n / 3, col = n % 3;
        if (row == 0) piece.FillRect(0, 0, kPiece, 2, kEdge);
        if (row == 2) piece.FillRect(0, kPiece - 2, kPiece, 2, kEdge);
        if (col == 0) piece.FillRect(0, 0, 2, kPiece, kEdge);
        if (col == 2) piece.FillRect(kPiece - 2, 0, 2, kPiece, kEdge);
        add(static_cast<uint32_t>(2620 + n), piece);
    }
    add(5602, MoreButton(Rgb555(8, 7, 10)));
    add(5606, MoreButton(Rgb555(14, 12, 16)));
}
