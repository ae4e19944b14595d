/*
 * Draws a small map of the surroundings, turned by 45 degrees, into the opening of the radar's
 * window art. Refresh rebuilds it when the view, the light or the facet changed, or when forced:
 * land first, then statics, then the pieces of multis, with each map cell's height in m_Heights
 * deciding what covers what. Compose then turns the square m_Map into frame 0, filling only pixels
 * of the key colour, and BlinkCentre flashes the middle. Frame 1 holds the plain minimized form.
 * UpdateIfDue limits how often the check is made, while RefreshRadar asks for it at once.
 */
#include "windows/radar.h"

#include <algorithm>
#include <array>

#include "base/alias_tables.h"
#include "base/byte_order.h"
#include "base/file_manager.h"
#include "base/tick.h"
#include "graphics/pixel/art.h"
#include "graphics/pixel/blend_tables.h"
#include "graphics/pixel/hues.h"
#include "graphics/pixel/pixel_buffer.h"
#include "graphics/pixel/span_routines.h"
#include "gump/back_buffer.h"
#include "gump/click_tracker.h"
#include "gump/cursors.h"
#include "gump/focus.h"
#include "gump/gump_manager.h"
#include "settings/options.h"
#include "windows/gump_factory.h"
#include "windows/window_func.h"
#include "world/cell_grid.h"
#include "world/facets.h"
#include "world/object_lists.h"
#include "world/placement.h"
#include "world/player.h"
#include "world/seasons.h"
#include "world/tile_data.h"
#include "world/view_centre.h"
#include "world/world_objects.h"

CLivePointer<CRadarGump> g_RadarGump;
// Marks the pixels of the window art that the map may fill. 0x421 is channel value 1 for red,
// green and blue in RGB555; the constructor switches to the RGB565 form when needed.
uint16_t g_RadarKeyColour = 0x421;

namespace {

constexpr int32_t kColourCount = 65536;
// The colour table holds land in its first 0x4000 entries and statics after them; the same offset
// separates land from static art ids.
constexpr int32_t kStaticColours = 0x4000;
constexpr int32_t kRefreshInterval = 500;
constexpr int32_t kBlinkEvery = 5;
constexpr int32_t kMinimizedWidth = 40;
constexpr int32_t kMinimizedHeight = 20;
constexpr uint16_t kMinimizedFill = 0x1414;
// Lies above the land ids, so a cell outside the map takes the same path as land aliased to a
// static.
constexpr uint16_t kNoLand = 0x8001;
// One more than RadarHeightByte can return, so no ordinary static or house piece covers a canopy.
constexpr uint8_t kCanopyHeight = 0xFF;
constexpr int32_t kStaticRecordBytes = 7;
// Blocks from this tile x on form the region that never wraps.
constexpr int32_t kUnwrappedBlockX = 5120;
constexpr int32_t kDragLimit = 160;

// (243, 243, 243) packed to RGB555.
constexpr uint16_t kLightGrey = (30 << 10) | (30 << 5) | 30;

struct Offset {
    int8_t dx, dy;
};
using CanopyPattern = std::array<Offset, 17>;
// clang-format off
constexpr std::array<CanopyPattern, 3> kCanopies = {{
    {{{0, 0}, {0, -2}, {1, -2}, {-2, -1}, {-1, -1}, {0, -1}, {1, -1}, {2, -1}, {-1, 0}, {1, 0}, {2, 0},
      {-2, 1}, {-1, 1}, {0, 1}, {1, 1}, {-1, 2}, {0, 2}}},
    {{{0, 0}, {-1, -2}, {0, -2}, {-1, -1}, {0, -1}, {1, -1}, {2, -1}, {-2, 0}, {-1, 0}, {1, 0}, {2, 0},
      {-2, 1}, {-1, 1}, {0, 1}, {1, 1}, {0, 2}, {1, 2}}},
    {{{0, 0}, {-1, -2}, {1, -2}, {-2, -1}, {-1, -1}, {0, -1}, {1, -1}, {2, -1}, {-1, 0}, {1, 0}, {-2, 1},
      {-1, 1}, {0, 1}, {1, 1}, {2, 1}, {-1, 2}, {1, 2}}},
}};
// clang-format on

struct GraphicRange {
    uint16_t first, last;
};
// Bright materials (water, lava, snow and the like) stand out on the radar.
constexpr GraphicRange kBrightened[] = {
    {4846, 4892},   {4974, 4974},   {4990, 4994},   {5465, 5465},   {6039, 6044},
    {8710, 8748},   {8762, 8777},   {11070, 11109}, {12950, 12953}, {13371, 13420},
    {13422, 13445}, {13456, 13483}, {13493, 13525}, {13549, 13616},
};

bool IsBrightened(uint16_t graphic) {
    return std::any_of(std::begin(kBrightened), std::end(kBrightened),
                       [graphic](const GraphicRange& r) { return graphic >= r.first && graphic <= r.last; });
}

// These land graphics keep their plain colour; LandPass skips the slope shading for them.
bool IsFlatLand(uint16_t graphic) {
    return (graphic >= 168 && graphic <= 171) || graphic == 310 || graphic == 311 ||
           (graphic >= 500 && graphic <= 503);
}

const CAliasTable* ArtAliases() {
    return g_AliasTables.Get(CAliasTables::kArt);
}

// The static's shown graphic through the art aliases; an alias that names land art is not
// a static's and leaves the graphic as it is.
uint16_t AliasStatic(uint16_t graphic) {
    const CAliasTable* aliases = ArtAliases();
    const uint16_t art = static_cast<uint16_t>(graphic + kStaticColours);
    // Static 0x0010 is looked up as art 0x4010; an alias to 0x4020 comes back as static 0x0020.
    // Graphics from 0x4000 up are returned before the sum could matter, even where it wraps past
    // 16 bits.
    if (graphic >= kStaticColours || !aliases || !aliases->HasAlias(art)) return graphic;
    const uint16_t alias = aliases->ResolveAlias(art, 0);
    if (alias < kStaticColours) return graphic;
    return static_cast<uint16_t>(alias - kStaticColours);
}

// The result lies from 0 to by - 1 also for negative values, where % alone would give a negative
// array index: -1 by 3 gives 2.
int32_t Mod(int32_t value, int32_t by) {
    const int32_t r = value % by;
    return r < 0 ? r + by : r;
}

} // namespace

