// The context help window with the synthetic installation's help index and texts: its layout,
// the menu bar's help button highlighted while a page waits for a closed window, what the
// server's help requests do (open, place, lock), the links the window follows, the search
// field, the right click that may be refused and the Escape that never is, and pictures of the
// index, a topic and the search field (help_window.png).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/cliloc.h"
#include "base/data_files.h"
#include "community/community_state.h"
#include "community/help.h"
#include "graphics/pixel/art.h"
#include "graphics/pixel/fonts.h"
#include "graphics/pixel/hues.h"
#include "graphics/pixel/unicode_fonts.h"
#include "gump/back_buffer.h"
#include "gump/button.h"
#include "gump/focus.h"
#include "gump/html_document.h"
#include "gump/html_gump.h"
#include "gump/input_control.h"
#include "gump_fixture.h"
#include "picture_check.h"
#include "png_writer.h"
#include "support/settings_folder.h"
#include "synthetic_game_data.h"
#include "windows/menubar.h"
#include "world/world_state.h"

namespace help_window_test {
namespace {

class HelpWindow : public GumpTest {
protected:
    void SetUp() override {
        GumpTest::SetUp();
        ASSERT_TRUE(OpenSyntheticGameData(m_Folder));
        ResetCommunityState();
        InitHelp();
    }
    void TearDown() override {
        while (g_GumpListHead)
            delete g_GumpListHead;
        ResetCommunityState();
        g_ClilocTable.reset();
        FreeFonts();
        ResetUnicodeFonts();
        ClearHues();
        GumpTest::TearDown();
    }
    static CContextHelpGump* Open() {
        OpenContextHelp();
        return g_ContextHelpGump;
    }
    static std::u16string Page(int32_t kind, int32_t topic) {
        std::u16string page;
        ShowHelpHistoryEntry(HelpHistoryEntry{kind, topic, u""}, page);
        return page;
    }
    static std::vector<uint16_t> Paint(const CGump* gump) {
        return PaintGumpLayer(
            Rect{gump->m_X, gump->m_Y, gump->m_X + gump->m_Width, gump->m_Y + gump->m_Height});
    }

