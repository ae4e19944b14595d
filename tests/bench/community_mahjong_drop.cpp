// Where a dragged mahjong tile would land, on a full table: PrepareMahjongTileDrop runs on every
// mouse move of a drag, and each call walks all 136 tiles for the stack level (twice when the
// tile is pushed out of another seat's rack). The drag sweeps the board in a diagonal line
// across racks, walls and the open middle.
#include <benchmark/benchmark.h>

#include <vector>

#include "community/mahjong.h"
#include "community/mahjong_rules.h"

namespace {

// A table in play: the four walls, two levels high, around the middle, and a hand of tiles in
// every rack (104 + 32 tiles).
void DealTable(CMahjongBoard& board) {
    int n = 0;
    auto put = [&](int32_t x, int32_t y, uint8_t orientation, int32_t level) {
        if (n < kMahjongTileCount)
            board.UpdateTile(static_cast<uint8_t>(n++), 1, {x, y, level}, orientation, 0);
    };
    for (int level = 0; level < 2; ++level)
        for (int i = 0; i < 13; ++i) {
            put(200 + i * 20, 170, 1, level);
            put(200 + i * 20, 470, 1, level);
            put(170, 200 + i * 20, 0, level);
            put(470, 200 + i * 20, 0, level);
        }
    for (int i = 0; i < 8; ++i) {
        put(160 + i * 20, 640, 1, 0);
        put(160 + i * 20, 0, 1, 0);
        put(0, 160 + i * 20, 0, 0);
        put(640, 160 + i * 20, 0, 0);
    }
    while (n < kMahjongTileCount)
        put(300 + (n % 5) * 20, 300, 1, 0);
}

void MahjongTileDrop(benchmark::State& state) {
    auto* window = new CMahjongBoardWindow(0x40000001);
    g_MahjongBoardGump = window;
    DealTable(*window->GetModel());
    std::vector<MahjongPoint> path;
    for (int32_t i = 0; i < 670; i += 3)
        path.push_back({i, (i * 7) % 670, 0});
    int64_t landed = 0;
    for (auto _ : state) {
        for (const MahjongPoint& point : path) {
            MahjongPoint position = point;
            landed += PrepareMahjongTileDrop(kMahjongOwnSeat, 1, position, 135) ? 1 : 0;
            benchmark::DoNotOptimize(position);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(path.size()));
    benchmark::DoNotOptimize(landed);
    g_MahjongBoardGump = nullptr;
    window->DeleteModel();
    delete window;
}
BENCHMARK(MahjongTileDrop)->Unit(benchmark::kMicrosecond);

} // namespace
