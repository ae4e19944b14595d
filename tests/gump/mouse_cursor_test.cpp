// Mouse and cursor: direction sectors, the cursor type for what lies under the pointer, hot
// spots, the busy cursor, the software cursor in the frame and between frames, hover help.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "graphics/view_func.h"
#include "gump/back_buffer.h"
#include "gump/cursors.h"
#include "gump/focus.h"
#include "gump/gump_layer.h"
#include "gump/gump_list.h"
#include "gump/gump_manager.h"
#include "gump/mouse.h"
#include "gump/mouse_tracking.h"
#include "gump/popup_help.h"
#include "gump/present.h"
#include "gump_fixture.h"
#include "net/network_poll.h"
#include "platform/display.h"
#include "settings/options.h"
#include "world/world_objects.h"

namespace {

using MouseCursor = GumpTest;

TEST(MouseDirection, EightSectors) {
    struct Case {
        int32_t dx, dy, direction;
    } cases[] = {
        {0, -100, 0},   {0, 0, 0},     {40, -100, 0}, {50, -100, 1},  {100, -100, 1},  {100, -20, 2},
        {100, 0, 2},    {100, 40, 2},  {100, 100, 3}, {40, 100, 4},   {0, 100, 4},     {-40, 100, 4},
        {-100, 100, 5}, {-100, 40, 6}, {-100, 0, 6},  {-100, -40, 6}, {-100, -100, 7}, {-60, -100, 7},
        {-40, -100, 0}, {1, 0, 2},     {-1, 0, 6},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DirectionFromOffset(c.dx, c.dy), c.direction) << c.dx << "," << c.dy;
}

TEST_F(MouseCursor, DirectionOnlyInsideTheGameAreaUnlessAnywhere) {
    g_GameAreaOffsetX = 100;
    g_GameAreaOffsetY = 50;
    SetMousePosition(50, 50); // left of the game area
    EXPECT_EQ(GetMouseDirection(0), -1);
    EXPECT_EQ(GetMouseDirection(1), 7);
    SetMousePosition(100 + 320 + 150, 50 + 240);
    EXPECT_EQ(GetMouseDirection(0), 2);
    g_GameAreaOffsetX = g_GameAreaOffsetY = 0;
}

TEST(CursorIndex, GameCursorNearAndFarAndPeace) {
    struct Case {
        int32_t requested, direction;
        bool nearPlayer, peace;
        int32_t index;
    } cases[] = {
        {0, 2, true, false, 10},   {0, 2, false, false, 2},  {0, -1, false, false, 17},
        {0, 2, true, true, 33},    {17, 2, true, false, 17}, {17, 2, true, true, 40},
        {19, -1, false, true, 42}, {30, 0, false, true, 53},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseCursorIndex(c.requested, c.direction, c.nearPlayer, c.peace), c.index) << c.requested;
}

TEST_F(MouseCursor, TheCursorFollowsWhatLiesUnderThePointer) {
    g_GameViewActive = 1;
    auto* window = new CTestGump(0, 0, 100, 100, 1);
    CGump::Attach(window, nullptr, 0);
    struct Case {
        int32_t x, y, index;
    } cases[] = {
        {50, 50, 40},         // over a gump: the normal arrow (peace)
        {320 + 200, 240, 33}, // the game area 200 pixels right of its centre: near, direction 2
        {320 + 214, 240, 25}, // 214 pixels: far
        {320, 100, 23 + 8},   // straight up and near
        {50, 50, 40},
    };
    for (const Case& c : cases) {
        SetMousePosition(c.x, c.y);
        UpdateMouse();       // the gump under the pointer (or none) asks for its cursor
        UpdateCursorShape(); // and the next pointer move shows it
        EXPECT_EQ(GetCursorIndex(), c.index) << c.x << "," << c.y;
    }
}

// A pointer at rest over windows at rest finds what it found without looking again; whatever
// may change what lies under it makes the next step look.
TEST_F(MouseCursor, TheGumpUnderTheStillPointerIsLookedUpOnlyAfterAChange) {
    auto* window = new CTestGump(0, 0, 100, 100, 1);
    CGump::Attach(window, nullptr, 0);
    SetMousePosition(50, 50);
    // The first step finds the window; the second looks where the pointer was before (for the
    // hover it left); the frames give the tooltip its turn.
    for (int i = 0; i < 2; ++i) {
        UpdateMouse();
        DrawGumpLayerFrame();
    }
    ASSERT_EQ(g_HoverGump, window);
    int64_t lookups = GumpAtPointLookups();
    for (int i = 0; i < 5; ++i) {
        UpdateMouse();
        DrawGumpLayerFrame();
    }
    EXPECT_EQ(GumpAtPointLookups(), lookups);
    EXPECT_EQ(g_HoverGump, window);
    EXPECT_EQ(window->ticks, 7); // the hover's tick still comes every step

    struct Step {
        const char* what;
        std::function<void()> change;
        bool onWindow; // else on the second window
    };
    CTestGump* second = nullptr;
    const Step steps[] = {
        {"a window opened under it",
         [&] { CGump::Attach(second = new CTestGump(40, 40, 30, 30, 2), nullptr, 0); }, false},
        {"that window moved away", [&] { second->m_X = 60; }, true},
        {"moved back", [&] { second->m_X = 40; }, false},
        {"hidden", [&] { second->m_Visible = 0; }, true},
        {"shown", [&] { second->m_Visible = 1; }, false},
        {"closed", [&] { delete second; }, true},
        {"the pointer moved", [&] { SetMousePosition(51, 50); }, true},
    };
    for (const Step& step : steps) {
        step.change();
        lookups = GumpAtPointLookups();
        UpdateMouse();
        EXPECT_GT(GumpAtPointLookups(), lookups) << step.what;
        EXPECT_EQ(g_HoverGump, step.onWindow ? window : static_cast<CGump*>(second)) << step.what;
        DrawGumpLayerFrame();
    }

    // A window's inside changes without a top-level change: the window layer's next frame finds
    // it, and the step after it looks again.
    auto* child = new CTestGump(45, 45, 10, 10, 3);
    CGump::Attach(child, window, 0);
    DrawGumpLayerFrame();
    UpdateMouse();
    EXPECT_EQ(g_HoverGump, child);
    // A press may change what lies under the pointer before a frame shows it.
    lookups = GumpAtPointLookups();
    OnLeftButtonDown(51, 50);
    OnLeftButtonUp(51, 50);
    UpdateMouse();
    EXPECT_GT(GumpAtPointLookups(), lookups);
}

TEST_F(MouseCursor, BeforeTheGameViewEveryTypeIsTheArrow) {
    SetCursorType(0);
    EXPECT_EQ(GetCursorType(), kNormalCursor);
    g_GameViewActive = 1;
    SetCursorType(0);
    EXPECT_EQ(GetCursorType(), 0);
}

TEST_F(MouseCursor, BusyCursorCounting) {
    g_GameViewActive = 1;
    SetCursorType(kBusyCursor);
    SetCursorType(kBusyCursor);
    EXPECT_EQ(GetBusyCount(), 1);
    SetCursorType(0);
    EXPECT_EQ(GetCursorType(), kBusyCursor); // busy wins
    EndBusyCursor();
    EXPECT_EQ(GetCursorType(), kBusyCursor); // unchanged until the next request
    SetCursorType(0);
    EXPECT_EQ(GetCursorType(), 0);
    BeginBusyCursor();
    BeginBusyCursor();
    EndBusyCursor();
    SetCursorType(0);
    EXPECT_EQ(GetCursorType(), kBusyCursor);
    EndBusyCursor();
    EndBusyCursor(); // never below 0
    EXPECT_EQ(GetBusyCount(), 0);
    SetCursorType(0);
    EXPECT_EQ(GetCursorType(), 0);
}

constexpr uint16_t kArrowColour = 0x7FE0;

// An image with the hot-spot marker in column 3 of the top row and at the start of row 4.
std::vector<uint16_t> ArrowImage(int32_t width, int32_t height) {
    std::vector<uint16_t> pixels(static_cast<size_t>(width) * height, 0);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x <= y * width / height; ++x)
            pixels[static_cast<size_t>(y) * width + x] = kArrowColour;
    pixels[3] = kHotSpotMarker;
    pixels[static_cast<size_t>(4) * width] = kHotSpotMarker;
    return pixels;
}

