// The gump art of the house customization tool bar. Its body is three pieces drawn at y 17: the
// left part with the tool buttons' panel and the counts (22000), a middle strip repeated across
// the component cells with a hole where they are (22001), and the right part with the house
// picture of four floors (22002) or three (22009). Above the body: the tab of a style's pages
// (22003) and the small plate behind the alternate toggle or the roof level (22004). Buttons come
// in pairs, normal art n and pressed art n + 2 (toggles: n unchecked, the checked art given).
#include <string_view>

#include "tools/make_install/byte_writer.h"
#include "tools/make_install/install_writer.h"
#include "tools/make_install/pixel_font.h"

namespace {

constexpr int kBodyHeight = 155;
constexpr int kSideWidth = 121;
constexpr uint16_t kWood = Rgb555(16, 11, 6);
constexpr uint16_t kWoodGrain = Rgb555(14, 9, 5);
constexpr uint16_t kRim = Rgb555(6, 3, 1);
constexpr uint16_t kLight = Rgb555(24, 18, 10);
constexpr uint16_t kInset = Rgb555(8, 5, 2);
constexpr uint16_t kCaption = Rgb555(30, 27, 18);
constexpr uint16_t kFace = Rgb555(20, 15, 9);
constexpr uint16_t kFacePressed = Rgb555(12, 8, 4);
constexpr uint16_t kCurrent = Rgb555(26, 21, 6);

void Border(CImage& image, uint16_t colour) {
    image.FillRect(0, 0, image.width, 1, colour);
    image.FillRect(0, image.height - 1, image.width, 1, colour);
    image.FillRect(0, 0, 1, image.height, colour);
    image.FillRect(image.width - 1, 0, 1, image.height, colour);
}

void Caption(CImage& image, int x, int y, std::string_view text, uint16_t colour = kCaption) {
    CPixelTextStyle style;
    style.colour = colour;
    style.shadow = kRim;
    DrawPixelText(image, x, y, text, style);
}

void CentredCaption(CImage& image, int y, std::string_view text, uint16_t colour = kCaption) {
    CPixelTextStyle style;
    style.colour = colour;
    style.shadow = kRim;
    DrawPixelText(image, (image.width - PixelTextWidth(text, style)) / 2, y, text, style);
}

CImage Wood(int width, int height) {
    CImage image(width, height, kWood);
    for (int y = 2; y < height; y += 5)
        image.FillRect(0, y, width, 1, kWoodGrain);
    return image;
}

// The left part: tools panel and the counts panel (pieces : doors) at the bottom.
CImage LeftBody() {
    CImage image = Wood(kSideWidth, kBodyHeight);
    image.FillRect(0, 0, kSideWidth, 1, kLight);
    image.FillRect(0, kBodyHeight - 1, kSideWidth, 1, kRim);
    image.FillRect(0, 0, 1, kBodyHeight, kRim);
    image.FillRect(kSideWidth - 1, 0, 1, kBodyHeight, kRim);
    Caption(image, 8, 4, "HOUSE TOOLS");
    // Counts at baseline 152 of the tool bar, 135 here.
    image.FillRect(36, 120, 84, 20, kInset);
    Caption(image, 8, 126, "Use");
    return image;
}

// A strip of the band: the cells show through the hole between its top and bottom rims.
CImage MiddleBody() {
    CImage image = Wood(16, kBodyHeight);
    image.FillRect(0, 0, 16, 1, kLight);
    image.FillRect(0, 19, 16, 120, 0);
    image.FillRect(0, 18, 16, 1, kRim);
    image.FillRect(0, 139, 16, 1, kLight);
    image.FillRect(0, kBodyHeight - 1, 16, 1, kRim);
    return image;
}

// The right part: the floor visibility column, the house picture and the design count.
CImage RightBody(int floors) {
    CImage image = Wood(kSideWidth, kBodyHeight);
    image.FillRect(0, 0, kSideWidth, 1, kLight);
    image.FillRect(0, kBodyHeight - 1, kSideWidth, 1, kRim);
    image.FillRect(kSideWidth - 1, 0, 1, kBodyHeight, kRim);
    Caption(image, 18, 4, "SHOW");
    Caption(image, 62, 4, floors == 4 ? "4 FLOORS" : "3 FLOORS");
    // The house outline behind the picture's floor buttons (x 582..625, y 42..110 of the bar).
    const int left = 62, right = 96, roof = floors == 4 ? 20 : 36;
    image.FillRect(left, roof, right - left, 1, kLight);
    image.FillRect(left, roof, 1, 96 - roof, kLight);
    image.FillRect(right, roof, 1, 96 - roof, kLight);
    // The design count starts at x 524 of the bar (6 here) and grows to the right: its caption
    // stands at the box's right end, clear of seven digits.
    constexpr int kCountBoxLeft = 4, kCountBoxWidth = 112;
    image.FillRect(kCountBoxLeft, 116, kCountBoxWidth, 20, kInset);
    CPixelTextStyle style;
    style.shadow = kRim;
    Caption(image, kCountBoxLeft + kCountBoxWidth - 3 - PixelTextWidth("Designs", style), 122, "Designs");
    return image;
}

CImage Tab() {
    CImage image = Wood(250, 20);
    Border(image, kRim);
    return image;
}

CImage Plate(int width, int height) {
    CImage image(width, height, kInset);
    Border(image, kLight);
    return image;
}

CImage Button(int width, int height, std::string_view label, bool pressed, uint16_t face = kFace) {
    CImage image(width, height, pressed ? kFacePressed : face);
    Border(image, pressed ? kRim : kLight);
    image.FillRect(width - 1, 1, 1, height - 1, kRim);
    image.FillRect(1, height - 1, width - 1, 1, kRim);
    if (!label.empty()) CentredCaption(image, (height - 7) / 2, label);
    return image;
}

void AddPair(const std::function<void(uint32_t, const CImage&)>& add, uint32_t id, int width, int height,
             std::string_view label, uint16_t face = kFace) {
    add(id, Button(width, height, label, false, face));
    add(id + 2, Button(width, height, label, true, face));
}

} // namespace

