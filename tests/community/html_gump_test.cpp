// The HTML gump: its frame, text rectangle and scroll bar, scrolling, and following links
// through the outside-programs layer with a recording launcher and message boxes answered
// here; the GM call page alone targets the call's customer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/reports.h"
#include "community/gm_calls.h"
#include "community/web_pages.h"
#include "gump/focus.h"
#include "gump/html_fixture.h"
#include "gump/html_gump.h"
#include "gump/mouse.h"
#include "platform/message_box.h"
#include "world/game_state.h"
#include "world/world_objects.h"
#include "world/world_state.h"

namespace {

// A window that takes the HTML gump's reports.
class CHolder : public CGump {
public:
    CHolder() {
        CreateSurface(400, 300);
        Attach(this, nullptr, 0);
    }
    void OnCommand(int32_t id) override { commands.push_back(id); }
    void OnLeftDown(int32_t x, int32_t y) override { presses.push_back({x, y}); }
    std::vector<int32_t> commands;
    std::vector<std::pair<int32_t, int32_t>> presses;
};

class HtmlGumpTest : public HtmlTest {
protected:
    void SetUp() override {
        HtmlTest::SetUp();
        InstallControlArt();
        SetProgramLauncher([this](const std::vector<std::string>& argv, const std::string&) {
            launches.push_back(argv);
            return 4321;
        });
        platform::SetMessageBoxHook([this](const std::string& text, const std::string&,
                                           platform::MessageBoxButtons, platform::MessageBoxIcon) {
            questions.push_back(text);
            return answer;
        });
        SetReportSink([](const ReportRecord&) {});
    }
    void TearDown() override {
        SetProgramLauncher({});
        platform::SetMessageBoxHook({});
        SetReportSink({});
        HtmlTest::TearDown();
    }
    // Clicks at the middle of the first piece of link n.
    static void ClickLink(CHtmlGump* gump, int32_t n) {
        const Rect rect = gump->Document()->Link(n).rects.at(0);
        gump->OnLeftUp((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    }

    std::vector<std::vector<std::string>> launches;
    std::vector<std::string> questions;
    platform::MessageBoxResult answer = platform::MessageBoxResult::Yes;
};

TEST_F(HtmlGumpTest, AFramedGumpInsetsItsTextAndScrollsOnlyWhatIsThere) {
    auto* holder = new CHolder;
    auto* gump = new CHtmlGump(holder, 0, 0, 0, 1);
    gump->SetRect(10, 20, 200, 100);
    int32_t left = 0, top = 0, h = 0, arrow = 0;
    GetGumpArtSize(kHtmlFrameArt + 3, left, h);
    GetGumpArtSize(kHtmlFrameArt + 1, h, top);
    GetGumpArtSize(252, arrow, h);
    EXPECT_EQ(gump->m_TextRect.left, left);
    EXPECT_EQ(gump->m_TextRect.top, top);
    EXPECT_EQ(gump->m_TextRect.right, 200 - left - arrow);
    EXPECT_EQ(gump->m_TextRect.bottom, 100 - top);
    ASSERT_NE(gump->m_ScrollBar, nullptr);
    EXPECT_EQ(gump->m_ScrollBar->m_X, 200 - arrow);
    EXPECT_EQ(gump->m_ScrollBar->m_Y, 0);
    EXPECT_EQ(gump->m_ScrollBar->m_Height, 100);
    // A short text scrolls by at most 1; a long one by what lies below the rectangle.
    gump->SetText(u"short", 1);
    EXPECT_EQ(gump->m_MaximumScroll, 1);
    std::u16string lines;
    for (int32_t n = 0; n < 20; ++n)
        lines += u"line<BR>";
    gump->SetText(lines.c_str(), 1);
    const int32_t content = 21 * 18; // the last break starts an empty line
    EXPECT_EQ(gump->m_MaximumScroll, content + top - (100 - top));
    gump->OnScrollBarStep(1, nullptr);
    gump->OnScrollBarStep(1, nullptr);
    EXPECT_EQ(gump->m_Scroll, 36);
    gump->OnScrollBarMoved(50, 100, nullptr);
    EXPECT_EQ(gump->m_Scroll, gump->m_MaximumScroll / 2);
    gump->OnScrollBarStep(0, nullptr);
    EXPECT_EQ(gump->m_Scroll, gump->m_MaximumScroll / 2 - 18);
    // Without frame and scroll bar the text fills the gump.
    auto* bare = new CHtmlGump(holder, 0, kHtmlGumpNoFrame | kHtmlGumpNoScrollBar, 0, 1);
    bare->SetRect(0, 0, 80, 40);
    EXPECT_EQ(bare->m_TextRect.left, 0);
    EXPECT_EQ(bare->m_TextRect.right, 80);
    EXPECT_EQ(bare->m_ScrollBar, nullptr);
}

TEST_F(HtmlGumpTest, AnOutsideLinkAsksThenOpensEncodedAndAFileLinkNever) {
    auto* holder = new CHolder;
    auto* gump = new CHtmlGump(holder, 0, kHtmlGumpNoFrame, 0, 1);
    gump->SetRect(0, 0, 300, 120);
    gump->SetText(u"<A HREF=\"http://example.com/caf\u00E9 menu\">cafe</A><BR>"
                  u"<A HREF=\"file:///etc/passwd\">file</A><BR><A HREF=\"https://example.com/\">no</A>",
                  1);
    // Followed: the player is asked first, then the browser gets the address as one argument,
    // its non-ASCII character as UTF-8 percent codes.
    ClickLink(gump, 0);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_NE(questions[0].find("http://example.com/caf%C3%A9%20menu"), std::string::npos);
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0], (std::vector<std::string>{"xdg-open", "http://example.com/caf%C3%A9%20menu"}));
    EXPECT_EQ(gump->m_Caret, -1);
    // Any other scheme is refused without asking.
    ClickLink(gump, 1);
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_EQ(launches.size(), 1u);
    // A "no" opens nothing.
    answer = platform::MessageBoxResult::No;
    ClickLink(gump, 2);
    EXPECT_EQ(questions.size(), 2u);
    EXPECT_EQ(launches.size(), 1u);
    // Followed links count as visited; the history holds them.
    EXPECT_EQ(gump->Document()->Link(0).visited, 1);
    EXPECT_EQ(g_WebHistoryCount, 3);
    EXPECT_EQ(g_WebHistory[1], u"file:///etc/passwd");
}

TEST_F(HtmlGumpTest, TheHistoryKeeps500AndAnAnchorScrolls) {
    CHtmlDocument document(u"<A HREF=\"http://a/\">a</A>", 0, 1);
    std::vector<uint16_t> pixels(200 * 40, 0);
    document.Draw(pixels.data(), 200, 40, nullptr, 0, -1, -1, false);
    const Rect rect = document.Link(0).rects.at(0);
    std::u16string url;
    for (int32_t n = 0; n < 500; ++n)
        EXPECT_EQ(document.ActivateLinkAt(rect.left, rect.top, url), kLinkUrl);
    CHtmlDocument other(u"<A INT HREF=\"http://b/\">b</A>", 0, 1);
    other.Draw(pixels.data(), 200, 40, nullptr, 0, -1, -1, false);
    EXPECT_EQ(other.ActivateLinkAt(other.Link(0).rects[0].left, other.Link(0).rects[0].top, url),
              kLinkInternalUrl);
    EXPECT_EQ(url, u"http://b/");
    EXPECT_EQ(g_WebHistoryCount, 501);
    EXPECT_EQ(g_WebHistory[0], u"http://b/"); // the 501st replaced the first
    EXPECT_EQ(g_WebHistory[1], u"http://a/");
    EXPECT_EQ(g_WebHistoryPos, 499);
    // Nowhere near a link, and an empty target: nothing.
    EXPECT_EQ(document.ActivateLinkAt(199, 39, url), kLinkNone);
    EXPECT_EQ(url, u"");

    // "#name" jumps to the anchor of that name: the gump scrolls there.
    auto* holder = new CHolder;
    auto* gump = new CHtmlGump(holder, 0, kHtmlGumpNoFrame, 0, 1);
    gump->SetRect(0, 0, 300, 60);
    std::u16string page = u"<A HREF=\"#END\">down</A>";
    for (int32_t n = 0; n < 10; ++n)
        page += u"<BR>filler";
    page += u"<BR><A NAME=\"end\">here</A>";
    gump->SetText(page.c_str(), 1);
    ClickLink(gump, 0);
    EXPECT_EQ(gump->m_Scroll, std::min(11 * 18, gump->m_MaximumScroll));
    EXPECT_TRUE(launches.empty());
    // Help topics and other "?" links are the help system's; a huge number is read bounded.
    CHtmlDocument topics(
        u"<A HREF=\"?Topic12\">t</A><A HREF=\"?ForceTopic99999999999999\">f</A><A HREF=\"?x\">x</A>", 0, 1);
    topics.Draw(pixels.data(), 200, 40, nullptr, 0, -1, -1, false);
    for (int32_t n = 0; n < 3; ++n)
        EXPECT_EQ(topics.ActivateLinkAt(topics.Link(n).rects[0].left, topics.Link(n).rects[0].top, url),
                  kLinkNone);
    EXPECT_EQ(g_WebHistoryCount, 501);
}

TEST_F(HtmlGumpTest, OnlyTheGMCallPageTargetsTheCustomer) {
    std::vector<CSceneObject*> targeted;
    static std::vector<CSceneObject*>* s_Targeted = nullptr;
    s_Targeted = &targeted;
    CItem* customer = new CItem(0x40000123, 0x100, 0);
    g_GMCallCustomerSerial = 0x40000123;
    g_TargetMode = 1;
    g_TargetCallback = [](CSceneObject* object) { s_Targeted->push_back(object); };
    auto* holder = new CHolder;
    auto* page = new CHtmlGump(holder, 5, kHtmlGumpReportsId | kHtmlNoCaret, 0, 1);
    page->SetRect(0, 0, 200, 100);
    page->SetText(u"a call", 1);
    page->OnLeftDown(30, 30);
    EXPECT_TRUE(targeted.empty());
    // The press still reports the id and goes on to the window.
    EXPECT_EQ(holder->commands, (std::vector<int32_t>{5}));
    EXPECT_EQ(holder->m_ReportedId, 5);
    EXPECT_EQ(holder->presses, (std::vector<std::pair<int32_t, int32_t>>{{30, 30}}));
    page->m_GMCallPage = 1;
    page->OnLeftDown(30, 30);
    EXPECT_EQ(targeted, (std::vector<CSceneObject*>{customer}));
    g_TargetMode = 0;
    g_TargetCallback = nullptr;
    g_GMCallCustomerSerial = kGMCallNone;
    ResetWorldState();
}

} // namespace
