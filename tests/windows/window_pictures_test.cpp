// Pictures of the menu bar (unfolded, then folded to its stub), the quest pointer's arrows and
// flash, the amount picker with its caret and three minimized windows on the icon grid, drawn
// with the synthetic installation's art, fonts and texts, against pictures a person has looked
// at (tests/fixtures/menubar.png, pointer_arrows.png, amount_picker.png, minimized_icons.png).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "base/cliloc.h"
#include "base/data_files.h"
#include "graphics/pixel/fonts.h"
#include "graphics/pixel/hues.h"
#include "graphics/pixel/unicode_fonts.h"
#include "graphics/pixel/unicode_text_style.h"
#include "graphics/world_frame.h"
#include "gump/back_buffer.h"
#include "gump/gump_layer.h"
#include "gump/gump_list.h"
#include "gump_fixture.h"
#include "net/network_poll.h"
#include "picture_check.h"
#include "png_writer.h"
#include "scene_fixtures.h"
#include "settings/options.h"
#include "support/scripted_input.h"
#include "support/settings_folder.h"
#include "synthetic_game_data.h"
#include "windows/container_gump.h"
#include "windows/game_area.h"
#include "windows/gump_factory.h"
#include "windows/gump_update.h"
#include "windows/menubar.h"
#include "windows/pointer_gump.h"
#include "windows/speech_entry.h"
#include "windows/stack_gump.h"
#include "windows/window_func.h"
#include "world/game_state.h"
#include "world/player.h"
#include "world/tile_data.h"
#include "world/world_state.h"

namespace {

using platform::EventKind;

// Serials are written out in these tests: the player has 1, and the items placed beside it have
// serials from 0x40000020 up.
constexpr uint32_t kPlayer = 0x00000001;
constexpr int32_t kPlayerX = 40, kPlayerY = 40;

// The tests here paint into memory and compare the pixels with a stored picture. For the
// comparison to hold, each test loads the data again, builds a new world with one player at (40,
// 40) and closes its windows at the end.
class WindowPictures : public GumpTest {
protected:
    void SetUp() override {
        GumpTest::SetUp();
        // A fatal failure here ends SetUp and the test body is skipped, so no picture is compared
        // with art that did not load.
        ASSERT_TRUE(OpenSyntheticGameData(m_Folder));
        ResetWorldState();
        InitTiledata();
        // As entering the game view does: captions are drawn in Unicode font 1.
        SetUnicodeFont(1);
        g_GameViewActive = 1;
        // The bar is allowed by default. A test whose picture must not contain it sets this to 1
        // before anything is painted.
        g_OptionDisableMenubar = 0;
        g_PlayerSerial = kPlayer;
        g_Player = new CPlayerMobile(kPlayer, 400);
        g_Player->PlaceInWorld(PackPosition(kPlayerX, kPlayerY), 0);
    }
    void TearDown() override {
        // The head is read again on each turn, because deleting a window takes it off the list and
        // its end may close others too. A saved next pointer could be stale by then.
        while (g_GumpListHead)
            delete g_GumpListHead;
        // The windows are closed before this, while the items and the player they were opened for
        // still exist.
        ResetWorldState();
        FreeTiledata();
        g_ClilocTable.reset();
        FreeFonts();
        ResetTextStyle();
        g_OptionDisableMenubar = 0;
        ClearHues();
        GumpTest::TearDown();
    }

    static std::vector<uint16_t> Paint(const Rect& cut) { return PaintGumpLayer(cut); }
    static ::testing::AssertionResult Matches(const char* name, int32_t width, int32_t height,
                                              const std::vector<uint16_t>& pixels) {
        return MatchesCommittedPicture(name, width, height, PixelsToRgb(pixels, false));
    }

    CSettingsTestFolder m_Folder;
};

// Both looks of the bar are checked as one picture: rows 0 to 31 hold the unfolded bar and rows 32
// to 63 the stub.
TEST_F(WindowPictures, TheMenubarAndItsStub) {
    const Rect cut{0, 0, 640, 32};
    // The mouse away from the bar: no button shows its hover look.
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, 500, 300)});
    std::vector<uint16_t> both = Paint(cut);
    ASSERT_NE(g_MenubarGump, nullptr);
    // A click on the toggle folds the bar.
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, 12, 12), MouseEvent(EventKind::MouseDown, 12, 12),
                     MouseEvent(EventKind::MouseUp, 12, 12), MouseEvent(EventKind::MouseMove, 500, 300)});
    ASSERT_FALSE(g_MenubarGump->IsUnfolded());
    const std::vector<uint16_t> stub = Paint(cut);
    // Appending works as stacking because both paintings are the full 640 pixels wide: 640 * 32 =
    // 20480 pixels each, 40960 together, which is the 640 by 64 picture compared below.
    both.insert(both.end(), stub.begin(), stub.end());
    EXPECT_TRUE(Matches("menubar", 640, 64, both));
}

