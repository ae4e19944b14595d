// The player walks in the synthetic hamlet after logging in through the front end against the
// empty road world of the test server: five tiles west along the road by the walking key, then
// back to a clicked tile by the game area's double right click and pathfinding. The view
// centre follows only the server's confirmations. The world is drawn before and after and
// compared with pictures a person has looked at (tests/fixtures/walk_*.png);
// QM_WRITE_PICTURES=1 writes them anew. Last, a refusal puts the player on the slope at the
// road's east end, and the step east climbs it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "base/data_files.h"
#include "frontend/character_list.h"
#include "frontend/server_list.h"
#include "graphics/dirty_rects.h"
#include "graphics/object_picking.h"
#include "graphics/world_frame.h"
#include "gump/back_buffer.h"
#include "support/picture_check.h"
#include "support/png_writer.h"
#include "support/scene_fixtures.h"
#include "tools/make_install/synthetic_world.h"
#include "windows/game_area.h"
#include "windows/path_walk.h"
#include "windows/windows_state.h"
#include "world/cell_grid.h"
#include "world/pathfinding.h"
#include "world/player.h"
#include "world/player_walk.h"
#include "world/tile_data.h"
#include "world/view_centre.h"
#include "world/view_size.h"
#include "world/world_state.h"
#include "world_entry_support.h"

namespace {

// The road world puts the player on the hamlet's road, which runs east to west.
constexpr int32_t kStartX = synthetic::kHamletX + 4;
constexpr int32_t kStartY = synthetic::kHamletY + 4;
// The walking key of the west step (direction 6); the player faces east at the start.
constexpr int32_t kWestKey = kGameKeyWalkFirst + 7;
// The road's east end, on the slope up to the land east of the hamlet, and the key of the
// step east (direction 2).
constexpr int32_t kRoadEndX = synthetic::kHamletX + synthetic::kHamletSize - 1;
constexpr int32_t kEast = 2;
constexpr int32_t kEastKey = kGameKeyWalkFirst;
// A grass tile by the pond, east of the road's west end and clear of the trees in front of it.
constexpr int32_t kGoalX = synthetic::kHamletX + 1;
constexpr int32_t kGoalY = synthetic::kHamletY + 5;

class WalkEndToEndTest : public WorldEntryTest {
protected:
    void SetUp() override {
        WorldEntryTest::SetUp();
        StartWorld(kStartX, kStartY);
        g_OptionAllowPathfind = 1;
    }

    // The client's poll, the server's pump and the world steps that walk, until done().
    bool WalkUntil(CScriptedServer& server, const std::function<bool()>& done, int timeoutMs = 10000) {
        return RunUntil(
            server,
            [&] {
                StepAlongPath();
                ApplyPlayerStep();
                return done();
            },
            timeoutMs);
    }
    // Stood still: nothing queued or asked, and the step after the last one has put the player
    // in his standing frame. Whether the last step was confirmed before or after it was played
    // depends on the timing of the server's answer; only the standing frame does not.
    static bool Standing() {
        return g_WalkQueueCount == 0 && g_WalkRequestsInFlight == 0 && !g_PathWalkActive &&
               g_StepFrame == 0 && g_Player->m_Standing;
    }
    static size_t Count(const std::vector<CScriptedServer::Received>& messages, uint8_t id) {
        return static_cast<size_t>(std::count_if(messages.begin(), messages.end(),
                                                 [&](const auto& r) { return r.message[0] == id; }));
    }

    // The world objects painted over the whole view around the view centre.
    static std::vector<uint16_t> Paint() {
        CentreScrollOn(g_ViewX, g_ViewY);
        RepaintAll();
        g_DirtyRectCount = 0;
        g_FullRepaintPending = 0;
        PaintDirtyRect(Rect{0, 0, GetViewWidth(), GetViewHeight()});
        return ReadViewPixels();
    }

