// The course map's land file "mrevorap.rle" (one pixel for every 4 x 4 world units of the first
// facet, land wherever the written map holds dry land) and the gump art of the course map (its
// parchment frame 5170 to 5178, the pin 5020, the compass 5021, the edit toggle 5016 and 5017
// and the clear button 5018), of the dice (faces 11280 to 11285) and of the fighting-style
// window (2110 with its toggles, buttons and minimized picture 2131; the sliders' thumb is the
// amount picker's 2117).
#include <algorithm>
#include <cstring>

#include "tools/make_install/byte_writer.h"
#include "tools/make_install/install_writer.h"
#include "tools/make_install/pixel_font.h"
#include "tools/make_install/synthetic_world.h"

namespace {

constexpr uint16_t kParchment = Rgb555(28, 25, 18);
constexpr uint16_t kParchmentDark = Rgb555(23, 19, 12);
constexpr uint16_t kRim = Rgb555(10, 6, 3);
constexpr uint16_t kRimLight = Rgb555(18, 12, 6);
constexpr uint16_t kInk = Rgb555(4, 3, 2);
constexpr uint16_t kRed = Rgb555(26, 3, 3);
constexpr uint16_t kFace = Rgb555(21, 18, 12);
constexpr uint16_t kFaceLight = Rgb555(27, 24, 17);
constexpr uint16_t kFaceDark = Rgb555(15, 12, 7);
constexpr uint16_t kPanel = Rgb555(8, 9, 12);
constexpr uint16_t kPanelLight = Rgb555(14, 15, 19);
constexpr uint16_t kTrack = Rgb555(4, 4, 6);
constexpr uint16_t kGold = Rgb555(31, 25, 6);
constexpr uint16_t kWhite = Rgb555(30, 30, 29);

constexpr int kImageWidth = 1280;
constexpr int kImageHeight = 1024;
constexpr int kUnitsPerPixel = 4;

const CPixelTextStyle kCaptionStyle{kInk, 0, 1, 1};
const CPixelTextStyle kLightCaption{kWhite, Rgb555(1, 1, 2), 1, 1};

CImage Plate(int width, int height, uint16_t face) {
    CImage image(width, height, face);
    image.FillRect(1, 1, width - 2, 1, kFaceLight);
    image.FillRect(1, height - 2, width - 2, 1, kFaceDark);
    image.FillRect(0, 0, width, 1, kRim);
    image.FillRect(0, height - 1, width, 1, kRim);
    image.FillRect(0, 0, 1, height, kRim);
    image.FillRect(width - 1, 0, 1, height, kRim);
    return image;
}

CImage CaptionPlate(int width, int height, const char* caption, uint16_t face, bool pressed) {
    CImage image = Plate(width, height, face);
    DrawCentredPixelText(image, caption, kCaptionStyle, pressed ? 1 : 0, pressed ? 1 : 0);
    return image;
}

// The nine pieces of the parchment: 8-pixel corners and edges around a plain centre.
void AddParchmentFrame(const std::function<void(uint32_t, const CImage&)>& add) {
    constexpr int kEdge = 8, kCentre = 16;
    const auto piece = [](int w, int h, bool top, bool bottom, bool left, bool right) {
        CImage image(w, h, kParchment);
        if (top) image.FillRect(0, 0, w, 3, kRim), image.FillRect(0, 3, w, 1, kRimLight);
        if (bottom) image.FillRect(0, h - 3, w, 3, kRim), image.FillRect(0, h - 4, w, 1, kRimLight);
        if (left)
            image.FillRect(0, 0, 3, h, kRim),
                image.FillRect(3, top ? 3 : 0, 1, h - (top || bottom ? 3 : 0), kRimLight);
        if (right)
            image.FillRect(w - 3, 0, 3, h, kRim),
                image.FillRect(w - 4, top ? 3 : 0, 1, h - (top || bottom ? 3 : 0), kRimLight);
        return image;
    };
    add(5170, piece(kEdge, kEdge, true, false, true, false));
    add(5171, piece(kCentre, kEdge, true, false, false, false));
    add(5172, piece(kEdge, kEdge, true, false, false, true));
    add(5173, piece(kEdge, kCentre, false, false, true, false));
    CImage centre(kCentre, kCentre, kParchment);
    for (int y = 0; y < kCentre; ++y)
        for (int x = 0; x < kCentre; ++x)
            if ((x * 7 + y * 13) % 23 == 0) centre.At(x, y) = kParchmentDark;
    add(5174, centre);
    add(5175, piece(kEdge, kCentre, false, false, false, true));
    add(5176, piece(kEdge, kEdge, false, true, true, false));
    add(5177, piece(kCentre, kEdge, false, true, false, false));
    add(5178, piece(kEdge, kEdge, false, true, false, true));
}

// A red map pin: a round head with a dark rim on a short needle, 11 x 11.
CImage Pin() {
    CImage image(11, 11);
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 11; ++x) {
            const int dx = x - 5, dy = y - 5, d = dx * dx + dy * dy;
            if (d <= 12)
                image.At(x, y) = kRed;
            else if (d <= 20)
                image.At(x, y) = kRim;
        }
    image.At(4, 4) = kWhite;
    return image;
}