// Scales a colour by thousandths, 1000 leaving it as it is. A brightening factor is lowered until
// the largest channel just reaches 31, which keeps the hue instead of clipping one channel: (25,
// 10, 5) by 1280 uses 1240 and gives (31, 12, 6).
uint16_t ScaleRadarColour(uint16_t colour, int32_t factor) {
    const int32_t red = (colour >> 10) & 31, green = (colour >> 5) & 31, blue = colour & 31;
    const int32_t largest = std::max({red, green, blue});
    // Black has no channel to keep under 31.
    if (factor > 100 && largest > 0) factor = std::min(factor, 31000 / largest);
    const auto scale = [factor](int32_t c) { return std::clamp(c * factor / 1000, 0, 31); };
    return static_cast<uint16_t>((scale(red) << 10) | (scale(green) << 5) | scale(blue));
}

uint16_t LightRadarColour(uint16_t colour, int32_t level) {
    // Each channel value has a row of 32 levels in its table, so a level outside 0 to 31 would
    // read from another row.
    level = std::clamp(level, 0, 31);
    const int32_t red = (colour >> 10) & 31, green = (colour >> 5) & 31, blue = colour & 31;
    const auto lit = static_cast<uint16_t>(g_RadarShadeTables[2][red * 32 + level] |
                                           g_RadarShadeTables[1][green * 32 + level] |
                                           g_RadarShadeTables[0][blue * 32 + level]);
    // In RGB555 bit 15 is set on the result, so even black differs from 0, which HitTest takes as
    // outside the window, and no lit colour equals the key colour.
    return g_Use565 ? ConvertTo565(lit) : static_cast<uint16_t>(lit | 0x8000);
}

// Shifts heights so that they compare as unsigned bytes: -128 gives 0, ground level 0 gives 128,
// and 127 is held at 254.
uint8_t RadarHeightByte(int32_t z) {
    return static_cast<uint8_t>(std::clamp(z + 128, 0, 254));
}

