// Span routines on 44- and 640-pixel rows, static art drawn clipped and not,
// and the 555-to-565 copy of an 800 x 600 frame, each beside a plain memcpy of
// the same bytes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "graphics/pixel/art.h"
#include "graphics/pixel/blend_tables.h"
#include "graphics/pixel/span_routines.h"
#include "gump/back_buffer.h"
#include "support/art_fixtures.h"

namespace {

// One pixel in eight is forced to 0, the value the art code below treats as not drawn; the others
// are 15-bit values with the top bit clear. Routines that skip zeros thus meet short, irregular
// runs.
std::vector<uint16_t> RandomPixels(size_t n, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<uint16_t> out(n);
    for (uint16_t& p : out)
        p = (random() % 8 == 0) ? 0 : static_cast<uint16_t>(random() & 0x7FFF);
    return out;
}

// The library may call a benchmark function several times while it settles on an iteration count;
// the flag keeps the loading to the first call.
void SetUpTables() {
    static bool done = false;
    if (done) return;
    LoadFixtureHues();
    GetRenderModeTable(3);
    g_DrawHue = 33;
    g_ConfigCensoredBloodColor = 0x2108;
    done = true;
}

// A span routine receives just destination, source and count, so settings such as the hue have to
// be in the globals before the loop starts.
void Span(benchmark::State& state, SpanRoutine span) {
    SetUpTables();
    const auto count = static_cast<int32_t>(state.range(0));
    const std::vector<uint16_t> source = RandomPixels(static_cast<size_t>(count), 1);
    // Filled once and not restored between passes, so a routine that reads its destination works
    // on its own earlier output from the second pass on.
    std::vector<uint16_t> destination = RandomPixels(static_cast<size_t>(count), 2);
    for (auto _ : state) {
        span(destination.data(), source.data(), count);
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    // The argument counts pixels of two bytes: 44 pixels are 88 bytes, the size that the matching
    // Memcpy run copies.
    state.SetBytesProcessed(state.iterations() * count * 2);
}

void Memcpy(benchmark::State& state) {
    const auto bytes = static_cast<size_t>(state.range(0));
    std::vector<uint8_t> source(bytes, 7), destination(bytes);
    for (auto _ : state) {
        std::memcpy(destination.data(), source.data(), bytes);
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}

// The name is used twice, as the label in the results and as the routine passed to Span.
#define SPAN_BENCHMARK(name) BENCHMARK_CAPTURE(Span, name, name)->Arg(44)->Arg(640)
SPAN_BENCHMARK(CopySpan);
SPAN_BENCHMARK(CopyOpaqueSpan);
SPAN_BENCHMARK(CheckerSpan);
SPAN_BENCHMARK(HueSpan);
SPAN_BENCHMARK(PartialHueSpan);
SPAN_BENCHMARK(TranslucentSpan);
SPAN_BENCHMARK(OpaqueTranslucentSpan);
SPAN_BENCHMARK(HuedTranslucentSpan);
SPAN_BENCHMARK(BlendSpan50);
SPAN_BENCHMARK(CensorBloodSpan);
SPAN_BENCHMARK(BlendSpanThroughTable);
BENCHMARK(Memcpy)->Arg(44 * 2)->Arg(640 * 2);

// A tree-sized static image: 64 x 96, a crown with a few holes over a trunk,
// so rows hold one to a few runs between transparent margins.
struct CArtFixture {
    std::vector<uint8_t> art;
    size_t pixelCount = 0;
};
const CArtFixture& TreeArt() {
    static const CArtFixture fixture = [] {
        constexpr int w = 64, h = 96;
        std::vector<uint16_t> pixels(w * h, 0);
        size_t count = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Offsets from the crown's centre at column 32, row 36. The disc covers rows 7 to
                // 65, and the trunk covers columns 27 to 36 from row 60 down, where it also fills
                // any holes of the crown.
                const int dx = x - w / 2, dy = y - 36;
                const bool crown = dx * dx + dy * dy < 30 * 30 && (x * 7 + y * 3) % 41 != 0;
                const bool trunk = y >= 60 && dx >= -5 && dx < 5;
                // The colour runs from 0x1000 up to at most 0x197A, so a drawn pixel is never 0
                // and the count equals the number of nonzero pixels.
                if (crown || trunk) pixels[y * w + x] = static_cast<uint16_t>(0x1000 + x * 37 + y), ++count;
            }
        return CArtFixture{MakeStaticArt(w, h, pixels), count};
    }();
    return fixture;
}

// Static, so the pointer handed to SetArtTarget stays valid after a benchmark returns.
std::vector<uint16_t>& Target() {
    static std::vector<uint16_t> target(800 * 600);
    return target;
}

// The tree drawn at (300, 200), whole or cut by a clip that drops a quarter of
// its width and height; bytes count the image pixels inside the area drawn.
void DrawStaticArt(benchmark::State& state, SpanRoutine span, bool clipped) {
    const CArtFixture& tree = TreeArt();
    SetArtTarget(Target().data(), 800, 600);
    // With the image at (300, 200), this clip cuts off its first 16 of 64 columns and 24 of 96
    // rows. The right and bottom edges cut nothing, as the image ends at (364, 296).
    const Rect clip{clipped ? 316 : 0, clipped ? 224 : 0, 800, 600};
    int64_t drawn = 0;
    // Turns the clip into image coordinates: row 224 - 200 = 24 when clipped, while the unclipped
    // -200 is raised to 0.
    for (int y = std::max(clip.top - 200, 0); y < 96; ++y)
        for (int x = std::max(clip.left - 300, 0); x < 64; ++x)
            drawn += GetArtPixel(tree.art, x, y) != 0;
    for (auto _ : state) {
        if (clipped)
            DrawArtClipped(span, tree.art, clip, 300, 200);
        else
            DrawArt(span, tree.art, 300, 200);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * drawn * 2);
}
BENCHMARK_CAPTURE(DrawStaticArt, Copy, CopySpan, false);
BENCHMARK_CAPTURE(DrawStaticArt, CopyClipped, CopySpan, true);
BENCHMARK_CAPTURE(DrawStaticArt, Translucent, TranslucentSpan, false);

void MemcpyArtPixels(benchmark::State& state) {
    // The same pixels in the same pieces: one memcpy per run of the image.
    const CArtFixture& tree = TreeArt();
    // Found before the timing starts, so the loop below holds nothing but the copies.
    std::vector<std::pair<int32_t, int32_t>> runs; // (target index, count)
    for (int y = 0; y < 96; ++y) {
        int x = 0;
        while (x < 64) {
            while (x < 64 && GetArtPixel(tree.art, x, y) == 0)
                ++x;
            const int start = x;
            while (x < 64 && GetArtPixel(tree.art, x, y) != 0)
                ++x;
            // A row that ends in transparent pixels leaves start at 64 and adds no run. Row 95
            // holds just the trunk: start 27, count 10, target index 295 * 800 + 327 = 236,327.
            if (x > start) runs.push_back({(200 + y) * 800 + 300 + start, x - start});
        }
    }
    // A run cannot be longer than the image is wide, so 64 pixels serve as the source for each of
    // them.
    const std::vector<uint16_t> source(64, 0x1234);
    for (auto _ : state) {
        for (const auto& [index, count] : runs)
            std::memcpy(Target().data() + index, source.data(), static_cast<size_t>(count) * 2);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(tree.pixelCount * 2));
    state.counters["runs"] = static_cast<double>(runs.size());
}
BENCHMARK(MemcpyArtPixels);

void Copy565Frame(benchmark::State& state) {
    const std::vector<uint16_t> ring = RandomPixels(800 * 600, 3);
    std::vector<uint16_t> surface(800 * 600);
    for (auto _ : state) {
        CopyRowsAs565(surface, ring, 0, 0, 800, 800 * 600, 800);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 800 * 600 * 2);
}
BENCHMARK(Copy565Frame);
// The baseline for Copy565Frame: the same 960,000 bytes.
BENCHMARK(Memcpy)->Arg(800 * 600 * 2);

} // namespace
