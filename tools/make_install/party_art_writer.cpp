// The gump art of the party window and party chat. The two side pieces whose widths widen the
// window (202, 203) and the close button (249 normal, 248 pressed, 247 hover) are the options
// window's, and the member rows use the entry plate 1141 of the front end; here are the resize
// grip (2703), the loot check box (4002 unchecked, 4009 checked, also the add-member hover), and
// the add (4008-4010), leave (4014-4016), kick (4017-4019) and tell (4029-4031) buttons, each
// captioned so that a new user can tell them apart.
#include "tools/make_install/byte_writer.h"
#include "tools/make_install/install_writer.h"
#include "tools/make_install/pixel_font.h"
#include "tools/make_install/plate_art.h"

namespace {

constexpr uint16_t kRim = Rgb555(20, 17, 8);
constexpr uint16_t kCaption = Rgb555(30, 28, 18);

CImage Plate(int w, int h, uint16_t face, std::string_view caption) {
    return CaptionedPlate(w, h, face, kRim, caption, kCaption);
}

// The unchecked box is also the normal face of the messages window's button that deletes
// greeting cards, which would otherwise be the one button there without a caption: it bears
// that button's "C" in a dark ink (the checked box shows its mark instead).
CImage CheckBox(bool checked) {
    if (checked) {
        CImage image = Plate(16, 16, Rgb555(26, 24, 18), "");
        image.FillRect(4, 4, 8, 8, Rgb555(4, 14, 4));
        return image;
    }
    return CaptionedPlate(16, 16, Rgb555(26, 24, 18), kRim, kGreetingCardCaption, Rgb555(9, 7, 3));
}

} // namespace

void AddPartyGumpArt(const std::function<void(uint32_t, const CImage&)>& add) {
    CImage grip(10, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 9 - y; x < 10; ++x)
            grip.At(x, y) = kRim;
    add(2703, grip);
    add(4002, CheckBox(false));
    AddCaptionedButton(add, 4008, 4010, 4009, 22, 20, "+");
    add(4009, CheckBox(true));
    AddCaptionedButton(add, 4014, 4016, 4015, 22, 20, "X");
    AddCaptionedButton(add, 4017, 4019, 4018, 22, 20, "K");
    AddCaptionedButton(add, 4029, 4031, 4030, 22, 20, "T");
}
