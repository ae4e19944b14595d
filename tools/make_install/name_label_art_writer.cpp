// The gump art of the name labels over world objects: a nine-piece plate (9400 to 9408) of grey
// pieces, so that a label drawn in a notoriety hue takes that hue's colours.
#include <functional>

#include "tools/make_install/byte_writer.h"
#include "tools/make_install/install_writer.h"

namespace {

constexpr int kPiece = 4;
constexpr uint16_t kRim = Rgb555(24, 24, 24);
constexpr uint16_t kShade = Rgb555(14, 14, 14);
constexpr uint16_t kFace = Rgb555(6, 6, 6);

} // namespace

void AddNameLabelGumpArt(const std::function<void(uint32_t, const CImage&)>& add) {
    for (int n = 0; n < 9; ++n) {
        CImage image(kPiece, kPiece, kFace);
        const int row = n / 3, column = n % 3;
        if (row == 0) image.FillRect(0, 0, kPiece, 1, kRim), image.FillRect(0, 1, kPiece, 1, kShade);
        if (row == 2)
            image.FillRect(0, kPiece - 1, kPiece, 1, kRim), image.FillRect(0, kPiece - 2, kPiece, 1, kShade);
        if (column == 0) image.FillRect(0, 0, 1, kPiece, kRim);
        if (column == 2) image.FillRect(kPiece - 1, 0, 1, kPiece, kRim);
        add(9400 + static_cast<uint32_t>(n), image);
    }
}