// A compass: a diamond needle, north in red, and an "N" above it.
CImage Compass() {
    CImage image(30, 40);
    const int cx = 15, cy = 24;
    for (int y = 10; y < 39; ++y)
        for (int x = 0; x < 30; ++x) {
            const int dx = std::abs(x - cx), dy = y - cy;
            if (dx * 4 + std::abs(dy) <= 14) image.At(x, y) = dy < 0 ? kRed : kInk;
        }
    DrawPixelText(image, cx - 2, 1, "N", kCaptionStyle);
    return image;
}

// A die face of value v: a white 21 x 21 square with v black pips.
CImage DieFace(int value) {
    CImage image = Plate(21, 21, kWhite);
    static constexpr int kSpots[7][2] = {{5, 5}, {15, 5}, {5, 10}, {10, 10}, {15, 10}, {5, 15}, {15, 15}};
    static constexpr int kFaces[6][7] = {{3},          {0, 6},          {0, 3, 6},
                                         {0, 1, 5, 6}, {0, 1, 3, 5, 6}, {0, 1, 2, 4, 5, 6}};
    static constexpr int kCounts[6] = {1, 2, 3, 4, 5, 6};
    for (int i = 0; i < kCounts[value - 1]; ++i) {
        const int spot = kFaces[value - 1][i];
        image.FillRect(kSpots[spot][0] - 1, kSpots[spot][1] - 1, 3, 3, kInk);
    }
    return image;
}

// The fighting-style window: a dark panel with a title, the mode captions beside the toggles,
// the two slider tracks with their arrow areas and a minimize corner.
CImage FightingstylePanel() {
    CImage image(290, 210, kPanel);
    image.FillRect(0, 0, 290, 3, kRim);
    image.FillRect(0, 207, 290, 3, kRim);
    image.FillRect(0, 0, 3, 210, kRim);
    image.FillRect(287, 0, 3, 210, kRim);
    image.FillRect(3, 3, 284, 1, kPanelLight);
    const CPixelTextStyle title{kGold, Rgb555(1, 1, 2), 2, 2};
    DrawPixelText(image, 24, 22, "FIGHTING STYLE", title);
    image.FillRect(254, 20, 23, 24, kPanelLight);
    image.FillRect(259, 34, 13, 3, kWhite);
    DrawPixelText(image, 24, 66, "MODE", kLightCaption);
    for (const int top : {107, 150}) {
        image.FillRect(92, top + 5, 105, 6, kTrack);
        image.FillRect(81, top + 1, 10, 13, kPanelLight);
        image.FillRect(198, top + 1, 8, 13, kPanelLight);
        DrawPixelText(image, 84, top + 4, "<", kLightCaption);
        DrawPixelText(image, 200, top + 4, ">", kLightCaption);
    }
    DrawPixelText(image, 24, 111, "FIRST", kLightCaption);
    DrawPixelText(image, 24, 154, "SECOND", kLightCaption);
    return image;
}

