// The world of the context-menu tests: a headless 640 x 480 screen with the gump system and
// the mouse fresh, the synthetic Unicode fonts, a nine-piece frame art, a few entry texts, one
// item lying in the world and a recording send sink.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "art_fixtures.h"
#include "base/data_files.h"
#include "byte_fields.h"
#include "cliloc_fixture.h"
#include "fake_clock.h"
#include "graphics/pixel/unicode_fonts.h"
#include "gump/gump_manager.h"
#include "gump/mouse.h"
#include "gump_counts.h"
#include "gump_screen.h"
#include "platform/display.h"
#include "platform/platform.h"
#include "platform/window.h"
#include "scene_fixtures.h"
#include "sent_messages.h"
#include "tools/make_install/install_writer.h"
#include "windows/context_menu.h"
#include "windows/context_menu_gump.h"
#include "world/feature_flags.h"
#include "world/player.h"
#include "world/world_test_support.h"

using Bytes = std::vector<uint8_t>;

// One menu entry as the tests write it. ShowReply adds number to kContextMenuClilocBase, so the
// numbers in use match the last digits of the texts in m_Texts.
struct Entry {
    uint16_t tag;
    uint16_t number;
    uint16_t flags;
    // Counts only together with kContextEntryColoured in flags; ShowReply drops it otherwise.
    uint16_t colour = 0;
};

class ContextMenuTest : public WorldTest {
protected:
    // Its four bytes, 40 00 00 01, stand high byte first in the messages the tests expect.
    static constexpr uint32_t kObject = 0x40000001;
    static constexpr int32_t kMoreWidth = 30;
    // Part of the expected height of a short menu, so a change here moves those sums too.
    static constexpr int32_t kMoreHeight = 12;

    void SetUp() override {
        WorldTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(OpenGumpScreen("context menus"));
        // The encoded bytes stay in m_Fonts for the whole test, so they outlive TearDown's
        // ResetUnicodeFonts whatever the font code keeps of them.
        for (int font = 0; font < kUnicodeFontCount; ++font) {
            m_Fonts[font] = EncodeUnicodeFont(SyntheticUnicodeFont(font));
            SetUnicodeFontBytes(font, m_Fonts[font]);
        }
        // Goes before InstallMoreButton, because it also marks the two data file rows present that
        // both of them write to.
        InstallFrame();
        InstallMoreButton();
        g_ContextMenusEnabled = 1;
        m_Object = new CItem(kObject, 100, 0);
    }
    // Undoes SetUp from the top down: the menu goes before the screen it lies on, and the base
    // class comes last.
    void TearDown() override {
        ResetContextMenu();
        CloseGumpScreen();
        ResetUnicodeFonts();
        WorldTest::TearDown();
    }

    // Pieces 2620 to 2628: dark corners, a lighter edge, a brown centre.
    static void InstallFrame() {
        for (int row : {kRowGumpIdx, kRowGumpArt})
            g_DataFileTable[row].present = true;
        for (int32_t piece = 0; piece < 9; ++piece) {
            // The pieces are numbered row by row in a 3 x 3 square: 0, 2, 6 and 8 are corners, 4
            // the centre, and 1, 3, 5 and 7 the edges.
            const bool corner = piece == 0 || piece == 2 || piece == 6 || piece == 8;
            const uint16_t colour = piece == 4 ? 0x2885 : corner ? 0x1084 : 0x4A52;
            const std::vector<uint16_t> pixels(10 * 10, colour);
            const CGumpArtFixture art = MakeGumpArt(10, 10, pixels);
            ASSERT_TRUE(WriteDataPatch(kRowGumpIdx, kRowGumpArt, kContextMenuFrameArt + piece,
                                       (10 << 16) | 10, art.bytes, static_cast<int32_t>(art.bytes.size())));
        }
    }