CRadarGump::CRadarGump(int32_t artId) {
    m_TypeName = "radar gump";
    m_ArtId = artId;
    // Must be set before the Refresh below, because LandPass writes this colour and Compose looks
    // for it.
    g_RadarKeyColour = g_Use565 ? 0x841 : 0x421;
    GetGumpArtSize(static_cast<uint32_t>(artId), m_ArtWidth, m_ArtHeight);
    m_Width = m_ArtWidth;
    m_Height = m_ArtHeight;
    m_Pitch = m_ArtWidth;
    m_MinimizedWidth = kMinimizedWidth;
    m_MinimizedHeight = kMinimizedHeight;
    // The turned map spans about twice its side in pixels, so half the art's size is enough.
    m_MapWidth = m_ArtWidth / 2;
    m_MapHeight = m_ArtHeight / 2;
    m_Map.assign(static_cast<size_t>(m_MapWidth) * m_MapHeight, 0);
    m_Heights.assign(m_Map.size(), 0);
    AllocateFrames(2);
    if (m_ArtWidth > 0 && m_ArtHeight > 0)
        SetFrameBuffer(0, std::make_unique<CPixelBuffer>(static_cast<uint16_t>(m_ArtWidth),
                                                         static_cast<uint16_t>(m_ArtHeight)));
    // The minimized form is one filled box that does not change after this.
    auto minimized = std::make_unique<CPixelBuffer>(kMinimizedWidth, kMinimizedHeight);
    std::fill_n(minimized->Pixels(), minimized->PixelCount(), kMinimizedFill);
    SetFrameBuffer(1, std::move(minimized));

    // A short or missing file leaves the rest of the table black.
    m_Colours.assign(kColourCount, 0);
    std::vector<uint8_t> bytes;
    ReadWholeFile("radarcol.mul", bytes);
    // A file longer than the table is cut, and an odd last byte is ignored.
    const size_t count = std::min(bytes.size() / 2, static_cast<size_t>(kColourCount));
    for (size_t i = 0; i < count; ++i)
        m_Colours[i] = LoadU16LE(bytes.data() + 2 * i);
    m_LastRefreshTick = g_TickSource();
    Refresh();
}

CRadarGump::~CRadarGump() {
    if (g_RadarGump == this) g_RadarGump = nullptr;
}

void CRadarGump::Refresh() {
    const int32_t light = g_OverallLightLevel;
    const int32_t facet = g_CurrentFacet;
    // Standing still under the same light costs only this comparison. m_Force gets past it for one
    // rebuild and is cleared below.
    if (!m_Force && g_ViewX == m_LastViewX && g_ViewY == m_LastViewY && light == m_LastLight &&
        facet == m_LastFacet)
        return;
    m_LastViewX = g_ViewX;
    m_LastViewY = g_ViewY;
    m_LastLight = light;
    m_LastFacet = facet;
    m_Force = 0;
    ++m_RebuildCount;

    // Personal light takes away from the overall level: 20 overall and 5 personal give 15. Ghosts
    // get level 0, and the cap of 31 is the last entry of a shade row.
    int32_t level = light - g_PersonalLightLevel;
    if (level < 0 || PlayerIsGhost()) level = 0;
    m_LightLevel = std::min(level, 31);

    // Puts the viewed tile in the middle of the map; column and row are distances from this
    // corner, which may be negative.
    m_CornerX = g_ViewX - m_MapWidth / 2;
    m_CornerY = g_ViewY - m_MapHeight / 2;
    // Height 0 is the lowest value, so whatever comes first in a cell is drawn. Without the reset,
    // old heights would hide the new surroundings.
    std::fill(m_Heights.begin(), m_Heights.end(), 0);
    std::fill(m_Map.begin(), m_Map.end(), 0);
    LandPass();
    StaticsPass();
    HousePass();
    Compose();
}

void CRadarGump::PutMapPixel(int32_t column, int32_t row, uint16_t colour) {
    m_Map[static_cast<size_t>(row) * m_MapWidth + column] = colour;
}

