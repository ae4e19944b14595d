// The large radar's rebuild (Refresh forced: land, statics and house passes and the
// composition) over 200 x 200 tiles whose 26 x 26 statics blocks are full: 64 statics each,
// a tree, a wall, a rock and a floor in turn, so canopies, single pixels and the brightening
// all run.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_installation.h"
#include "support/scene_fixtures.h"
#include "tools/make_install/synthetic_world.h"
#include "windows/radar.h"
#include "world/tile_data.h"
#include "world/view_centre.h"
#include "world/world_state.h"

namespace {

constexpr int32_t kCentre = 100;
constexpr int kBlocks = 26;

class CRadarWorld {
public:
    CRadarWorld() {
        const uint16_t kinds[] = {synthetic::kStaticTree, synthetic::kStaticWall, synthetic::kStaticRock,
                                  synthetic::kStaticFloor};
        for (int blockX = 0; blockX < kBlocks; ++blockX)
            for (int blockY = 0; blockY < kBlocks; ++blockY) {
                std::vector<StaticRecord> records;
                for (uint8_t y = 0; y < 8; ++y)
                    for (uint8_t x = 0; x < 8; ++x)
                        records.push_back({kinds[(x + y) % 4], x, y, static_cast<int8_t>(x + y), 0});
                const std::vector<uint8_t> bytes = EncodeStaticsBlock(records);
                WriteDataPatch(kRowStaIdx0, kRowStatics0,
                               static_cast<int32_t>(synthetic::BlockNumber(blockX, blockY)), 0, bytes,
                               static_cast<int32_t>(bytes.size()));
            }
        ResetWorldView(800, 600, kCentre, kCentre);
    }
    ~CRadarWorld() {
        ResetWorldState();
        TearDownWorldView();
    }

private:
    CBenchInstallation m_Installation{"radar"};
};

void LargeRadarRefresh(benchmark::State& state) {
    CRadarWorld world;
    CRadarGump radar(5011);
    for (auto _ : state) {
        radar.ForceRefresh();
        radar.Refresh();
        benchmark::DoNotOptimize(radar.MapPixels().data());
    }
}
BENCHMARK(LargeRadarRefresh)->Unit(benchmark::kMicrosecond);

} // namespace
