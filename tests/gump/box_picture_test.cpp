// A picture of a large notice and a yes/no box with their texts in the synthetic
// installation's bitmap font, against the picture a person has looked at
// (tests/fixtures/notice_boxes.png). QM_WRITE_BOX_PICTURE=1 writes it anew.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "graphics/pixel/fonts.h"
#include "graphics/pixel/hues.h"
#include "gump/gump_layer.h"
#include "gump/gump_manager.h"
#include "gump/message_box.h"
#include "gump/yes_no_box.h"
#include "gump_fixture.h"
#include "support/picture_check.h"
#include "support/png_writer.h"
#include "tools/make_install/install_writer.h"

namespace {

constexpr uint16_t Rgb(int r, int g, int b) {
    return static_cast<uint16_t>(r << 10 | g << 5 | b);
}

// Nine pieces (ids base .. base + 8) of size x size: a dark rim on the outer corners and
// edges, a parchment centre.
void InstallFramePieces(int32_t base, int32_t size, uint16_t rim, uint16_t edge, uint16_t centre) {
    for (int32_t piece = 0; piece < 9; ++piece) {
        const int32_t column = piece % 3, row = piece / 3;
        std::vector<uint16_t> pixels(static_cast<size_t>(size) * size, centre);
        for (int32_t y = 0; y < size; ++y)
            for (int32_t x = 0; x < size; ++x) {
                const bool outer = (column == 0 && x < 4) || (column == 2 && x >= size - 4) ||
                                   (row == 0 && y < 4) || (row == 2 && y >= size - 4);
                const bool line = (column == 0 && x == 6) || (column == 2 && x == size - 7) ||
                                  (row == 0 && y == 6) || (row == 2 && y == size - 7);
                if (outer) pixels[static_cast<size_t>(y) * size + x] = rim;
                if (line) pixels[static_cast<size_t>(y) * size + x] = edge;
            }
        InstallGumpArt(base + piece, size, size, pixels);
    }
}

// A rounded button face with a lighter top half.
void InstallButtonFace(int32_t id, int32_t width, int32_t height, uint16_t colour, uint16_t light) {
    std::vector<uint16_t> pixels(static_cast<size_t>(width) * height, 0);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const bool corner = (x < 2 || x >= width - 2) && (y < 2 || y >= height - 2);
            if (corner) continue;
            const bool border = x == 0 || y == 0 || x == width - 1 || y == height - 1;
            pixels[static_cast<size_t>(y) * width + x] = border           ? Rgb(3, 2, 1)
                                                         : y < height / 2 ? light
                                                                          : colour;
        }
    InstallGumpArt(id, width, height, pixels);
}

// The synthetic installation's bitmap fonts, and hue 902 (table entry 901): the dark ink of
// the boxes' texts.
void LoadSyntheticFontsAndBoxInk() {
    std::vector<CBitmapFontDesc> fonts;
    for (int32_t font = 0; font < 10; ++font)
        fonts.push_back(SyntheticBitmapFont(font));
    LoadFontsFromBytes(EncodeBitmapFonts(fonts));
    for (int32_t level = 0; level < 32; ++level)
        g_HueTable[901].colors[level] = Rgb(level / 6 + 1, level / 8 + 1, level / 10 + 1);
}

// A yes/no box's question stands inside the space its box gives it, (33, 30) to (148, 63),
// every line of it a band of ink of its own, a blank row apart from the next.
TEST_F(GumpTest, AYesNoBoxsQuestionStandsInItsSpaceLineByLine) {
    LoadSyntheticFontsAndBoxInk();
    constexpr uint16_t kParchment = Rgb(27, 24, 18);
    InstallGumpArt(2070, 186, 110, std::vector<uint16_t>(186 * 110, kParchment));
    constexpr Rect kSpace{33, 30, 148, 63};
    const struct {
        const char* question;
        int32_t lines;
    } cases[] = {
        {"Quit         Quellmoor?", 2},
        {"Do you really want to delete this character?", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.question);
        auto* box = new CYesNoGump(c.question, nullptr, nullptr, nullptr);
        const CPixelBuffer& frame = *box->GetFrameBuffer(0);
        std::vector<std::pair<int32_t, int32_t>> bands;
        Rect ink{frame.Width(), frame.Height(), 0, 0};
        for (int32_t y = 0; y < frame.Height(); ++y) {
            bool inked = false;
            for (int32_t x = 0; x < frame.Width(); ++x) {
                if (frame.At(x, y) == kParchment) continue;
                inked = true;
                ink = Rect{std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x + 1),
                           std::max(ink.bottom, y + 1)};
            }
            if (!inked) continue;
            if (!bands.empty() && bands.back().second == y - 1)
                bands.back().second = y;
            else
                bands.emplace_back(y, y);
        }
        EXPECT_EQ(static_cast<int32_t>(bands.size()), c.lines);
        // From the space's top row down, and nothing cut by its edges.
        EXPECT_EQ(ink.top, kSpace.top);
        EXPECT_GE(ink.left, kSpace.left);
        EXPECT_LE(ink.right, kSpace.right);
        EXPECT_LE(ink.bottom, kSpace.bottom);
        delete box;
    }
    FreeFonts();
    ClearHues();
}

TEST_F(GumpTest, ANoticeAndAYesNoBoxWithTheirTexts) {
    LoadSyntheticFontsAndBoxInk();

    InstallFramePieces(2600, 24, Rgb(6, 4, 2), Rgb(14, 10, 5), Rgb(28, 25, 19));
    InstallButtonFace(1150, 44, 18, Rgb(8, 14, 6), Rgb(12, 20, 9));
    InstallButtonFace(1153, 44, 18, Rgb(8, 14, 6), Rgb(12, 20, 9));
    InstallButtonFace(1155, 44, 18, Rgb(4, 9, 3), Rgb(6, 12, 4));
    std::vector<uint16_t> box(186 * 110, Rgb(27, 24, 18));
    for (int32_t y = 0; y < 110; ++y)
        for (int32_t x = 0; x < 186; ++x)
            if (x < 3 || y < 3 || x >= 183 || y >= 107) box[static_cast<size_t>(y) * 186 + x] = Rgb(6, 4, 2);
    InstallGumpArt(2070, 186, 110, box);
    InstallButtonFace(2071, 44, 20, Rgb(18, 5, 4), Rgb(24, 8, 6));
    InstallButtonFace(2074, 44, 20, Rgb(5, 14, 5), Rgb(8, 20, 8));

    CGump* notice = OpenMessageBox("The connection to the server was lost. Press OK to return to the start "
                                   "screen and log in again.",
                                   nullptr, 1, 0, 0, 0);
    notice->MoveTo(20, 200, 1, nullptr, 1);
    auto* question =
        new CYesNoGump("Do you really want to delete this character?", nullptr, nullptr, nullptr);
    question->MoveTo(420, 40, 1, nullptr, 1);

    RepaintGumps(Rect{0, 0, 640, 480}, 1);
    const std::vector<uint16_t> frame = LastFrame();
    ASSERT_EQ(frame.size(), size_t{640} * 480);
    const std::vector<uint8_t> actual = PixelsToRgb(frame, false);
    EXPECT_TRUE(MatchesCommittedPicture("notice_boxes", 640, 480, actual, "QM_WRITE_BOX_PICTURE"));
    delete question;
    FreeFonts();
    ClearHues();
}

} // namespace
