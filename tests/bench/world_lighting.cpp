// The lighting pass over a whole view at 640 x 480 and 800 x 600 with 0, 16 and 64 disc lights
// of 88 pixels, coloured and plain, by day (darkness 0) and by night (24); and a wall drawn
// through the circle of transparency beside the same wall drawn plainly.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "disc_light.h"
#include "graphics/lighting.h"
#include "graphics/pixel/art.h"
#include "graphics/pixel/span_routines.h"
#include "graphics/transparency_circle.h"
#include "graphics/world_frame.h"
#include "gump/back_buffer.h"
#include "handlers/handlers_speech.h"
#include "tools/make_install/install_writer.h"
#include "world/cell_grid.h"
#include "world/object_lists.h"
#include "world/placement.h"
#include "world/player.h"
#include "world/view_centre.h"
#include "world/view_size.h"

namespace {

// Puts the view, cell grid, player, light data and light list that the lighting pass reads into
// globals, so only one may exist at a time. The destructor empties the light list, destroys the
// lights and the player, and sets the darkness back to 0 for the next run.
class CLitView {
public:
    CLitView(int32_t width, int32_t height, int32_t lights) {
        g_ViewWidth = width;
        g_ViewHeight = height;
        ResizeBackBuffer();
        g_ViewX = g_ViewY = 1000;
        g_MapWidth = 64;
        RecentreCellGrid();
        // Scrolls so that the centre tile falls in the middle of the view: at width 640, (1000 -
        // 1000 + 64) * 22 + 22 - 320 = 1110.
        g_ViewScrollX = (g_ViewX - g_ViewY + g_MapWidth) * 22 + 22 - width / 2;
        g_ViewScrollY = (g_ViewX + g_ViewY) * 22 + 22 - height / 2;
        SetLightData(m_Files.index, m_Files.data);
        g_Player = new CPlayerMobile(1, 400);
        for (int32_t n = 0; n < lights; ++n) {
            auto* light = new CStaticObject;
            // Offsets run from -6 to 6 on both axes and repeat every 13 lights, so 64 lights share
            // 13 tiles, four or five on each; light 1 stands at +1, -1.
            light->m_X = static_cast<int16_t>(g_ViewX - 6 + (n * 7) % 13);
            light->m_Y = static_cast<int16_t>(g_ViewY - 6 + (n * 5) % 13);
            light->m_Direction = 1;
            light->m_Graphic = static_cast<uint16_t>(n % 2 ? 0x0F6C : 0x0A22);
            light->LinkIntoCell();
            g_LightSources.PushFront(light);
            m_Lights.push_back(light);
        }
        m_Painted.resize(static_cast<size_t>(int64_t{g_BackBufferWidth} * g_BackBufferHeight));
        // Values cycle from 0x4210 to 0x45E0, so neighbouring pixels differ and none is zero.
        for (size_t i = 0; i < m_Painted.size(); ++i)
            m_Painted[i] = static_cast<uint16_t>(0x4210 + (i % 977));
    }
    ~CLitView() {
        // Each light leaves the list before it is destroyed, so the list never holds a pointer to
        // a destroyed object; m_Lights still has them for the second loop.
        while (CStaticObject* light = g_LightSources.Head())
            g_LightSources.Remove(light);
        for (CStaticObject* light : m_Lights)
            light->Destroy();
        g_Player->Destroy();
        g_Player = nullptr;
        // Done while m_Files still exists, since members are destroyed only after this body ends.
        SetLightData({}, {});
        g_OverallLightLevel = 0;
    }
    // The painted view the pass starts from, copied in so that the copy costs little beside
    // the pass.
    void Fill() const { std::copy(m_Painted.begin(), m_Painted.end(), g_BackBufferBase); }

private:
    bench::DiscLightFiles m_Files;
    std::vector<CStaticObject*> m_Lights;
    std::vector<uint16_t> m_Painted;
};

void BM_Lighting(benchmark::State& state) {
    const int32_t width = static_cast<int32_t>(state.range(0)), height = width * 3 / 4;
    CLitView view(width, height, static_cast<int32_t>(state.range(1)));
    const bool colored = state.range(2) != 0;
    g_OverallLightLevel = static_cast<uint8_t>(state.range(3));
    const Rect all{0, 0, width, height};
    for (auto _ : state) {
        // The pass changes the buffer in place, so without a fresh copy each iteration would light
        // the previous result again.
        view.Fill();
        g_BackBufferShift = g_RingOffset;
        if (colored)
            ApplyColoredLighting(all);
        else
            ApplyPlainLighting(all);
        benchmark::DoNotOptimize(g_BackBufferBase[0]);
    }
    // Items are pixels, 307200 an iteration at 640 x 480, which makes the rates of the two sizes
    // comparable.
    state.SetItemsProcessed(state.iterations() * int64_t{width} * height);
}
BENCHMARK(BM_Lighting)
    ->ArgNames({"width", "lights", "coloured", "darkness"})
    ->ArgsProduct({{640, 800}, {0, 16, 64}, {0, 1}, {0, 24}})
    ->Unit(benchmark::kMicrosecond);

void BM_WallThroughCircle(benchmark::State& state) {
    g_ViewWidth = 640;
    g_ViewHeight = 480;
    ResizeBackBuffer();
    CImage image(128, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            image.At(x, y) = static_cast<uint16_t>(0x2000 + x * 3 + y);
    const std::vector<uint8_t> art = EncodeStaticArt(image);
    // The 128 x 128 image drawn at 256, 176 has its middle here, so the circle of radius 64
    // reaches its edges and leaves the corners outside.
    g_TransparencyCircle.SetCentre(320, 240);
    g_TransparencyCircle.SetRadius(64);
    // Takes the buffer's address and size as they are now, so it must follow ResizeBackBuffer.
    SetArtTarget(g_BackBufferBase, g_BackBufferWidth, g_BackBufferHeight, g_RingOffset);
    const bool circle = state.range(0) != 0;
    const Rect clip{0, 0, 640, 480};
    for (auto _ : state) {
        if (circle)
            DrawArtThroughCircle(CopySpan, art, clip, 256, 176);
        else
            DrawArtClipped(CopySpan, art, clip, 256, 176);
        benchmark::DoNotOptimize(g_BackBufferBase[0]);
    }
    // Counts the whole image in both cases, whatever the circle leaves out.
    state.SetItemsProcessed(state.iterations() * 128 * 128);
}
BENCHMARK(BM_WallThroughCircle)->ArgName("circle")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
