#include "graphics/lighting.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "base/data_file_paths.h"
#include "base/mapped_file.h"
#include "graphics/dirty_rects.h"
#include "graphics/pixel/blend_tables.h"
#include "graphics/pixel/pixel_buffer.h"
#include "graphics/pixel/pixel_simd.h"
#include "graphics/pixel/rect.h"
#include "graphics/view_projection.h"
#include "graphics/world_frame.h"
#include "gump/back_buffer.h"
#include "settings/options.h"
#include "world/cell_grid.h"
#include "world/mobile.h"
#include "world/object_lists.h"
#include "world/placement.h"
#include "world/player.h"

namespace {

constexpr size_t kLightIndexEntryBytes = 12;
constexpr int32_t kDarkNightsThreshold = 12;
constexpr int32_t kDarkNightsColoredLevel = 30;
constexpr int32_t kDarkNightsPlainCap = 24;
constexpr int32_t kRoofClearance = 4;
constexpr uint32_t kTileFlagSeeThroughRoof = 0x4;
constexpr int32_t kLightRaise = 22;
constexpr int32_t kTileFootOffset = 43;
constexpr uint8_t kSpecialLightId = 2;

std::unique_ptr<CMappedFile> g_LightIndexFile;
std::unique_ptr<CMappedFile> g_LightDataFile;
std::span<const uint8_t> g_LightIndex;
std::span<const uint8_t> g_LightData;

constexpr uint8_t kCurveA[32] = {0,  1,  2,  4,  6,  8,  11, 14, 17, 20, 23, 26, 29, 30, 31, 31,
                                 31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31};
constexpr uint8_t kCurveC[32] = {0, 0, 0, 0, 0, 0,  0,  0,  1,  1,  2,  2,  3,  3,  4,  4,
                                 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 17, 19, 21, 23, 25, 27};
constexpr uint8_t kCurveD[32] = {0, 0, 0, 0, 0, 0, 0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
                                 1, 2, 3, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28};
constexpr uint8_t kCurveE[32] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};

struct GraphicRange {
    uint16_t first;
    uint16_t last;
    LightBlend blend;
};

constexpr GraphicRange kBlendRanges[] = {
    {0x09FB, 0x0A14, LightBlend::WarmA},     {0x0FAC, 0x0FAC, LightBlend::WarmA},
    {0x0DE1, 0x0DEA, LightBlend::WarmD},     {0x0FB1, 0x0FB1, LightBlend::WarmD},
    {0x12EE, 0x134D, LightBlend::WarmD},     {0x197A, 0x19A9, LightBlend::WarmD},
    {0x19AB, 0x19B6, LightBlend::WarmD},     {0x306A, 0x329B, LightBlend::WarmD},
    {0x343B, 0x346C, LightBlend::WarmD},     {0x3547, 0x354C, LightBlend::WarmD},
    {0x398C, 0x399F, LightBlend::WarmD},     {0x3E27, 0x3E3A, LightBlend::WarmD},
    {0x0E2D, 0x0E30, LightBlend::SoftWhite}, {0x0E31, 0x0E33, LightBlend::Red},
    {0x19BB, 0x19BB, LightBlend::Red},       {0x1F2B, 0x1F2B, LightBlend::Red},
    {0x0E5C, 0x0E6A, LightBlend::Purple},    {0x3946, 0x3964, LightBlend::Purple},
    {0x3967, 0x397A, LightBlend::Purple},    {0x0F6C, 0x0F6C, LightBlend::Blue},
    {0x1FD4, 0x1FD4, LightBlend::Blue},      {0x1647, 0x1647, LightBlend::WarmC},
    {0x1849, 0x1850, LightBlend::WarmC},     {0x1853, 0x185A, LightBlend::WarmC},
    {0x1ECD, 0x1ED2, LightBlend::Green},     {0x3914, 0x3929, LightBlend::Green},
    {0x3E02, 0x3E0B, LightBlend::Green},
};

// The graphics that shine with the small round light whatever their tile data says.
bool UsesSpecialLight(uint16_t graphic) {
    return (graphic >= 0x3E02 && graphic <= 0x3E0B) || (graphic >= 0x3914 && graphic <= 0x3929);
}

// The object a light shines from: a carried or worn light shines from its holder.
CStaticObject* LightAnchor(CStaticObject* object) {
    if (object->IsDynamic()) {
        auto* item = static_cast<CItem*>(object);
        if (item->m_Parent) return item->m_Parent;
    }
    return object;
}

int32_t LightIdOf(CStaticObject* object, const CStaticObject* anchor) {
    return anchor == object ? object->m_Direction : object->GetTiledataWord3();
}

