#include "platform/display.h"
#include "platform/platform.h"
#include "platform/window.h"

#include "platform_test_util.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform;

namespace {

class HeadlessWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetBackend(Backend::Headless);
        ASSERT_TRUE(InitBackend(nullptr));
        ClearEventQueue();
        HeadlessClearPresentedFrames();
    }
    void TearDown() override {
        DestroyMainWindowSurface();
        HeadlessSetFrameLimit(0);
        HeadlessSetDesktop(1920, 1080, 32);
        HeadlessClearPresentedFrames();
        ClearEventQueue();
    }

    static std::vector<Event> Drain() {
        std::vector<Event> events;
        for (Event event; PollEvent(event);)
            events.push_back(event);
        return events;
    }
};

} // namespace

TEST_F(HeadlessWindowTest, WindowSizesAndFullScreenAreReportedAsEvents) {
    HeadlessSetDesktop(1024, 768, 16);
    int width = 0, height = 0;
    GetDesktopSize(width, height);
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(GetDesktopBitsPerPixel(), 16);

    ASSERT_TRUE(CreateMainWindowSurface(WindowDesc{"Quellmoor", 640, 480, false, false}));
    EXPECT_TRUE(MainWindowExists());
    std::vector<Event> events = Drain();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, EventKind::Size);
    EXPECT_EQ(events[0].x, 640);
    EXPECT_EQ(events[0].y, 480);
    EXPECT_EQ(events[1].kind, EventKind::Activate);
    EXPECT_EQ(events[1].code, 1);

    SetFullScreen(true);
    EXPECT_TRUE(IsFullScreen());
    GetWindowClientSize(width, height);
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 768);
    SetWindowClientSize(800, 600); // remembered for the return to a window
    SetFullScreen(false);
    GetWindowClientSize(width, height);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    events = Drain();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].x, 1024);
    EXPECT_EQ(events[1].x, 800);

    const Event script[] = {{EventKind::KeyDown, 0, 0, 'A'}, {EventKind::Close}};
    HeadlessQueueEvents(script);
    events = Drain();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].key, uint32_t('A'));
    EXPECT_EQ(events[1].kind, EventKind::Close);

    EXPECT_TRUE(SetClipboardText("copied \xE2\x82\xAC"));
    EXPECT_EQ(GetClipboardText(), "copied \xE2\x82\xAC");

    DestroyMainWindowSurface();
    EXPECT_FALSE(MainWindowExists());
}

// The window lies whole on its screen, frame included, wherever the program puts or sizes it,
// and where it comes back from full screen: without a window manager nobody else could move it.
// Fault cases: each of these left the window partly off the screen.
TEST_F(HeadlessWindowTest, TheWindowStaysWholeOnItsScreen) {
    struct Case {
        const char* what;
        int width, height;            // the window's drawing area
        int left, top, right, bottom; // its frame
        int x, y;                     // the place asked for
        int placedX, placedY;         // where it went on an 800 x 600 screen
    } cases[] = {
        {"whole on the screen", 640, 480, 0, 0, 0, 0, 61, 70, 61, 70},
        {"past the right and bottom edges", 640, 480, 0, 0, 0, 0, 700, 500, 160, 120},
        {"left of and above the screen", 640, 480, 0, 0, 0, 0, -5, -900, 0, 0},
        {"the frame counts", 640, 480, 4, 23, 4, 4, 200, 200, 152, 93},
        {"wider than the screen: its left edge is the screen's", 900, 480, 0, 0, 0, 0, 300, 50, 0, 50},
        {"higher with its title bar: its top edge is the screen's", 640, 590, 4, 23, 4, 4, 10, 5, 10, 0},
        {"as far as a place goes", 640, 480, 0, 0, 0, 0, 0x7FFFFFFF, -0x7FFFFFFF - 1, 160, 0},
    };
    HeadlessSetDesktop(800, 600, 32);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(CreateMainWindowSurface(WindowDesc{"Quellmoor", c.width, c.height, false, false}));
        HeadlessSetWindowBorders(c.left, c.top, c.right, c.bottom);
        SetWindowPosition(c.x, c.y);
        int x = -1, y = -1;
        GetWindowPosition(x, y);
        EXPECT_EQ(x, c.placedX);
        EXPECT_EQ(y, c.placedY);
        DestroyMainWindowSurface();
    }

    ASSERT_TRUE(CreateMainWindowSurface(WindowDesc{"Quellmoor", 640, 480, false, false}));
    int x = -1, y = -1;
    {
        SCOPED_TRACE("a window grown where it stands moves back from the edges it would pass");
        SetWindowPosition(100, 80);
        SetWindowClientSize(720, 540);
        GetWindowPosition(x, y);
        EXPECT_EQ(x, 80);
        EXPECT_EQ(y, 60);
        SetWindowClientSize(640, 480); // shrunk, it stays
        GetWindowPosition(x, y);
        EXPECT_EQ(x, 80);
        EXPECT_EQ(y, 60);
    }
    {
        SCOPED_TRACE("back from full screen on a smaller screen");
        SetFullScreen(true);
        HeadlessSetDesktop(640, 480, 32);
        SetFullScreen(false);
        GetWindowPosition(x, y);
        EXPECT_EQ(x, 0);
        EXPECT_EQ(y, 0);
    }
    {
        SCOPED_TRACE("a maximized window is left where it is");
        HeadlessSetDesktop(800, 600, 32);
        SetWindowPosition(150, 100);
        SetWindowMaximized(true);
        HeadlessSetDesktop(640, 480, 32);
        SetWindowClientSize(640, 480);
        GetWindowPosition(x, y);
        EXPECT_EQ(x, 150);
        EXPECT_EQ(y, 100);
    }
}

