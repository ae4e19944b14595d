// FindPath across an open 37 x 37 window of flat land (corner to corner) and through a
// serpentine maze of the same size, where every other row is a wall with one gap at
// alternating ends.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "world/cell_grid.h"
#include "world/object_pools.h"
#include "world/pathfinding.h"
#include "world/tile_data.h"
#include "world/view_centre.h"
#include "world/world_objects.h"

namespace {

// Times path searches over land built for the purpose. Search constructs a CLandWindow, which
// fills the shared cell grid with tiles and starts the pathfinder, then repeats FindPath and frees
// its nodes on each pass. The window must outlive the loop, since its destructor stops the
// pathfinder and destroys the tiles.
constexpr int32_t kSize = 37;
constexpr int32_t kOrigin = 200;
constexpr uint32_t kPlain = 3;
constexpr uint32_t kRock = 4;

class CLandWindow {
public:
    explicit CLandWindow(bool maze) {
        ParseTiledata({});
        g_LandTiledata[kRock].flags = kTileFlagImpassable;
        // The centre is 200 + 18 = 218 on both axes, set before the grid is recentred and the
        // tiles are linked.
        g_ViewX = kOrigin + kSize / 2;
        g_ViewY = kOrigin + kSize / 2;
        RecentreCellGrid();
        for (int32_t y = 0; y < kSize; ++y)
            for (int32_t x = 0; x < kSize; ++x) {
                bool wall = false;
                // Row 1 is open only at x = 36, row 3 only at x = 0, and so on to row 35.
                if (maze && (y % 2) == 1) wall = (y % 4 == 1) ? x != kSize - 1 : x != 0;
                CLandTile* tile =
                    CreateLandTile(wall ? kRock : kPlain, PackPosition(kOrigin + x, kOrigin + y), 0);
                tile->LinkIntoCell();
                m_Tiles.push_back(tile);
            }
        InitPathfinder();
    }
    ~CLandWindow() {
        ShutdownPathfinder();
        for (CLandTile* tile : m_Tiles)
            tile->Destroy();
    }

private:
    std::vector<CLandTile*> m_Tiles;
};

void Search(benchmark::State& state, bool maze) {
    CLandWindow window(maze);
    const int32_t last = kOrigin + kSize - 1;
    int64_t nodes = 0;
    for (auto _ : state) {
        // The maze's last gap, in row 35, is at x = 0, so a goal at the left end of row 36 ends
        // the route there.
        CPathNode* goal = FindPath(kOrigin, kOrigin, 0, maze ? kOrigin : last, last, 0, 5000, 0);
        benchmark::DoNotOptimize(goal);
        if (!goal) state.SkipWithError("no path");
        // Read before FreePathNodes; kAvgIterations later turns the sum into nodes per search.
        nodes += g_PathNodeCount;
        FreePathNodes();
    }
    state.counters["nodes"] =
        benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kAvgIterations);
}

void OpenWindow(benchmark::State& state) {
    Search(state, false);
}
void Maze(benchmark::State& state) {
    Search(state, true);
}

} // namespace

BENCHMARK(OpenWindow)->Unit(benchmark::kMicrosecond);
BENCHMARK(Maze)->Unit(benchmark::kMicrosecond);