void CRadarGump::LandPass() {
    // A view at or past the wrap width shows only the region beyond it, without wrapping. Before
    // it, tiles past an edge come from the opposite side.
    const bool beyondWrap = g_ViewX >= g_WrapWidth;
    const CAliasTable* aliases = ArtAliases();
    for (int32_t row = 0; row < m_MapHeight; ++row) {
        for (int32_t column = 0; column < m_MapWidth; ++column) {
            int32_t x = m_CornerX + column, y = m_CornerY + row;
            uint16_t graphic = kNoLand;
            int32_t height = 0;
            bool present = true;
            if (beyondWrap) {
                present = x >= g_WrapWidth && x < g_MapWidth && y >= 0 && y < g_MapHeight;
            } else if (g_WrapWidth > 0 && g_WrapHeight > 0) {
                // One step is enough for a map reaching less than a full width past the edge: with
                // a width of 5120, x -3 becomes 5117. Whatever still lies outside counts as
                // absent.
                if (x < 0)
                    x += g_WrapWidth;
                else if (x >= g_WrapWidth)
                    x -= g_WrapWidth;
                if (y < 0)
                    y += g_WrapHeight;
                else if (y >= g_WrapHeight)
                    y -= g_WrapHeight;
                present = x >= 0 && x < g_WrapWidth && y >= 0 && y < g_WrapHeight;
            } else {
                present = false;
            }
            if (present) {
                graphic = 0;
                if (const uint8_t* block = GetMapBlock((x / 8) * g_MapBlocksY + y / 8)) {
                    // A block has 4 leading bytes, then 8 by 8 cells of 3 bytes, row by row: a
                    // graphic and a signed height. The tile at x 2, y 1 in its block starts at
                    // byte 4 + (8 + 2) * 3 = 34.
                    const uint8_t* cell = block + 4 + ((y % 8) * 8 + x % 8) * 3;
                    graphic = LoadU16LE(cell);
                    height = static_cast<int8_t>(cell[2]);
                }
                if (aliases && graphic < kStaticColours && aliases->HasAlias(graphic))
                    graphic = aliases->ResolveAlias(graphic, 0);
            }
            uint16_t colour;
            if (graphic >= kStaticColours) {
                // No land: the art's own window shows through.
                PutMapPixel(column, row, g_RadarKeyColour);
                m_Heights[static_cast<size_t>(row) * m_MapWidth + column] = RadarHeightByte(height);
                continue;
            }
            if (graphic == 2) {
                colour = kLightGrey;
            } else {
                colour = m_Colours[graphic];
                // Full white is toned down to light grey here, as StaticColour does for statics.
                if (colour == 0x7FFF) colour = kLightGrey;
            }
            if (present && !IsFlatLand(graphic)) {
                int32_t slope = 0;
                const int32_t kind = ClassifyLandSlope(x, y, 2, &slope);
                // Each unit of slope changes the brightness by 2 percent, up to 40: a slope of 10
                // gives a factor of 1200 for kinds 5 to 7 and 800 for kinds 1 to 4. Other kinds
                // keep their colour.
                slope = std::min(slope, 20);
                if (kind >= 5 && kind <= 7)
                    colour = ScaleRadarColour(colour, 1000 + 20 * slope);
                else if (kind >= 1 && kind <= 4)
                    colour = ScaleRadarColour(colour, 1000 - 20 * slope);
            }
            PutMapPixel(column, row, LightRadarColour(colour, m_LightLevel));
            m_Heights[static_cast<size_t>(row) * m_MapWidth + column] = RadarHeightByte(height);
        }
    }
}

// The graphic must be below 0xC000 or the index would leave the colour table; callers skip higher
// ones before they ask.
uint16_t CRadarGump::StaticColour(uint16_t graphic, uint16_t hue) const {
    uint16_t colour = m_Colours[kStaticColours + graphic];
    // Hues count from 1, with 0 for none. The plain colour's red channel, 0 to 31, picks the shade
    // from the hue's ramp.
    if (hue != 0) colour = HueColors(static_cast<uint32_t>(hue) - 1u)[(colour >> 10) & 31];
    if ((colour & 0x7FFF) == 0x7FFF) colour = kLightGrey;
    return static_cast<uint16_t>(colour & 0x7FFF);
}

