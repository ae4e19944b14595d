// The death fade: 31 darkening steps, the text at the 16th, then the world repainted and
// the server told; the frame draws nothing else meanwhile.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/death_fade.h"
#include "graphics/world_frame.h"
#include "gump/back_buffer.h"
#include "gump/gump.h"
#include "net/game_connection.h"
#include "net/network_poll.h"
#include "net/transport/connection.h"
#include "platform/platform.h"
#include "platform/window.h"
#include "settings/options.h"
#include "support/scene_fixtures.h"
#include "windows/bark_gump.h"
#include "world/view_size.h"

namespace {

// Each five-bit channel falls by one on its own and stops at zero, with no borrow from its
// neighbour: 0x7FFF holds 31, 31, 31 and becomes 30, 30, 30, which is 0x7BDE. The top bit of a
// 5-5-5 pixel is kept, as 0x8001 shows.
TEST(DarkenPixels, StepsEachChannelDownToZero) {
    struct Case {
        uint8_t use565;
        uint16_t before, after;
    };
    const Case cases[] = {
        {0, 0x7FFF, 0x7BDE},
        {0, 0x0421, 0x0000},
        {0, 0x7C00, 0x7800},
        {0, 0x0000, 0x0000},
        {0, 0x8001, 0x8000},
        // 5-6-5: green stepped on its upper five bits, its lowest bit cleared.
        {1, 0xFFFF, 0xF79E},
        {1, 0x0020, 0x0000},
        {1, 0x0840, 0x0000},
        {1, 0xF800, 0xF000},
    };
    for (const Case& c : cases) {
        g_OptionUse565 = c.use565;
        uint16_t pixel = c.before;
        DarkenPixels(&pixel, 1);
        EXPECT_EQ(pixel, c.after) << std::hex << c.before;
    }
    // The last case leaves the global on 5-6-5, so it must go back to 0 before 0x7FFF can count as
    // white.
    g_OptionUse565 = 0;
    uint16_t white = 0x7FFF;
    for (int i = 0; i < 31; ++i)
        DarkenPixels(&white, 1);
    EXPECT_EQ(white, 0);
}

class DeathFade : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SetBackend(platform::Backend::Headless);
        platform::WindowDesc desc;
        desc.width = 64;
        desc.height = 48;
        platform::CreateMainWindowSurface(desc);
        ResetWorldView(64, 48);
        CentreScrollOn(32, 32);
        SetRingOffset(64 * 20 + 5); // rows cross the buffer's end
        // White holds 31 in every channel, so the fade needs exactly 31 steps to reach black.
        std::fill(g_BackBufferBase, g_BackBufferEnd, uint16_t{0x7FFF});
        g_GameConnection = new CGameConnection;
        g_GameConnection->gameMode = true;
    }
    void TearDown() override {
        delete g_GameConnection;
        g_GameConnection = nullptr;
        // This ends only because deleting a gump takes it off the list; it also removes the text
        // the fade opened.
        while (g_GumpListHead)
            delete g_GumpListHead;
        TearDownWorldView();
        platform::DestroyMainWindowSurface();
        platform::Event event;
        while (platform::PollEvent(event)) {
        }
    }
};

TEST_F(DeathFade, TheViewIsBlackAfter31StepsAndTheServerIsTold) {
    auto* beneath = new CTestSceneObject(32, 32, 0);
    beneath->LinkIntoCell(); // its rectangle waits in the list
    // Setting the counter to 1 starts the fade, and each DrawWorldFrame call below then takes one
    // step.
    g_DeathFadeFrame = 1;
    for (int32_t step = 1; step <= 30; ++step) {
        DrawWorldFrame();
        EXPECT_EQ(g_GumpListHead != nullptr, step >= 15) << step;
    }
    // 31 less 30 steps leaves 1 in each channel, or 0x0421. Since every pixel matches, the open
    // text has not been painted into the view.
    for (uint16_t pixel : ReadViewPixels())
        ASSERT_EQ(pixel, 0x0421); // one step from black
    ASSERT_NE(g_GumpListHead, nullptr);
    auto* text = dynamic_cast<CBarkGump*>(g_GumpListHead);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->m_Text, "You are dead.");
    // The text is centred on the view, whose width of 64 gives the middle 32.
    EXPECT_EQ(text->m_X, 32 - text->m_Width / 2);
    EXPECT_EQ(g_GameConnection->SendLength(), 0u);
    EXPECT_EQ(beneath->m_DrawCount, 0); // the world is not drawn while the fade runs

    DrawWorldFrame(); // the 31st
    EXPECT_EQ(g_DeathFadeFrame, 0);
    EXPECT_EQ(g_RingOffset, 0); // repainted from scratch
    EXPECT_TRUE(g_FullRepaintPending);
    const std::vector<uint8_t> sent(g_GameConnection->SendQueue().begin(),
                                    g_GameConnection->SendQueue().end());
    EXPECT_EQ(sent, (std::vector<uint8_t>{0x2C, 0x02}));
    // The 31st call and this one together draw the object once.
    DrawWorldFrame();
    EXPECT_EQ(beneath->m_DrawCount, 1);
}

TEST_F(DeathFade, NothingIsDrawnWithoutAGameConnection) {
    delete g_GameConnection;
    // The pointer must be null, both for the frame to see no connection and so that TearDown
    // deletes nothing twice.
    g_GameConnection = nullptr;
    g_DeathFadeFrame = 1;
    DrawWorldFrame();
    // The counter stays at 1, so the fade is held rather than advanced or cancelled.
    EXPECT_EQ(g_DeathFadeFrame, 1);
    EXPECT_EQ(g_BackBufferBase[0], 0x7FFF);
}

} // namespace