// The light rectangle in view pixels around the anchor.
Rect LightRect(CStaticObject* anchor, const LightShape& shape) {
    int32_t x = 0, y = 0;
    if (anchor->IsMobile()) {
        static_cast<CMobile*>(anchor)->GetDrawAnchor(x, y);
        x -= g_ViewScrollX;
        y -= g_ViewScrollY;
    } else {
        x = (anchor->m_X + g_MapWidth - anchor->m_Y) * 22 - g_ViewScrollX;
        y = (anchor->m_X + anchor->m_Y) * 22 - anchor->m_Z * 4 + kTileFootOffset - g_ViewScrollY;
    }
    const int32_t left = x - shape.width / 2;
    const int32_t top = y - shape.height / 2 - kLightRaise;
    return Rect{left, top, left + shape.width, top + shape.height};
}

// Whether something solid lies more than a few units above the anchor one cell south-east:
// the light is under a roof or ceiling.
bool IsUnderRoof(CStaticObject* anchor) {
    for (CSceneObject* e = g_CellGrid.Head(anchor->m_X + 1, anchor->m_Y + 1); e; e = e->m_Next) {
        if (e->m_Z <= anchor->m_Z + kRoofClearance) continue;
        if (e->IsMobile() || e->IsDrawSlice() || e->IsHidden()) continue;
        if (e->IsLand() || !(e->GetTiledataFlags() & kTileFlagSeeThroughRoof)) return true;
    }
    return false;
}

int32_t ClampDarkness(int32_t level) {
    return std::clamp(level, 0, kDarkest);
}

// The light buffer of one block: a darkness plane per channel (red, green, blue), so that
// combining and darkening run along rows, sixteen cells at a time. The plain pass uses the first
// plane for all three channels. The planes lie one after another, with room after the last for
// the wide loops to run past a row's end (they write back what they read there).
struct BlockCells {
    static constexpr int32_t kCells = kLightBlockWidth * kLightBlockHeight;
    uint8_t cells[3 * kCells + kLightRunSlack];
    uint8_t* Plane(int32_t c) { return cells + c * kCells; }
    const uint8_t* Plane(int32_t c) const { return cells + c * kCells; }
};

// A run of a light's intensities over a row of block cells: readable counts the intensities
// that may be read from its start (the run's and those after it in the light's shape).
struct LightRun {
    const uint8_t* intensities;
    int32_t count;
    int64_t readable;
};

// darkness[i] = max(darkness[i] - amount(L), 0) along a run of cells (at most a block row) and
// their light intensities, in each of the planes given (the channels that share the amount).
template <class... Planes>
void ReduceRun(const LightRun& run, LightAmount kind, const uint8_t* table, Planes*... planes) {
    uint8_t* const list[] = {planes...};
    ReduceByLight(list, static_cast<int32_t>(sizeof...(Planes)), run.intensities,
                  std::min(run.count, kLightBlockWidth), run.readable, kind, table);
}

// The light's blend on one run of cells: each named channel's darkness is reduced by its amount.
void BlendColoredRun(BlockCells& cells, int32_t at, const LightRun& run, LightBlend blend) {
    uint8_t* r = cells.Plane(0) + at;
    uint8_t* g = cells.Plane(1) + at;
    uint8_t* b = cells.Plane(2) + at;
    switch (blend) {
    case LightBlend::White:
        ReduceRun(run, LightAmount::Whole, nullptr, r, g, b);
        break;
    case LightBlend::SoftWhite:
        ReduceRun(run, LightAmount::Table, kCurveC, r, g, b);
        break;
    case LightBlend::Blue:
        ReduceRun(run, LightAmount::Half, nullptr, r, g);
        ReduceRun(run, LightAmount::Whole, nullptr, b);
        break;
    case LightBlend::Green:
        ReduceRun(run, LightAmount::Table, kCurveD, g);
        break;
    case LightBlend::Purple:
        ReduceRun(run, LightAmount::Table, kCurveE, r);
        ReduceRun(run, LightAmount::Table, kCurveD, b);
        break;
    case LightBlend::WarmA:
        ReduceRun(run, LightAmount::Table, kCurveA, r, g);
        break;
    case LightBlend::WarmD:
        ReduceRun(run, LightAmount::Table, kCurveD, r, g);
        break;
    case LightBlend::Red:
        ReduceRun(run, LightAmount::Whole, nullptr, r);
        break;
    case LightBlend::WarmC:
        ReduceRun(run, LightAmount::Table, kCurveC, r, g);
        break;
    }
}

// One block of the rectangle: its position in view pixels and size.
struct Block {
    int32_t left;
    int32_t top;
    int32_t width;
    int32_t height;
};

// A light that shines into the rectangle being lit, worked out once for all its blocks.
struct ActiveLight {
    Rect rect;
    LightShape shape;
    LightBlend blend;
};

