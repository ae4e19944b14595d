// The callbacks every window shares: minimizing into the icon grid and restoring, closing,
// command and minimize forwarding, and the limits of the resize handles.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gump/back_buffer.h"
#include "gump/button.h"
#include "gump/focus.h"
#include "gump/icon_places.h"
#include "gump/resize_gump.h"
#include "gump_fixture.h"
#include "settings/options.h"
#include "support/scripted_input.h"

namespace {

// A window with a 40 x 30 minimized form that records what its callbacks reach.
class CIconWindow : public CTestGump {
public:
    CIconWindow(int32_t x, int32_t y) : CTestGump(x, y, 200, 150, 0x3DEF) {
        m_MinimizedWidth = 40;
        m_MinimizedHeight = 30;
    }
    void OnCommand(int32_t id) override { calls.push_back("command " + std::to_string(id)); }
    void OnMinimizeButton() override { calls.push_back("minimize button"); }
    std::vector<std::string> calls;
};

class WindowCallbacks : public GumpTest {
protected:
    void SetUp() override {
        GumpTest::SetUp();
        g_OptionAutoArrangeMinimized = 1;
    }
    void TearDown() override {
        g_OptionAutoArrangeMinimized = 1;
        GumpTest::TearDown();
    }
    static CIconWindow* Open(int32_t x = 300, int32_t y = 200) {
        auto* window = new CIconWindow(x, y);
        CGump::Attach(window, nullptr, 0);
        return window;
    }
    struct Place {
        int32_t x, y;
        bool operator==(const Place&) const = default;
    };
    static Place At(const CGump* gump) { return {gump->m_X, gump->m_Y}; }
};

TEST_F(WindowCallbacks, MinimizedWindowsFillTheGridColumnByColumn) {
    CIconWindow* first = Open();
    CIconWindow* second = Open(310, 210);
    CIconWindow* third = Open();
    first->Minimize();
    second->Minimize();
    third->Minimize();
    EXPECT_EQ(At(first), (Place{16, 16}));
    EXPECT_EQ(At(second), (Place{16, 80}));
    EXPECT_EQ(At(third), (Place{16, 144}));
    EXPECT_EQ(first->m_Minimized, 1);

    // Restored, the second goes back to where it was open; its place is free for a fourth.
    second->Restore();
    EXPECT_EQ(At(second), (Place{310, 210}));
    EXPECT_EQ(second->m_Minimized, 0);
    CIconWindow* fourth = Open();
    fourth->Minimize();
    EXPECT_EQ(At(fourth), (Place{16, 80}));

    // Minimized again, the second returns to its old spot although the fourth lies there now,
    // and takes no new place.
    second->Minimize();
    EXPECT_EQ(At(second), (Place{16, 80}));
    EXPECT_EQ(g_MinimizedPlaces.size(), 3u);

    // A moved icon keeps its new spot for the next minimize.
    first->MoveTo(100, 300, 1, nullptr, 0);
    first->Restore();
    first->Minimize();
    EXPECT_EQ(At(first), (Place{100, 300}));

    // A window that goes while minimized frees its place. The first one's place is free as well:
    // minimized again it went back to its icon's spot without taking a place.
    delete third;
    EXPECT_FALSE(IsMinimizedPlaceTaken(16, 144));
    CIconWindow* fifth = Open();
    fifth->Minimize();
    EXPECT_EQ(At(fifth), (Place{16, 16}));
    // The first lies there too but holds no place: its end leaves the fifth's place taken.
    delete first;
    EXPECT_TRUE(IsMinimizedPlaceTaken(16, 16));
    CIconWindow* sixth = Open();
    sixth->Minimize();
    EXPECT_EQ(At(sixth), (Place{16, 144}));
}

TEST_F(WindowCallbacks, TheGridBySizeOfScreenAndWhenItIsFull) {
    struct Case {
        int32_t width, height;
        size_t places;
        Place last;
    };
    for (const Case& c : {Case{640, 480, 36, {496, 336}}, Case{800, 600, 56, {592, 464}},
                          Case{128, 480, 0, {0, 0}}, Case{129, 97, 1, {16, 16}}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        ResetMinimizedPlaces();
        Place place{}, last{};
        size_t count = 0;
        while (FindFreeMinimizedPlace(c.width, c.height, place.x, place.y)) {
            last = place;
            ASSERT_LE(++count, c.places);
        }
        EXPECT_EQ(count, c.places);
        EXPECT_EQ(last, c.last);
        // A full grid never grows the list.
        EXPECT_EQ(g_MinimizedPlaces.size(), c.places);
    }
    ResetMinimizedPlaces();

    // With every place of the 640 x 480 screen taken a window is minimized at the corner.
    for (int32_t n = 0; n < 36; ++n)
        Open()->Minimize();
    CIconWindow* last = Open(250, 250);
    last->Minimize();
    EXPECT_EQ(At(last), (Place{0, 0}));
    EXPECT_EQ(last->m_IconPlaceX, 0);
    EXPECT_EQ(g_MinimizedPlaces.size(), 36u);
    last->Restore();
    EXPECT_EQ(At(last), (Place{250, 250}));
}

TEST_F(WindowCallbacks, WithoutAutoArrangeAWindowKeepsItsOwnMinimizedPlace) {
    g_OptionAutoArrangeMinimized = 0;
    CIconWindow* window = Open(300, 200);
    window->m_MinimizedX = 500;
    window->m_MinimizedY = 40;
    window->Minimize();
    EXPECT_EQ(At(window), (Place{500, 40}));
    EXPECT_TRUE(g_MinimizedPlaces.empty());
    window->Restore();
    EXPECT_EQ(At(window), (Place{300, 200}));
}

TEST_F(WindowCallbacks, AMinimizedWindowStaysOnASmallerScreenAndTwiceIsOnce) {
    // Its icon's place was taken on an 800 x 600 screen; the screen is 640 x 480 now.
    CIconWindow* window = Open(300, 200);
    window->m_IconPlaceX = window->m_MinimizedX = 688;
    window->m_IconPlaceY = window->m_MinimizedY = 464;
    window->Minimize();
    EXPECT_EQ(At(window), (Place{640 - 40, 480 - 30}));
    // A second minimize does not take the icon's place for the place to restore to.
    window->Minimize();
    window->Restore();
    EXPECT_EQ(At(window), (Place{300, 200}));
    // Restoring an open window moves nothing.
    window->Restore();
    EXPECT_EQ(At(window), (Place{300, 200}));
}

TEST_F(WindowCallbacks, ButtonsCloseForwardAndMinimize) {
    CIconWindow* window = Open(100, 100);
    auto button = [window](GumpCallback callback, int32_t id) {
        auto* b = new CButtonGump(0, 0, 10, 10, 0, kPushButton, 0, callback, 0);
        b->m_ControlId = id;
        b->m_ReportId = 1;
        CGump::Attach(b, window, 0);
        return b;
    };
    CButtonGump* command = button(&CGump::CommandCallback, 7);
    command->OnLeftDown(1, 1);
    command->OnLeftUp(1, 1);
    CButtonGump* minimize = button(&CGump::MinimizeButtonCallback, 0);
    minimize->OnLeftDown(1, 1);
    minimize->OnLeftUp(1, 1);
    EXPECT_EQ(window->calls, (std::vector<std::string>{"command 7", "minimize button"}));

    // The close button's release deletes its window, the button with it.
    CButtonGump* close = button(&CGump::DestroyGumpCallback, 0);
    close->OnLeftDown(1, 1);
    close->OnLeftUp(1, 1);
    EXPECT_EQ(g_GumpListHead, nullptr);

    // The shared right-click close: pressed and released on the window through the mouse.
    struct CClosing : CTestGump {
        using CTestGump::CTestGump;
        void OnRightUp(int32_t, int32_t) override { CloseOnRightUp(); }
    };
    CGump::Attach(new CClosing(50, 50, 60, 60, 0x1234), nullptr, 0);
    PlayMouseEvents({MouseEvent(platform::EventKind::MouseDown, 60, 60, 3),
                     MouseEvent(platform::EventKind::MouseUp, 60, 60, 3)});
    EXPECT_EQ(g_GumpListHead, nullptr);
    EXPECT_EQ(g_CaptureGump, nullptr);
}

TEST_F(WindowCallbacks, ResizeHandlesKeepTheirLimitsNearTheBottom) {
    struct Case {
        const char* what;
        GumpCallback callback;
        int32_t y;
        int32_t minWidth, minHeight, maxWidth, maxHeight;
    };
    // The window is 200 x 150 at x 300. Widths of the handle are made even.
    const Case cases[] = {
        {"skills, high", &CGump::ResizeSkillsCallback, 40, 200, 220, 200, 480 - 40 - 20},
        {"skills, low", &CGump::ResizeSkillsCallback, 300, 200, 220, 200, 220},
        {"vertical, below the screen's bottom", &CGump::ResizeVerticalCallback, 470, 200, 220, 200, 220},
        {"bulletin message, low", &CGump::ResizeBulletinMessageCallback, 250, 200, 260, 200, 260},
        {"bulletin message, high", &CGump::ResizeBulletinMessageCallback, 10, 200, 260, 200, 450},
        {"GM chat", &CGump::ResizeGmChatCallback, 100, 94, 98, 340, 380},
        {"messenger, at the corner", &CGump::ResizeMessengerCallback, 450, 94, 98, 340, 98},
        {"party chat", &CGump::ResizePartyChatCallback, 0, 94, 98, 340, 480},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CIconWindow* window = Open(300, c.y);
        (window->*c.callback)();
        ASSERT_NE(g_GumpListHead, window) << "the handle is attached at top level";
        auto* handle = static_cast<CResizeGump*>(g_GumpListHead);
        EXPECT_STREQ(handle->GetTypeName(), "resize gump");
        EXPECT_EQ(handle->m_Target, window);
        EXPECT_EQ(handle->m_MinWidth, c.minWidth);
        EXPECT_EQ(handle->m_MinHeight, c.minHeight);
        EXPECT_EQ(handle->m_MaxWidth, c.maxWidth);
        EXPECT_EQ(handle->m_MaxHeight, c.maxHeight);
        EXPECT_LE(handle->m_MinHeight, handle->m_MaxHeight);
        EXPECT_EQ(g_CaptureGump, handle);
        delete handle;
        delete window;
    }

    // The chat's inner panel: 5 x 4 larger to start, 60 x 8 inside its window, mode 1.
    CIconWindow* chat = Open(100, 100);
    auto* panel = new CTestGump(10, 10, 120, 90, 0x0421);
    CGump::Attach(panel, chat, 0);
    panel->ResizeChatCallback();
    auto* handle = static_cast<CResizeGump*>(g_GumpListHead);
    EXPECT_EQ(handle->m_Value, 1);
    EXPECT_EQ(handle->m_MinWidth, 40);
    EXPECT_EQ(handle->m_MinHeight, 80);
    EXPECT_EQ(handle->m_MaxWidth, 140);
    EXPECT_EQ(handle->m_MaxHeight, 142);
    EXPECT_EQ(handle->m_X, 110);
    EXPECT_EQ(handle->m_Y, 110);
}

TEST(BookFrameHit, FollowsThePixelsOfTheFrameShown) {
    CGump gump;
    gump.AllocateFrames(2);
    auto open = std::make_unique<CPixelBuffer>(4, 3);
    open->At(1, 1) = 0x1234;
    auto small = std::make_unique<CPixelBuffer>(2, 2);
    small->At(0, 0) = 0x0421;
    gump.SetFrameBuffer(0, std::move(open));
    gump.SetFrameBuffer(1, std::move(small));
    EXPECT_TRUE(gump.HitTestBookFrame(1, 1));
    EXPECT_FALSE(gump.HitTestBookFrame(0, 0));
    for (auto [x, y] : {std::pair{-1, 1}, {1, -1}, {4, 1}, {1, 3}})
        EXPECT_FALSE(gump.HitTestBookFrame(x, y));
    gump.m_Minimized = 1;
    EXPECT_TRUE(gump.HitTestBookFrame(0, 0));
    EXPECT_FALSE(gump.HitTestBookFrame(1, 1));
    CGump bare;
    EXPECT_FALSE(bare.HitTestBookFrame(0, 0));
}

} // namespace
