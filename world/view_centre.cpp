/*
 * Keeps the land tiles and statics around the view centre in step with it as it moves.
 * MoveViewCentre and SetViewCentre change the centre and, once the player is placed, run
 * UpdateViewTerrain, which recentres the cell grid, streams static blocks, creates missing land
 * and settles the underground state. Block data is read for g_CurrentFacet, while block numbers
 * and bounds come from the sizes ApplyFacetSizes stored, so both must refer to the same facet. The
 * height, distance, slope and sight helpers work from the same sizes and data.
 */
#include "world/view_centre.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <vector>

#include "base/byte_order.h"
#include "base/data_files.h"
#include "base/patch_lists.h"
#include "graphics/view_func.h"
#include "gump/gump_func.h"
#include "net/message_builders.h"
#include "net/transport/md5.h"
#include "windows/window_func.h"
#include "world/cell_grid.h"
#include "world/facets.h"
#include "world/login_world.h"
#include "world/object_lists.h"
#include "world/object_pools.h"
#include "world/object_updates.h"
#include "world/pending_steps.h"
#include "world/player.h"
#include "world/seasons.h"
#include "world/tile_data.h"
#include "world/update_range.h"
#include "world/world_reset.h"

int32_t g_ViewX = 0;
int32_t g_ViewY = 0;
int32_t g_ViewZ = 0;
uint8_t g_ViewUnderground = 0;
int32_t g_UndergroundCutZ = 0;
int8_t g_LandCornerHeights[4] = {};

int32_t g_MapHeight = 0;
int32_t g_WrapWidth = 0;
int32_t g_WrapHeight = 0;
int32_t g_MapBlocksX = 0;
int32_t g_MapBlocksY = 0;
int32_t g_StreamedFacet = 0;
int32_t g_StreamBlockX = kNoStreamWindow;
int32_t g_StreamBlockY = kNoStreamWindow;
// These start as 0, which is a valid block number, so InitViewCentre has to mark the slots free
// with -1 before the first streaming.
int32_t g_LoadedBlocks[kLoadedBlockSlots] = {};

uint8_t g_MapBlockCheck = 0;
// The shipped table holds no digests: with checking on, every block the server asks about
// is reported once (the server decides whether it wants the reports by turning them on).
uint8_t g_MapBlockCheckTable[kMapBlockCheckEntries / 2] = {};

