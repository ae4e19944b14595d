// A whole frame of the game at 800 x 600: the world view repainted in full (land, statics and
// items of the land scene, 64 lights, 8 mobiles in cloaks, two of them mounted), lit, and the
// gump layer with two container windows drawn over it and taken off again; by day and by
// night, through the lighting pass's skipping path and through its every-pixel path. Beside it
// a crowd walking in the same view and in a 640 x 480 one (each step beside a full repaint with
// the same crowd), and
// the gump layer of 50 open windows while nothing changes.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "disc_light.h"
#include "graphics/cell_index.h"
#include "graphics/lighting.h"
#include "graphics/pixel/art.h"
#include "graphics/pixel/pixel_simd.h"
#include "graphics/world_frame.h"
#include "gump/gump.h"
#include "gump/gump_layer.h"
#include "land_scene.h"
#include "settings/options.h"
#include "windows/container_gump.h"
#include "world/mob_types.h"
#include "world/mobile.h"
#include "world/object_lists.h"
#include "world/placement.h"

namespace {

using bench::kCentre;

constexpr int32_t kWidth = 800, kHeight = 600;
constexpr int32_t kLights = 64, kMobiles = 8;
constexpr uint16_t kCloakGraphic = 0x0109, kMountGraphic = 16031;
constexpr uint16_t kItemGraphic = 0x0F00;
constexpr int32_t kChestArt = 60, kPackArt = 61;

void InstallFiguresAndWindowArt(bench::Scene& scene) {
    for (int row : {kRowAnimIdx, kRowAnim, kRowGumpIdx, kRowGumpArt})
        g_DataFileTable[row].present = true;
    for (const SyntheticAnimation& animation : MakeSyntheticAnimations())
        bench::Install(kRowAnimIdx, kRowAnim, animation.entry, animation.bytes);
    GetMobTypeTable()->Clear();
    const std::string types = SyntheticMobTypes();
    for (size_t start = 0; start < types.size();) {
        const size_t end = std::min(types.find('\n', start), types.size());
        GetMobTypeTable()->ParseLine(types.substr(start, end - start));
        start = end + 1;
    }
    scene.statics[kCloakGraphic].animation = kFigureCloak;
    scene.statics[kMountGraphic].animation = kFigureHorse;
    CImage item(24, 24);
    for (int y = 2; y < 22; ++y)
        for (int x = 2; x < 22; ++x)
            item.At(x, y) = static_cast<uint16_t>(((x + y) & 31) << 5 | 8);
    bench::Install(kRowArtIdx, kRowArt, 0x4000 + kItemGraphic, EncodeStaticArt(item));
    const CImage chest(230, 200, 0x2108), pack(180, 220, 0x1084);
    bench::Install(kRowGumpIdx, kRowGumpArt, kChestArt, EncodeGumpArt(chest), GumpArtExtra(chest));
    bench::Install(kRowGumpIdx, kRowGumpArt, kPackArt, EncodeGumpArt(pack), GumpArtExtra(pack));
}

class CFullFrame {
public:
    CFullFrame() : m_Scene(kWidth, kHeight) {
        InstallFiguresAndWindowArt(m_Scene);
        SetLightData(m_Files.index, m_Files.data);
        for (int32_t n = 0; n < kLights; ++n) {
            auto* light = new CStaticObject;
            // An 8 x 8 grid two tiles apart: 64 places, each light at its own.
            light->m_X = static_cast<int16_t>(kCentre - 7 + (n % 8) * 2);
            light->m_Y = static_cast<int16_t>(kCentre - 7 + (n / 8) * 2);
            light->m_Z = bench::Height(light->m_X, light->m_Y);
            light->m_Direction = 1;
            // Half of them blue, the others lamps and torches of the synthetic art.
            light->m_Graphic =
                n % 2 ? 0x0F6C
                      : static_cast<uint16_t>(n % 4 ? synthetic::kStaticLamp : synthetic::kStaticTorch);
            light->m_ShownGraphic = light->m_Graphic;
            Link(light);
            g_LightSources.PushFront(light);
        }
        for (int32_t n = 0; n < kMobiles; ++n) {
            auto* mobile = new CMobile(0x100 + static_cast<uint32_t>(n), 400, 0);
            mobile->m_X = static_cast<int16_t>(kCentre - 4 + n);
            mobile->m_Y = static_cast<int16_t>(kCentre + 3 - (n * 3) % 7);
            mobile->m_Z = bench::Height(mobile->m_X, mobile->m_Y);
            mobile->m_Direction = static_cast<uint8_t>(n);
            auto* cloak = new CItem(0x40100000u + static_cast<uint32_t>(n), kCloakGraphic, 0);
            cloak->m_Hue = static_cast<uint16_t>(n % 3 ? 0 : 33);
            cloak->EquipOn(mobile, 20);
            if (n % 4 == 1)
                (new CItem(0x40200000u + static_cast<uint32_t>(n), kMountGraphic, 0))
                    ->EquipOn(mobile, kLayerMount);
            Link(mobile);
            m_Mobiles.push_back(mobile);
        }
        OpenWindow(0x40300000, kChestArt, 230, 200, 40, 60, 30);
        OpenWindow(0x40300001, kPackArt, 180, 220, 500, 300, 20);
        RepaintAll();
        ComposeWorldFrame();
    }
    ~CFullFrame() {
        while (CStaticObject* light = g_LightSources.Head())
            g_LightSources.Remove(light);
        SetLightData({}, {});
        g_OverallLightLevel = 0;
    }

