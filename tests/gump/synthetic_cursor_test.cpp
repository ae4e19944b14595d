// The synthetic installation's 39 cursor images as the client loads them: every one of the 46
// cursor types finds its hot spot by the marker scan, on a drawn pixel of its pointer, the
// markers themselves do not show, and war and peace forms share their shapes; a picture of
// all types, and of the war types with a "CombatHueColor" tint.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "gump/cursors.h"
#include "gump/mouse.h"
#include "gump_fixture.h"
#include "net/network_poll.h"
#include "picture_check.h"
#include "png_writer.h"
#include "settings/config_values.h"
#include "tools/make_install/install_writer.h"

namespace {

class SyntheticCursors : public GumpTest {
protected:
    void SetUp() override {
        GumpTest::SetUp();
        for (int n = 0; n < kCursorArtCount; ++n) {
            const CCursorArtImage art = SyntheticCursorImage(n);
            InstallStaticArt(static_cast<int32_t>(kCursorFirstArt) + n, art.image.width, art.image.height,
                             art.image.pixels);
        }
    }
    void TearDown() override {
        g_ConfigCombatHueColor = 0;
        GumpTest::TearDown();
    }
};

TEST_F(SyntheticCursors, EveryTypeFindsItsHotSpotOnItsPointerAndNoMarkerShows) {
    g_CursorSet = new CCursorSet;
    for (int32_t type = 0; type < kCursorTypeCount; ++type) {
        const CursorType& entry = g_CursorTypes[type];
        ASSERT_TRUE(entry.loaded) << type;
        const CCursorArtImage art = SyntheticCursorImage(entry.firstArt - kCursorFirstArt);
        EXPECT_EQ(entry.hotX, art.hotX) << type;
        EXPECT_EQ(entry.hotY, art.hotY) << type;
        const CursorImage* image = g_CursorSet->Image(entry.firstArt);
        ASSERT_NE(image, nullptr) << type;
        EXPECT_NE(image->setA[static_cast<size_t>(entry.hotY) * image->width + entry.hotX], 0) << type;
        for (int32_t x = 0; x < image->width; ++x)
            EXPECT_EQ(image->setA[static_cast<size_t>(x)], 0) << type << " top row at " << x;
        for (int32_t y = 0; y < image->height; ++y)
            EXPECT_EQ(image->setA[static_cast<size_t>(y) * image->width], 0)
                << type << " left column at " << y;
        // The peace form of a war cursor has the same shape.
        if (type < kPeaceCursorShift) {
            const CursorType& peace = g_CursorTypes[type + kPeaceCursorShift];
            EXPECT_EQ(peace.hotX, entry.hotX) << type;
            EXPECT_EQ(peace.hotY, entry.hotY) << type;
            EXPECT_EQ(peace.maxWidth, entry.maxWidth) << type;
            EXPECT_EQ(peace.maxHeight, entry.maxHeight) << type;
        }
    }
}

// Each type's first image in a cell of its own, its top-left corner 4 pixels in, over a
// checkerboard of light and dark squares: all 46 types as drawn, then the war types tinted.
TEST_F(SyntheticCursors, ThePictureOfEveryType) {
    constexpr int32_t kCell = 36, kColumns = 12, kRows = 6, kWidth = kCell * kColumns,
                      kHeight = kCell * kRows;
    std::vector<uint16_t> picture(static_cast<size_t>(kWidth) * kHeight);
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x)
            picture[static_cast<size_t>(y) * kWidth + x] =
                ((x / 6 + y / 6) % 2) ? 0x4E73 /* light grey */ : 0x1CE7 /* dark grey */;
    const auto draw = [&](int32_t cell, const std::vector<uint16_t>& pixels, const CursorImage& image) {
        const int32_t left = (cell % kColumns) * kCell + 4, top = (cell / kColumns) * kCell + 4;
        for (int32_t y = 0; y < image.height && top + y < kHeight; ++y)
            for (int32_t x = 0; x < image.width && left + x < kWidth; ++x)
                if (const uint16_t pixel = pixels[static_cast<size_t>(y) * image.width + x])
                    picture[static_cast<size_t>(top + y) * kWidth + left + x] = pixel;
    };
    g_CursorSet = new CCursorSet;
    for (int32_t type = 0; type < kCursorTypeCount; ++type) {
        const CursorImage* image = g_CursorSet->Image(g_CursorTypes[type].firstArt);
        ASSERT_NE(image, nullptr);
        draw(type, image->setA, *image);
    }
    // The tint scales its colour by each pixel's red: the outline stays dark, the face takes it.
    g_ConfigCombatHueColor = 0x2A9F; // a light blue
    const CCursorSet tinted;
    for (int32_t type = 0; type < kPeaceCursorShift; ++type) {
        const CursorImage* image = tinted.Image(g_CursorTypes[type].firstArt);
        ASSERT_NE(image, nullptr);
        draw(4 * kColumns + type, image->setB, *image);
    }
    const std::vector<uint8_t> rgb = PixelsToRgb(picture, false);
    EXPECT_TRUE(MatchesCommittedPicture("cursor_types", kWidth, kHeight, rgb));
}

} // namespace

namespace synthetic_cursor_position {

// Over the game area the cursor is an arrow that points from the centre toward the pointer, and
// each arrow has its hot spot at its own tip. A move that turns the arrow keeps the pointer's
// place where the move put it: a press and its release read that place before any frame
// redraws the cursor.
TEST_F(SyntheticCursors, TheCursorsPlaceStaysWhereItWasPutWhenItsArrowTurns) {
    g_CursorSet = new CCursorSet;
    const uint8_t viewActive = g_GameViewActive;
    g_GameViewActive = 1;
    SetCursorType(0);
    // Around the centre, so that every move turns the arrow.
    const std::pair<int32_t, int32_t> points[] = {{520, 60},  {600, 240}, {520, 420}, {320, 460},
                                                  {120, 420}, {40, 240},  {120, 60},  {320, 20}};
    int32_t turned = 0;
    for (const auto& [x, y] : points) {
        const int32_t before = GetCursorIndex();
        SetMousePosition(x, y);
        turned += GetCursorIndex() != before;
        int32_t placedX = 0, placedY = 0;
        GetMousePosition(placedX, placedY);
        EXPECT_EQ(placedX, x) << "at " << x << "," << y;
        EXPECT_EQ(placedY, y) << "at " << x << "," << y;
    }
    EXPECT_GE(turned, 7) << "the arrow turned with the moves";
    SetCursorType(kNormalCursor);
    g_GameViewActive = viewActive;
}

} // namespace synthetic_cursor_position