namespace {

constexpr int32_t kMapBlockHeader = 4;
constexpr int32_t kMapCellBytes = 3;
constexpr int32_t kStaticRecordBytes = 7;
// ShownLandId masks off the top bit, so a missing cell is created as land 1, while GetLandTileId
// hands the full 0x8001 to its callers.
constexpr uint32_t kMissingLandId = 0x8001;
constexpr uint32_t kOutsideWrapLandId = 580;
// The view is underground when the land under it is this far above the centre's z.
constexpr int32_t kUndergroundMargin = 16;
constexpr int32_t kFarAway = 9999;

std::set<int32_t> g_CheckedMapBlocks;

void ApplyFacetSizes(int32_t facet) {
    g_MapWidth = GetFacetWidth(facet);
    g_MapHeight = GetFacetHeight(facet);
    g_WrapWidth = GetFacetWrapWidth(facet);
    g_WrapHeight = GetFacetWrapHeight(facet);
    g_MapBlocksX = g_MapWidth / 8;
    g_MapBlocksY = g_MapHeight / 8;
}

bool InsideMap(int32_t x, int32_t y) {
    return x >= 0 && x < g_MapWidth && y >= 0 && y < g_MapHeight;
}

// Blocks are numbered down each column first. With 512 blocks down, tile (20, 9) lies in column 2,
// row 1, which is block 2 * 512 + 1 = 1025. The position must already be inside the map.
int32_t BlockOf(int32_t x, int32_t y) {
    return (x >> 3) * g_MapBlocksY + (y >> 3);
}

// The cell's 3 bytes in a map block record.
const uint8_t* MapCell(const uint8_t* block, int32_t x, int32_t y) {
    // Cells run row by row: x = 10, y = 3 gives (2 + 3 * 8) * 3 + 4 = byte 82. Bytes 0 and 1 of a
    // cell are the land id, byte 2 its signed height.
    return block + kMapBlockHeader + ((x & 7) + (y & 7) * 8) * kMapCellBytes;
}

// Reads the cell of a position already inside the map; the block check runs here, on every
// height read, the way the map is first touched.
const uint8_t* ReadMapCell(int32_t x, int32_t y) {
    if (!InsideMap(x, y)) return nullptr;
    const int32_t block = BlockOf(x, y);
    const uint8_t* record = GetMapBlock(block);
    if (!record) return nullptr;
    return MapCell(record, x, y);
}

uint8_t CheckTableEntry(int32_t block) {
    if (block < 0 || block >= kMapBlockCheckEntries) return 0;
    const uint8_t packed = g_MapBlockCheckTable[block / 2];
    return (block & 1) ? (packed & 0x0F) : static_cast<uint8_t>(packed >> 4);
}

void CheckMapBlock(int32_t block, const uint8_t* record) {
    // The flag is tested before the insert, so blocks read while checking is off are not recorded
    // and still get compared once the server turns it on.
    if (!g_MapBlockCheck || !g_CheckedMapBlocks.insert(block).second) return;
    const Md5Digest digest = Md5Of({record, static_cast<size_t>(kMapBlockSize)});
    // The low nibble of the digest's first byte stands for the whole block.
    if ((digest[0] & 0x0F) == CheckTableEntry(block)) return;
    uint8_t message[1 + 4 + 2 + kMapBlockSize] = {};
    SendMapBlockMismatch(message, static_cast<uint32_t>(block), 0, record);
    SendBuiltMessage(message);
}

// The id a cell shows: masked to 15 bits; ids past the land rows show as the empty land 0.
uint32_t ShownLandId(uint32_t id) {
    id &= 0x7FFF;
    return id >= static_cast<uint32_t>(kTiledataCount) ? 0 : id;
}

// Whether a land tile with equal corners must be stretched all the same: a neighbour in the
// 4 x 4 cells around it lies at another height.
bool NeighboursDiffer(int32_t rx, int32_t ry, int8_t z) {
    // The range covers the tile's own corners (rx to rx + 1, ry to ry + 1) and one ring of cells
    // around them.
    for (int32_t x = rx - 1; x <= rx + 2; ++x)
        for (int32_t y = ry - 1; y <= ry + 2; ++y) {
            // The scan ends at the first cell off the map, so a level tile with rx = 0 stays flat
            // at once. Near the far edge, the columns visited earlier can still have returned
            // true.
            if (!InsideMap(x, y)) return false;
            const uint8_t* cell = ReadMapCell(x, y);
            if (cell && static_cast<int8_t>(cell[2]) != z) return true;
        }
    return false;
}

// (x, y) is where the tile stands in the grid and (rx, ry) where its content is read; they differ
// across the wrap. Without readMap the tile is flat at height 0. The caller makes sure the cell
// has no land yet, since nothing here looks for it.
void CreateLandFrom(int32_t x, int32_t y, int32_t rx, int32_t ry, bool readMap) {
    uint32_t landId = kMissingLandId;
    const bool inside = readMap && InsideMap(rx, ry);
    if (inside) {
        if (const uint8_t* cell = ReadMapCell(rx, ry)) landId = RemapArtForSeason(LoadU16LE(cell));
    } else if (!readMap) {
        landId = kOutsideWrapLandId;
    }
    landId = ShownLandId(landId);

    int8_t corners[4] = {};
    // The corners reach one cell past the tile. GetLandHeight wraps that cell at the map's edge,
    // where ReadMapCell would give null.
    if (inside) {
        corners[0] = GetLandHeight(rx, ry);
        corners[1] = GetLandHeight(rx + 1, ry);
        corners[2] = GetLandHeight(rx + 1, ry + 1);
        corners[3] = GetLandHeight(rx, ry + 1);
    }
    for (int i = 0; i < 4; ++i)
        g_LandCornerHeights[i] = corners[i];

    bool stretched = false;
    // A land id without a texture stays a flat tile at the first corner's height, however uneven
    // its corners are.
    if (GetLandTiledata(static_cast<int32_t>(landId)).textureId != 0) {
        const bool equal = corners[0] == corners[1] && corners[1] == corners[2] && corners[2] == corners[3];
        stretched = !equal || NeighboursDiffer(rx, ry, corners[0]);
    }
    CSceneObject* tile = nullptr;
    if (stretched) {
        // The stretched tile sorts at its mean height, rounded down by the shift: corners 0, 5, 5,
        // 0 sum to 10 and give 2, and a sum of -1 gives -1.
        const int32_t sum = corners[0] + corners[1] + corners[2] + corners[3];
        CStretchedLand* land = CreateStretchedLand(landId, PackPosition(x, y), corners);
        land->m_Z = static_cast<int16_t>(sum >> 2);
        tile = land;
    } else {
        tile = CreateLandTile(landId, PackPosition(x, y), corners[0]);
    }
    tile->LinkIntoCell();
}

bool HasLandAt(int32_t x, int32_t y) {
    // The position is compared as well as the cell, so land from another position in the same cell
    // does not count. The casts cut x and y to 16 bits, as the stored position is.
    for (CSceneObject* object = g_CellGrid.Head(x, y); object; object = object->m_Next)
        if (object->IsLand() && object->m_X == static_cast<int16_t>(x) &&
            object->m_Y == static_cast<int16_t>(y))
            return true;
    return false;
}

bool BlockInWindow(int32_t blockX, int32_t blockY, int32_t cornerX, int32_t cornerY) {
    return blockX >= cornerX && blockX < cornerX + kStreamWindowBlocks && blockY >= cornerY &&
           blockY < cornerY + kStreamWindowBlocks;
}

void LoadStaticsBlock(int32_t blockX, int32_t blockY, int32_t block) {
    int32_t length = 0, extra = 0;
    const uint8_t* data = GetStaticsBlock(block, &length, &extra);
    // Whole records only: 20 bytes hold two records and the 6 left over are ignored. Null data
    // counts as an empty block.
    const int32_t count = data && length > 0 ? length / kStaticRecordBytes : 0;
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* record = data + i * kStaticRecordBytes;
        uint16_t graphic = LoadU16LE(record);
        if (graphic >= kFirstStaticArt) graphic = 1;
        // Only 0 to 7 belong in a block; anything else would land in another block's cells.
        const int32_t x = blockX * 8 + (record[2] & 7);
        const int32_t y = blockY * 8 + (record[3] & 7);
        const int8_t z = static_cast<int8_t>(record[4]);
        const uint16_t hue = LoadU16LE(record + 5);

        CStaticObject* object = CreatePooledStatic(graphic);
        const StaticTiledata& tile = GetStaticTiledata(object->m_Graphic);
        if (tile.flags & kTileFlagLightSource) object->m_Direction = tile.quality;
        object->m_Hue = hue;
        object->m_ShownHue = DecodeHue(hue);
        // This has to follow the plain assignment above, which would otherwise overwrite the alias
        // hue.
        if (hue == 0) SetShownHueFromAlias(object);
        object->PlaceInWorld(PackPosition(x, y), z);
    }
}