class SoftwareCursor : public GumpTest {
protected:
    void SetUp() override {
        GumpTest::SetUp();
        // The peace arrow (type 40, images 32-33); 13 wide loses its last column.
        for (int32_t image : {32, 33})
            InstallStaticArt(kCursorFirstArt + image, 13, 16, ArrowImage(13, 16));
        g_CursorSet = new CCursorSet;
        for (int32_t y = 0; y < g_BackBufferHeight; ++y)
            for (int32_t x = 0; x < g_BackBufferWidth; ++x)
                g_BackBufferBase[static_cast<size_t>(y) * g_BackBufferWidth + x] =
                    static_cast<uint16_t>(x + y + 1);
    }
};

TEST_F(SoftwareCursor, HotSpotFromTheMarkerAndAnEvenWidth) {
    EXPECT_TRUE(g_CursorTypes[40].loaded);
    EXPECT_EQ(g_CursorTypes[40].hotX, 3);
    EXPECT_EQ(g_CursorTypes[40].hotY, 4);
    EXPECT_EQ(g_CursorTypes[40].maxWidth, 12);
    // The first choice of an image already puts its hot spot on the point.
    SetMousePosition(100, 100);
    int32_t x = 0, y = 0;
    GetMousePosition(x, y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 100);
    SetMousePosition(100, 100);
    GetMousePosition(x, y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 100);
    int32_t width = 0, height = 0;
    GetCursorSize(width, height);
    EXPECT_EQ(width, 12);
    EXPECT_EQ(height, 16);
}

