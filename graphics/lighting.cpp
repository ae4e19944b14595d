#include "graphics/lighting.h"

#include <algorithm>
#include <memory>

#include "base/data_file_paths.h"
#include "base/mapped_file.h"
#include "graphics/dirty_rects.h"
#include "graphics/pixel/blend_tables.h"
#include "graphics/pixel/pixel_buffer.h"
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

int32_t Intensity(uint8_t raw) {
    return ClampDarkness(static_cast<int8_t>(raw));
}

uint8_t Reduce(uint8_t darkness, int32_t amount) {
    return static_cast<uint8_t>(std::max(darkness - amount, 0));
}

void BlendColored(uint8_t* cell, LightBlend blend, int32_t l) {
    switch (blend) {
    case LightBlend::White:
        cell[0] = Reduce(cell[0], l), cell[1] = Reduce(cell[1], l), cell[2] = Reduce(cell[2], l);
        break;
    case LightBlend::SoftWhite:
        cell[0] = Reduce(cell[0], kCurveC[l]), cell[1] = Reduce(cell[1], kCurveC[l]),
        cell[2] = Reduce(cell[2], kCurveC[l]);
        break;
    case LightBlend::Blue:
        cell[0] = Reduce(cell[0], l >> 1), cell[1] = Reduce(cell[1], l >> 1), cell[2] = Reduce(cell[2], l);
        break;
    case LightBlend::Green:
        cell[1] = Reduce(cell[1], kCurveD[l]);
        break;
    case LightBlend::Purple:
        cell[0] = Reduce(cell[0], kCurveE[l]), cell[2] = Reduce(cell[2], kCurveD[l]);
        break;
    case LightBlend::WarmA:
        cell[0] = Reduce(cell[0], kCurveA[l]), cell[1] = Reduce(cell[1], kCurveA[l]);
        break;
    case LightBlend::WarmD:
        cell[0] = Reduce(cell[0], kCurveD[l]), cell[1] = Reduce(cell[1], kCurveD[l]);
        break;
    case LightBlend::Red:
        cell[0] = Reduce(cell[0], l);
        break;
    case LightBlend::WarmC:
        cell[0] = Reduce(cell[0], kCurveC[l]), cell[1] = Reduce(cell[1], kCurveC[l]);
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

// Calls combine(cellIndex, intensity) for every block cell a light source covers.
template <bool kColored, class Combine> void AddLightSources(const Block& block, Combine combine) {
    for (CStaticObject* object = g_LightSources.Head(); object; object = object->m_LightNext) {
        CStaticObject* anchor = LightAnchor(object);
        if (anchor->IsHidden() || !anchor->m_Linked) continue;
        if (IsUnderRoof(anchor)) continue;
        int32_t lightId = LightIdOf(object, anchor);
        if (kColored && UsesSpecialLight(object->m_Graphic)) lightId = kSpecialLightId;
        const LightShape shape = GetLightShape(lightId);
        if (shape.intensities.empty()) continue;
        const Rect light = LightRect(anchor, shape);
        const int32_t top = std::max(light.top, block.top),
                      bottom = std::min(light.bottom, block.top + block.height);
        const int32_t left = std::max(light.left, block.left),
                      right = std::min(light.right, block.left + block.width);
        if (top >= bottom || left >= right) continue;
        const LightBlend blend = GetLightBlend(object->m_Graphic);
        for (int32_t r = top; r < bottom; ++r) {
            const uint8_t* row = shape.intensities.data() + size_t(r - light.top) * size_t(shape.width);
            const int32_t cellRow = (r - block.top) * kLightBlockWidth;
            for (int32_t c = left; c < right; ++c)
                combine(cellRow + (c - block.left), blend, Intensity(row[c - light.left]));
        }
    }
}

uint16_t Pack(int32_t r, int32_t g, int32_t b) {
    return static_cast<uint16_t>(g_Use565 ? (r << 11 | g << 6 | b) : (r << 10 | g << 5 | b));
}

// Darkens the block's pixels through the ring; shade(cell, r, g, b) gives the packed pixel.
template <class Shade> void DarkenBlock(const Block& block, Shade shade) {
    const int64_t size = int64_t{g_BackBufferWidth} * g_BackBufferHeight;
    for (int32_t k = 0; k < block.height; ++k) {
        const int64_t rowStart = g_BackBufferShift + int64_t{block.top + k} * g_BackBufferWidth + block.left;
        for (int32_t j = 0; j < block.width; ++j) {
            const int64_t index = rowStart + j;
            if (index < 0 || index >= size) continue;
            uint16_t& p = g_BackBufferBase[index];
            p = shade(k * kLightBlockWidth + j, (p >> 10) & 31, (p >> 5) & 31, p & 31);
        }
    }
}

template <class LightBlock> void ForEachBlock(const Rect& rect, LightBlock lightBlock) {
    if (!g_BackBufferBase || rect.IsEmpty()) return;
    for (int32_t top = rect.top; top < rect.bottom; top += kLightBlockHeight)
        for (int32_t left = rect.left; left < rect.right; left += kLightBlockWidth)
            lightBlock(Block{left, top, std::min(kLightBlockWidth, rect.right - left),
                             std::min(kLightBlockHeight, rect.bottom - top)});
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

void ApplyColoredLighting(const Rect& rect) {
    const int32_t base = GetColoredBaseDarkness();
    ForEachBlock(rect, [base](const Block& block) {
        uint8_t cells[kLightBlockWidth * kLightBlockHeight * 3];
        std::fill(std::begin(cells), std::end(cells), static_cast<uint8_t>(base));
        AddLightSources<true>(block, [&cells](int32_t cell, LightBlend blend, int32_t l) {
            BlendColored(&cells[cell * 3], blend, l);
        });
        DarkenBlock(block, [&cells](int32_t cell, int32_t r, int32_t g, int32_t b) {
            const uint8_t* d = &cells[cell * 3];
            return Pack(g_ShadeTable[d[0] * 32 + r], g_ShadeTable[d[1] * 32 + g],
                        g_ShadeTable[d[2] * 32 + b]);
        });
    });
}

void ApplyPlainLighting(const Rect& rect) {
    const int32_t base = GetPlainBaseDarkness();
    ForEachBlock(rect, [base](const Block& block) {
        uint8_t cells[kLightBlockWidth * kLightBlockHeight];
        std::fill(std::begin(cells), std::end(cells), static_cast<uint8_t>(base));
        AddLightSources<false>(block, [&cells](int32_t cell, LightBlend, int32_t l) {
            cells[cell] = static_cast<uint8_t>(ClampDarkness(cells[cell] - l));
        });
        DarkenBlock(block, [&cells](int32_t cell, int32_t r, int32_t g, int32_t b) {
            const int32_t row = cells[cell] * 32;
            return Pack(g_ShadeTable[row + r], g_ShadeTable[row + g], g_ShadeTable[row + b]);
        });
    });
}