// The lights of g_LightSources, in list order, that meet the rectangle.
template <bool kColored> void CollectLights(const Rect& area, std::vector<ActiveLight>& lights) {
    lights.clear();
    for (CStaticObject* object = g_LightSources.Head(); object; object = object->m_LightNext) {
        CStaticObject* anchor = LightAnchor(object);
        if (anchor->IsHidden() || !anchor->m_Linked) continue;
        if (IsUnderRoof(anchor)) continue;
        int32_t lightId = LightIdOf(object, anchor);
        if (kColored && UsesSpecialLight(object->m_Graphic)) lightId = kSpecialLightId;
        const LightShape shape = GetLightShape(lightId);
        if (shape.intensities.empty()) continue;
        const Rect light = LightRect(anchor, shape);
        if (!RectsIntersect(light, area)) continue;
        lights.push_back(ActiveLight{light, shape, GetLightBlend(object->m_Graphic)});
    }
}

Rect BlockRect(const Block& block) {
    return Rect{block.left, block.top, block.left + block.width, block.top + block.height};
}

bool AnyLightMeets(const Block& block, const std::vector<ActiveLight>& lights) {
    const Rect area = BlockRect(block);
    return std::any_of(lights.begin(), lights.end(),
                       [&area](const ActiveLight& light) { return RectsIntersect(light.rect, area); });
}

// Calls combine(cellIndex, run, blend) for every run of block cells a light covers.
template <class Combine>
void AddLightSources(const Block& block, const std::vector<ActiveLight>& lights, Combine combine) {
    for (const ActiveLight& active : lights) {
        const Rect& light = active.rect;
        const int32_t top = std::max(light.top, block.top),
                      bottom = std::min(light.bottom, block.top + block.height);
        const int32_t left = std::max(light.left, block.left),
                      right = std::min(light.right, block.left + block.width);
        if (top >= bottom || left >= right) continue;
        for (int32_t r = top; r < bottom; ++r) {
            const size_t start =
                size_t(r - light.top) * size_t(active.shape.width) + size_t(left - light.left);
            const LightRun run{active.shape.intensities.data() + start, right - left,
                               static_cast<int64_t>(active.shape.intensities.size() - start)};
            combine((r - block.top) * kLightBlockWidth + (left - block.left), run, active.blend);
        }
    }
}

// Calls darken(k, first, pixels, count) for the pixels of each block row k that lie inside the
// ring buffer (columns first to first + count of the block); the rest is left as it is.
template <class Darken> void ForEachBlockRow(const Block& block, Darken darken) {
    const int64_t size = int64_t{g_BackBufferWidth} * g_BackBufferHeight;
    for (int32_t k = 0; k < block.height; ++k) {
        const int64_t rowStart = g_BackBufferShift + int64_t{block.top + k} * g_BackBufferWidth + block.left;
        const int64_t first = std::max<int64_t>(0, -rowStart);
        const int64_t end = std::min<int64_t>(block.width, size - rowStart);
        if (first >= end) continue;
        darken(k, static_cast<int32_t>(first), g_BackBufferBase + rowStart + first,
               static_cast<int32_t>(end - first));
    }
}

template <bool k565> void DarkenBlock(const Block& block, const BlockCells& cells, bool colored) {
    const int32_t g = colored ? 1 : 0, b = colored ? 2 : 0;
    ForEachBlockRow(block, [&](int32_t k, int32_t first, uint16_t* pixels, int32_t count) {
        const int32_t at = k * kLightBlockWidth + first;
        DarkenPixels(pixels, cells.Plane(0) + at, cells.Plane(g) + at, cells.Plane(b) + at, count, k565);
    });
}

template <bool k565> void DarkenBlockEvenly(const Block& block, int32_t darkness) {
    ForEachBlockRow(block, [darkness](int32_t, int32_t, uint16_t* pixels, int32_t count) {
        if (darkness == 0 && !k565)
            // Full light in 555 changes no channel; only the unused top bit is cleared.
            MaskPixels(pixels, 0x7FFF, count);
        else
            DarkenPixelsEvenly(pixels, static_cast<uint16_t>(darkness), count, k565);
    });
}

template <class LightBlock> void ForEachBlock(const Rect& rect, LightBlock lightBlock) {
    for (int32_t top = rect.top; top < rect.bottom; top += kLightBlockHeight)
        for (int32_t left = rect.left; left < rect.right; left += kLightBlockWidth)
            lightBlock(Block{left, top, std::min(kLightBlockWidth, rect.right - left),
                             std::min(kLightBlockHeight, rect.bottom - top)});
}