// The arrows are read straight from the pointer's own frame buffer instead of the painted layer,
// so neither the window's place on the screen nor anything behind it enters the picture.
TEST_F(WindowPictures, ThePointersArrowsAndItsFlash) {
    g_OptionDisableMenubar = 1;
    CentreScrollOn(kPlayerX, kPlayerY);
    g_GameAreaGump = new CMapGump;
    constexpr int32_t kSize = 32;
    // Tile offsets from the player, going once around it from (0, -3) to (-3, -3). Slot 0 thus
    // points at tile (40, 37) and slot 7 at (37, 37).
    const int32_t steps[8][2] = {{0, -3}, {3, -3}, {3, 0}, {3, 3}, {0, 3}, {-3, 3}, {-3, 0}, {-3, -3}};
    // Nine slots of 32 by 32 side by side, 288 pixels to a row. The zeros remain wherever a frame
    // is smaller than its slot.
    std::vector<uint16_t> strip(static_cast<size_t>(kSize) * kSize * 9, 0);
    // A pixel's index is its row times 288, plus 32 for each slot to the left, plus x: slot 8, x
    // 0, y 1 lands at 288 + 256 = 544. A frame larger than 32 by 32 is cut off, so it cannot run
    // into the next slot.
    auto copy = [&](int32_t slot) {
        const CPixelBuffer* frame = g_PointerGump->GetFrameBuffer(0);
        for (int32_t y = 0; y < kSize && y < frame->Height(); ++y)
            for (int32_t x = 0; x < kSize && x < frame->Width(); ++x)
                strip[static_cast<size_t>(y) * kSize * 9 + slot * kSize + x] = frame->At(x, y);
    };
    for (int32_t direction = 0; direction < 8; ++direction) {
        ShowPointerGump(kPlayerX + steps[direction][0], kPlayerY + steps[direction][1], 1);
        // Set after the pointer is shown and before the update, so each arrow is drawn from the
        // same counter value and no picture depends on how many updates went before.
        g_PointerGump->m_FlashCounter = 0;
        UpdateGumps();
        copy(direction);
    }
    // The last slot: the flash of the north-west arrow.
    g_PointerGump->m_FlashCounter = kPointerFlashPeriod;
    UpdateGumps();
    copy(8);
    EXPECT_TRUE(Matches("pointer_arrows", kSize * 9, kSize, strip));
}

TEST_F(WindowPictures, TheAmountPickerWithItsCaret) {
    g_OptionDisableMenubar = 1;
    auto* stack = new CItem(0x40000020, 0x0EED, 0);
    // The stack holds more than the 12 typed below, so the typed number is an amount that can be
    // taken from it.
    stack->m_Amount = 250;
    stack->PlaceInWorld(PackPosition(kPlayerX, kPlayerY), 0);
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, 200, 150)});
    CGump* picker = OpenGumpByArt(stack, 49, nullptr, 0, 0);
    ASSERT_NE(picker, nullptr);
    // The temporary string lives until the loop ends, as the range of a for loop keeps it. The
    // digits go through the same key dispatch as the focus tests use, so the picker must hold the
    // focus to show them.
    for (char key : std::string("12"))
        DispatchGameKey(key);
    // The cut follows the window's actual place and size, so the picture holds the picker alone. A
    // changed size shows up as a picture of other dimensions.
    const Rect cut{picker->m_X, picker->m_Y, picker->m_X + picker->m_Width, picker->m_Y + picker->m_Height};
    EXPECT_TRUE(Matches("amount_picker", cut.right - cut.left, cut.bottom - cut.top, Paint(cut)));
}

// One journal and two container windows are minimized in the order they were opened, which decides
// who gets which grid place.
TEST_F(WindowPictures, ThreeMinimizedWindowsOnTheGrid) {
    g_OptionDisableMenubar = 1;
    g_OptionAutoArrangeMinimized = 1;
    CGump* journal = OpenGumpByArt(nullptr, 7, nullptr, 0, 0);
    ASSERT_NE(journal, nullptr);
    std::vector<CGump*> windows{journal};
    for (uint32_t serial : {0x40000100u, 0x40000101u}) {
        auto* pack = new CContainerItem(serial, 0x0E75, 0, 0);
        pack->PlaceInWorld(PackPosition(kPlayerX, kPlayerY), 0);
        auto* window = new CContainerGump(200, 100, 0, pack, 1, 230, 200, 60, 0);
        CGump::Attach(window, nullptr, 0);
        windows.push_back(window);
    }
    for (CGump* window : windows)
        window->Minimize();
    // Checked as a number ahead of the picture, so a wrong grid place is told apart from wrong
    // art. With its top at 144, the third icon has 56 rows left inside the 200-row cut.
    EXPECT_EQ(windows[2]->m_Y, 144);
    EXPECT_TRUE(Matches("minimized_icons", 160, 200, Paint(Rect{0, 0, 160, 200})));
}

// The first grid place lies partly under the menu bar, which stays in front: the minimized
// journal stands just below the bar instead, whole, and answers the pointer.
TEST_F(WindowPictures, TheMinimizedJournalShowsBelowTheMenubar) {
    g_OptionAutoArrangeMinimized = 1;
    CGump* journal = OpenGumpByArt(nullptr, 7, nullptr, 0, 0);
    ASSERT_NE(journal, nullptr);
    journal->Minimize();
    // The bar is not opened by hand here; it is expected to exist once the layer has been
    // repainted, and the journal's place is read only after that.
    RepaintGumps(Rect{0, 0, 640, 480}, 0);
    ASSERT_NE(g_MenubarGump, nullptr);
    EXPECT_EQ(g_GumpListHead, g_MenubarGump);
    ASSERT_EQ(journal->m_X, 16);
    // Taken from the bar itself, so the test holds for a bar of another height.
    const int32_t barBottom = g_MenubarGump->m_Y + g_MenubarGump->m_Height;
    ASSERT_EQ(journal->m_Y, barBottom);
    const int32_t below = journal->m_MinimizedHeight;
    // The middle of the icon is probed. As the bar is at the front of the list, it would be the
    // one found if the two still overlapped there.
    EXPECT_EQ(GumpAtPoint(journal->m_X + journal->m_MinimizedWidth / 2, barBottom + below / 2, nullptr, 0),
              journal);
}

} // namespace
