// The test server's walking-mobiles scenario replayed through the client's handlers and game
// tick on the synthetic installation: the player and the two people who walk up to them are
// drawn, moving and animating step by step. The picture of the middle of the walk is compared
// with one a person has looked at (tests/fixtures/walking_mobiles.png); QM_WRITE_PICTURES=1
// writes it anew.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "frontend/game_tick.h"
#include "graphics/dirty_rects.h"
#include "graphics/world_frame.h"
#include "hamlet_view_fixture.h"
#include "handlers/dispatcher.h"
#include "handlers/handlers_world.h"
#include "net/transport/message_codec.h"
#include "net/transport/message_table.h"
#include "support/png_writer.h"
#include "support/scene_fixtures.h"
#include "tools/testserver/scenario.h"
#include "world/game_clock.h"
#include "world/mob_types.h"
#include "world/mobile.h"
#include "world/player.h"
#include "world/serial_index.h"
#include "world/world_objects.h"

namespace {

constexpr int32_t kWidth = 400, kHeight = 400;
constexpr uint32_t kWren = 0x201, kTam = 0x202;

// What one mobile looked like after a tick.
struct Sighting {
    int16_t x, y;
    Rect rect;
    int32_t frame;
    uint32_t pixelSum; // the view's pixels under the rectangle
};

class WalkingMobiles : public HamletViewTest {
protected:
    WalkingMobiles() : HamletViewTest(kWidth, kHeight) {}
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(
            LoadScenarioFile(std::string(QM_SOURCE_DIR) + "/tools/testserver/scenarios/walking_mobiles.txt",
                             m_Scenario, error))
            << error;
        ASSERT_NO_FATAL_FAILURE(OpenWorld(m_Scenario.playerSerial, m_Scenario.playerBody, m_Scenario.playerX,
                                          m_Scenario.playerY, m_Scenario.playerZ,
                                          m_Scenario.playerDirection));
    }

    void ReplayWorldMessages() {
        for (std::vector<uint8_t> message : m_Scenario.world) {
            // The server writes the length word in network order; the client reads it in its own.
            if (IsVariableLengthId(message[0])) LengthWordToHostOrder(message.data());
            ASSERT_EQ(GetMessageLength(message.data()), message.size());
            ServerMessageHandler handler = GetServerMessageHandler(message[0]);
            ASSERT_NE(handler, nullptr);
            handler(message.data());
        }
    }

    // One world step of the game tick, then the view painted as the frame composer would.
    void Tick() {
        m_Clock.Advance(kWorldStepMs);
        GameTick(1);
        RepaintAll();
        g_DirtyRectCount = 0;
        g_FullRepaintPending = 0;
        PaintDirtyRect(Rect{0, 0, kWidth, kHeight});
        m_Pixels = ReadViewPixels();
    }

    Sighting See(uint32_t serial) const {
        CItem* object = FindObjectBySerial(serial);
        EXPECT_TRUE(object && object->IsMobile());
        if (!object || !object->IsMobile()) return {};
        auto* mobile = static_cast<CMobile*>(object);
        Sighting s{mobile->m_X, mobile->m_Y, mobile->m_ScreenRect, mobile->m_FrameCounter, 0};
        for (int32_t y = s.rect.top - g_ViewScrollY; y < s.rect.bottom - g_ViewScrollY; ++y)
            for (int32_t x = s.rect.left - g_ViewScrollX; x < s.rect.right - g_ViewScrollX; ++x)
                if (x >= 0 && y >= 0 && x < kWidth && y < kHeight)
                    s.pixelSum = s.pixelSum * 31 + m_Pixels[static_cast<size_t>(y) * kWidth + x];
        return s;
    }

    void CompareWithPicture(const std::string& name) const {
        const std::vector<uint8_t> actual = PixelsToRgb(m_Pixels, false);
        ASSERT_TRUE(
            WritePng(std::string(QM_BUILD_DIR) + "/" + name + "_actual.png", kWidth, kHeight, actual));
        const std::string expectedPath = std::string(QM_FIXTURE_DIR) + "/" + name + ".png";
        if (std::getenv("QM_WRITE_PICTURES")) {
            ASSERT_TRUE(WritePng(expectedPath, kWidth, kHeight, actual));
        }
        int32_t width = 0, height = 0;
        std::vector<uint8_t> expected;
        ASSERT_TRUE(ReadPng(expectedPath, width, height, expected)) << "cannot read " << expectedPath;
        ASSERT_EQ(width, kWidth);
        ASSERT_EQ(height, kHeight);
        int32_t differing = 0;
        for (size_t i = 0; i + 2 < actual.size(); i += 3)
            differing += actual[i] != expected[i] || actual[i + 1] != expected[i + 1] ||
                         actual[i + 2] != expected[i + 2];
        EXPECT_EQ(differing, 0) << name << ": the picture is in " << name << "_actual.png of the build";
    }

    Scenario m_Scenario;
    std::vector<uint16_t> m_Pixels;
};

TEST_F(WalkingMobiles, ThePlayerAndTwoPeopleAreDrawnAndAnimateWhileWalking) {
    ReplayWorldMessages();
    std::vector<Sighting> wren, tam;
    for (int tick = 0; tick < 40; ++tick) {
        Tick();
        wren.push_back(See(kWren));
        tam.push_back(See(kTam));
        if (tick == 6) CompareWithPicture("walking_mobiles");
    }
    // Both reached the server's last step.
    EXPECT_EQ(wren.back().x, 83);
    EXPECT_EQ(wren.back().y, 84);
    EXPECT_EQ(tam.back().x, 86);
    EXPECT_EQ(tam.back().y, 85);

    for (const auto* walk : {&wren, &tam}) {
        std::set<int32_t> frames;
        std::set<uint32_t> looks;
        int32_t moves = 0;
        for (size_t i = 0; i < walk->size(); ++i) {
            const Sighting& s = (*walk)[i];
            // Drawn: a figure-sized rectangle inside the view.
            EXPECT_GT(s.rect.right - s.rect.left, 20);
            EXPECT_GT(s.rect.bottom - s.rect.top, 40);
            EXPECT_GT(s.rect.right, g_ViewScrollX);
            EXPECT_LT(s.rect.left, g_ViewScrollX + kWidth);
            frames.insert(s.frame);
            looks.insert(s.pixelSum);
            if (i > 0 && (s.rect.left != (*walk)[i - 1].rect.left || s.rect.top != (*walk)[i - 1].rect.top))
                ++moves;
        }
        // The rectangle glides across the screen a little each tick, not a tile at a time, and
        // the figure changes frame on the way.
        EXPECT_GT(moves, walk == &wren ? 3 : 2);
        EXPECT_GT(frames.size(), 3u);
        EXPECT_GT(looks.size(), 3u);
    }
    // Wren walks east: down and to the right on the screen. Tam walks north: up and right.
    EXPECT_GT(wren.back().rect.left, wren.front().rect.left);
    EXPECT_GT(wren.back().rect.bottom, wren.front().rect.bottom);
    EXPECT_GT(tam.back().rect.left, tam.front().rect.left);
    EXPECT_LT(tam.back().rect.bottom, tam.front().rect.bottom);

    // The player stands drawn at the view's centre.
    ASSERT_NE(g_Player, nullptr);
    EXPECT_GT(g_Player->m_ScreenRect.bottom - g_Player->m_ScreenRect.top, 40);
}

} // namespace
