// A whole frame of the game at 800 x 600: the world view repainted in full (land, statics and
// items of the land scene, 64 lights, 8 mobiles in cloaks, two of them mounted), lit, and the
// gump layer with two container windows drawn over it and taken off again; by day and by
// night, through the lighting pass's skipping path and through its every-pixel path.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "disc_light.h"
#include "graphics/lighting.h"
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
            light->m_X = static_cast<int16_t>(kCentre - 6 + (n * 7) % 13);
            light->m_Y = static_cast<int16_t>(kCentre - 6 + (n * 5) % 13);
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

private:
    void Link(CSceneObject* object) {
        object->LinkIntoCell();
        m_Scene.objects.push_back(object);
    }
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

    bench::Scene m_Scene;
    bench::DiscLightFiles m_Files;
    std::vector<CMobile*> m_Mobiles;
};

CFullFrame& GetFrame() {
    static CFullFrame frame;
    return frame;
}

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

} // namespace
