// The course map's land over a full-size land file (5120 x 4096 pixels, one per world unit, a
// coast that wanders every row so that runs are short) drawn into a 400 x 400 map of the whole
// world, and the redraw of a window whose land (from the synthetic installation's file) is
// already built, with 20 pins.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench_installation.h"
#include "graphics/pixel/fonts.h"
#include "tools/make_install/install_writer.h"
#include "windows/course_gump.h"
#include "world/world_objects.h"

namespace {

const std::vector<uint8_t>& FullSizeLandFile() {
    static const std::vector<uint8_t> file =
        EncodeCourseLandImage(kCourseWorldWidth, kCourseWorldHeight, [](int32_t x, int32_t y) {
            const int32_t coast = 1200 + (y * 7) % 300 + (y / 64) * 20;
            return x < coast || (x > 3000 && x < 4200 && ((x / 16 + y / 16) % 5) != 0);
        });
    return file;
}

void CountFullWorldLand(benchmark::State& state) {
    const std::vector<uint8_t>& file = FullSizeLandFile();
    for (auto _ : state) {
        const CourseLandCounts land =
            CountCourseLand(file, 0, 0, kCourseWorldWidth, kCourseWorldHeight, 400, 400);
        benchmark::DoNotOptimize(land.counts.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size()));
}
BENCHMARK(CountFullWorldLand)->Unit(benchmark::kMillisecond);

void RenderBuiltMap(benchmark::State& state) {
    CBenchInstallation installation("course-map");
    LoadFonts();
    CMapItem map(0x40000001, 0x14EB, 0, 0);
    for (int16_t n = 0; n < 20; ++n)
        map.m_Pins.push_back({static_cast<int16_t>(30 + n * 19), static_cast<int16_t>(40 + (n % 4) * 90)});
    CCourseGump window(0, 0, kCourseLandArt, &map, 0, 0, kCourseWorldWidth, kCourseWorldHeight, 400, 400);
    for (auto _ : state) {
        window.RenderMap();
        benchmark::DoNotOptimize(window.Picture());
    }
    FreeFonts();
}
BENCHMARK(RenderBuiltMap)->Unit(benchmark::kMicrosecond);

} // namespace
