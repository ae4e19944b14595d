// The object property cache: one trim of 2000 when a new serial arrives at 20,001 cached lists
// with 10,000 objects in the world, and the world step's request pass over 1000 pending serials.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "net/game_connection.h"
#include "net/network_poll.h"
#include "world/object_pools.h"
#include "world/property_cache.h"
#include "world/world_objects.h"

namespace {

constexpr uint32_t kGoneSerials = 0x50000000; // sorted after the world's item serials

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

private:
    std::vector<CItem*> m_Items;
};

// The 10,000 objects' lists first in the map, then 10,001 of objects that left the world.
void FillCache() {
    ResetPropertyCache();
    for (uint32_t i = 0; i < 10000; ++i)
        StorePropertyList(kItemSerialBit + i, 1, 1050039, u"1\tthing");
    for (uint32_t i = 0; i < 10001; ++i)
        StorePropertyList(kGoneSerials + i, 1, 1050039, u"1\tthing");
}

void TrimAtTwentyThousand(benchmark::State& state) {
    CWorldOfItems world(10000);
    uint32_t next = 0x60000000;
    for (auto _ : state) {
        state.PauseTiming();
        FillCache();
        state.ResumeTiming();
        StorePropertyList(next++, 1, 1050039, nullptr); // a new serial: one trim of 2000
    }
    benchmark::DoNotOptimize(g_PropertyCache.size());
    ResetPropertyCache();
}
BENCHMARK(TrimAtTwentyThousand)
    ->Name("PropertyCache/trim_at_20001_with_10000_objects")
    ->Unit(benchmark::kMicrosecond);

// Arg 0: the steady state, 15 in flight, nothing sent. Arg 1: every request unsent, 15 go out.
void RequestPending(benchmark::State& state) {
    CWorldOfItems world(1000);
    ResetNetworkState();
    CreateGameConnection();
    g_GameConnection->gameMode = true;
    g_InWorld = true;
    g_BatchPropertyRequests = 1;
    for (uint32_t i = 0; i < 1000; ++i)
        QueuePropertyRequest(kItemSerialBit + i);
    RequestPendingProperties();
    for (auto _ : state) {
        if (state.range(0)) {
            state.PauseTiming();
            for (auto& [serial, request] : g_PendingPropertyRequests)
                request.sent = false;
            state.ResumeTiming();
        }
        RequestPendingProperties();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
    g_InWorld = false;
    ResetPropertyCache();
    ResetNetworkState();
}
BENCHMARK(RequestPending)->Name("PropertyCache/request_pending_1000")->Arg(0)->Arg(1);

} // namespace