void UpdateUndergroundState() {
    // Without land at the centre the height counts as 0, so a view z of -20 (cut at -4) is still
    // underground.
    int32_t landZ = 0;
    for (CSceneObject* object = g_CellGrid.Head(g_ViewX, g_ViewY); object; object = object->m_Next)
        if (object->IsLand()) {
            landZ = object->m_Z;
            break;
        }
    const int32_t cutZ = g_ViewZ + kUndergroundMargin;
    // The comparison is strict: at view z 0 the cut is 16, so land at 16 leaves the view above
    // ground and land at 17 puts it underground. Repaints happen only when the state or the cut
    // changes.
    if (cutZ < landZ) {
        if (!g_ViewUnderground) {
            ClearBackBufferRows();
            g_ViewUnderground = 1;
            g_UndergroundCutZ = cutZ;
            RepaintAll();
        } else if (g_UndergroundCutZ != cutZ) {
            g_UndergroundCutZ = cutZ;
            RepaintAll();
        }
    } else if (g_ViewUnderground) {
        g_ViewUnderground = 0;
        RepaintAll();
    }
}

bool PlayerPlaced() {
    return g_Player && !g_Player->m_Removed;
}

} // namespace

// Objects are left standing here. Statics of blocks still in the window would be created a second
// time by the next StreamMapBlocks unless the grid is purged too, as ResetMapStreaming does.
void ForgetStreamWindow() {
    g_StreamBlockX = g_StreamBlockY = kNoStreamWindow;
    for (int32_t& slot : g_LoadedBlocks)
        slot = -1;
    g_ServerArea.index = -1;
}

