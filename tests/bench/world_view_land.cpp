// Whole frames of the world view drawn by the real scene objects: flat land tiles from land
// art, stretched land as textured, shaded triangles over a rolling terrain, statics and
// items from static art (trees, walls, small things), at 800 x 600 and 640 x 480.
#include <benchmark/benchmark.h>

#include <memory>

#include "land_scene.h"

namespace {

using bench::Scene;

Scene& GetScene(int32_t width, int32_t height) {
    // One scene at a time: the cell grid and the back buffer are shared.
    static std::unique_ptr<Scene> scene;
    static int32_t sceneWidth = 0;
    if (!scene || sceneWidth != width) {
        scene.reset(); // the objects stay linked; the grid is rebuilt by the next scene
        ClearCellGrid();
        scene = std::make_unique<Scene>(width, height);
        sceneWidth = width;
    }
    return *scene;
}

void WorldFrame(benchmark::State& state) {
    const auto width = static_cast<int32_t>(state.range(0)), height = static_cast<int32_t>(state.range(1));
    Scene& scene = GetScene(width, height);
    for (auto _ : state) {
        RepaintAll();
        ComposeWorldFrame();
        benchmark::DoNotOptimize(g_BackBufferBase[1234]);
    }
    state.counters["land"] = scene.landCount;
    state.counters["stretched"] = scene.stretchedCount;
    state.counters["statics"] = scene.staticCount;
    state.counters["items"] = scene.itemCount;
    int64_t unpainted = 0;
    for (int32_t i = 0; i < width * height; ++i)
        unpainted += g_BackBufferBase[i] == 0;
    state.counters["unpainted_pixels"] = static_cast<double>(unpainted);
}
BENCHMARK(WorldFrame)->Args({800, 600})->Args({640, 480})->Unit(benchmark::kMillisecond);

} // namespace