void AddHouseToolbarGumpArt(const std::function<void(uint32_t, const CImage&)>& add) {
    add(22000, LeftBody());
    add(22001, MiddleBody());
    add(22002, RightBody(4));
    add(22009, RightBody(3));
    add(22003, Tab());
    add(22004, Plate(44, 30));

    // The tools (x 9..100, y 40..128).
    AddPair(add, 22100, 28, 28, "Wal");
    AddPair(add, 22103, 28, 28, "Dor");
    AddPair(add, 22106, 28, 28, "Flr");
    AddPair(add, 22109, 28, 26, "Str");
    AddPair(add, 22408, 28, 26, "Rof");
    AddPair(add, 22115, 28, 26, "Msc");
    add(22118, Button(28, 24, "Era", false));
    add(22120, Button(28, 24, "Era", true, kCurrent));
    AddPair(add, 22121, 28, 24, "Pik");
    AddPair(add, 22124, 28, 24, "Fil");

    // Pages and the style tab's buttons.
    AddPair(add, 22053, 10, 40, "<");
    AddPair(add, 22056, 10, 40, ">");
    AddPair(add, 22050, 40, 14, "Back");
    add(22059, Button(44, 14, "Alt", false));
    add(22062, Button(44, 14, "Alt", true, kCurrent));
    AddPair(add, 22411, 20, 18, "-");
    AddPair(add, 22414, 20, 18, "+");
    AddPair(add, 22153, 16, 16, "?");

    // The floor buttons of the right column (22256 sets its spacing) and of the house picture;
    // the second pair of each marks the floor the player is on.
    const uint32_t column[3] = {22250, 22256, 22262};
    const char* columnLabel[3] = {"^", "=", "v"};
    for (int n = 0; n < 3; ++n) {
        AddPair(add, column[n], 18, 20, columnLabel[n]);
        AddPair(add, column[n] + 3, 18, 20, columnLabel[n], kCurrent);
    }
    add(22221, Button(30, 14, "", false));
    add(22225, Button(30, 14, "", true, kCurrent));
    add(22222, Button(30, 14, "", false));
    add(22226, Button(30, 14, "", true, kCurrent));
    add(22224, Button(30, 12, "", false));
    add(22228, Button(30, 12, "", true, kCurrent));

    // The visibility buttons: shown, translucent and hidden looks for the top, middle and bottom.
    const uint32_t visibility[3] = {22300, 22309, 22318};
    for (uint32_t base : visibility) {
        const bool bottom = base == 22318;
        AddPair(add, base, 24, 18, "On");
        AddPair(add, bottom ? base + 6 : base + 3, 24, 18, "Dim", Rgb555(14, 12, 10));
        AddPair(add, bottom ? base + 3 : base + 6, 24, 18, "Off", Rgb555(8, 6, 5));
    }

    // The door page's frame pieces around the cells.
    const uint32_t doorPieces[] = {22400, 22401, 22402, 22403, 22405, 22406, 22407};
    for (uint32_t id : doorPieces)
        add(id, Plate(30, 6));
}