void CRadarGump::StaticsPass() {
    if (g_MapBlocksX <= 0 || g_MapBlocksY <= 0) return;
    const bool beyondWrap = g_ViewX >= g_WrapWidth;
    // Tree canopies are left out only in seasons 3 and 4 with the option off; foliage is then
    // drawn as a single cell like other statics.
    const bool canopies = !((g_Season == 3 || g_Season == 4) && !g_OptionTreeCanopies);
    const int32_t firstBlockX = std::max(0, m_CornerX / 8);
    const int32_t firstBlockY = std::max(0, m_CornerY / 8);
    const int32_t lastBlockX = std::min(firstBlockX + m_MapWidth / 8, g_MapBlocksX - 1);
    const int32_t lastBlockY = std::min(firstBlockY + m_MapHeight / 8, g_MapBlocksY - 1);
    for (int32_t blockX = firstBlockX; blockX <= lastBlockX; ++blockX) {
        // Skips blocks on the other side of the region boundary, so the two regions do not mix at
        // the edge of the map.
        if ((blockX * 8 >= kUnwrappedBlockX) != beyondWrap) continue;
        for (int32_t blockY = firstBlockY; blockY <= lastBlockY; ++blockY) {
            int32_t length = 0, extra = 0;
            const uint8_t* data = GetStaticsBlock(blockX * g_MapBlocksY + blockY, &length, &extra);
            // Rounds down, so an incomplete last record is not read.
            const int32_t count = data && length > 0 ? length / kStaticRecordBytes : 0;
            for (int32_t i = 0; i < count; ++i) {
                const uint8_t* record = data + i * kStaticRecordBytes;
                const uint16_t raw = LoadU16LE(record);
                // Radar colours end at 0x4000 + 0xBFFF.
                if (raw >= 0xC000) continue;
                const uint16_t graphic = AliasStatic(raw);
                if (IsMarkerGraphic(graphic)) continue;
                // A record holds the graphic in bytes 0 and 1, x and y within the block in 2 and
                // 3, the signed height in 4 and the hue in 5 and 6.
                int32_t x = blockX * 8 + record[2];
                int32_t y = blockY * 8 + record[3];
                const int32_t z = static_cast<int8_t>(record[4]);
                const uint16_t hue = LoadU16LE(record + 5);
                const StaticTiledata& tile = GetStaticTiledata(graphic);
                int32_t top = z + tile.height;
                // A roof ranks one higher than its top, so it covers a piece that ends level with
                // it.
                if (tile.flags & kTileFlagRoof) ++top;
                if (tile.flags & 0x10) --top;
                const uint16_t colour = StaticColour(graphic, hue);
                if ((tile.flags & kTileFlagFoliage) && canopies) {
                    // The pattern depends only on the tree's place, height and graphic, so a tree
                    // keeps its shape from one rebuild to the next.
                    const CanopyPattern& pattern =
                        kCanopies[static_cast<size_t>(Mod(top + y + x + graphic, 3))];
                    for (const Offset& offset : pattern) {
                        const int32_t column = x + offset.dx - m_CornerX, row = y + offset.dy - m_CornerY;
                        if (column < 0 || row < 0 || column >= m_MapWidth || row >= m_MapHeight) continue;
                        // Stored without a comparison: a canopy covers whatever was there, and
                        // only another canopy replaces it.
                        m_Heights[static_cast<size_t>(row) * m_MapWidth + column] = kCanopyHeight;
                        // The factor runs from 400 to 1600. Offset (-2, 1) gives 1600 and (2, -1)
                        // gives 400, which after the turn makes the canopy's left side bright and
                        // its right side dark.
                        const uint16_t shaded =
                            ScaleRadarColour(colour, 1000 + 200 * (offset.dy - offset.dx));
                        PutMapPixel(column, row, LightRadarColour(shaded, m_LightLevel));
                    }
                    continue;
                }
                if (tile.flags & kTileFlagRoof) {
                    // One tile back on both axes is two pixels straight up in the turned map, so
                    // roofs appear raised.
                    --x;
                    --y;
                }
                const int32_t column = x - m_CornerX, row = y - m_CornerY;
                if (column < 0 || row < 0 || column >= m_MapWidth || row >= m_MapHeight) continue;
                uint8_t& stored = m_Heights[static_cast<size_t>(row) * m_MapWidth + column];
                const uint8_t mine = RadarHeightByte(top);
                // On equal height the later one wins, so a flat static lying on the ground still
                // covers the land.
                if (mine < stored) continue;
                stored = mine;
                uint16_t shaded = colour;
                if (IsBrightened(graphic)) shaded = ScaleRadarColour(shaded, 1280);
                // Height 5 gives a factor of 1300. Statics of height 0 or above 19 get no such
                // change.
                if (tile.height >= 1 && tile.height <= 19)
                    shaded = ScaleRadarColour(shaded, 1000 + 60 * tile.height);
                PutMapPixel(column, row, LightRadarColour(shaded, m_LightLevel));
            }
        }
    }
}

