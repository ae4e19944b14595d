// The house designer on a 14 x 14 house at its limit of 1118 components: the design grid made
// again from the house (after every edit and every whole design), and the placement preview
// following the mouse one tile a move with the wall tool on the first storey; and the tool bar's
// page of 16 floor tiles painted again, as it is after each placement while dragging.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_installation.h"
#include "graphics/pixel/fonts.h"
#include "graphics/pixel/hues.h"
#include "gump/gump_list.h"
#include "housing/design_grid.h"
#include "housing/house_designer.h"
#include "housing/housing_state.h"
#include "support/scene_fixtures.h"
#include "windows/house_customization_gump.h"
#include "world/multi_components.h"
#include "world/multi_preview.h"
#include "world/object_updates.h"
#include "world/pending_steps.h"
#include "world/player.h"
#include "world/serial_index.h"
#include "world/view_centre.h"
#include "world/world_objects.h"
#include "world/world_state.h"

namespace {

constexpr int32_t kFoundation = 100;
constexpr int32_t kCentre = 1000;
constexpr uint32_t kHouse = kItemSerialBit | 0x500;
constexpr uint16_t kWall = 2, kFloor = 7;

// The installation, a 14 x 14 foundation, a house of 1118 components around the view centre
// and its design open, the player on the first storey.
class CDesignedHouse {
public:
    CDesignedHouse() {
        std::vector<MultiRecord> foundation;
        for (int16_t x = -7; x < 7; ++x)
            for (int16_t y = -7; y < 7; ++y)
                foundation.push_back({kFloor, x, y, 0, 1});
        const std::vector<uint8_t> bytes = EncodeMulti(foundation);
        WriteDataPatch(kRowMultiIdx, kRowMulti, kFoundation, 0, bytes, static_cast<int32_t>(bytes.size()));
        ResetWorldView(800, 600, kCentre, kCentre);
        g_MultiPreview = new CMultiPreview;
        g_Player = new CPlayerMobile(1, 400);
        g_Player->m_X = kCentre;
        g_Player->m_Y = kCentre;
        g_Player->m_Z = 7;
        auto* house = new CItem(kHouse, 1, 0);
        PlaceMultiItem(house, PackPosition(kCentre, kCentre), 0, kFoundation);
        // The foundation's 196 floors, then a floor on every cell and a wall on every edge
        // cell, storey by storey, up to 1118 pieces.
        std::vector<HouseDesignComponent> design{{1, 0, 0, 0, 0}};
        for (const MultiRecord& record : foundation)
            design.push_back({kFloor, 0, record.x, record.y, 0});
        for (int16_t k = 0; k < 4 && design.size() <= 1118; ++k)
            for (int16_t x = -7; x < 7 && design.size() <= 1118; ++x)
                for (int16_t y = -7; y < 7 && design.size() <= 1118; ++y) {
                    const auto z = static_cast<int16_t>(7 + 20 * k);
                    design.push_back({kFloor, 0, x, y, z});
                    if ((x == -7 || y == -7 || x == 6 || y == 6) && design.size() <= 1118)
                        design.push_back({kWall, 0, x, y, z});
                }
        BuildMultiFromDesign(house, design);
        BeginHouseDesign(kHouse);
    }
    ~CDesignedHouse() {
        ResetHousingState();
        ResetWorldState();
        delete g_MultiPreview;
        g_MultiPreview = nullptr;
        TearDownWorldView();
    }

private:
    CBenchInstallation m_Installation{"designer"};
};

void RebuildGrid(benchmark::State& state) {
    CDesignedHouse house;
    if (!g_HouseDesigner || !g_HouseDesigner->m_Grid || g_HouseDesigner->m_ComponentCount != 1118) {
        state.SkipWithError(("the house was not opened with 1118 components: " +
                             std::to_string(g_HouseDesigner ? g_HouseDesigner->m_ComponentCount : -1))
                                .c_str());
        return;
    }
    for (auto _ : state)
        g_HouseDesigner->m_Grid->RebuildFromHouse(kHouse);
    state.SetItemsProcessed(state.iterations() * 1118);
}

void PreviewMove(benchmark::State& state) {
    CDesignedHouse house;
    if (!g_HouseDesigner) {
        state.SkipWithError("no design");
        return;
    }
    g_HouseDesigner->m_ToolMode = CHouseDesigner::kModeWall;
    g_HouseDesigner->m_CurrentComponent = kWall;
    g_HouseDesigner->StartPlacementPreview();
    int32_t step = 0;
    for (auto _ : state) {
        // The mouse crosses the house one tile a move.
        const int32_t n = step++ % 144;
        g_HouseDesigner->SetCursorTile(kCentre - 6 + n % 12, kCentre - 6 + n / 12);
        g_HouseDesigner->UpdatePreview(false);
    }
    state.SetItemsProcessed(state.iterations());
}

void ToolbarRebuild(benchmark::State& state) {
    CDesignedHouse house;
    LoadHues();
    LoadFonts();
    // The design opened again, its bar now made with the fonts.
    BeginHouseDesign(kHouse);
    CHouseCustomizationGump* bar = g_HouseCustomizationGump;
    if (bar) bar->ShowPage(CHouseCustomizationGump::kPageFloors);
    int32_t filled = 0;
    if (bar)
        for (int32_t graphic : bar->m_CellGraphics)
            filled += graphic > 0;
    if (!bar || filled != CHouseCustomizationGump::kCells || !bar->m_TwoRows) {
        state.SkipWithError(("the floors page has not 16 pieces: " + std::to_string(filled)).c_str());
    } else {
        for (auto _ : state)
            bar->Rebuild();
        state.SetItemsProcessed(state.iterations() * CHouseCustomizationGump::kCells);
    }
    while (g_GumpListHead)
        delete g_GumpListHead;
    RunDeferredGumpDeletes();
    FreeFonts();
    ClearHues();
}

BENCHMARK(RebuildGrid)->Name("RebuildFromHouse/1118_components")->Unit(benchmark::kMicrosecond);
BENCHMARK(PreviewMove)->Name("UpdatePreview/wall_tool_move")->Unit(benchmark::kMicrosecond);
BENCHMARK(ToolbarRebuild)
    ->Name("CHouseCustomizationGump::Rebuild/16_cell_page")
    ->Unit(benchmark::kMicrosecond);

} // namespace