void InitViewCentre() {
    ResetViewCentre();
}

void ResetViewCentre() {
    g_ViewX = g_ViewY = g_ViewZ = 0;
    g_ViewUnderground = 0;
    g_UndergroundCutZ = 0;
    for (int8_t& height : g_LandCornerHeights)
        height = 0;
    // Set directly, because SetFacet(0) returns early when facet 0 is already the streamed one and
    // would leave the sizes unset at start-up.
    g_StreamedFacet = 0;
    ApplyFacetSizes(0);
    ForgetStreamWindow();
    g_MapBlockCheck = 0;
    g_CheckedMapBlocks.clear();
}

void ResetMapStreaming() {
    ForgetStreamWindow();
    PurgeCellGrid();
}

void SetFacet(int32_t facet) {
    // The test is against the facet whose sizes are applied. The block readers go by
    // g_CurrentFacet, which is not assigned in this function.
    if (facet == g_StreamedFacet || !IsValidFacet(facet)) return;
    g_StreamedFacet = facet;
    ApplyFacetSizes(facet);
    ResetMapStreaming();
    ResetWalkQueue();
    ResetWorldForFacetChange();
}

// ---- reading blocks -------------------------------------------------------------------

const uint8_t* GetMapBlock(int32_t block) {
    if (block < 0) return nullptr;
    const int facet = g_CurrentFacet;
    const int32_t patch = FindMapDiff(static_cast<uint32_t>(block), facet);
    // A patch whose file or record is not available falls through to the base record below.
    if (patch >= 0) {
        const int32_t row = GetFacetMapPatchFileId(facet);
        if (row >= 0)
            if (const uint8_t* record = GetDataRecord(row, static_cast<uint32_t>(patch))) return record;
    }
    const int32_t row = GetFacetMapFileId(facet);
    return row >= 0 ? GetDataRecord(row, static_cast<uint32_t>(block)) : nullptr;
}

const uint8_t* GetStaticsBlock(int32_t block, int32_t* length, int32_t* extra) {
    // Cleared first so that an early null return also leaves a zero length; extra is not touched
    // on that path.
    if (length) *length = 0;
    if (block < 0) return nullptr;
    const int facet = g_CurrentFacet;
    const int32_t patch = FindStaticsDiff(static_cast<uint32_t>(block), facet);
    // Unlike map blocks, a patched statics block has no fallback: whatever the patch entry yields
    // is the answer, even null.
    if (patch >= 0)
        return GetIndexedData(GetFacetStaticsPatchIndexFileId(facet), GetFacetStaticsPatchFileId(facet),
                              patch, length, extra);
    return GetIndexedData(GetFacetStaticsIndexFileId(facet), GetFacetStaticsFileId(facet), block, length,
                          extra);
}

int8_t GetLandHeight(int32_t x, int32_t y) {
    if (g_MapWidth <= 0 || g_MapHeight <= 0) return 0;
    // Wraps once, by the map size and not the wrap size: with a width of 6144, x = -1 reads column
    // 6143 and x = 6144 reads column 0. A position more than one map away stays outside and gives
    // 0.
    if (x < 0)
        x += g_MapWidth;
    else if (x >= g_MapWidth)
        x -= g_MapWidth;
    if (y < 0)
        y += g_MapHeight;
    else if (y >= g_MapHeight)
        y -= g_MapHeight;
    if (!InsideMap(x, y)) return 0;
    const int32_t block = BlockOf(x, y);
    const uint8_t* record = GetMapBlock(block);
    if (!record) return 0;
    // The block check is triggered from here alone; reading a cell through ReadMapCell does not
    // run it.
    CheckMapBlock(block, record);
    return static_cast<int8_t>(MapCell(record, x, y)[2]);
}

// The result points at the shared buffer, which CreateLandFrom overwrites as well, so copy the
// heights before creating land.
const int8_t* GetLandCornerHeights(int32_t x, int32_t y) {
    if (InsideMap(x, y)) {
        g_LandCornerHeights[0] = GetLandHeight(x, y);
        g_LandCornerHeights[1] = GetLandHeight(x + 1, y);
        g_LandCornerHeights[2] = GetLandHeight(x + 1, y + 1);
        g_LandCornerHeights[3] = GetLandHeight(x, y + 1);
    } else {
        for (int8_t& height : g_LandCornerHeights)
            height = 0;
    }
    return g_LandCornerHeights;
}