CImage MinimizedFightingstyle() {
    CImage image = Plate(60, 20, kPanelLight);
    DrawCentredPixelText(image, "STYLE", kLightCaption);
    return image;
}

} // namespace

std::vector<uint8_t> EncodeCourseLandImage(int32_t width, int32_t height,
                                           const std::function<bool(int32_t, int32_t)>& isLand) {
    CByteWriter out;
    out.U32(static_cast<uint32_t>(width));
    out.U32(static_cast<uint32_t>(height));
    for (int32_t y = 0; y < height; ++y) {
        int32_t x = 0;
        while (x < width) {
            const bool land = isLand(x, y);
            int32_t run = 1;
            while (run < 127 && x + run < width && isLand(x + run, y) == land)
                ++run;
            out.U8(static_cast<uint8_t>(run | (land ? 0x80 : 0)));
            x += run;
        }
    }
    return out.Data();
}

bool WriteCourseLandFile(const std::filesystem::path& dir) {
    constexpr int32_t writtenWidth = synthetic::kMapColumns * 8;
    const auto isLand = [](int32_t x, int32_t y) {
        const int worldX = x * kUnitsPerPixel + kUnitsPerPixel / 2,
                  worldY = y * kUnitsPerPixel + kUnitsPerPixel / 2;
        if (worldX >= writtenWidth) return false;
        const uint16_t land = synthetic::LandAt(worldX, worldY).landId;
        return land != synthetic::kLandWater && land != synthetic::kLandVoid &&
               land != synthetic::kLandMarker;
    };
    return WriteFileBytes(dir / "mrevorap.rle", EncodeCourseLandImage(kImageWidth, kImageHeight, isLand));
}

void AddCourseGumpArt(const std::function<void(uint32_t, const CImage&)>& add) {
    AddParchmentFrame(add);
    add(5016, CaptionPlate(140, 20, "EDIT COURSE", kFace, false));
    add(5017, CaptionPlate(120, 20, "STOP EDITING", kFaceDark, true));
    add(5018, CaptionPlate(110, 20, "CLEAR COURSE", kFace, false));
    add(5020, Pin());
    add(5021, Compass());
    for (int value = 1; value <= 6; ++value)
        add(static_cast<uint32_t>(11279 + value), DieFace(value));
    add(2110, FightingstylePanel());
    add(2131, MinimizedFightingstyle());
    // The mode toggles: slider mode 2111 to 2113, default mode 2114 to 2116 (normal, on, hover).
    add(2111, CaptionPlate(58, 20, "SLIDERS", kFace, false));
    add(2112, CaptionPlate(58, 20, "SLIDERS", kGold, true));
    add(2113, CaptionPlate(58, 20, "SLIDERS", kFaceLight, false));
    add(2114, CaptionPlate(58, 20, "DEFAULT", kFace, false));
    add(2115, CaptionPlate(58, 20, "DEFAULT", kGold, true));
    add(2116, CaptionPlate(58, 20, "DEFAULT", kFaceLight, false));
    const char* captions[4] = {"CLOSE", "APPLY", "RESET", "OK"};
    for (int b = 0; b < 4; ++b) {
        const uint32_t first = 2119 + 3 * static_cast<uint32_t>(b);
        add(first, CaptionPlate(54, 20, captions[b], kFace, false));
        add(first + 1, CaptionPlate(54, 20, captions[b], kFaceDark, true));
        add(first + 2, CaptionPlate(54, 20, captions[b], kFaceLight, false));
    }
}
