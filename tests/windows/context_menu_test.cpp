// Context menus: the request, the server's entries, the short and full menus by scripted mouse
// on the headless backend, and the choice 0xBF 0x15.
#include "context_menu_fixture.h"

#include <algorithm>

#include "gump/gump_list.h"

namespace {

// With the flag off no request goes out, and a reply that comes anyway opens nothing.
TEST_F(ContextMenuTest, NothingIsAskedWhileContextMenusAreOff) {
    g_ContextMenusEnabled = 0;
    RequestContextMenu(kObject);
    EXPECT_TRUE(m_Sent.Take().empty());
    ShowReply(kObject, {{1, 10, 0}});
    EXPECT_FALSE(IsContextMenuOpen());

    // A direct server asks all the same.
    g_EditServerAddress = 0x7F000001;
    // The flag is still 0 here, so the address alone lets the request through. It is set back to 0
    // at once, before the check.
    RequestContextMenu(kObject);
    g_EditServerAddress = 0;
    // The length 0x0009 counts the whole message: one byte of id, two of length, two for 0x0013
    // and four of serial.
    EXPECT_EQ(m_Sent.Take(),
              std::vector<Bytes>{(Bytes{0xBF, 0x00, 0x09, 0x00, 0x13, 0x40, 0x00, 0x00, 0x01})});
}

TEST_F(ContextMenuTest, TheShortMenuLeavesOutSecondaryEntriesAndTheFullMenuShowsThemAll) {
    ClickWorldAt(100, 120);
    ShowReply(kObject,
              {{0x0101, 10, 0}, {0x0102, 11, kContextEntrySecondary}, {0x0103, 12, kContextEntryGrey}});
    ASSERT_TRUE(IsContextMenuOpen());
    CContextMenuGump* menu = g_ContextMenuGump;
    EXPECT_EQ(menu->m_Mode, kContextMenuShort);
    // Rows count the entries shown, not those in the reply: with 0x0102 left out, row 1 is 0x0103.
    EXPECT_EQ(menu->m_Tags, (std::vector<uint16_t>{0x0101, 0x0103}));
    EXPECT_EQ(menu->m_X, 100);
    EXPECT_EQ(menu->m_Y, 120);
    EXPECT_EQ(menu->m_RowHeight, 18);
    // The 24 is a margin of 12 on either side of the text; the height has the same 24 above and
    // below the rows.
    EXPECT_EQ(menu->m_Width, menu->m_WidestText + 24);
    EXPECT_GT(menu->m_WidestText, 0);
    // The grey entry's text is drawn grey, the first in white.
    EXPECT_TRUE(RowHasColour(*menu, 0, kContextMenuTextColour));
    EXPECT_FALSE(RowHasColour(*menu, 0, kContextMenuGreyColour));
    EXPECT_TRUE(RowHasColour(*menu, 1, kContextMenuGreyColour));

    // The more button below the rows, inside the menu.
    ASSERT_NE(menu->m_MoreButton, nullptr);
    EXPECT_EQ(menu->m_MoreButton->m_X, 22);
    // With two rows this is 36 + 24 - 5 = 55, and the height below is 36 + 24 + 12 + 12 = 84.
    EXPECT_EQ(menu->m_MoreButton->m_Y, 18 * 2 + 24 - 5);
    EXPECT_EQ(menu->m_Height, 18 * 2 + 24 + kMoreHeight + 12);

    // Clicking it replaces the menu with the full one.
    ClickScreen(100 + 22 + 5, 120 + 18 * 2 + 24 - 5 + 4);
    // The click fell at (27, 59) inside the menu; the button covers x 22 to 51 and y 55 to 66. The
    // old gump is gone by now, so the test reads the global again and leaves its menu pointer
    // alone.
    ASSERT_TRUE(IsContextMenuOpen());
    EXPECT_NE(g_ContextMenuGump, nullptr);
    EXPECT_EQ(g_ContextMenuGump->m_Mode, kContextMenuFull);
    EXPECT_EQ(g_ContextMenuGump->m_Tags, (std::vector<uint16_t>{0x0101, 0x0102, 0x0103}));
    EXPECT_EQ(g_ContextMenuGump->m_Height, 18 * 3 + 24); // no more button
    EXPECT_EQ(g_ContextMenuGump->m_MoreButton, nullptr);
    EXPECT_EQ(CountTopLevelMenus(), 1);
}

TEST_F(ContextMenuTest, ChoosingTheSecondRowSendsItsTagAndCloses) {
    ClickWorldAt(100, 120);
    ShowReply(kObject,
              {{0x0101, 10, 0}, {0x0102, 11, kContextEntrySecondary}, {0x0103, 12, kContextEntryGrey}});
    ASSERT_TRUE(IsContextMenuOpen());
    m_Sent.Take();
    // Row 2 of the short menu is C (grey entries can still be chosen).
    ClickScreen(100 + 12 + 5, 120 + 12 + 18 + 5);
    EXPECT_FALSE(IsContextMenuOpen());
    EXPECT_EQ(g_ContextMenuGump, nullptr);
    // Two bytes longer than the request: the tag 0x0103 follows the serial, high byte first, and
    // the length is 0x000B.
    EXPECT_EQ(m_Sent.Take(),
              std::vector<Bytes>{(Bytes{0xBF, 0x00, 0x0B, 0x00, 0x15, 0x40, 0x00, 0x00, 0x01, 0x01, 0x03})});
}

TEST_F(ContextMenuTest, AChoiceForAnObjectThatWentSendsNothingButCloses) {
    ClickWorldAt(100, 120);
    ShowReply(kObject, {{0x0101, 10, 0}});
    ASSERT_TRUE(IsContextMenuOpen());
    m_Sent.Take();
    // The object goes while its menu is still open. The click below still lands on row 0, so the
    // silence comes from the missing object and not from a missed row.
    m_Object->Destroy();
    m_Object = nullptr;
    ClickScreen(100 + 13, 120 + 13);
    EXPECT_FALSE(IsContextMenuOpen());
    EXPECT_TRUE(m_Sent.Take().empty());
}

TEST_F(ContextMenuTest, ClicksElsewhereAndRightClicksClose) {
    ClickWorldAt(100, 120);
    ShowReply(kObject, {{0x0101, 10, 0}});
    ASSERT_TRUE(IsContextMenuOpen());
    // The press alone closes the menu. The release follows only to leave the button up for the
    // second half.
    OnLeftButtonDown(400, 400);
    EXPECT_FALSE(IsContextMenuOpen());
    OnLeftButtonUp(400, 400);

    ClickWorldAt(100, 120);
    ShowReply(kObject, {{0x0101, 10, 0}});
    ASSERT_TRUE(IsContextMenuOpen());
    // The hit test takes screen coordinates: the menu's left edge is at x = 100, so 99 is outside.
    EXPECT_TRUE(ContextMenuHitTest(101, 121));
    EXPECT_FALSE(ContextMenuHitTest(99, 121));
    OnRightButtonDown(110, 130);
    OnRightButtonUp(110, 130);
    EXPECT_FALSE(IsContextMenuOpen());
}

TEST_F(ContextMenuTest, AnEmptyReplyOpensA24By24Menu) {
    ClickWorldAt(50, 60);
    ShowReply(kObject, {});
    ASSERT_TRUE(IsContextMenuOpen());
    // No text and no rows leave just the margins, 12 + 12 each way, and there is no more button to
    // add to the height.
    EXPECT_EQ(g_ContextMenuGump->m_Width, 24);
    EXPECT_EQ(g_ContextMenuGump->m_Height, 24);
    EXPECT_EQ(g_ContextMenuGump->m_Tags.size(), 0u);
}

TEST_F(ContextMenuTest, AMenuNearTheRightEdgeEndsTenPixelsInside) {
    ClickWorldAt(630, 470);
    ShowReply(kObject, {{1, 10, 0}, {2, 11, 0}});
    ASSERT_TRUE(IsContextMenuOpen());
    const CContextMenuGump* menu = g_ContextMenuGump;
    // The click is at (630, 470), so the menu is pushed back until it ends there: two rows are 60
    // high, which puts m_Y at 410.
    EXPECT_EQ(menu->m_X + menu->m_Width, 640 - 10);
    EXPECT_EQ(menu->m_Y + menu->m_Height, 480 - 10);

    // Never above or left of the screen.
    ClickWorldAt(5, 5);
    // 40 rows need 40 * 18 + 24 = 744 pixels. Ending at 470 would put the top at -274, so it is
    // held at 0.
    std::vector<Entry> many(40, Entry{1, 10, 0});
    ShowReply(kObject, many);
    EXPECT_EQ(g_ContextMenuGump->m_Y, 0);
}

TEST_F(ContextMenuTest, RepliesForOtherSerialsOrGoneObjectsAreIgnored) {
    ClickWorldAt(100, 120);
    // The request was for kObject, so a reply with the next serial does not fit it.
    ShowReply(kObject + 1, {{1, 10, 0}});
    EXPECT_FALSE(IsContextMenuOpen());
    m_Object->Destroy();
    m_Object = nullptr;
    // Now the serial is the one asked for, but the object is gone. The ignored reply must not
    // leave entries behind either.
    ShowReply(kObject, {{1, 10, 0}});
    EXPECT_FALSE(IsContextMenuOpen());
    EXPECT_TRUE(g_ContextMenuEntries.empty());
}

TEST_F(ContextMenuTest, HoverHighlightsARowAndAColouredEntryTurnsWhite) {
    ClickWorldAt(100, 120);
    ShowReply(kObject, {{1, 10, 0}, {2, 11, kContextEntryColoured, 0x7C00}});
    ASSERT_TRUE(IsContextMenuOpen());
    CContextMenuGump* menu = g_ContextMenuGump;
    EXPECT_TRUE(RowHasColour(*menu, 1, 0x7C00));
    EXPECT_FALSE(FrameRowHasColour(*menu, 1, kContextMenuHighlightColour));

    // Hovering writes the object's serial to the player's m_HighlightSerial, so this test makes a
    // player first.
    g_Player = new CPlayerMobile(0x77, 400, 0);
    // The y is measured inside the menu: 33 - 12 = 21 falls in the second band of 18.
    menu->OnMouseOver(15, 12 + 18 + 3);
    EXPECT_EQ(menu->m_HighlightedRow, 1);
    EXPECT_EQ(g_Player->m_HighlightSerial, kObject);
    EXPECT_TRUE(FrameRowHasColour(*menu, 1, kContextMenuHighlightColour));
    EXPECT_TRUE(FrameRowHasColour(*menu, 1, kContextMenuTextColour));
    // The highlighted row is redrawn in the plain text colour, so the entry's own 0x7C00 must be
    // gone from the frame.
    EXPECT_FALSE(FrameRowHasColour(*menu, 1, 0x7C00));
    EXPECT_FALSE(FrameRowHasColour(*menu, 0, kContextMenuHighlightColour));
    // Two rows of 18 end at 12 + 36 = 48, so 48 is the first y past them.
    menu->OnMouseOver(15, 12 + 36); // just below the last row: none
    EXPECT_EQ(menu->m_HighlightedRow, -1);
    menu->OnMouseOver(15, 13);
    EXPECT_EQ(menu->m_HighlightedRow, 0);
    menu->OnMouseLeave();
    EXPECT_FALSE(FrameRowHasColour(*menu, 0, kContextMenuHighlightColour));
}

} // namespace
