// FindObjectBySerial over 100, 10,000 and 50,000 world objects: the index by serial
// against the walk of g_WorldObjects that it replaces.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "world/object_lists.h"
#include "world/object_pools.h"
#include "world/serial_index.h"
#include "world/world_objects.h"

namespace {

// n items with consecutive serials; lookups cycle over all of them, so the walk visits
// half the list on average.
class CWorldOfItems {
public:
    explicit CWorldOfItems(int count) {
        for (int i = 0; i < count; ++i)
            m_Items.push_back(CreatePooledItem(kItemSerialBit + i, 1, 0));
    }
    ~CWorldOfItems() {
        for (CItem* item : m_Items)
            item->Destroy();
    }
    uint32_t Serial(size_t i) const { return kItemSerialBit + static_cast<uint32_t>(i % m_Items.size()); }

private:
    std::vector<CItem*> m_Items;
};

template <CItem* (*Find)(uint32_t)> void FindSerial(benchmark::State& state) {
    CWorldOfItems world(static_cast<int>(state.range(0)));
    size_t i = 0;
    for (auto _ : state) {
        CItem* found = Find(world.Serial(i));
        benchmark::DoNotOptimize(found);
        i += 7919; // a prime stride spreads the lookups over the list
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(FindSerial<FindObjectBySerialByWalk>)
    ->Name("FindObjectBySerial/list_walk")
    ->Arg(100)
    ->Arg(10000)
    ->Arg(50000);
BENCHMARK(FindSerial<FindObjectBySerial>)->Name("FindObjectBySerial/index")->Arg(100)->Arg(10000)->Arg(50000);

} // namespace
