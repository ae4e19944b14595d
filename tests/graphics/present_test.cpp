// Presenting the ring back buffer, the row copies and the cursor timer.
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>
#include <utility>
#include <vector>

#include "audio/busy_flag.h"
#include "base/tick.h"
#include "graphics/pixel/pixel_buffer.h"
#include "graphics/pixel/pixel_state.h"
#include "graphics/view_state.h"
#include "graphics/world_frame.h"
#include "gump/back_buffer.h"
#include "gump/cursors.h"
#include "gump/mouse.h"
#include "gump/present.h"
#include "net/network_poll.h"
#include "platform/display.h"
#include "platform/platform.h"
#include "platform/window.h"
#include "settings/options.h"
#include "world/view_size.h"

namespace {

// Screen pixel (x, y) shows ring pixel (d + y * W + x) mod (W * H).
std::vector<uint16_t> ByFormula(const std::vector<uint16_t>& ring, int32_t w, int32_t h, int32_t d) {
    std::vector<uint16_t> out(ring.size());
    const int64_t total = static_cast<int64_t>(w) * h;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            out[y * w + x] = ring[(d + static_cast<int64_t>(y) * w + x) % total];
    return out;
}

std::vector<uint16_t> Numbered(size_t n) {
    std::vector<uint16_t> out(n);
    for (size_t i = 0; i < n; ++i)
        out[i] = static_cast<uint16_t>(i + 1);
    return out;
}

TEST(RingPresent, StartIsATrueModulo) {
    struct {
        int32_t ring, w, h, offX, offY, expected;
    } cases[] = {
        {0, 10, 4, 0, 0, 0},  {13, 10, 4, 0, 0, 13},  {5, 10, 4, 6, 0, 39},
        {0, 10, 4, 0, 1, 30}, {0, 10, 4, 5, 9, 25}, // -95: more than one buffer below 0
        {40, 10, 4, 0, 0, 0}, {3, 10, 4, -7, -1, 20}, {0, 10, 4, 0, 400, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ComputeRingStart(c.ring, c.w, c.h, c.offX, c.offY), c.expected)
            << c.ring << " " << c.offX << "," << c.offY;
}

TEST(RingPresent, OnePieceAtZeroAndFourOtherwise) {
    CRingPiece pieces[4];
    ASSERT_EQ(ComputeRingPieces(10, 4, 0, pieces), 1);
    EXPECT_EQ(pieces[0].width * pieces[0].height, 40);

    // Inside the first row (y0 = 0, x0 = 3): pieces one, two and four.
    ASSERT_EQ(ComputeRingPieces(10, 4, 3, pieces), 3);
    EXPECT_EQ(pieces[0].sourceX, 3);
    EXPECT_EQ(pieces[1].sourceY, 1);
    EXPECT_EQ(pieces[2].destinationY, 3); // the last screen row ...
    EXPECT_EQ(pieces[2].sourceY, 0);      // ... ends with the ring's first row
    EXPECT_EQ(pieces[2].width, 3);

    ASSERT_EQ(ComputeRingPieces(10, 4, 23, pieces), 4);
    ASSERT_EQ(ComputeRingPieces(10, 4, 20, pieces), 2); // x0 = 0: pieces one and three
}

TEST(RingPresent, PiecesMatchTheFormulaForEveryStart) {
    for (auto [w, h] : {std::pair{10, 4}, std::pair{7, 5}, std::pair{1, 3}, std::pair{6, 1}}) {
        const auto ring = Numbered(static_cast<size_t>(w) * h);
        for (int32_t d = 0; d < w * h; ++d) {
            std::vector<uint16_t> picture(ring.size());
            CopyRingPieces(picture, ring, w, h, d);
            ASSERT_EQ(picture, ByFormula(ring, w, h, d)) << w << "x" << h << " d " << d;
        }
    }
}

TEST(SurfaceCopy, PiecesEndAtEachBufferRow) {
    constexpr int32_t kWidth = 640, kPitch = 700;
    const auto ring = Numbered(2000);
    std::vector<uint16_t> surface(static_cast<size_t>(kPitch) * 4, 0xEEEE);
    CopyRowsToSurface(surface, ring, 600, 100, kPitch, 1000, kWidth);
    // 40 pixels end row 0, 640 fill row 1, 320 start row 2.
    EXPECT_EQ(surface[600], ring[100]);
    EXPECT_EQ(surface[639], ring[139]);
    EXPECT_EQ(surface[640], 0xEEEE);
    EXPECT_EQ(surface[kPitch + 0], ring[140]);
    EXPECT_EQ(surface[kPitch + 639], ring[779]);
    EXPECT_EQ(surface[kPitch + 640], 0xEEEE);
    EXPECT_EQ(surface[2 * kPitch + 319], ring[1099]);
    EXPECT_EQ(surface[2 * kPitch + 320], 0xEEEE);

    std::vector<uint16_t> converted(surface.size(), 0);
    const std::vector<uint16_t> white(8, 0x7FFF);
    CopyRowsAs565(converted, white, 0, 0, kPitch, 8, kWidth);
    EXPECT_EQ(converted[0], 0xFFDF);
    EXPECT_EQ(converted[7], 0xFFDF);
    // Counts and offsets beyond the spans copy only what fits.
    CopyRowsToSurface(converted, white, 0, 4, kPitch, 100, kWidth);
    CopyRowsToSurface(std::span<uint16_t>(converted).first(10), ring, 5, 0, kPitch, 100, kWidth);
}

class Presenting : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SetBackend(platform::Backend::Headless);
        platform::WindowDesc desc;
        desc.width = 10;
        desc.height = 4;
        platform::CreateMainWindowSurface(desc);
        ResetViewState();
        g_ViewWidth = 10, g_ViewHeight = 4;
        ResizeBackBuffer();
        m_Ring = Numbered(40);
        std::copy(m_Ring.begin(), m_Ring.end(), g_BackBuffer);
        platform::HeadlessClearPresentedFrames();
    }
    void TearDown() override {
        ResetViewState();
        ResetPixelState();
        platform::DestroyMainWindowSurface();
        platform::Event e;
        while (platform::PollEvent(e)) {
        }
    }
    const platform::PresentedFrame& Last() { return platform::HeadlessPresentedFrames().back(); }
    std::vector<uint16_t> m_Ring;
};

