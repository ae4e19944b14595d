// The gump art of conference chat: the minimized window's icon (2642), the mark drawn over it when
// a private message arrives (2643, see-through but for a lamp in its bottom right corner, which
// shows below the menu bar at the first icon place), and the prompt's OK button (2714 normal,
// 2715 pressed). The window's strips, grips, menu arrows and minimize button come from the other
// control sets; its close button from the messenger's.
#include "tools/make_install/byte_writer.h"
#include "tools/make_install/install_writer.h"
#include "tools/make_install/pixel_font.h"
#include "tools/make_install/plate_art.h"

namespace {

constexpr uint16_t kRim = Rgb555(20, 17, 8);
constexpr uint16_t kCaption = Rgb555(30, 28, 18);
constexpr int kIconWidth = 48, kIconHeight = 32;

CImage Plate(int w, int h, uint16_t face, std::string_view caption) {
    return CaptionedPlate(w, h, face, kRim, caption, kCaption);
}

CImage Lamp() {
    CImage image(kIconWidth, kIconHeight);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            if ((x - 4.5) * (x - 4.5) + (y - 4.5) * (y - 4.5) < 22)
                image.At(kIconWidth - 12 + x, kIconHeight - 12 + y) =
                    (x + y < 7) ? Rgb555(31, 31, 20) : Rgb555(31, 22, 2);
    return image;
}

} // namespace

void AddChatGumpArt(const std::function<void(uint32_t, const CImage&)>& add) {
    add(2642, Plate(kIconWidth, kIconHeight, Rgb555(6, 10, 16), "Chat"));
    add(2643, Lamp());
    add(2714, Plate(36, 20, Rgb555(8, 9, 16), "OK"));
    add(2715, Plate(36, 20, Rgb555(4, 4, 9), "OK"));
}
