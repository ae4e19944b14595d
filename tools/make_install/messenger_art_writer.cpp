// The gump art of the messenger windows: the minimized icons (4000 unread mail, 4001 none), the
// close button (2708, 2709), the skin-2 frame pieces around the item properties' edges (9200-9202,
// 9205-9208), and the command buttons the other windows do not draw already: forward
// (4003-4007 with the greeting-card hover and pressed faces), new (4011-4013), OK (4023-4025),
// cancel (4020-4022) and edit (4026-4028), each captioned so that a new user can tell them apart.
#include "tools/make_install/byte_writer.h"
#include "tools/make_install/install_writer.h"
#include "tools/make_install/pixel_font.h"
#include "tools/make_install/plate_art.h"

namespace {

constexpr uint16_t kRim = Rgb555(20, 17, 8);
constexpr uint16_t kCaption = Rgb555(30, 28, 18);
constexpr uint16_t kEdge = Rgb555(14, 12, 6);
constexpr uint16_t kStrip = Rgb555(9, 8, 12);

CImage Plate(int w, int h, uint16_t face, std::string_view caption) {
    return CaptionedPlate(w, h, face, kRim, caption, kCaption);
}

// Normal, pressed and hover faces of one command button.
void AddButton(const std::function<void(uint32_t, const CImage&)>& add, uint32_t normal, uint32_t pressed,
               uint32_t hover, std::string_view caption) {
    AddCaptionedButton(add, normal, pressed, hover, 60, 22, caption);
}

// A sealed letter; unread mail shows a red seal.
CImage Envelope(bool unread) {
    CImage image(40, 28, Rgb555(28, 26, 20));
    image.FillRect(0, 0, 40, 1, kRim);
    image.FillRect(0, 27, 40, 1, kRim);
    image.FillRect(0, 0, 1, 28, kRim);
    image.FillRect(39, 0, 1, 28, kRim);
    for (int x = 1; x < 39; ++x) {
        const int y = x < 20 ? x * 13 / 19 : (39 - x) * 13 / 19;
        image.At(x, y + 1) = kRim;
    }
    if (unread) image.FillRect(16, 10, 8, 8, Rgb555(26, 4, 4));
    return image;
}

CImage CloseButton(bool pressed) {
    CImage image(16, 16, pressed ? kStrip : Rgb555(8, 9, 16));
    image.FillRect(0, 0, 16, 1, kRim);
    image.FillRect(0, 15, 16, 1, kRim);
    image.FillRect(0, 0, 1, 16, kRim);
    image.FillRect(15, 0, 1, 16, kRim);
    const int shift = pressed ? 1 : 0;
    for (int i = 4; i < 12; ++i) {
        image.At(i + shift, i + shift) = kCaption;
        image.At(15 - i + shift, i + shift) = kCaption;
    }
    return image;
}

} // namespace

void AddMessengerGumpArt(const std::function<void(uint32_t, const CImage&)>& add) {
    add(4000, Envelope(true));
    add(4001, Envelope(false));
    add(2708, CloseButton(false));
    add(2709, CloseButton(true));
    // Skin 2: thin edges in the item properties' colours around its tiled body (9204).
    add(9200, CImage(4, 4, kEdge));
    add(9201, CImage(16, 4, kEdge));
    add(9202, CImage(4, 4, kEdge));
    add(9205, CImage(4, 16, kEdge));
    add(9206, CImage(4, 4, kEdge));
    add(9207, CImage(16, 4, kEdge));
    add(9208, CImage(4, 4, kEdge));
    // The greeting-card button's normal face is the party's check box (4002), captioned alike.
    add(4003, Plate(16, 16, Rgb555(12, 13, 24), kGreetingCardCaption));
    add(4004, Plate(16, 16, Rgb555(4, 4, 9), kGreetingCardCaption));
    AddButton(add, 4005, 4007, 4006, "Forward");
    AddButton(add, 4011, 4013, 4012, "New");
    AddButton(add, 4020, 4022, 4021, "Cancel");
    AddButton(add, 4023, 4025, 4024, "OK");
    AddButton(add, 4026, 4028, 4027, "Edit");
}