uint16_t GetLandTileId(int32_t x, int32_t y) {
    const uint8_t* cell = ReadMapCell(x, y);
    if (!cell) return kMissingLandId;
    return RemapArtForSeason(LoadU16LE(cell));
}

int32_t GetCheckedMapBlockCount() {
    return static_cast<int32_t>(g_CheckedMapBlocks.size());
}

// ---- land -----------------------------------------------------------------------------

void CreateLandWrapped(int32_t x, int32_t y) {
    // Only the read position wraps. With a wrap width of 5120, the tile at x = -3 shows the
    // content of column 5117 but stands at -3, next to the rest of the view.
    int32_t rx = x, ry = y;
    if (rx < 0)
        rx += g_WrapWidth;
    else if (rx >= g_WrapWidth)
        rx -= g_WrapWidth;
    if (ry < 0)
        ry += g_WrapHeight;
    else if (ry >= g_WrapHeight)
        ry -= g_WrapHeight;
    CreateLandFrom(x, y, rx, ry, true);
}

void CreateLandBeyondWrap(int32_t x, int32_t y) {
    // Land is read only for x from the wrap width up to the map width and y inside the wrap
    // height. Columns left of the wrap width therefore show the filler land, not the wrapping
    // region's terrain.
    const bool outside = x < g_WrapWidth || x >= g_MapWidth || y < 0 || y >= g_WrapHeight;
    CreateLandFrom(x, y, x, y, !outside);
}

// ---- streaming ------------------------------------------------------------------------

void StreamMapBlocks() {
    // The shift rounds down, also below zero. View x = 100 gives 82 >> 3 = 10, so six blocks cover
    // tiles 80 to 127, enough for the 37 tiles from 82 to 118 and for any other alignment.
    const int32_t cornerX = (g_ViewX - kLandRadius) >> 3;
    const int32_t cornerY = (g_ViewY - kLandRadius) >> 3;
    if (cornerX == g_StreamBlockX && cornerY == g_StreamBlockY) return;

    for (CStaticObject* object = g_TopLevelObjects.Head(); object;) {
        // The next link is taken before Destroy, after which the object must not be read. Dynamic
        // objects and multi components are kept, whatever their position.
        CStaticObject* next = object->m_LinkNext;
        if (!object->IsDynamic() && !object->IsMultiComponent() &&
            !BlockInWindow(object->m_X >> 3, object->m_Y >> 3, cornerX, cornerY))
            object->Destroy();
        object = next;
    }
    // The same window test as for the objects frees the slots. If the two disagreed, a block would
    // be loaded twice or stay empty. The slot is decoded as column and row: with 512 blocks down,
    // 1025 is column 2, row 1.
    for (int32_t& slot : g_LoadedBlocks)
        if (slot >= 0 &&
            (g_MapBlocksY <= 0 || !BlockInWindow(slot / g_MapBlocksY, slot % g_MapBlocksY, cornerX, cornerY)))
            slot = -1;

    for (int32_t blockY = cornerY; blockY < cornerY + kStreamWindowBlocks; ++blockY) {
        // Blocks off the map are skipped, not wrapped. Without this test a row equal to
        // g_MapBlocksY would yield the number of row 0 in the next column.
        if (blockY < 0 || blockY >= g_MapBlocksY) continue;
        for (int32_t blockX = cornerX; blockX < cornerX + kStreamWindowBlocks; ++blockX) {
            if (blockX < 0 || blockX >= g_MapBlocksX) continue;
            const int32_t block = blockX * g_MapBlocksY + blockY;
            if (std::find(std::begin(g_LoadedBlocks), std::end(g_LoadedBlocks), block) !=
                std::end(g_LoadedBlocks))
                continue;
            LoadStaticsBlock(blockX, blockY, block);
            // A slot is free here: there are as many slots as window blocks, and those outside the
            // window were released above.
            int32_t* free = std::find(std::begin(g_LoadedBlocks), std::end(g_LoadedBlocks), -1);
            if (free != std::end(g_LoadedBlocks)) *free = block;
        }
    }
    g_StreamBlockX = cornerX;
    g_StreamBlockY = cornerY;
}