    int64_t Lights() const { return kLights; }

    void OpenWindow(uint32_t serial, int32_t art, int32_t width, int32_t height, int32_t x, int32_t y,
                    int32_t items) {
        auto* container = new CContainerItem(serial, 0x0E75, 0, 1);
        for (int32_t i = 0; i < items; ++i) {
            auto* item = new CItem(serial + 0x1000 + static_cast<uint32_t>(i), kItemGraphic, 0);
            item->m_Amount = 1;
            item->m_Hue = item->m_ShownHue = static_cast<uint16_t>(i % 4 == 0 ? 33 : 0);
            item->AddToContainer(container, PackPosition(40 + (i * 13) % 110, 60 + (i * 7) % 90), 0);
        }
        CGump::Attach(new CContainerGump(x, y, 0, container, 1, width, height, art, 0), nullptr, 0);
    }

private:
    void Link(CSceneObject* object) {
        object->LinkIntoCell();
        m_Scene.objects.push_back(object);
    }
    bench::Scene m_Scene;
    bench::DiscLightFiles m_Files;
    std::vector<CMobile*> m_Mobiles;
};

CFullFrame& GetFrame() {
    static CFullFrame frame;
    return frame;
}

// The view of the scene at another size about the same centre (the visible cells are the same
// whatever the size, and the scene's land covers them all); back to 800 x 600 when it ends.
class CViewSize {
public:
    CViewSize(int32_t width, int32_t height) { Set(width, height); }
    ~CViewSize() { Set(kWidth, kHeight); }
    CViewSize(const CViewSize&) = delete;
    CViewSize& operator=(const CViewSize&) = delete;

private:
    static void Set(int32_t width, int32_t height) {
        if (g_ViewWidth == width && g_ViewHeight == height) return;
        g_ViewScrollX += g_ViewWidth / 2 - width / 2;
        g_ViewScrollY += g_ViewHeight / 2 - height / 2;
        g_ViewWidth = width;
        g_ViewHeight = height;
        g_BackBufferWidth = g_BackBufferHeight = 0;
        ResizeBackBuffer();
        ComposeWorldFrame();
    }
};

// A frame as the game tick composes it: the world view repainted whole and lit, then the gump
// layer drawn over the view and taken off again (presenting is the platform's and not timed).
void FullFrame(benchmark::State& state) {
    GetFrame();
    g_OverallLightLevel = static_cast<uint8_t>(state.range(0));
    const auto path = state.range(1) ? LightingPath::EveryPixel : LightingPath::Skipping;
    g_OptionColoredLighting = 1;
    const Rect screen{0, 0, g_BackBufferWidth, g_BackBufferHeight};
    for (auto _ : state) {
        RepaintAll();
        ComposeWorldFrame(path);
        RepaintGumps(screen, 0);
        RestoreGumpLayer();
        benchmark::DoNotOptimize(g_BackBufferBase[1234]);
    }
    g_OverallLightLevel = 0;
}
BENCHMARK(FullFrame)
    ->ArgNames({"darkness", "every_pixel"})
    ->ArgsProduct({{0, 24}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The night frame through the wide pixel loops and through the plain ones in turn within each
// iteration, each timed on the thread's CPU clock, so that both see the same load: the counters
// are the milliseconds of each and the plain ones' share of the wide ones' time.
void FullFrameWideAgainstPlain(benchmark::State& state) {
    GetFrame();
    g_OverallLightLevel = 24;
    g_OptionColoredLighting = 1;
    const Rect screen{0, 0, g_BackBufferWidth, g_BackBufferHeight};
    double seconds[2] = {};
    for (auto _ : state) {
        for (int32_t plain = 0; plain < 2; ++plain) {
            SetPixelSimd(plain == 0);
            const double start = ThreadSeconds();
            RepaintAll();
            ComposeWorldFrame();
            RepaintGumps(screen, 0);
            RestoreGumpLayer();
            seconds[plain] += ThreadSeconds() - start;
            benchmark::DoNotOptimize(g_BackBufferBase[1234]);
        }
    }
    SetPixelSimd(true);
    const auto frames = static_cast<double>(state.iterations());
    state.counters["wide_ms"] = 1e3 * seconds[0] / frames;
    state.counters["plain_ms"] = 1e3 * seconds[1] / frames;
    state.counters["plain_over_wide"] = seconds[1] / seconds[0];
    g_OverallLightLevel = 0;
}
BENCHMARK(FullFrameWideAgainstPlain)->Unit(benchmark::kMillisecond);

// A crowd: up to 500 cloaked mobiles, made once. A benchmark links the
// first `count` of them and unlinks them again when it ends.
class CCrowd {
public:
    static constexpr int32_t kMost = 500;
    CCrowd() {
        // Gathered as crowds gather, on a square of 10 x 10 tiles at the centre of the view
        // (five to a tile at 500), each in a place of its own up to 100.
        for (int32_t n = 0; n < kMost; ++n) {
            const auto serial = static_cast<uint32_t>(n);
            auto* mobile = new CMobile(0x10000 + serial, 400, 0);
            const int32_t place = (n * 37) % 100;
            mobile->m_X = static_cast<int16_t>(kCentre - 5 + place % 10);
            mobile->m_Y = static_cast<int16_t>(kCentre - 5 + place / 10);
            mobile->m_Direction = 2;
            auto* cloak = new CItem(0x40400000u + serial, kCloakGraphic, 0);
            cloak->m_Hue = static_cast<uint16_t>(n % 3 ? 0 : 33);
            cloak->EquipOn(mobile, 20);
            m_Mobiles.push_back(mobile);
        }
    }
    void Link(int32_t count) {
        for (int32_t n = 0; n < count; ++n)
            Place(m_Mobiles[static_cast<size_t>(n)]);
    }
    // Unlinked at home: a run of the benchmark that ends a step away leaves no drift to the next.
    void Unlink(int32_t count) {
        for (int32_t n = 0; n < count; ++n) {
            CMobile* mobile = m_Mobiles[static_cast<size_t>(n)];
            mobile->UnlinkFromCell();
            if (m_Away) mobile->m_X = static_cast<int16_t>(mobile->m_X - 1);
        }
        m_Away = false;
    }
    // Every mobile of the crowd one tile east, or back west; the screen rectangles of each
    // before and after (right and bottom edges their own) and the boxes of its figure and shadow
    // it marks are kept (RectangleShare, UnionShare).
    void Step(int32_t count) {
        const int32_t dx = m_Away ? -1 : 1;
        m_Away = !m_Away;
        m_Rectangles.clear();
        m_Boxes.clear();
        for (int32_t n = 0; n < count; ++n) {
            CMobile* mobile = m_Mobiles[static_cast<size_t>(n)];
            Keep(mobile);
            mobile->m_X = static_cast<int16_t>(mobile->m_X + dx);
            mobile->m_Direction = static_cast<uint8_t>(dx > 0 ? 2 : 6);
            Place(mobile);
            Keep(mobile);
        }
    }
    // The share of the view the whole screen rectangles of the last step cover, and the share
    // the marked boxes cover, each pixel counted once.
    double RectangleShare() const { return Share(m_Rectangles); }
    double UnionShare() const { return Share(m_Boxes); }
    // The share of the view whose pixels the first `count` figures and their shadows draw, where
    // they stand and a step away (both ways, halved): what a painter of changed pixels must paint.
    // Leaves the view to be repainted.
    double CoveredShare(int32_t count) {
        double share = 0;
        for (int32_t way = 0; way < 2; ++way) {
            constexpr uint16_t kGround = 0x7FFF;
            RepaintAll();
            ComposeWorldFrame();
            std::fill(g_BackBufferBase, g_BackBufferBase + int64_t{g_BackBufferWidth} * g_BackBufferHeight,
                      kGround);
            SetArtTarget(g_BackBufferBase, g_BackBufferWidth, g_BackBufferHeight, 0);
            const Rect view{0, 0, g_ViewWidth, g_ViewHeight};
            for (int32_t n = 0; n < count; ++n)
                m_Mobiles[static_cast<size_t>(n)]->Draw(view);
            Step(count);
            SetArtTarget(g_BackBufferBase, g_BackBufferWidth, g_BackBufferHeight, 0);
            for (int32_t n = 0; n < count; ++n)
                m_Mobiles[static_cast<size_t>(n)]->Draw(view);
            SetArtTarget(nullptr, 0, 0, 0);
            int64_t covered = 0;
            for (int32_t y = 0; y < g_ViewHeight; ++y)
                for (int32_t x = 0; x < g_ViewWidth; ++x)
                    covered += g_BackBufferBase[int64_t{y} * g_BackBufferWidth + x] != kGround;
            share += static_cast<double>(covered) / (static_cast<double>(g_ViewWidth) * g_ViewHeight) / 2;
        }
        RepaintAll();
        ComposeWorldFrame();
        return share;
    }
    // The first `count` taken out of the view where they stand (Link puts them back).
    void Lift(int32_t count) {
        for (int32_t n = 0; n < count; ++n)
            m_Mobiles[static_cast<size_t>(n)]->UnlinkFromCell();
    }

private:
    static void Place(CMobile* mobile) {
        mobile->m_Z = bench::Height(mobile->m_X, mobile->m_Y);
        mobile->LinkIntoCell();
    }
    void Keep(const CMobile* mobile) {
        const Rect& r = mobile->m_ScreenRect;
        m_Rectangles.push_back(Rect{r.left, r.top, r.right + 1, r.bottom + 1});
        Rect boxes[2];
        const int32_t count = mobile->GetDrawnBoxes(boxes);
        if (count == 0) m_Boxes.push_back(m_Rectangles.back());
        for (int32_t i = 0; i < count; ++i)
            m_Boxes.push_back(boxes[i]);
    }
    // World-screen rectangles, right and bottom exclusive.
    static double Share(const std::vector<Rect>& rects) {
        const int32_t width = g_ViewWidth, height = g_ViewHeight;
        static std::vector<uint8_t> covered;
        covered.assign(static_cast<size_t>(width) * height, 0);
        for (const Rect& world : rects) {
            const int32_t left = std::max(world.left - g_ViewScrollX, 0);
            const int32_t right = std::min(world.right - g_ViewScrollX, width);
            for (int32_t y = std::max(world.top - g_ViewScrollY, 0);
                 y < std::min(world.bottom - g_ViewScrollY, height); ++y)
                for (int32_t x = left; x < right; ++x)
                    covered[static_cast<size_t>(y) * width + x] = 1;
        }
        return static_cast<double>(std::count(covered.begin(), covered.end(), 1)) / covered.size();
    }
    std::vector<CMobile*> m_Mobiles;
    std::vector<Rect> m_Rectangles, m_Boxes;
    bool m_Away = false;
};

CCrowd& GetCrowd() {
    GetFrame();
    static CCrowd crowd;
    return crowd;
}

// One world step of a walking crowd (every mobile moves a tile: the boxes of its figure and its
// shadow, before and after, become dirty, and the frame is composed and lit) and the full repaint
// of the same view, in turn within each iteration and each timed on the thread's CPU clock, so
// that both see the same load; at 640 x 480 (the client's default) and 800 x 600. The counters:
// the milliseconds of each and their ratio, the cells the painter looked into, the objects it
// drew in a step and in a full repaint, the linking's and the figures' shares of the full
// repaint's time, and the shares of the view: painted in a step
// (`painted_share`), covered by the union of the marked boxes (`union_share`), by the union of
// the walkers' whole screen rectangles, which were marked before (`rect_share`), and by the
// pixels the figures and shadows draw (`covered_share`).
//
// Beside them, what a painter that draws each of those shares again, each pixel once and with
// nothing else to pay, cannot go below: the step's linking of the moved crowd, the figures (the
// full repaint's time less that of the same view without the crowd, timed in turn too) and the
// share of the view without the crowd, against the full repaint: `floor_over_full` for the
// marked union, `rect_floor_over_full` for the whole rectangles, `covered_floor_over_full` for
// the covered pixels. (The scene is as dense everywhere: land, about two statics and an item on
// each cell.)
void CrowdStep(benchmark::State& state) {
    CCrowd& crowd = GetCrowd();
    const auto count = static_cast<int32_t>(state.range(0));
    const auto width = static_cast<int32_t>(state.range(2));
    const CViewSize size(width, width * 3 / 4);
    const double viewPixels = static_cast<double>(g_ViewWidth) * g_ViewHeight;
    g_OverallLightLevel = static_cast<uint8_t>(state.range(1));
    g_OptionColoredLighting = 1;
    crowd.Link(count);
    const double covered = crowd.CoveredShare(count);
    RepaintAll();
    ComposeWorldFrame();
    int64_t rectangles = 0, painted = 0, cells = 0, stepDraws = 0, fullDraws = 0;
    double seconds[2] = {}, linkSeconds = 0, bareSeconds = 0, unionShare = 0, rectShare = 0;
    for (auto _ : state) {
        double start = ThreadSeconds();
        crowd.Step(count);
        linkSeconds += ThreadSeconds() - start;
        rectangles += g_DirtyRectCount;
        const int64_t visits = g_PaintedCellVisits, draws = g_PaintedObjectDraws, pixels = g_PaintedPixels;
        ComposeWorldFrame();
        cells += g_PaintedCellVisits - visits;
        stepDraws += g_PaintedObjectDraws - draws;
        painted += g_PaintedPixels - pixels;
        seconds[0] += ThreadSeconds() - start;
        start = ThreadSeconds();
        const int64_t fullStart = g_PaintedObjectDraws;
        RepaintAll();
        ComposeWorldFrame();
        seconds[1] += ThreadSeconds() - start;
        fullDraws += g_PaintedObjectDraws - fullStart;
        benchmark::DoNotOptimize(g_BackBufferBase[1234]);
        state.PauseTiming();
        unionShare += crowd.UnionShare();
        rectShare += crowd.RectangleShare();
        crowd.Lift(count);
        state.ResumeTiming();
        start = ThreadSeconds();
        RepaintAll();
        ComposeWorldFrame();
        bareSeconds += ThreadSeconds() - start;
        benchmark::DoNotOptimize(g_BackBufferBase[1234]);
        state.PauseTiming();
        crowd.Link(count);
        ComposeWorldFrame();
        state.ResumeTiming();
    }
    const auto steps = static_cast<double>(state.iterations());
    state.counters["step_ms"] = 1e3 * seconds[0] / steps;
    state.counters["full_ms"] = 1e3 * seconds[1] / steps;
    state.counters["step_over_full"] = seconds[0] / seconds[1];
    state.counters["cells_per_step"] = static_cast<double>(cells) / steps;
    state.counters["draws_per_step"] = static_cast<double>(stepDraws) / steps;
    state.counters["draws_per_full"] = static_cast<double>(fullDraws) / steps;
    state.counters["rects_per_step"] = static_cast<double>(rectangles) / steps;
    state.counters["painted_share"] = static_cast<double>(painted) / steps / viewPixels;
    state.counters["union_share"] = unionShare / steps;
    state.counters["rect_share"] = rectShare / steps;
    state.counters["covered_share"] = covered;
    state.counters["link_over_full"] = linkSeconds / seconds[1];
    state.counters["figures_over_full"] = (seconds[1] - bareSeconds) / seconds[1];
    const double fixed = linkSeconds + (seconds[1] - bareSeconds);
    state.counters["floor_over_full"] = (fixed + unionShare / steps * bareSeconds) / seconds[1];
    state.counters["rect_floor_over_full"] = (fixed + rectShare / steps * bareSeconds) / seconds[1];
    state.counters["covered_floor_over_full"] = (fixed + covered * bareSeconds) / seconds[1];
    crowd.Unlink(count);
    ComposeWorldFrame();
    g_OverallLightLevel = 0;
}
BENCHMARK(CrowdStep)
    ->ArgNames({"mobiles", "darkness", "width"})
    ->ArgsProduct({{10, 100, 500}, {0, 24}, {640, 800}})
    ->Unit(benchmark::kMillisecond);

// 50 container windows open (the two of the full frame and 48 more, cascading over the view).
void OpenFiftyWindows() {
    GetFrame();
    static bool opened = false;
    if (opened) return;
    for (uint32_t n = 0; n < 48; ++n)
        GetFrame().OpenWindow(0x40500000 + n * 0x10000, n % 2 ? kChestArt : kPackArt, n % 2 ? 230 : 180,
                              n % 2 ? 200 : 220, static_cast<int32_t>(20 + (n * 67) % 560),
                              static_cast<int32_t>(10 + (n * 41) % 360), 4);
    opened = true;
}

// Frames over the 50 open windows, the world repainting the given view rectangles in each (none:
// an idle frame). The counter is the share of the screen drawn again per frame.
void WindowFrames(benchmark::State& state, std::initializer_list<Rect> worldChanges) {
    OpenFiftyWindows();
    RepaintAll();
    ComposeWorldUnderGumps();
    UpdateGumpLayer();
    const int64_t painted = GetGumpLayerPaintedPixels();
    for (auto _ : state) {
        for (const Rect& rect : worldChanges)
            AddDirtyRect(rect);
        ComposeWorldUnderGumps();
        benchmark::DoNotOptimize(UpdateGumpLayer());
    }
    state.counters["screen_share"] = static_cast<double>(GetGumpLayerPaintedPixels() - painted) /
                                     static_cast<double>(state.iterations()) / (double{kWidth} * kHeight);
}

// The gump layer of a frame in which nothing changed, with 50 container windows open: the world
// composes nothing, and the kept frame finds that no window changed (presenting is the
// platform's and not timed; an unchanged frame presents nothing).
void IdleWindows(benchmark::State& state) {
    WindowFrames(state, {});
}
BENCHMARK(IdleWindows)->Unit(benchmark::kMicrosecond);

// The same 50 windows while the world changes under a few of them: three 64 x 64 rectangles of
// the view repainted and lit each frame, and the windows drawn again over those alone.
void IdleWindowsWorldUnder(benchmark::State& state) {
    WindowFrames(state, {Rect{60, 80, 124, 144}, Rect{300, 200, 364, 264}, Rect{560, 380, 624, 444}});
}
BENCHMARK(IdleWindowsWorldUnder)->Unit(benchmark::kMicrosecond);

} // namespace
