// The quest pointer on a fake clock: made, moved and hidden by the server's calls, its arrow by
// the direction from the player in eight steps, kept inside the game area for a far target,
// flashing every eleventh frame, and its clicks answered with 0xBF 0x07.
#include <gtest/gtest.h>

#include <vector>

#include "art_fixtures.h"
#include "graphics/pixel/hues.h"
#include "graphics/view_projection.h"
#include "graphics/world_frame.h"
#include "gump/focus.h"
#include "gump_fixture.h"
#include "scene_fixtures.h"
#include "sent_messages.h"
#include "support/scripted_input.h"
#include "windows/game_area.h"
#include "windows/gump_update.h"
#include "windows/pointer_gump.h"
#include "windows/window_func.h"
#include "world/player.h"
#include "world/view_centre.h"
#include "world/world_state.h"

namespace pointer_gump_test {
namespace {

using Bytes = std::vector<uint8_t>;
using platform::EventKind;

constexpr uint32_t kPlayer = 0x00000001;
constexpr int32_t kPlayerX = 40, kPlayerY = 40;
// A frame of the game tick's gump update.
constexpr uint32_t kFrameMs = 33;

// Arrow n is a 16 x 16 square of grey level n + 4 (so that each is told apart, and hued).
uint16_t ArrowColour(int32_t art) {
    const int32_t level = art - kPointerArt + 4;
    return static_cast<uint16_t>(level << 10 | level << 5 | level);
}

class PointerGump : public GumpTest {
protected:
    void SetUp() override {
        GumpTest::SetUp();
        ResetWorldState();
        LoadFixtureHues();
        for (int32_t art = kPointerArt; art < kPointerArt + 8; ++art)
            InstallPlainGumpArt(art, 16, 16, ArrowColour(art), 3);
        g_GameViewActive = 1;
        g_PlayerSerial = kPlayer;
        g_Player = new CPlayerMobile(kPlayer, 400);
        g_Player->PlaceInWorld(PackPosition(kPlayerX, kPlayerY), 0);
        CentreScrollOn(kPlayerX, kPlayerY);
        g_GameAreaGump = new CMapGump;
    }
    void TearDown() override {
        while (g_GumpListHead)
            delete g_GumpListHead;
        ResetWorldState();
        g_GameAreaOffsetX = g_GameAreaOffsetY = 0;
        ClearHues();
        GumpTest::TearDown();
    }
    // One frame of the game tick's gump update, a frame's time later.
    void Frame() {
        m_Clock.Advance(kFrameMs);
        UpdateGumps();
    }
    static uint16_t Middle() { return g_PointerGump->GetFrameBuffer(0)->At(8, 8); }

    CSentMessages m_Sent;
};

TEST_F(PointerGump, MadeMovedAndHiddenByTheServer) {
    ShowPointerGump(kPlayerX + 2, kPlayerY, 0);
    ASSERT_NE(g_PointerGump, nullptr);
    EXPECT_EQ(g_PointerGump->m_Visible, 0);
    EXPECT_STREQ(g_PointerGump->GetTypeName(), "pointer gump");
    EXPECT_FALSE(g_PointerGump->IsAutoClosable());
    CPointerGump* first = g_PointerGump;
    ShowPointerGump(kPlayerX + 3, kPlayerY + 1, 1);
    EXPECT_EQ(g_PointerGump, first);
    EXPECT_EQ(first->m_Visible, 1);
    EXPECT_EQ(first->m_WorldX, kPlayerX + 3);
    // Hiding keeps the target.
    ShowPointerGump(0, 0, 0);
    EXPECT_EQ(first->m_Visible, 0);
    EXPECT_EQ(first->m_WorldX, kPlayerX + 3);
    delete first;
    EXPECT_EQ(g_PointerGump, nullptr);
}

TEST_F(PointerGump, EightDirectionsAndTheEdgeForAFarTarget) {
    struct Case {
        int32_t dx, dy, art;
    };
    // Direction 0 is the world's north (-y), then clockwise; direction 7 takes the base art.
    const Case cases[] = {{0, -5, 4501}, {5, -5, 4502}, {5, 0, 4503},  {5, 5, 4504},
                          {0, 5, 4505},  {-5, 5, 4506}, {-5, 0, 4507}, {-5, -5, 4500}};
    ShowPointerGump(kPlayerX, kPlayerY - 5, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.art);
        ShowPointerGump(kPlayerX + c.dx, kPlayerY + c.dy, 1);
        Frame();
        EXPECT_EQ(g_PointerGump->m_Art, c.art);
        // A near target: the arrow at the target's screen point.
        int32_t x = 0, y = 0;
        TileToScreen(kPlayerX + c.dx, kPlayerY + c.dy, x, y);
        EXPECT_EQ(g_PointerGump->m_X, x);
        EXPECT_EQ(g_PointerGump->m_Y, y);
    }

