// The path search over the loaded cells: the start as the goal, paths through mazes, the
// order among equal totals, the node limits and the height tolerance.
#include <gtest/gtest.h>

#include <vector>

#include "walk_terrain.h"
#include "world/pathfinding.h"
#include "world/standing_height.h"

namespace {

class PathfindingTest : public WalkWorldTest {
protected:
    void SetUp() override {
        WalkWorldTest::SetUp();
        InitPathfinder();
        Player(kCentre, kCentre);
    }
    void TearDown() override {
        ShutdownPathfinder();
        WalkWorldTest::TearDown();
    }
    // The cells from the start to the goal.
    static std::vector<std::pair<int32_t, int32_t>> Cells(const CPathNode* goal) {
        std::vector<std::pair<int32_t, int32_t>> cells;
        for (const CPathNode* n = goal; n; n = n->parent)
            cells.insert(cells.begin(), {n->x, n->y});
        return cells;
    }
};

TEST_F(PathfindingTest, AStartWithinToleranceIsTheGoal) {
    Land(kCentre, kCentre, 2);
    CPathNode* goal = FindPath(kCentre, kCentre, 0, kCentre + 1, kCentre, 8, 500, 1);
    ASSERT_NE(goal, nullptr);
    EXPECT_EQ(goal->parent, nullptr);
    EXPECT_EQ(g_PathNodeCount, 1);
}

TEST_F(PathfindingTest, APathThroughAMazeKeepsToTheCorridors) {
    const std::vector<std::string> maze = {
        "#########", "#S..#...#", "###.#.#.#", "#...#.#.#", "#.###.#.#", "#.....#T#", "#########",
    };
    const int32_t x0 = kCentre - 4;
    const int32_t y0 = kCentre - 3;
    DrawMaze(maze, x0, y0);
    CPathNode* goal = FindPath(x0 + 1, y0 + 1, 0, x0 + 7, y0 + 5, 0, 500, 0);
    ASSERT_NE(goal, nullptr);
    const auto cells = Cells(goal);
    ASSERT_GE(cells.size(), 2u);
    EXPECT_EQ(cells.front(), std::make_pair(x0 + 1, y0 + 1));
    EXPECT_EQ(cells.back(), std::make_pair(x0 + 7, y0 + 5));
    for (size_t i = 0; i < cells.size(); ++i) {
        EXPECT_EQ(maze[cells[i].second - y0][cells[i].first - x0], i == 0                  ? 'S'
                                                                   : i + 1 == cells.size() ? 'T'
                                                                                           : '.');
        if (i == 0) continue;
        EXPECT_LE(std::abs(cells[i].first - cells[i - 1].first), 1);
        EXPECT_LE(std::abs(cells[i].second - cells[i - 1].second), 1);
    }
    // The corridors are one cell wide, so every turn is a straight step: 22 steps.
    EXPECT_EQ(cells.size(), 23u);
    FreePathNodes();
}

TEST_F(PathfindingTest, ADiagonalNeedsBothSideCells) {
    Land(kCentre, kCentre, 3);
    LandAt(kCentre, kCentre - 1, 0, kRockLand); // north of the start
    // The north-east cell is free, but the step there would cut the corner.
    CPathNode* goal = FindPath(kCentre, kCentre, 0, kCentre + 1, kCentre - 1, 0, 500, 0);
    ASSERT_NE(goal, nullptr);
    const auto cells = Cells(goal);
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[1], std::make_pair(kCentre + 1, kCentre));
}

TEST_F(PathfindingTest, AmongEqualTotalsTheNewestIsTakenFirst) {
    Land(kCentre, kCentre, 4);
    LandAt(kCentre, kCentre - 1, 0, kRockLand);
    // East and west of the start tie; west came later and is taken first, then east, whose
    // north cell ties with west's and, newer again, becomes the goal.
    CPathNode* goal = FindPath(kCentre, kCentre, 0, kCentre, kCentre - 2, 0, 500, 1);
    ASSERT_NE(goal, nullptr);
    const auto cells = Cells(goal);
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[1], std::make_pair(kCentre + 1, kCentre));
    EXPECT_EQ(cells[2], std::make_pair(kCentre + 1, kCentre - 1));
}

TEST_F(PathfindingTest, TheNodeLimitEndsTheSearch) {
    Land(kCentre, kCentre, 25);
    // The target sits in a ring of rock: unreachable.
    for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dx = -1; dx <= 1; ++dx)
            if (dx || dy) LandAt(kCentre + 10 + dx, kCentre + dy, 0, kRockLand);
    EXPECT_EQ(FindPath(kCentre, kCentre, 0, kCentre + 10, kCentre, 0, 500, 0), nullptr);
    EXPECT_EQ(g_PathNodeCount, 501);
    EXPECT_EQ(FindPath(kCentre, kCentre, 0, kCentre + 10, kCentre, 0, 100, 1), nullptr)
        << "no neighbour either";
    EXPECT_EQ(g_PathNodeCount, 101);
}

TEST_F(PathfindingTest, ATargetMoreThanEightAboveIsNeverReached) {
    Land(kCentre, kCentre, 4);
    EXPECT_EQ(FindPath(kCentre, kCentre, 0, kCentre, kCentre - 3, 9, 200, 5), nullptr);
    EXPECT_NE(FindPath(kCentre, kCentre, 0, kCentre, kCentre - 3, 8, 200, 0), nullptr);
}

TEST_F(PathfindingTest, PathsStayInsideTheLoadedWindow) {
    // Land only around the centre: a target whose grid cell is loaded but lies 64 tiles off
    // belongs to another place and is not reached through the loaded cells.
    Land(kCentre, kCentre, 4);
    EXPECT_EQ(FindPath(kCentre, kCentre, 0, kCentre + 64, kCentre, 0, 500, 0), nullptr);
}

TEST_F(PathfindingTest, LinkingForwardFindsTheStart) {
    Land(kCentre, kCentre, 4);
    g_PathWalkNode = FindPath(kCentre, kCentre, 0, kCentre + 3, kCentre, 0, 500, 0);
    ASSERT_NE(g_PathWalkNode, nullptr);
    LinkPathForward();
    int32_t steps = 0;
    const CPathNode* n = g_PathWalkNode;
    EXPECT_EQ(n->x, kCentre);
    for (; n->next; n = n->next)
        ++steps;
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(n->x, kCentre + 3);
    FreePathNodes();
    EXPECT_EQ(g_PathWalkNode, nullptr);
}

} // namespace