// Runs after the statics and draws into the same height map, so a piece hidden under something
// higher stays hidden. Unlike statics, pieces are ranked by their z alone, without the tile's
// height or any brightening.
void CRadarGump::HousePass() {
    for (CStaticObject* piece = g_MultiComponentObjects.Head(); piece; piece = piece->m_MultiNext) {
        if (piece->m_Graphic >= 0xC000) continue;
        const uint16_t graphic = AliasStatic(piece->m_Graphic);
        if (IsMarkerGraphic(graphic)) continue;
        int32_t x = piece->m_X, y = piece->m_Y;
        if (GetStaticTileFlags(graphic) & kTileFlagRoof) {
            --x;
            --y;
        }
        const int32_t column = x - m_CornerX, row = y - m_CornerY;
        if (column < 0 || row < 0 || column >= m_MapWidth || row >= m_MapHeight) continue;
        uint8_t& stored = m_Heights[static_cast<size_t>(row) * m_MapWidth + column];
        const uint8_t mine = RadarHeightByte(piece->m_Z);
        if (mine < stored) continue;
        stored = mine;
        PutMapPixel(column, row, LightRadarColour(StaticColour(graphic, piece->m_Hue), m_LightLevel));
    }
}

void CRadarGump::Compose() {
    // The frame is painted anew, so a centre colour saved from the old picture must not be put
    // back.
    m_SavedCentre = 0;
    m_BlinkCount = 0;
    CPixelBuffer* composed = GetFrameBuffer(0);
    if (!composed) return;
    std::fill_n(composed->Pixels(), composed->PixelCount(), uint16_t{0});
    DrawGumpArt(CopySpan, static_cast<uint32_t>(m_ArtId), 0, 0, composed->Pixels(), m_ArtWidth, m_ArtHeight);
    for (int32_t row = 0; row < m_MapHeight; ++row) {
        for (int32_t x = 1; x < m_MapWidth; ++x) {
            // A step along x goes right and down, a step along rows left and down. With art 200
            // pixels wide, row 0, x 1 lands at (100, 1) and row 1, x 1 at (99, 2).
            const int32_t px = m_ArtWidth / 2 - 1 - row + x, py = row + x;
            if (px < 0 || px >= m_ArtWidth || py >= m_ArtHeight) break;
            const uint16_t pixel = m_Map[static_cast<size_t>(row) * m_MapWidth + x];
            if (composed->At(px, py) == g_RadarKeyColour) composed->At(px, py) = pixel;
            // The turn reaches only every second pixel, like one colour of a chessboard; the pixel
            // below each fills the gaps. The key colour test keeps the art's border and the pixels
            // already filled.
            if (py + 1 < m_ArtHeight && composed->At(px, py + 1) == g_RadarKeyColour)
                composed->At(px, py + 1) = pixel;
        }
    }
    // Past the blink limit, so the call below shows the marker at once instead of after several
    // calls.
    m_BlinkCount = 100;
    BlinkCentre();
}