void UpdateViewTerrain() {
    RecentreCellGrid();
    StreamMapBlocks();
    // The view centre picks the rule for the whole window, so one refresh never mixes wrapped and
    // unwrapped land.
    const bool wrapping = g_ViewX < g_WrapWidth;
    for (int32_t y = g_ViewY - kLandRadius; y <= g_ViewY + kLandRadius; ++y)
        for (int32_t x = g_ViewX - kLandRadius; x <= g_ViewX + kLandRadius; ++x) {
            // Land already present is kept, so a one-tile step along an axis creates just the 37
            // tiles of the new edge.
            if (HasLandAt(x, y)) continue;
            if (wrapping)
                CreateLandWrapped(x, y);
            else
                CreateLandBeyondWrap(x, y);
        }
    RefreshRadar();
    // Runs after the loop because it reads the land tile at the centre, which may have been
    // created only now.
    UpdateUndergroundState();
}

void ShiftWorldObjects(int32_t dx, int32_t dy) {
    RepaintAll();
    // Everything is gathered first: with a wrap size that is not a multiple of the grid, a
    // moved object lands in a later cell and must not be moved twice.
    std::vector<CSceneObject*> moved;
    // The cell number splits into column and row of a grid 64 cells wide: cell 130 is column 2,
    // row 2.
    for (int32_t cell = 0; cell < kCellCount; ++cell)
        for (CSceneObject* object = g_CellGrid.Head(cell & 63, cell >> 6); object; object = object->m_Next)
            moved.push_back(object);
    // Out of the cells while the positions still name them.
    for (CSceneObject* object : moved)
        object->UnlinkFromCell();
    for (CSceneObject* object : moved) {
        object->m_X = static_cast<int16_t>(object->m_X + dx);
        object->m_Y = static_cast<int16_t>(object->m_Y + dy);
    }
    // Relinking waits until the new positions are stored, since the position decides the cell.
    for (CSceneObject* object : moved)
        object->LinkIntoCell();
}

void MoveViewCentre(int32_t dx, int32_t dy, int32_t z) {
    // Beyond the wrap width the centre moves without wrapping.
    if (g_ViewX >= g_WrapWidth) {
        g_ViewX += dx;
        g_ViewY += dy;
    } else {
        g_ViewX += dx;
        g_ViewY += dy;
        // At a wrap width of 5120, a step from 5119 puts the centre at 0, and shifting the objects
        // by -5120 keeps one at 5118 beside it, at -2. Each edge is corrected once, so a step must
        // be shorter than the wrap size.
        if (g_ViewX >= g_WrapWidth) {
            g_ViewX -= g_WrapWidth;
            ShiftWorldObjects(-g_WrapWidth, 0);
        }
        if (g_ViewX < 0) {
            g_ViewX += g_WrapWidth;
            ShiftWorldObjects(g_WrapWidth, 0);
        }
        if (g_ViewY >= g_WrapHeight) {
            g_ViewY -= g_WrapHeight;
            ShiftWorldObjects(0, -g_WrapHeight);
        }
        if (g_ViewY < 0) {
            g_ViewY += g_WrapHeight;
            ShiftWorldObjects(0, g_WrapHeight);
        }
    }
    // The height is stored before the refresh because the underground test reads it.
    g_ViewZ = z;
    if (PlayerPlaced()) {
        UpdateViewTerrain();
        RefreshOutOfRangeTint();
    }
}

void SetViewCentre(int32_t x, int32_t y, int32_t z, int32_t areaIndex) {
    RepaintAll();
    if (x != -1) {
        g_ViewX = x;
        g_ViewY = y;
        g_ViewZ = z;
    }
    if (areaIndex != g_ServerArea.index) g_ServerArea.index = areaIndex;
    // Before the player is placed the centre is only stored. With x = -1 neither the position nor
    // the terrain changes; just the server area is recorded and a repaint requested.
    if (PlayerPlaced() && x != -1) {
        UpdateViewTerrain();
        CloseMissileGumps();
    }
}

// ---- distances, slopes, sight ---------------------------------------------------------