// A window manager frames a window some time after the program shows it, and tells how large the
// frame is later still; it changes the frame when the program asks for another kind of window (a
// handle along the bottom of a resizable one). A window placed or sized before the frame it gets
// was known is placed again once it is, counting the frame, as near the place asked for as the
// screen allows.
TEST_F(HeadlessWindowTest, AWindowPlacedBeforeItsFrameIsKnownIsPlacedAgainOnceItIs) {
    struct Frame {
        int left = 0, top = 0, right = 0, bottom = 0;
    };
    const Frame none, framed{4, 23, 4, 4}, withHandle{4, 23, 4, 8};
    struct Case {
        const char* what;
        Frame atPlacing;
        int x, y;                    // the place asked for
        int grownWidth, grownHeight; // the drawing area given after it (0: none)
        bool maximized;
        Frame later, laterStill; // the frames told afterwards, one after the other
        int placedX, placedY;    // where it ends on a 1024 x 768 screen
    } cases[] = {
        // The frame's bottom would hang 26 rows past the screen's.
        {"placed near the corner", none, 383, 287, 0, 0, false, framed, framed, 376, 261},
        {"placed past the corner", none, 2000, 2000, 0, 0, false, framed, framed, 376, 261},
        {"grown where it stood", none, 300, 220, 720, 540, false, framed, framed, 296, 201},
        {"whole on the screen with its frame as well", none, 100, 100, 0, 0, false, framed, framed, 100, 100},
        {"placed with its frame known, then given a handle", framed, 383, 287, 0, 0, false, withHandle,
         withHandle, 376, 257},
        {"framed, then given a handle", none, 383, 287, 0, 0, false, framed, withHandle, 376, 257},
        {"maximized: the window manager's to place", none, 383, 287, 0, 0, true, framed, framed, 383, 287},
    };
    HeadlessSetDesktop(1024, 768, 32);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(CreateMainWindowSurface(WindowDesc{"Quellmoor", 640, 480, false, false}));
        HeadlessSetWindowBorders(c.atPlacing.left, c.atPlacing.top, c.atPlacing.right, c.atPlacing.bottom);
        Drain();
        SetWindowPosition(c.x, c.y);
        if (c.grownWidth > 0) SetWindowClientSize(c.grownWidth, c.grownHeight);
        if (c.maximized) SetWindowMaximized(true);
        for (const Frame& frame : {c.later, c.laterStill}) {
            HeadlessSetWindowBorders(frame.left, frame.top, frame.right, frame.bottom);
            Drain();
        }
        int x = -1, y = -1;
        GetWindowPosition(x, y);
        EXPECT_EQ(x, c.placedX);
        EXPECT_EQ(y, c.placedY);
        DestroyMainWindowSurface();
        ClearEventQueue();
    }
}