    // The more button: a small brass plate with a downward arrow; lighter when pressed.
    static void InstallMoreButton() {
        // The plates are spelled uint16_t so that both pairs have one type, which a loop over a
        // braced list needs.
        for (const auto& [id, plate] : {std::pair{kContextMenuMoreArt, uint16_t{0x5A89}},
                                        std::pair{kContextMenuMorePressedArt, uint16_t{0x7B51}}}) {
            std::vector<uint16_t> pixels(kMoreWidth * kMoreHeight, plate);
            // Each row of the arrow is two pixels narrower than the one above: y = 3 fills x 10 to
            // 20, y = 8 only x = 15.
            for (int32_t y = 3; y < 9; ++y)
                for (int32_t x = 15 - (8 - y); x <= 15 + (8 - y); ++x)
                    pixels[static_cast<size_t>(y) * kMoreWidth + x] = 0x0842;
            const CGumpArtFixture art = MakeGumpArt(kMoreWidth, kMoreHeight, pixels);
            // The size is packed with the width in the high 16 bits and the height in the low
            // ones: 30 x 12 gives 0x1E000C.
            ASSERT_TRUE(WriteDataPatch(kRowGumpIdx, kRowGumpArt, id, (kMoreWidth << 16) | kMoreHeight,
                                       art.bytes, static_cast<int32_t>(art.bytes.size())));
        }
    }

    // The server's reply for the object, as its reader hands it on.
    static void ShowReply(uint32_t serial, const std::vector<Entry>& entries) {
        std::vector<ContextMenuEntry> shown;
        for (const Entry& e : entries) {
            ContextMenuEntry entry;
            entry.tag = e.tag;
            entry.clilocId = kContextMenuClilocBase + e.number;
            entry.flags = e.flags;
            // Without the flag the entry keeps the colour ContextMenuEntry starts with.
            if (e.flags & kContextEntryColoured) entry.colour = e.colour;
            shown.push_back(entry);
        }
        ShowContextMenuEntries(serial, std::move(shown));
    }
    static void ClickScreen(int32_t x, int32_t y) {
        OnLeftButtonDown(x, y);
        OnLeftButtonUp(x, y);
    }
    // A click on the object in the world that asks for its menu.
    void ClickWorldAt(int32_t x, int32_t y) {
        // The click comes before the request because the menu opens where the mouse last clicked:
        // a click at (100, 120) gives m_X 100 and m_Y 120.
        ClickScreen(x, y);
        RequestContextMenu(kObject);
        // Drops the request, so that a test's next Take holds only what came after it.
        m_Sent.Take();
    }
    // True when the row's band holds a pixel of the colour.
    static bool BandHasColour(const CContextMenuGump& menu, const CPixelBuffer& image, int32_t row,
                              uint16_t colour) {
        // Rows are stacked without gaps: at a row height of 18, row 1 starts 18 pixels below row
        // 0. The scan is as wide as the widest text, which keeps the frame's edges out of it.
        const int32_t top = kContextMenuMargin + menu.m_RowHeight * row;
        for (int32_t y = top; y < top + menu.m_RowHeight && y < image.Height(); ++y)
            for (int32_t x = kContextMenuMargin; x < kContextMenuMargin + menu.m_WidestText; ++x)
                if (image.At(x, y) == colour) return true;
        return false;
    }
    // Looks at m_NormalImage, where the entries have their own colours; FrameRowHasColour looks at
    // frame buffer 0, where the highlight shows.
    static bool RowHasColour(const CContextMenuGump& menu, int32_t row, uint16_t colour) {
        return BandHasColour(menu, menu.m_NormalImage, row, colour);
    }
    static bool FrameRowHasColour(const CContextMenuGump& menu, int32_t row, uint16_t colour) {
        return BandHasColour(menu, *menu.GetFrameBuffer(0), row, colour);
    }
    static int CountTopLevelMenus() {
        return CountGumps([](CGump* gump) { return gump == g_ContextMenuGump; });
    }

    // As members these exist before SetUp and until after TearDown, so clock, sink and texts are
    // in place for both.
    CFakeClock m_Clock;
    CSentMessages m_Sent;
    CClilocFixture m_Texts{{{3000001, "Buy"},
                            {3000002, "Sell"},
                            {3000005, "Open Bankbox"},
                            {3000006, "Train"},
                            {3000010, "Buy"},
                            {3000011, "Sell"},
                            {3000012, "Train Lockpicking"}}};
    std::vector<uint8_t> m_Fonts[kUnicodeFontCount];
    // Not deleted by this class. A test that destroys the item sets this to null, so that no stale
    // pointer is left.
    CItem* m_Object = nullptr;
};