TEST_F(Presenting, TheWindowShowsTheRingRotated) {
    PresentFrame();
    EXPECT_EQ(Last().pixels, m_Ring);
    EXPECT_EQ(Last().format, platform::PixelFormat::Rgb555);
    g_RingOffset = 7;
    g_GameAreaOffsetY = 3; // d = 7 - 30 < 0: taken modulo the buffer
    PresentFrame();
    EXPECT_EQ(Last().pixels, ByFormula(m_Ring, 10, 4, 17));
    ApplyUse565Setting("on");
    PresentFrame();
    EXPECT_EQ(Last().format, platform::PixelFormat::Rgb565);
}

TEST_F(Presenting, FullScreenCopiesInTwoRunsAndConvertsForA565Display) {
    g_FullScreenActive = true;
    g_Surface565 = true;
    g_RingOffset = 13;
    PresentFrame();
    std::vector<uint16_t> expected = ByFormula(m_Ring, 10, 4, 13);
    for (uint16_t& p : expected)
        p = ConvertTo565(p);
    EXPECT_EQ(Last().pixels, expected);
    EXPECT_EQ(Last().format, platform::PixelFormat::Rgb565);
    g_Surface565 = false;
    PresentFrame();
    EXPECT_EQ(Last().pixels, ByFormula(m_Ring, 10, 4, 13));
    EXPECT_EQ(Last().format, platform::PixelFormat::Rgb555);
}

// A frame tells the window only what changed since the picture it last gave it; a frame that
// changed nothing is not presented at all, told changes or not.
TEST_F(Presenting, AFrameThatChangedNothingIsNotPresentedAndAChangedOneShows) {
    PresentFrame();
    PresentFrame();
    const std::vector<Rect> told = {Rect{0, 0, 10, 4}};
    PresentFrame(&told);
    PresentFrame(&told);
    ASSERT_EQ(platform::HeadlessPresentedFrames().size(), 1u);
    EXPECT_EQ(platform::HeadlessPresentedFrameCount(), 1u);
    EXPECT_EQ(Last().pixels, m_Ring);
    g_BackBuffer[23] = 0x1234;
    m_Ring[23] = 0x1234;
    PresentFrame();
    ASSERT_EQ(platform::HeadlessPresentedFrames().size(), 2u);
    EXPECT_EQ(Last().pixels, m_Ring);
    // Another picture shown meanwhile: the next frame is given whole, changed or not.
    const std::vector<uint16_t> black(40, 0);
    platform::PresentPixels(black.data(), 10, 4, 10, platform::PixelFormat::Rgb555);
    PresentFrame();
    EXPECT_EQ(Last().pixels, m_Ring);
    platform::HeadlessClearPresentedFrames();
    PresentFrame();
    ASSERT_EQ(platform::HeadlessPresentedFrames().size(), 1u);
    EXPECT_EQ(Last().pixels, m_Ring);
}

TEST_F(Presenting, NothingWithoutABackBuffer) {
    DestroyBackBuffer();
    PresentFrame();
    EXPECT_TRUE(platform::HeadlessPresentedFrames().empty());
}