int32_t GetWrappedDistance(const TilePoint& a, const TilePoint& b) {
    const bool aBeyond = a.x >= g_WrapWidth, bBeyond = b.x >= g_WrapWidth;
    if (aBeyond != bBeyond) return kFarAway;
    int32_t dx = std::abs(a.x - b.x), dy = std::abs(a.y - b.y);
    // Inside the wrapping region the shorter way round counts: with a wrap width of 5120, columns
    // 10 and 5110 are min(5100, 20) = 20 apart. The result is the larger axis distance, so a
    // diagonal step counts as one.
    if (!bBeyond) {
        dx = std::min(dx, g_WrapWidth - dx);
        dy = std::min(dy, g_WrapHeight - dy);
    }
    return std::max(dx, dy);
}

int32_t GetWrappedDistanceTo(int32_t fromX, int32_t fromY, int32_t x, int32_t y) {
    return GetWrappedDistance(TilePoint{static_cast<int16_t>(fromX), static_cast<int16_t>(fromY), 0},
                              TilePoint{static_cast<int16_t>(x), static_cast<int16_t>(y), 0});
}

// Compares the two diagonals, a to b and c to d, against t. Heights a = 0, b = 10, c = 8, d = 2
// with t = 1 give class 2 and a sum of 16. Class 0 covers level cells, cells rising towards both b
// and d, and those where c and d differ by no more than t beside a steep a to b.
int32_t ClassifyLandSlope(int32_t x, int32_t y, int32_t t, int32_t* sum) {
    const int32_t a = GetLandHeight(x, y), b = GetLandHeight(x + 1, y + 1);
    const int32_t c = GetLandHeight(x, y + 1), d = GetLandHeight(x + 1, y);
    if (sum) *sum = std::abs(b - a) + std::abs(c - d);
    if (b - a > t) {
        if (c == d) return 1;
        if (c - d > t) return 2;
        return 0;
    }
    if (a - b > t) {
        if (c == d) return 5;
        if (c - d > t) return 4;
        if (d - c > t) return 6;
        return 0;
    }
    if (d - c > t) return 7;
    if (c - d > t) return 3;
    return 0;
}

bool LineOfSight(const TilePoint& from, const TilePoint& to, uint32_t mask) {
    if (from.x == to.x && from.y == to.y && from.z == to.z) return true;
    const int32_t dx = to.x - from.x, dy = to.y - from.y, dz = to.z - from.z;
    const int32_t steps = std::max(std::abs(dx), std::abs(dy));
    // Points in the same column see each other at any height difference, as there is no tile
    // between them to test.
    if (steps == 0) return true;
    // 16.16 fixed point in 64 bits: a 16-bit difference shifted by 16 must not overflow.
    const int64_t stepX = (static_cast<int64_t>(dx) << 16) / steps;
    const int64_t stepY = (static_cast<int64_t>(dy) << 16) / steps;
    const int64_t stepZ = (static_cast<int64_t>(dz) << 16) / steps;
    int64_t px = static_cast<int64_t>(from.x) << 16, py = static_cast<int64_t>(from.y) << 16,
            pz = static_cast<int64_t>(from.z) << 16;
    // Both end tiles are left out, so objects standing on them do not block. From (0, 0) to (4, 2)
    // the tiles tested are (1, 0), (2, 1) and (3, 1). The line does not wrap at the world's edge.
    for (int32_t i = 1; i < steps; ++i) {
        px += stepX;
        py += stepY;
        pz += stepZ;
        const int32_t x = static_cast<int32_t>(px >> 16), y = static_cast<int32_t>(py >> 16);
        const int32_t z = static_cast<int32_t>(pz >> 16);
        const CStaticObject* blocker = FindTopLevelObjectAt(PackPosition(x, y), z);
        if (blocker && (blocker->GetTiledataFlags() & mask)) return false;
    }
    return true;
}

bool ChooseLandSplitDiagonal(const int8_t (&cornerZ)[4]) {
    // The fold joins the corner pair closer in height, and a tie takes corners 0 and 2. Heights 0,
    // 10, 0, 0 give 0 <= 10, true; 0, 0, 10, 0 give 10 <= 0, false.
    return std::abs(cornerZ[0] - cornerZ[2]) <= std::abs(cornerZ[1] - cornerZ[3]);
}
