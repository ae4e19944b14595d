// Multis in the world step and in the frame: the world-object pass of a world step with 50
// multis of 300 pieces each around the view centre (showing and hiding pieces by distance,
// pruning by range), and one frame's placement preview of 300 pieces placed at the cursor and
// taken out again.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_installation.h"
#include "support/scene_fixtures.h"
#include "world/multi_components.h"
#include "world/multi_preview.h"
#include "world/object_lists.h"
#include "world/object_updates.h"
#include "world/serial_index.h"
#include "world/tile_data.h"
#include "world/view_centre.h"
#include "world/world_objects.h"
#include "world/world_state.h"

namespace {

constexpr int32_t kMultiId = 100;
constexpr int32_t kCentre = 1000;

// The synthetic installation in a folder of its own, its data files open, a multi of 300
// pieces (a 15 x 20 block of walls) patched in, the world view set up.
class CMultiWorld {
public:
    CMultiWorld() {
        std::vector<MultiRecord> records{{2, 0, 0, 0, 0}};
        for (int16_t y = 0; y < 20; ++y)
            for (int16_t x = 0; x < 15; ++x)
                records.push_back({2, static_cast<int16_t>(x - 7), static_cast<int16_t>(y - 10), 0, 1});
        const std::vector<uint8_t> bytes = EncodeMulti(records);
        WriteDataPatch(kRowMultiIdx, kRowMulti, kMultiId, 0, bytes, static_cast<int32_t>(bytes.size()));
        ResetWorldView(800, 600, kCentre, kCentre);
        g_MultiPreview = new CMultiPreview;
    }
    ~CMultiWorld() {
        ResetWorldState();
        delete g_MultiPreview;
        g_MultiPreview = nullptr;
        TearDownWorldView();
    }

private:
    CBenchInstallation m_Installation{"multis"};
};

void WorldStepWithMultis(benchmark::State& state) {
    CMultiWorld world;
    // Fifty houses on a 10 x 5 grid 5 tiles apart, all within the update range (18 plus the
    // radius 10) of every view centre below; their pieces reach from 0 to 34 tiles away.
    std::vector<CItem*> houses;
    for (int32_t n = 0; n < 50; ++n) {
        auto* house = new CItem(kItemSerialBit + static_cast<uint32_t>(n), 1, 0);
        PlaceMultiItem(house, PackPosition(kCentre - 24 + (n % 10) * 5, kCentre - 10 + (n / 10) * 5), 0,
                       kMultiId);
        houses.push_back(house);
    }
    int32_t step = 0;
    for (auto _ : state) {
        // The view centre walks back and forth, so that pieces are shown and hidden.
        g_ViewX = kCentre + (step++ % 8) - 4;
        UpdateWorldObjects();
    }
    for (CItem* house : houses)
        if (FindObjectBySerial(house->GetSerial()) != house) state.SkipWithError("a house was pruned");
    state.SetItemsProcessed(state.iterations() * 50 * 300);
}

void PreviewFrame(benchmark::State& state) {
    CMultiWorld world;
    std::vector<MultiPreviewRecord> records(300);
    for (int32_t n = 0; n < 300; ++n)
        records[static_cast<size_t>(n)] = {2, 0, n % 15 - 7, n / 15 - 10, 0};
    BuildMultiPreviewFromList(records, 0, 0, 0);
    int32_t step = 0;
    for (auto _ : state) {
        PlaceMultiPreviewAtCursor(kCentre + (step++ % 8), kCentre);
        ClearPlacedStatics();
    }
    state.SetItemsProcessed(state.iterations() * 300);
}

BENCHMARK(WorldStepWithMultis)->Name("WorldStep/50_multis_of_300")->Unit(benchmark::kMicrosecond);
BENCHMARK(PreviewFrame)->Name("PreviewFrame/300_pieces")->Unit(benchmark::kMicrosecond);

} // namespace
