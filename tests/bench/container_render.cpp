// A container window's redraw with 125 items (555 and 565 pixels) and a contents message of
// 1000 items read into the world model.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "base/data_files.h"
#include "gump/gump_manager.h"
#include "handlers/handlers_container.h"
#include "net/network_poll.h"
#include "net/transport/message_codec.h"
#include "settings/options.h"
#include "tools/make_install/install_writer.h"
#include "windows/container_gump.h"
#include "world/object_updates.h"
#include "world/player.h"
#include "world/tile_data.h"
#include "world/world_objects.h"
#include "world/world_state.h"

namespace {

// The chest's serial stays clear of both benchmarks' items, which run from 0x40001000 to
// 0x4000107C and from 0x40002000 to 0x400023E7.
constexpr uint32_t kChest = 0x40000700;
constexpr uint16_t kItemGraphic = 0x0F00;

// Marks the art and gump rows as present, then supplies one item picture and one background as
// data patches. The background goes in as gump 60, the number RenderItems hands to its window, so
// the two must change together.
void InstallArt() {
    for (int row : {kRowArtIdx, kRowArt, kRowGumpIdx, kRowGumpArt})
        g_DataFileTable[row].present = true;
    CImage item(24, 24);
    // A border of 2 pixels stays unpainted. The 8 keeps every painted pixel nonzero: at (2, 2) the
    // value is 4 << 5 | 8, or 0x0088.
    for (int y = 2; y < 22; ++y)
        for (int x = 2; x < 22; ++x)
            item.At(x, y) = static_cast<uint16_t>(((x + y) & 31) << 5 | 8);
    const std::vector<uint8_t> art = EncodeStaticArt(item);
    WriteDataPatch(kRowArtIdx, kRowArt, 0x4000 + kItemGraphic, 0, art, static_cast<int32_t>(art.size()));
    CImage back(230, 200, 0x2108);
    const std::vector<uint8_t> gump = EncodeGumpArt(back);
    WriteDataPatch(kRowGumpIdx, kRowGumpArt, 60, GumpArtExtra(back), gump, static_cast<int32_t>(gump.size()));
}

// Resets the world before building the chest and again on destruction. It never deletes m_Chest
// itself, and the pointer must not be used once the object is gone.
class CChestWorld {
public:
    CChestWorld() {
        ResetWorldState();
        ParseTiledata({});
        g_StaticTiledata[kItemGraphic].flags = 0x800; // stackable: some items draw a pile
        InstallArt();
        m_Chest = new CContainerItem(kChest, 3701, 0, 1);
        m_Chest->PlaceInWorld(PackPosition(10, 10), 0);
    }
    ~CChestWorld() { ResetWorldState(); }
    CContainerItem* m_Chest = nullptr;
};

void RenderItems(benchmark::State& state) {
    CChestWorld world;
    // Amounts cycle through 1, 2 and 3, so 83 of the 125 items are more than one piece. Positions
    // repeat after 120 items: item 121 lands on (57, 72), exactly over item 1.
    for (int i = 0; i < 125; ++i) {
        auto* item = new CItem(0x40001000 + static_cast<uint32_t>(i), kItemGraphic, 0);
        item->m_Amount = static_cast<uint16_t>(1 + i % 3);
        item->m_Hue = item->m_ShownHue = static_cast<uint16_t>(i % 4 == 0 ? 33 : 0);
        item->AddToContainer(world.m_Chest, PackPosition(44 + (i * 13) % 120, 65 + (i * 7) % 70), 0);
    }
    g_OptionUse565 = static_cast<uint8_t>(state.range(0));
    auto* window = new CContainerGump(0, 0, 0, world.m_Chest, 1, 230, 200, 60, 0);
    for (auto _ : state) {
        window->RenderItems(Rect{0, 0, 230, 200});
        benchmark::DoNotOptimize(window->GetFrameBuffer(0)->Pixels());
    }
    g_SuppressDisconnect = true; // the window goes without forgetting the contents
    // The window was built on world.m_Chest, so it goes before the world is reset at the end of
    // the function.
    delete window;
    g_SuppressDisconnect = false;
    g_OptionUse565 = 0;
}
BENCHMARK(RenderItems)->Arg(0)->Arg(1)->ArgName("565");

void ContainerContents(benchmark::State& state) {
    CChestWorld world;
    std::vector<uint8_t> message{0x3C, 0, 0, 0x03, 0xE8};
    // Each record is 19 bytes with its numbers high byte first, and names kChest as the container.
    for (uint32_t i = 0; i < 1000; ++i) {
        const uint32_t serial = 0x40002000 + i;
        const uint8_t record[19] = {uint8_t(serial >> 24),
                                    uint8_t(serial >> 16),
                                    uint8_t(serial >> 8),
                                    uint8_t(serial),
                                    uint8_t(kItemGraphic >> 8),
                                    uint8_t(kItemGraphic),
                                    0,
                                    0,
                                    1,
                                    0,
                                    uint8_t(40 + i % 100),
                                    0,
                                    uint8_t(60 + i % 80),
                                    uint8_t(kChest >> 24),
                                    uint8_t(kChest >> 16),
                                    uint8_t(kChest >> 8),
                                    uint8_t(kChest),
                                    0,
                                    0};
        message.insert(message.end(), record, record + 19);
    }
    // The size is final only here: 5 + 1000 * 19 = 19005 bytes. A 16-bit length would allow at
    // most 3448 such records.
    StoreHostLengthWord(message.data(), static_cast<uint16_t>(message.size()));
    // Nothing empties the chest between passes, so every pass after the first delivers serials
    // already sent.
    for (auto _ : state) {
        HandleContainerContents(message.data());
        benchmark::DoNotOptimize(world.m_Chest->m_FirstContent);
    }
}
BENCHMARK(ContainerContents)->Unit(benchmark::kMicrosecond);

} // namespace