    CSettingsTestFolder m_Folder;
};

TEST_F(HelpWindow, ItIsLaidOutFromItsArt) {
    CContextHelpGump* window = Open();
    ASSERT_NE(window, nullptr);
    EXPECT_STREQ(window->GetTypeName(), "Context Help");
    EXPECT_TRUE(window->IsContextHelpGump());
    EXPECT_EQ(window->m_X, (640 - 400) / 2);
    EXPECT_EQ(window->m_Y, (480 - 300) / 2);
    EXPECT_EQ(window->m_Width, 400);
    EXPECT_EQ(window->m_Height, 300);
    ASSERT_NE(window->m_View, nullptr);
    EXPECT_EQ(window->m_View->m_X, 20);
    EXPECT_EQ(window->m_View->m_Y, 42);
    EXPECT_EQ(window->m_View->m_Width, 362);
    EXPECT_EQ(window->m_View->m_Height, 216);
    // Four buttons of 2445 would not fit with their margins: the narrow 2443 is taken.
    int32_t narrow = 0, wide = 0, height = 0, field = 0;
    GetGumpArtSize(2443, narrow, height);
    GetGumpArtSize(2445, wide, height);
    GetGumpArtSize(3507, field, height);
    ASSERT_GE(4 * wide + 84, 400);
    const int32_t step = narrow + (79 - narrow) * 4 / 3;
    const char16_t* captions[4] = {u"Back", u"Index", u"Recent", u"Search"};
    for (int32_t n = 0; n < 4; ++n) {
        ASSERT_NE(window->m_Buttons[n], nullptr);
        EXPECT_EQ(window->m_Buttons[n]->m_X, 42 + n * step);
        EXPECT_EQ(window->m_Buttons[n]->m_Y, 260);
        EXPECT_EQ(window->m_Buttons[n]->m_ArtId, 2443);
        EXPECT_EQ(std::u16string(window->m_Buttons[n]->m_Caption.GetText()), captions[n]);
    }
    EXPECT_EQ(window->m_SearchX, 3 * step + 38 - field);
    EXPECT_EQ(window->m_SearchY, 258);
    // The first page is the index, which lacks the hidden topic 13.
    EXPECT_EQ(window->PageText(), Page(kHelpIndexPage, 0));
    EXPECT_NE(window->PageText().find(u"?12\""), std::u16string::npos);
    EXPECT_EQ(window->PageText().find(u"?13\""), std::u16string::npos);
    // A second opening raises the same window.
    EXPECT_EQ(Open(), window);
}

TEST_F(HelpWindow, APageWaitingForAClosedWindowHighlightsTheHelpButton) {
    g_MenubarGump = new CMenubarGump;
    CGump::Attach(g_MenubarGump, nullptr, 0);
    ASSERT_NE(g_MenubarHelpButton, nullptr);
    // The server opens hidden topic 13 without making the window.
    OpenHelpTopic(13, false);
    EXPECT_EQ(g_ContextHelpGump, nullptr);
    EXPECT_NE(g_MenubarHelpButton->m_BlinkArt, 0);
    EXPECT_EQ(g_MenubarHelpButton->m_BlinkState, 1);
    EXPECT_EQ(g_HelpRecentTopics.front(), 13);
    EXPECT_EQ(g_HelpHistory.front().topic, 13);
    // Action 2 stops the highlight; another waiting page starts it again.
    StopHelpButtonHighlight();
    EXPECT_EQ(g_MenubarHelpButton->m_BlinkArt, 0);
    EXPECT_EQ(g_MenubarHelpButton->m_BlinkState, 0);
    OpenHelpTopic(13, false);
    EXPECT_NE(g_MenubarHelpButton->m_BlinkArt, 0);
    // F1 shows the waiting topic; the window's making ends the highlight.
    ShowContextHelpPage();
    ASSERT_NE(g_ContextHelpGump, nullptr);
    EXPECT_EQ(g_ContextHelpGump->PageText(), Page(kHelpTopicPage, 13));
    EXPECT_EQ(g_MenubarHelpButton->m_BlinkArt, 0);
    // With the window open, a request shows the topic at once.
    OpenHelpTopic(5, false);
    EXPECT_EQ(g_ContextHelpGump->PageText(), Page(kHelpTopicPage, 5));
    EXPECT_EQ(g_MenubarHelpButton->m_BlinkArt, 0);
}

TEST_F(HelpWindow, TheServerOpensPlacesAndLocksTheWindow) {
    // Place, lock and keep need an open window.
    PlaceContextHelp(5);
    SetContextHelpMovable(false);
    EXPECT_EQ(g_ContextHelpGump, nullptr);
    // A create flag set makes the window; a topic not in the index gives an empty page, which
    // leaves the window's text as it is.
    OpenHelpTopic(3, true);
    ASSERT_NE(g_ContextHelpGump, nullptr);
    EXPECT_EQ(g_ContextHelpGump->PageText(), Page(kHelpTopicPage, 3));
    OpenHelpTopic(0x3039, true);
    EXPECT_EQ(g_ContextHelpGump->PageText(), Page(kHelpTopicPage, 3));
    // Topic 0 does nothing.
    OpenHelpTopic(0, true);
    EXPECT_EQ(g_HelpHistory.front().topic, 0x3039);

    struct Case {
        int32_t width, height;
        uint8_t position;
        int32_t x, y;
    };
    const Case cases[] = {
        {640, 480, 0, 17, 23},  {640, 480, 1, 0, 0},   {640, 480, 5, 120, 90},  {640, 480, 9, 240, 180},
        {640, 480, 10, 17, 23}, {800, 600, 1, 0, 0},   {800, 600, 5, 200, 150}, {800, 600, 9, 400, 300},
        {800, 600, 3, 400, 0},  {800, 600, 7, 0, 300}, {800, 600, 0, 17, 23},   {800, 600, 10, 17, 23},
    };
    const int32_t width = g_BackBufferWidth, height = g_BackBufferHeight;
    for (const Case& c : cases) {
        g_BackBufferWidth = c.width;
        g_BackBufferHeight = c.height;
        g_ContextHelpGump->m_X = 17;
        g_ContextHelpGump->m_Y = 23;
        PlaceContextHelp(c.position);
        EXPECT_EQ(g_ContextHelpGump->m_X, c.x) << c.width << " " << int(c.position);
        EXPECT_EQ(g_ContextHelpGump->m_Y, c.y) << c.width << " " << int(c.position);
    }
    g_BackBufferWidth = width;
    g_BackBufferHeight = height;

    CContextHelpGump* window = g_ContextHelpGump;
    SetContextHelpMovable(false);
    EXPECT_EQ(window->m_Movable, 0);
    SetContextHelpMovable(true);
    EXPECT_EQ(window->m_Movable, 1);
    SetContextHelpKeptOnRightClick(true);
    EXPECT_EQ(window->m_KeepOnRightUp, 1);
    EXPECT_EQ(g_ContextHelpGump, window);
}

TEST_F(HelpWindow, ALockedWindowStaysButEscapeClosesIt) {
    CContextHelpGump* window = Open();
    SetContextHelpMovable(false);
    SetContextHelpKeptOnRightClick(true);
    const int32_t x = window->m_X;
    window->OnLeftDown(10, 10);
    window->OnMouseDrag(60, 40);
    window->OnLeftUp(60, 40);
    EXPECT_EQ(window->m_X, x);
    window->OnRightUp(10, 10);
    ASSERT_EQ(g_ContextHelpGump, window);
    // The press gave the window the keys; Escape reaches it even so.
    EXPECT_EQ(g_FocusGump, window);
    g_FocusGump->OnKey(27);
    EXPECT_EQ(g_ContextHelpGump, nullptr);

    // Unlocked: dragged, and closed by a right click.
    window = Open();
    window->OnLeftDown(10, 10);
    window->OnMouseDrag(60, 40);
    window->OnLeftUp(60, 40);
    EXPECT_EQ(window->m_X, x + 50);
    window->OnRightUp(10, 10);
    EXPECT_EQ(g_ContextHelpGump, nullptr);
}

TEST_F(HelpWindow, LinksTheWindowFollows) {
    CContextHelpGump* window = Open();
    struct Case {
        const char16_t* link;
        int32_t kind, topic; // -1: nothing changes
    };
    const Case cases[] = {
        {u"?0", -1, 0},
        {u"?", -1, 0},
        {u"", -1, 0},
        {u"?99999999999", -1, 0},
        {u"?relatedtopics10", kHelpRelatedPage, 10},
        {u"?RELATEDTOPICS1", kHelpRelatedPage, 1},
        {u"?Index", kHelpIndexPage, 0},
        {u"?iNDEX7", kHelpIndexPage, 0},
        {u"?+7", kHelpTopicPage, 7},
        {u"?--7", kHelpTopicPage, 7},
        {u"?-7", kHelpTopicPage, -7},
        {u"?13", kHelpTopicPage, 13},
    };
    for (const Case& c : cases) {
        const size_t before = g_HelpHistory.size();
        window->SetPageText(u"unchanged");
        window->FollowLink(c.link);
        const std::string name(c.link, c.link + std::char_traits<char16_t>::length(c.link));
        if (c.kind < 0) {
            EXPECT_EQ(g_HelpHistory.size(), before) << name;
            EXPECT_EQ(window->PageText(), u"unchanged") << name;
            continue;
        }
        EXPECT_EQ(g_HelpHistory.size(), before + 1) << name;
        EXPECT_EQ(g_HelpHistory.front().kind, c.kind) << name;
        EXPECT_EQ(g_HelpHistory.front().topic, c.topic) << name;
        EXPECT_EQ(window->PageText(), Page(c.kind, c.topic)) << name;
    }
    EXPECT_EQ(g_HelpRecentTopics, (std::deque<int32_t>{13, -7, 7}));

    // A click on the index's first link comes back through the HTML view.
    window->OnCommand(1);
    window->Draw(Rect{0, 0, 640, 480});
    CHtmlDocument* document = window->m_View->Document();
    ASSERT_GT(document->LinkCount(), 0);
    ASSERT_FALSE(document->Link(0).rects.empty());
    EXPECT_EQ(document->Link(0).target, u"?RelatedTopics1");
    const Rect rect = document->Link(0).rects[0];
    const int32_t x = (rect.left + rect.right) / 2, y = (rect.top + rect.bottom) / 2;
    window->m_View->OnLeftDown(x, y);
    window->m_View->OnLeftUp(x, y);
    EXPECT_EQ(window->PageText(), Page(kHelpRelatedPage, 1));
}

TEST_F(HelpWindow, TheButtonsAndTheSearchField) {
    CContextHelpGump* window = Open();
    window->FollowLink(u"?5");
    window->FollowLink(u"?6");
    window->OnCommand(0);
    EXPECT_EQ(window->PageText(), Page(kHelpTopicPage, 5));
    window->OnCommand(2);
    EXPECT_EQ(window->PageText(),
              u"<A HREF=\"?6\">Chat channels</A><BR><A HREF=\"?5\">Running and paths</A><BR>");
    EXPECT_EQ(g_HelpHistory.front().topic, 5);
    window->OnCommand(1);
    EXPECT_EQ(g_HelpHistory.front().kind, kHelpIndexPage);
    EXPECT_EQ(window->PageText(), Page(kHelpIndexPage, 0));

    // Search twice without typing: an empty search entry, an empty page (an empty query builds
    // nothing), and the three buttons back.
    window->OnCommand(3);
    ASSERT_NE(window->m_SearchField, nullptr);
    EXPECT_EQ(window->m_SearchField->m_X, window->m_SearchX);
    EXPECT_EQ(g_FocusGump, window->m_SearchField);
    for (int32_t n = 0; n < 3; ++n)
        EXPECT_EQ(window->m_Buttons[n]->m_Visible, 0);
    EXPECT_EQ(window->m_Buttons[3]->m_Visible, 1);
    window->OnCommand(3);
    EXPECT_EQ(window->m_SearchField, nullptr);
    EXPECT_EQ(g_HelpHistory.front().kind, kHelpSearchPage);
    EXPECT_EQ(g_HelpHistory.front().text, u"");
    EXPECT_EQ(window->PageText(), u"");
    for (int32_t n = 0; n < 3; ++n)
        EXPECT_EQ(window->m_Buttons[n]->m_Visible, 1);

    // Enter in the field finishes the search like the button.
    window->OnCommand(3);
    for (char16_t c : std::u16string(u"TRADE harbour"))
        window->m_SearchField->OnKey(c);
    window->m_SearchField->OnKey(13);
    EXPECT_EQ(window->m_SearchField, nullptr);
    EXPECT_EQ(g_HelpHistory.front().text, u"TRADE harbour");
    EXPECT_EQ(g_HelpSearchResults, (std::vector<int32_t>{11}));
    EXPECT_EQ(window->PageText(), u"<A HREF=\"?11\">Trading</A><BR>");
    // The field holds at most 80 characters.
    window->OnCommand(3);
    for (int32_t n = 0; n < 100; ++n)
        window->m_SearchField->OnKey(u'x');
    EXPECT_EQ(window->m_SearchField->GetText().size(), 80u);
    window->OnCommand(3);
    EXPECT_EQ(window->PageText(), u"No topic contains these words.");
    // Back returns over the searches.
    window->OnCommand(0);
    EXPECT_EQ(window->PageText(), u"<A HREF=\"?11\">Trading</A><BR>");
}

TEST_F(HelpWindow, Pictures) {
    CContextHelpGump* window = Open();
    const int32_t width = window->m_Width, height = window->m_Height;
    std::vector<uint8_t> rgb = PixelsToRgb(Paint(window), false);
    window->FollowLink(u"?4");
    const std::vector<uint8_t> topic = PixelsToRgb(Paint(window), false);
    rgb.insert(rgb.end(), topic.begin(), topic.end());
    window->OnCommand(3);
    for (char16_t c : std::u16string(u"lantern"))
        window->m_SearchField->OnKey(c);
    const std::vector<uint8_t> search = PixelsToRgb(Paint(window), false);
    rgb.insert(rgb.end(), search.begin(), search.end());
    EXPECT_TRUE(MatchesCommittedPicture("help_window", width, height * 3, rgb));
}

} // namespace
} // namespace help_window_test