TEST_F(HeadlessWindowTest, PresentedFramesAreKeptPackedAndBounded) {
    const uint16_t noWindow[1] = {7};
    PresentPixels(noWindow, 1, 1, 1, PixelFormat::Rgb555);
    EXPECT_TRUE(HeadlessPresentedFrames().empty());

    ASSERT_TRUE(CreateMainWindowSurface(WindowDesc{"Quellmoor", 640, 480, false, false}));
    // Rows 4 pixels apart, 3 shown.
    const uint16_t pixels[] = {1, 2, 3, 0xDEAD, 4, 5, 6, 0xBEEF};
    PresentPixels(pixels, 3, 2, 4, PixelFormat::Rgb555);
    PresentPixels(pixels, 2, 1, 4, PixelFormat::Rgb565);
    PresentPixels(pixels, 3, 2, 2, PixelFormat::Rgb555); // pitch below width: refused

    const std::vector<PresentedFrame>& frames = HeadlessPresentedFrames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].width, 3);
    EXPECT_EQ(frames[0].height, 2);
    EXPECT_EQ(frames[0].format, PixelFormat::Rgb555);
    EXPECT_EQ(frames[0].pixels, (std::vector<uint16_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(frames[1].format, PixelFormat::Rgb565);
    EXPECT_EQ(frames[1].pixels, (std::vector<uint16_t>{1, 2}));

    HeadlessSetFrameLimit(3);
    for (uint16_t i = 0; i < 5; ++i)
        PresentPixels(&i, 1, 1, 1, PixelFormat::Rgb555);
    ASSERT_EQ(HeadlessPresentedFrames().size(), 3u);
    EXPECT_EQ(HeadlessPresentedFrames().front().pixels[0], 2);
    EXPECT_EQ(HeadlessPresentedFrames().back().pixels[0], 4);
    EXPECT_EQ(HeadlessPresentedFrameCount(), 7u);

    // By default a few frames are kept, the newest last, however many are presented.
    HeadlessSetFrameLimit(0);
    for (uint16_t i = 0; i < 100; ++i)
        PresentPixels(&i, 1, 1, 1, PixelFormat::Rgb555);
    EXPECT_LE(HeadlessPresentedFrames().size(), 4u);
    EXPECT_EQ(HeadlessPresentedFrames().back().pixels[0], 99);
    EXPECT_EQ(HeadlessPresentedFrames().front().pixels[0], 100 - HeadlessPresentedFrames().size());
}

TEST(BackendChoiceTest, HeadlessByArgumentOrEnvironment) {
    char program[] = "quellmoor";
    char headless[] = "--headless";
    char other[] = "-r";
    char* withFlag[] = {program, other, headless, nullptr};
    char* withoutFlag[] = {program, other, nullptr};
    {
        CScopedEnv env("QM_PLATFORM", "headless");
        EXPECT_EQ(ChooseBackend(2, withoutFlag), Backend::Headless);
    }
    {
        CScopedEnv env("QM_PLATFORM", nullptr);
        EXPECT_EQ(ChooseBackend(3, withFlag), Backend::Headless);
#ifdef QM_TEST_SDL
        EXPECT_EQ(ChooseBackend(2, withoutFlag), Backend::Sdl);
        EXPECT_EQ(CurrentBackend(), Backend::Sdl);
#else
        EXPECT_EQ(ChooseBackend(2, withoutFlag), Backend::Headless);
#endif
    }
    SetBackend(Backend::Headless);
}

TEST_F(HeadlessWindowTest, TheSystemCursorShowsUntilHidden) {
    ASSERT_TRUE(CreateMainWindowSurface(WindowDesc{"Quellmoor", 640, 480, false, false}));
    EXPECT_TRUE(HeadlessSystemCursorShown());
    ShowSystemCursor(false);
    EXPECT_FALSE(HeadlessSystemCursorShown());
    ShowSystemCursor(true);
    EXPECT_TRUE(HeadlessSystemCursorShown());
}