void CRadarGump::BlinkCentre() {
    CPixelBuffer* composed = GetFrameBuffer(0);
    if (!composed) return;
    if (++m_BlinkCount < kBlinkEvery) return;
    m_BlinkCount = 0;
    uint16_t& centre = composed->At(m_ArtWidth / 2, m_ArtHeight / 2);
    // Zero means the map's own colour is showing. Every fifth call swaps it with white or puts it
    // back.
    if (m_SavedCentre == 0) {
        m_SavedCentre = centre;
        centre = g_Use565 ? 0xFFFF : 0x7FFF;
    } else {
        centre = m_SavedCentre;
        m_SavedCentre = 0;
    }
}

void CRadarGump::UpdateIfDue() {
    const uint32_t now = g_TickSource();
    if (TickDifference(now, m_LastRefreshTick) < static_cast<uint32_t>(kRefreshInterval)) return;
    // The time restarts even if Refresh finds nothing changed, so the check runs at most once per
    // 500 ticks from here.
    m_LastRefreshTick = now;
    Refresh();
}

void CRadarGump::Draw(const Rect& update) {
    if (!m_Visible) return;
    DrawFrameToLayer(update, m_Minimized ? 1 : 0, true);
}

bool CRadarGump::HitTest(int32_t x, int32_t y) {
    if (x < 0 || y < 0) return false;
    const CPixelBuffer* frame = GetFrameBuffer(m_Minimized ? 1 : 0);
    if (!frame || x >= frame->Width() || y >= frame->Height()) return false;
    // Pixels left at 0 around the art do not belong to the window, so its clickable shape is that
    // of the art.
    return frame->At(x, y) != 0;
}

void CRadarGump::OnLeftDown(int32_t x, int32_t y) {
    m_PressX = m_GrabX = x;
    m_PressY = m_GrabY = y;
    m_MouseDown = 1;
    m_DragStarted = 0;
    BringToFront(0);
    RecordPress(m_ClickState, m_ClickTime, g_TickSource());
}

void CRadarGump::OnMouseTick() {
    LoneClickWaitOver(m_ClickState, m_ClickTime, g_TickSource());
}

void CRadarGump::OnMouseDrag(int32_t x, int32_t y) {
    SetCursorType(kNormalCursor);
    if (!m_MouseDown) return;
    if (!m_DragStarted) {
        // Movement of up to 4 pixels on each axis still counts as a click. Once a drag has begun
        // the test is skipped, so the window can also return close to its start.
        if (std::abs(x - m_PressX) <= 4 && std::abs(y - m_PressY) <= 4) return;
        m_DragStarted = 1;
    }
    const int32_t width = m_Minimized ? kMinimizedWidth : m_Width;
    const int32_t height = m_Minimized ? kMinimizedHeight : m_Height;
    // Keeps the window within reach: with a width of 200 on a screen of 800, left runs from -40 to
    // 640. The inner max keeps the upper limit from falling below the lower one on a small screen,
    // which std::clamp does not allow.
    const int32_t left = std::clamp(m_X + x - m_GrabX, kDragLimit - width,
                                    std::max(kDragLimit - width, g_BackBufferWidth - kDragLimit));
    const int32_t top = std::clamp(m_Y + y - m_GrabY, kDragLimit - height,
                                   std::max(kDragLimit - height, g_BackBufferHeight - kDragLimit));
    MoveTo(left, top, 1, nullptr, 0);
}

void CRadarGump::OnLeftUp(int32_t, int32_t) {
    m_MouseDown = 0;
    if (m_DragStarted) {
        m_DragStarted = 0;
        // A press that became a drag must not count toward a double click.
        m_ClickState = 0;
    } else if (m_ClickState == 2) {
        m_ClickState = 0;
        // Released before the call below, since this window does not outlast it.
        SetMouseCapture(nullptr);
        // The factory closes this radar and opens the other size in its place.
        OpenGumpByArt(nullptr, 5011, nullptr, 0, 0);
        // Leaves at once, because members must not be used after the window has been closed.
        return;
    }
    SetMouseCapture(nullptr);
}

void CRadarGump::OnRightUp(int32_t, int32_t) {
    CloseOnRightUp();
}

void RefreshRadar() {
    // Skips the 500 tick wait, but Refresh still does nothing if neither a change nor m_Force
    // calls for a rebuild.
    if (IsValidObject(g_RadarGump)) g_RadarGump->Refresh();
}
