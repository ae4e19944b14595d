// The window layer's kept frame in the default world: with the paperdoll, status, journal,
// skills, chat name prompt, backpack and radar open over the hamlet, where people walk and
// talk, every frame presented shows what drawing every window over the whole world shows, and
// frames in which nothing moved present nothing.
#include <gtest/gtest.h>

#include <span>
#include <vector>

#include "frontend/game_tick.h"
#include "graphics/pixel/hues.h"
#include "graphics/pixel/unicode_fonts.h"
#include "gump/back_buffer.h"
#include "gump/gump_layer.h"
#include "gump/present.h"
#include "platform/display.h"
#include "support/fake_clock.h"
#include "windows/window_func.h"
#include "world/journal.h"
#include "world_entry_support.h"

namespace {

constexpr uint32_t kStepMs = 50;

class KeptFrameEndToEndTest : public WorldEntryTest {
protected:
    void SetUp() override {
        WorldEntryTest::SetUp();
        StartWorld(84, 84);
        LoadHues();
        LoadUnicodeFonts();
        InitJournal();
    }
    void TearDown() override {
        ClearHues();
        WorldEntryTest::TearDown();
    }
    // One tick of the game (a world step, and its frame, every other tick) and the traffic.
    void Tick() {
        Frame();
        Traffic();
    }
    void Frame() {
        m_Clock.Advance(kStepMs);
        GameTick(0);
    }
    // What the server sends changes windows after the frame: the next frame shows it.
    void Traffic() {
        PollConnections();
        m_DefaultWorld->Pump(0);
        PollConnections();
    }
    // The screen as drawing every window over the whole world shows it.
    static std::vector<uint16_t> WholeRepaint() {
        RepaintGumps(Rect{0, 0, g_BackBufferWidth, g_BackBufferHeight}, 0);
        std::vector<uint16_t> screen(static_cast<size_t>(g_BackBufferWidth) * g_BackBufferHeight);
        CopyRingPieces(screen, std::span<const uint16_t>(g_BackBufferBase, screen.size()), g_BackBufferWidth,
                       g_BackBufferHeight,
                       ComputeRingStart(g_RingOffset, g_BackBufferWidth, g_BackBufferHeight,
                                        g_GameAreaOffsetX, g_GameAreaOffsetY));
        RestoreGumpLayer();
        return screen;
    }
    CFakeClock m_Clock;
};

TEST_F(KeptFrameEndToEndTest, EveryPresentedFrameIsTheWholeRepaintAndQuietFramesPresentNothing) {
    ASSERT_NO_FATAL_FAILURE(EnterDefaultWorld());
    // Frames are presented as in a window (the test has no drawing context to wait for).
    g_GumpDCPending = false;
    // The paperdoll, the status, the journal, the skills, the chat's name prompt, the backpack and
    // the radar, as their macros open them.
    for (const int32_t window : {1, 2, 3, 4, 6, 7, 8}) {
        OpenMacroWindow(window);
        for (int32_t tick = 0; tick < 10; ++tick)
            Tick();
    }
    int32_t presented = 0, quiet = 0;
    for (int32_t tick = 0; tick < 60; ++tick) {
        const int64_t painted = GetGumpLayerPaintedPixels();
        Frame();
        if (GetGumpLayerPaintedPixels() == painted) {
            quiet += GumpLayerFrameUnchanged() ? 1 : 0;
            Traffic();
            continue;
        }
        ++presented;
        int32_t width = 0, height = 0;
        bool is565 = false;
        const std::span<uint16_t> shown = GetPresentedPicture(width, height, is565);
        EXPECT_TRUE(std::vector<uint16_t>(shown.begin(), shown.end()) == WholeRepaint()) << tick;
        Traffic();
    }
    EXPECT_GT(presented, 0);
    EXPECT_GT(quiet, 0);
}

} // namespace