    // Far away the arrow stays at the game area's edge, wherever the area lies.
    g_GameAreaOffsetX = 20;
    g_GameAreaOffsetY = 30;
    struct Far {
        int32_t worldX, worldY, x, y;
    };
    const int32_t right = 20 + 640 - 16, bottom = 30 + 480 - 16;
    for (const Far& far :
         {Far{kPlayerX + 400, kPlayerY, right, bottom}, Far{kPlayerX - 400, kPlayerY, 20, 30},
          Far{kPlayerX + 400, kPlayerY - 400, right, -1}}) {
        ShowPointerGump(far.worldX, far.worldY, 1);
        Frame();
        EXPECT_EQ(g_PointerGump->m_X, far.x);
        if (far.y >= 0) {
            EXPECT_EQ(g_PointerGump->m_Y, far.y);
        }
        EXPECT_GE(g_PointerGump->m_Y, 30);
        EXPECT_LE(g_PointerGump->m_Y, bottom);
    }
}

TEST_F(PointerGump, EveryEleventhFrameFlashes) {
    ShowPointerGump(kPlayerX + 3, kPlayerY, 1);
    const uint16_t plain = ArrowColour(4503);
    std::vector<int32_t> flashes;
    for (int32_t frame = 1; frame <= 33; ++frame) {
        Frame();
        if (Middle() != plain) flashes.push_back(frame);
    }
    EXPECT_EQ(flashes, (std::vector<int32_t>{11, 22, 33}));
    // The flash is the arrow in hue 34.
    EXPECT_EQ(Middle(), FixtureHueColour(34, 4 + 3));
}

TEST_F(PointerGump, ClicksAnswerTheServer) {
    ShowPointerGump(kPlayerX + 3, kPlayerY, 1);
    Frame();
    m_Sent.Take();
    const int32_t x = g_PointerGump->m_X + 8, y = g_PointerGump->m_Y + 8;
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, x, y), MouseEvent(EventKind::MouseDown, x, y),
                     MouseEvent(EventKind::MouseUp, x, y), MouseEvent(EventKind::MouseDown, x, y, 3),
                     MouseEvent(EventKind::MouseUp, x, y, 3)});
    const std::vector<Bytes> sent = m_Sent.Take();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], (Bytes{0xBF, 0x00, 0x06, 0x00, 0x07, 0x00}));
    EXPECT_EQ(sent[1], (Bytes{0xBF, 0x00, 0x06, 0x00, 0x07, 0x01}));
    EXPECT_EQ(g_CaptureGump, nullptr);
    // The see-through corner is not the arrow; a hidden pointer takes no click.
    EXPECT_FALSE(g_PointerGump->HitTest(0, 0));
    ShowPointerGump(0, 0, 0);
    PlayMouseEvents({MouseEvent(EventKind::MouseDown, x, y), MouseEvent(EventKind::MouseUp, x, y)});
    EXPECT_TRUE(m_Sent.Take().empty());
}

} // namespace
} // namespace pointer_gump_test