TEST_F(SoftwareCursor, DrawnIntoTheFrameAndTakenOutAgain) {
    SetRingOffset(640 * 100 + 17);
    const std::vector<uint16_t> before(g_BackBufferBase, g_BackBufferBase + 640 * 480);
    SetMousePosition(200, 150);
    SetMousePosition(200, 150); // corner (197, 146)
    NoteSystemPointer(200, 150);
    EnableCursorDrawing(1);
    PresentFrame();
    const std::vector<uint16_t> frame = LastFrame();
    const std::vector<uint16_t> world = [&] {
        std::vector<uint16_t> out(640 * 480);
        CopyRingPieces(out, before, 640, 480, ComputeRingStart(g_RingOffset, 640, 480, 0, 0));
        return out;
    }();
    // The arrow's pixels over the world, its transparent ones showing it.
    EXPECT_EQ(frame[146 * 640 + 197], kArrowColour);           // its top-left pixel
    EXPECT_EQ(frame[147 * 640 + 208], world[147 * 640 + 208]); // transparent
    EXPECT_EQ(frame[161 * 640 + 208], kArrowColour);
    EXPECT_EQ(frame[146 * 640 + 209], world[146 * 640 + 209]); // the dropped column
    // The hot-spot markers only say where the hot spot is: they are not drawn.
    EXPECT_EQ(frame[146 * 640 + 200], world[146 * 640 + 200]);
    EXPECT_EQ(frame[150 * 640 + 197], world[150 * 640 + 197]);
    EXPECT_EQ(frame[150 * 640 + 198], kArrowColour);
    EXPECT_EQ(frame[300 * 640 + 300], world[300 * 640 + 300]);
    // The back buffer is as it was.
    EXPECT_EQ(std::vector<uint16_t>(g_BackBufferBase, g_BackBufferBase + 640 * 480), before);
    EXPECT_FALSE(IsCursorChanged());

    // Off: nothing is drawn.
    EnableCursorDrawing(0);
    PresentFrame();
    EXPECT_EQ(LastFrame(), world);
}

TEST_F(SoftwareCursor, BetweenFramesItMovesOnTheShownPicture) {
    SetMousePosition(100, 100);
    SetMousePosition(100, 100);
    NoteSystemPointer(100, 100);
    EnableCursorDrawing(1);
    PresentFrame();
    const std::vector<uint16_t> first = LastFrame();
    const uint64_t frames = platform::HeadlessPresentedFrameCount();
    // The timer's redraw: the pointer moved, the picture is shown again with the cursor moved.
    RedrawCursorFromTimer(300, 200);
    ASSERT_EQ(platform::HeadlessPresentedFrameCount(), frames + 1);
    const std::vector<uint16_t> moved = LastFrame();
    EXPECT_EQ(moved[196 * 640 + 297], kArrowColour);
    // Where it was, the picture is back.
    for (int32_t y = 96; y < 112; ++y)
        for (int32_t x = 97; x < 109; ++x)
            ASSERT_EQ(moved[static_cast<size_t>(y) * 640 + x], static_cast<uint16_t>(x + y + 1))
                << x << "," << y;
    EXPECT_NE(first, moved);
    // Nothing moved and nothing changed: no redraw.
    RedrawCursorFromTimer(300, 200);
    EXPECT_EQ(platform::HeadlessPresentedFrameCount(), frames + 1);
    // While gumps are torn down it never draws.
    g_SuppressDisconnect = true;
    RedrawCursorFromTimer(310, 200);
    EXPECT_EQ(platform::HeadlessPresentedFrameCount(), frames + 1);
    g_SuppressDisconnect = false;
}