// Both passes: the base darkness in every cell, the lights combined into the cells, the pixels
// darkened. Lights only lower a darkness, which stops at 0, so at full light nothing a light
// does can show: the skipping path then darkens by the base alone, as it does in any block no
// light meets.
template <bool kColored> void ApplyLighting(const Rect& rect, int32_t base, LightingPath path) {
    if (!g_BackBufferBase || rect.IsEmpty()) return;
    const bool skip = path == LightingPath::Skipping;
    static std::vector<ActiveLight> lights;
    lights.clear();
    if (!skip || base != 0) CollectLights<kColored>(rect, lights);
    const bool as565 = g_Use565;
    ForEachBlock(rect, [&](const Block& block) {
        if (skip && !AnyLightMeets(block, lights)) {
            as565 ? DarkenBlockEvenly<true>(block, base) : DarkenBlockEvenly<false>(block, base);
            return;
        }
        BlockCells cells;
        const int32_t planes = kColored ? 3 : 1;
        std::fill_n(cells.cells, planes * BlockCells::kCells + kLightRunSlack, static_cast<uint8_t>(base));
        AddLightSources(block, lights, [&cells](int32_t at, const LightRun& run, LightBlend blend) {
            if (kColored)
                BlendColoredRun(cells, at, run, blend);
            else
                ReduceRun(run, LightAmount::Whole, nullptr, cells.Plane(0) + at);
        });
        as565 ? DarkenBlock<true>(block, cells, kColored) : DarkenBlock<false>(block, cells, kColored);
    });
}

} // namespace

void LoadLights() {
    FreeLights();
    g_LightIndexFile = std::make_unique<CMappedFile>(GetDataFilePath("lightidx.mul"));
    g_LightDataFile = std::make_unique<CMappedFile>(GetDataFilePath("light.mul"));
    g_LightIndexFile->Map(true);
    g_LightDataFile->Map(true);
    SetLightData(g_LightIndexFile->GetBytes(), g_LightDataFile->GetBytes());
}

void FreeLights() {
    g_LightIndex = {};
    g_LightData = {};
    g_LightIndexFile.reset();
    g_LightDataFile.reset();
}

void SetLightData(std::span<const uint8_t> index, std::span<const uint8_t> data) {
    g_LightIndex = index;
    g_LightData = data;
}

LightShape GetLightShape(int32_t lightId) {
    if (lightId < 0 || lightId >= kLightIdLimit) return {};
    const size_t at = size_t(lightId) * kLightIndexEntryBytes;
    if (at + kLightIndexEntryBytes > g_LightIndex.size()) return {};
    const uint8_t* entry = g_LightIndex.data() + at;
    const uint64_t offset =
        uint64_t{entry[0]} | uint64_t{entry[1]} << 8 | uint64_t{entry[2]} << 16 | uint64_t{entry[3]} << 24;
    const int32_t width = entry[8] | entry[9] << 8;
    const int32_t height = entry[10] | entry[11] << 8;
    const uint64_t bytes = uint64_t(width) * uint64_t(height);
    if (bytes == 0 || offset == 0xFFFFFFFFu || offset + bytes > g_LightData.size()) return {};
    return LightShape{width, height, g_LightData.subspan(size_t(offset), size_t(bytes))};
}

LightBlend GetLightBlend(uint16_t graphic) {
    for (const GraphicRange& range : kBlendRanges)
        if (graphic >= range.first && graphic <= range.last) return range.blend;
    return LightBlend::White;
}

int32_t GetColoredBaseDarkness() {
    const int32_t global = g_OverallLightLevel;
    const int32_t d = global - g_PersonalLightLevel;
    if (PlayerIsGhost()) return 0;
    if (g_OptionDarkNights && global >= kDarkNightsThreshold && d >= kDarkNightsThreshold)
        return kDarkNightsColoredLevel;
    return ClampDarkness(d);
}

int32_t GetPlainBaseDarkness() {
    const int32_t global = g_OverallLightLevel;
    const int32_t d = global - g_PersonalLightLevel;
    if (PlayerIsGhost()) return 0;
    int32_t level = d;
    if (g_OptionDarkNights && global > kDarkNightsThreshold) {
        const int32_t p = d * (d >> 1);
        level = p > 16 ? kDarkNightsPlainCap : p;
    }
    return ClampDarkness(level);
}

void InvalidateObjectLight(CSceneObject* sceneObject) {
    if (!sceneObject || !sceneObject->IsWorldObject()) return;
    auto* object = static_cast<CStaticObject*>(sceneObject);
    CStaticObject* anchor = LightAnchor(object);
    const LightShape shape = GetLightShape(LightIdOf(object, anchor));
    if (shape.intensities.empty()) return;
    AddDirtyRect(LightRect(anchor, shape));
}

void ApplyColoredLighting(const Rect& rect, LightingPath path) {
    ApplyLighting<true>(rect, GetColoredBaseDarkness(), path);
}

void ApplyPlainLighting(const Rect& rect, LightingPath path) {
    ApplyLighting<false>(rect, GetPlainBaseDarkness(), path);
}