    static void CompareWithPicture(const std::vector<uint16_t>& pixels, const std::string& name) {
        const std::vector<uint8_t> actual = PixelsToRgb(pixels, false);
        EXPECT_TRUE(MatchesCommittedPicture(name, GetViewWidth(), GetViewHeight(), actual));
    }
};

TEST_F(WalkEndToEndTest, TheKeysAndAClickedTileWalkThePlayerAndTheConfirmationsMoveTheView) {
    Scenario scenario;
    ASSERT_TRUE(LoadTestScenario("road.txt", scenario));
    CScriptedServer server(scenario);
    ASSERT_TRUE(server.Start());
    UseLoginServers({server.LoginPort()});

    // Into the world as Bran.
    ASSERT_TRUE(LogInThroughFrontEnd(server, 1));
    ASSERT_EQ(g_ViewX, kStartX);
    ASSERT_EQ(g_ViewY, kStartY);
    EXPECT_EQ(g_Player->m_X, kStartX);
    EXPECT_EQ(g_Player->m_Y, kStartY);
    ASSERT_NE(FindLandAt(kStartX, kStartY), nullptr) << "the terrain around the player is streamed";
    g_Player->m_Stamina = g_Player->m_MaxStamina = 50;
    CompareWithPicture(Paint(), "walk_before");

    // The first press of the west key turns the player on the spot; five more walk him
    // west along the road, one at a time: each request goes out at once and the view waits
    // for the server's acceptance.
    const size_t sentBefore = server.SentMessages().size();
    Key(kWestKey);
    ASSERT_TRUE(WalkUntil(server, [] { return Standing() && (g_Player->m_Direction & 7) == 6; }))
        << "dir " << int(g_Player->m_Direction) << " queue " << g_WalkQueueCount << " applied "
        << g_WalkStepsApplied << " in flight " << g_WalkRequestsInFlight << " frame " << g_StepFrame
        << " path " << int(g_PathWalkActive) << " sent02 " << Count(server.ReceivedMessages(), 0x02)
        << " got22 " << Count(server.SentMessages(), 0x22);
    EXPECT_EQ(g_ViewX, kStartX);
    for (int32_t step = 1; step <= 5; ++step) {
        Key(kWestKey);
        EXPECT_EQ(g_ViewX, kStartX - step + 1) << "step " << step << ": the view waits for the server";
        ASSERT_TRUE(WalkUntil(server, [&] { return Standing() && g_ViewX == kStartX - step; }))
            << "step " << step << " view " << g_ViewX << "," << g_ViewY << " player " << g_Player->m_X << ","
            << g_Player->m_Y << " queue " << g_WalkQueueCount << " in flight " << g_WalkRequestsInFlight;
    }
    EXPECT_EQ(g_ViewY, kStartY);
    EXPECT_EQ(g_Player->m_X, kStartX - 5);
    EXPECT_EQ(g_Player->m_Y, kStartY);
    std::vector<CScriptedServer::Received> sent(
        server.SentMessages().begin() + static_cast<ptrdiff_t>(sentBefore), server.SentMessages().end());
    EXPECT_EQ(Count(sent, 0x22), 6u);
    std::vector<uint8_t> directions;
    for (const auto& r : server.ReceivedMessages())
        if (r.message[0] == 0x02) directions.push_back(r.message[1] & 7);
    EXPECT_EQ(directions, std::vector<uint8_t>(6, 6));

    // A double right click on a grass tile: the path goes around, step by step, confirmed.
    CSceneObject* goal = FindLandAt(kGoalX, kGoalY);
    ASSERT_NE(goal, nullptr);
    CentreScrollOn(g_ViewX, g_ViewY);
    const int32_t x = goal->m_ScreenRect.left + 22 - g_ViewScrollX;
    const int32_t y = goal->m_ScreenRect.top + 22 - g_ViewScrollY;
    ASSERT_EQ(PickObjectAt(x, y, false), goal);
    g_GameAreaGump->OnRightDown(x, y);
    g_GameAreaGump->OnRightUp(x, y);
    g_GameAreaGump->OnRightDown(x, y);
    g_GameAreaGump->OnRightUp(x, y);
    ASSERT_EQ(g_PathWalkActive, 1) << "a path was found";
    ASSERT_TRUE(WalkUntil(server, [] { return Standing() && g_ViewX == kGoalX && g_ViewY == kGoalY; }));
    EXPECT_EQ(g_Player->m_X, kGoalX);
    EXPECT_EQ(g_Player->m_Y, kGoalY);
    EXPECT_EQ(Count(server.ReceivedMessages(), 0x02), Count(server.SentMessages(), 0x22));
    EXPECT_EQ(Count(server.SentMessages(), 0x21), 0u) << "no step was refused";
    CompareWithPicture(Paint(), "walk_after");

    // The server refuses the next step and puts the player at the road's east end, on the
    // middle of its slope (1). From there the step east climbs the slope onto the land at 3.
    server.onMessage = [&](size_t client, const ServerBytes& message) {
        if (message[0] != 0x02) return false;
        server.onMessage = nullptr;
        const uint8_t reject[8] = {0x21,
                                   message[2],
                                   static_cast<uint8_t>(kRoadEndX >> 8),
                                   static_cast<uint8_t>(kRoadEndX),
                                   static_cast<uint8_t>(kStartY >> 8),
                                   static_cast<uint8_t>(kStartY),
                                   kEast,
                                   1};
        server.Send(client, reject);
        return true;
    };
    Key(kWestKey);
    ASSERT_TRUE(WalkUntil(server, [] { return g_ViewX == kRoadEndX && g_WalkRequestsInFlight == 0; }));
    EXPECT_EQ(g_Player->m_X, kRoadEndX);
    EXPECT_EQ(g_Player->m_Z, 1);
    Key(kEastKey);
    ASSERT_TRUE(WalkUntil(server, [] { return Standing() && g_ViewX == kRoadEndX + 1; }))
        << "player " << g_Player->m_X << "," << g_Player->m_Y << "," << int(g_Player->m_Z) << " queue "
        << g_WalkQueueCount << " in flight " << g_WalkRequestsInFlight;
    EXPECT_EQ(g_ViewY, kStartY);
    EXPECT_EQ(g_Player->m_X, kRoadEndX + 1);
    EXPECT_EQ(g_Player->m_Z, 3);
}

} // namespace