TEST_F(SoftwareCursor, OffThePictureWhileThePointerIsOutsideTheWindow) {
    const std::vector<uint16_t> world(g_BackBufferBase, g_BackBufferBase + 640 * 480);
    SetMousePosition(100, 100);
    SetMousePosition(100, 100); // corner (97, 96)
    NoteSystemPointer(100, 100);
    EnableCursorDrawing(1);
    PresentFrame();
    ASSERT_EQ(LastFrame()[96 * 640 + 97], kArrowColour);
    // Leaving takes the cursor off the shown picture at once.
    const uint64_t frames = platform::HeadlessPresentedFrameCount();
    NotePointerInWindow(false);
    EXPECT_EQ(platform::HeadlessPresentedFrameCount(), frames + 1);
    EXPECT_EQ(LastFrame(), world);
    // Neither a frame nor the timer draws it while the pointer is away.
    PresentFrame();
    EXPECT_EQ(LastFrame(), world);
    RedrawCursorFromTimer(300, 200);
    EXPECT_EQ(LastFrame(), world);
    NotePointerInWindow(false); // a second leave changes nothing
    EXPECT_EQ(LastFrame(), world);
    // Back at the place it left by, the timer draws it again.
    NotePointerInWindow(true);
    RedrawCursorFromTimer(300, 200);
    EXPECT_EQ(LastFrame()[196 * 640 + 297], kArrowColour);
    // And so does the presenter after another leave and enter.
    NotePointerInWindow(false);
    NotePointerInWindow(true);
    NoteSystemPointer(100, 100);
    PresentFrame();
    EXPECT_EQ(LastFrame()[96 * 640 + 97], kArrowColour);
    EXPECT_EQ(LastFrame()[196 * 640 + 297], world[196 * 640 + 297]);
}

// A frame presented from told rectangles looks only at them and at what the cursor drew on;
// it must show what a frame that looks at every pixel shows, wherever the cursor went meanwhile.
TEST_F(SoftwareCursor, AFrameFromToldRectanglesShowsWhatALookAtEveryPixelShows) {
    SetRingOffset(640 * 100 + 17); // the told rectangles pass the ring's end
    SetMousePosition(100, 100);
    SetMousePosition(100, 100);
    NoteSystemPointer(100, 100);
    EnableCursorDrawing(1);
    const std::vector<Rect> none;
    PresentFrame(&none); // the first looks at every pixel
    const auto paint = [](const Rect& r, uint16_t colour) {
        const int64_t start = ComputeRingStart(g_RingOffset, 640, 480, 0, 0);
        for (int32_t y = r.top; y < r.bottom; ++y)
            for (int32_t x = r.left; x < r.right; ++x)
                g_BackBufferBase[(start + y * 640 + x) % (640 * 480)] = colour;
    };
    // Each step changes the back buffer inside what it tells (and moves or hides the cursor),
    // then the told frame is held to a frame that looks at every pixel.
    struct Step {
        const char* name;
        std::vector<Rect> told;
        void (*change)();
    } steps[] = {
        {"told, cursor still", {{600, 375, 640, 385}, {0, 200, 30, 210}}, [] {}},
        {"cursor moved by the timer", {{10, 50, 20, 51}}, [] { RedrawCursorFromTimer(300, 200); }},
        {"cursor moved, seen by the frame", {}, [] { NoteSystemPointer(400, 300); }},
        {"cursor moved over what is told", {{410, 290, 440, 330}}, [] { NoteSystemPointer(420, 310); }},
        {"cursor off", {}, [] { EnableCursorDrawing(0); }},
    };
    uint16_t colour = 0x1234;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        for (const Rect& r : step.told)
            paint(r, colour++);
        step.change();
        PresentFrame(&step.told);
        const std::vector<uint16_t> told = LastFrame();
        PresentFrame();
        EXPECT_EQ(told, LastFrame());
        PresentFrame(&none); // after a frame that looked at every pixel, told ones count again
    }
    // What is not told is not looked at: a change there waits for a frame that looks at it.
    const std::vector<uint16_t> before = LastFrame();
    paint(Rect{0, 10, 640, 11}, 0x0F0F);
    PresentFrame(&none);
    EXPECT_EQ(LastFrame(), before);
    PresentFrame();
    EXPECT_EQ(LastFrame()[10 * 640 + 5], 0x0F0F);
}