TEST(CursorTimer, RedrawsOnlyWhenTheCursorMovedOrChanged) {
    InitMouseState();
    EnableCursorDrawing(1);
    SetMousePosition(5, 5);
    EXPECT_TRUE(IsCursorChanged()); // the first choice of an image
    RedrawCursorFromTimer(5, 5);
    EXPECT_FALSE(IsCursorChanged());
    RedrawCursorFromTimer(6, 5);
    int32_t x = 0, y = 0;
    GetMousePosition(x, y);
    EXPECT_EQ(x, 6);
    EXPECT_EQ(y, 5);
    EXPECT_FALSE(IsCursorChanged());
    g_GameViewActive = 1;
    SetCursorType(GetCursorType() == 19 ? 17 : 19); // shape changed
    EXPECT_TRUE(IsCursorChanged());
    RedrawCursorFromTimer(6, 5);
    EXPECT_FALSE(IsCursorChanged());
    g_GameViewActive = 0;
    EnableCursorDrawing(0);
}

// Waits for the timer's redraw request (a period is 25 ms).
bool RedrawRequested(int waitMs = 1000) {
    for (int i = 0; i < waitMs / 10; ++i) {
        platform::Event e;
        while (platform::PollEvent(e))
            if (e.kind == platform::EventKind::User && e.code == kCursorRedrawRequest) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(CursorTimer, AsksTheMainThreadAndSkipsWhileBusy) {
    platform::SetBackend(platform::Backend::Headless);
    g_OptionMouseThread = 0;
    StartCursorTimer();
    EXPECT_EQ(g_CursorTimerId.load(), 0u);
    g_OptionMouseThread = 1;
    StartCursorTimer();
    ASSERT_NE(g_CursorTimerId.load(), 0u);
    // A pointer at rest asks for nothing; one that moved, for one redraw.
    EXPECT_FALSE(RedrawRequested(250));
    NotePointerMoved();
    EXPECT_TRUE(RedrawRequested());
    // One request waits at a time: none more until the main thread took it.
    NotePointerMoved();
    EXPECT_FALSE(RedrawRequested(250));
    RedrawCursorFromTimer(1, 1);
    EXPECT_FALSE(RedrawRequested(250));
    NotePointerMoved();
    EXPECT_TRUE(RedrawRequested());
    RedrawCursorFromTimer(2, 2);
    // A period that finds the busy flag taken does nothing.
    NotePointerMoved();
    AcquireBusyFlag();
    EXPECT_FALSE(RedrawRequested(250));
    ReleaseBusyFlag();
    EXPECT_TRUE(RedrawRequested());
    KillCursorTimer();
    EXPECT_EQ(g_CursorTimerId.load(), 0u);
    RedrawCursorFromTimer(3, 3);
    NotePointerMoved();
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_FALSE(RedrawRequested(250));
    // The move stays noted for the next timer, which would ask at once: a frame takes it.
    RedrawCursorFromTimer(4, 4);
}

// A move the main thread is awake for draws the cursor there at once when a timer period has
// passed since the last redraw, so that the timer has nothing to ask; a move sooner is left to
// the timer, and without the timer the cursor moves with the frames alone.
TEST(CursorTimer, AMoveDrawsTheCursorAtOnceWhenAPeriodHasPassed) {
    platform::SetBackend(platform::Backend::Headless);
    InitMouseState();
    EnableCursorDrawing(1);
    g_OptionMouseThread = 1;
    StartCursorTimer();
    ASSERT_NE(g_CursorTimerId.load(), 0u);
    static uint32_t s_Now = 1000;
    SetTickSource([] { return s_Now; });
    const auto placed = [] {
        int32_t x = 0, y = 0;
        GetMousePosition(x, y);
        return std::pair{x, y};
    };
    RedrawCursorFromTimer(1, 1);
    s_Now += 25;
    NotePointerMovedTo(40, 30);
    EXPECT_EQ(placed(), std::pair(40, 30));
    EXPECT_FALSE(RedrawRequested(250));
    s_Now += 24;
    NotePointerMovedTo(41, 30);
    EXPECT_EQ(placed(), std::pair(40, 30));
    EXPECT_TRUE(RedrawRequested());
    RedrawCursorFromTimer(41, 30);
    KillCursorTimer();
    s_Now += 100;
    NotePointerMovedTo(50, 50);
    EXPECT_EQ(placed(), std::pair(41, 30));
    // The move stays noted for the next timer, which would ask at once: a frame takes it.
    RedrawCursorFromTimer(50, 50);
    SetTickSource(nullptr);
    EnableCursorDrawing(0);
}

TEST(CursorTimer, GameCursorIds) {
    g_GameViewActive = 1;
    for (int32_t id : {1, 5, 8, 31, 38}) {
        ResetGameCursor(id);
        EXPECT_EQ(GetCursorType(), 0) << id;
    }
    for (int32_t id : {0, 9, 30, 39, -1}) {
        ResetGameCursor(id);
        EXPECT_EQ(GetCursorType(), 17) << id;
    }
    g_GameViewActive = 0;
}

} // namespace