TEST_F(SoftwareCursor, TheTimerAndThePresenterShareTheCursorWithoutDeadlock) {
    SetMousePosition(100, 100);
    NoteSystemPointer(100, 100);
    EnableCursorDrawing(1);
    PresentFrame();
    // Another thread draws the cursor between frames (taking the present lock itself) and
    // reads its place and size while the main thread moves it and presents frames; every
    // path takes the locks in the same order, so both finish.
    std::atomic<bool> done{false};
    std::thread timer([&done] {
        for (int32_t i = 0; i < 300 && !done.load(); ++i) {
            DrawSoftwareCursor(1);
            int32_t x = 0, y = 0, width = 0, height = 0;
            GetMousePosition(x, y);
            GetCursorSize(width, height);
        }
    });
    for (int32_t i = 0; i < 100; ++i) {
        NoteSystemPointer(100 + i, 100 + i / 2);
        PresentFrame();
    }
    done.store(true);
    timer.join();
    int32_t x = 0, y = 0;
    GetMousePosition(x, y);
    EXPECT_EQ(x, 199);
    EXPECT_EQ(y, 149);
}

TEST_F(MouseCursor, HoverHelpAsksOnceTheMouseRested) {
    g_OptionPopupHelpEnabled = 1;
    g_OptionPopupHelpPreDelay = 1000;
    g_OptionPopupHelpPersistant = 1;
    auto* item = new CItem(0x40000010, 0xE75, 0);
    m_Clock.Set(100);
    StepPopupHelp(10, 10, item);
    EXPECT_EQ(GetPopupHelpState(), 1);
    m_Clock.Set(600);
    StepPopupHelp(12, 10, item); // a move does not restart the delay
    EXPECT_EQ(GetPopupHelpState(), 1);
    m_Clock.Set(1100);
    StepPopupHelp(12, 10, item);
    EXPECT_EQ(GetPopupHelpState(), 2);
    StepPopupHelp(12, 10, item); // asks (no connection here: nothing is sent)
    EXPECT_EQ(GetPopupHelpState(), 3);
    // The answer opens the popup; it stays while the mouse is inside it.
    auto* popup = new CTestGump(0, 0, 50, 50, 1);
    CGump::Attach(popup, nullptr, 0);
    g_HelpTextPopup = popup;
    StepPopupHelp(12, 10, item);
    EXPECT_EQ(GetPopupHelpState(), 4);
    StepPopupHelp(12, 10, item);
    EXPECT_EQ(GetPopupHelpState(), 4); // persistent
    EXPECT_EQ(g_HelpTextPopup, popup);
    StepPopupHelp(60, 60, nullptr); // the mouse left it: it closes, and the machine idles
    EXPECT_EQ(g_HelpTextPopup, nullptr);
    EXPECT_EQ(g_GumpListHead, nullptr);
    EXPECT_EQ(GetPopupHelpState(), 0);
    // Without an answer the wait ends after 2 seconds.
    StepPopupHelp(10, 10, item);
    EXPECT_EQ(GetPopupHelpState(), 1);
    m_Clock.Advance(1000);
    StepPopupHelp(10, 10, item); // the mouse is elsewhere than at the last look: noted
    StepPopupHelp(10, 10, item);
    EXPECT_EQ(GetPopupHelpState(), 2);
    StepPopupHelp(10, 10, item);
    EXPECT_EQ(GetPopupHelpState(), 3);
    m_Clock.Advance(1999);
    StepPopupHelp(10, 10, item);
    EXPECT_EQ(GetPopupHelpState(), 3);
    m_Clock.Advance(1);
    StepPopupHelp(10, 10, item);
    EXPECT_EQ(GetPopupHelpState(), 0); // shown state without a popup goes back to idle
    delete item;
}

} // namespace
