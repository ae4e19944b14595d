#include "world/tile_data.h"

#include <memory>
#include <string>
#include <vector>

#include "base/byte_reader.h"
#include "base/data_files.h"
#include "base/file_manager.h"
#include "world/cell_grid.h"
#include "world/placement.h"

LandTiledata* g_LandTiledata = nullptr;
StaticTiledata* g_StaticTiledata = nullptr;

namespace {

std::unique_ptr<LandTiledata[]> g_LandRows;
// Whether the rows came from a file this start: only then is there a file for a patch to last in.
bool g_TiledataFromFile = false;
std::unique_ptr<StaticTiledata[]> g_StaticRows;

const LandTiledata kNoLandTile{};
const StaticTiledata kNoStaticTile{};

void EnsureTiledataRows() {
    if (!g_LandRows) {
        g_LandRows = std::make_unique<LandTiledata[]>(kTiledataCount);
        g_LandTiledata = g_LandRows.get();
    }
    if (!g_StaticRows) {
        g_StaticRows = std::make_unique<StaticTiledata[]>(kTiledataCount);
        g_StaticTiledata = g_StaticRows.get();
    }
}

// Each field is read by itself: the rows in memory need not match the file's packing.
LandTiledata ReadLandEntry(CByteReader& in) {
    LandTiledata row{};
    row.flags = in.U32LE();
    row.textureId = in.U16LE();
    in.Bytes(row.name, kTileNameLength);
    return row;
}

StaticTiledata ReadStaticEntry(CByteReader& in) {
    StaticTiledata row{};
    row.flags = in.U32LE();
    row.weight = in.U8();
    row.quality = in.U8();
    row.data1 = in.U32LE();
    row.animation = in.U16LE();
    row.data2 = in.U16LE();
    row.data3 = in.U16LE();
    row.height = in.U8();
    in.Bytes(row.name, kTileNameLength);
    return row;
}

// Reads one part of the file (land or statics); stops at the first entry the bytes do
// not hold whole.
template <class Row, class ReadEntry>
bool ReadTiledataPart(CByteReader& in, Row* rows, size_t entrySize, ReadEntry readEntry) {
    for (int id = 0; id < kTiledataCount; ++id) {
        if (id % kTiledataGroupSize == 0 && !in.Skip(4)) return false;
        if (!in.Has(entrySize)) return false;
        rows[id] = readEntry(in);
    }
    return true;
}

// A server's patch must survive a restart: the group goes into the file the next start reads
// (the installed file, or the user's copy that stands in for it). A group that cannot be
// written still holds in memory for this run.
void PersistTiledataGroup(size_t offset, std::span<const uint8_t> group) {
    if (g_TiledataFromFile) WritePatchedFile(kTiledataFileName, offset, group);
}

} // namespace

void InitTiledata() {
    EnsureTiledataRows();
    LoadTiledata();
}

void LoadTiledata() {
    const std::string path = FindPatchedFile(kTiledataFileName);
    if (path.empty()) return;
    std::vector<uint8_t> bytes(kTiledataFileBytes);
    size_t size = ReadWholeFileAt(path, std::span<uint8_t>(bytes));
    if (size == 0) return;
    ParseTiledata(std::span<const uint8_t>(bytes.data(), size));
    g_TiledataFromFile = true;
}

void ParseTiledata(std::span<const uint8_t> bytes) {
    EnsureTiledataRows();
    g_TiledataFromFile = false;
    CByteReader in(bytes);
    if (!ReadTiledataPart(in, g_LandTiledata, kLandTileEntrySize, ReadLandEntry)) return;
    ReadTiledataPart(in, g_StaticTiledata, kStaticTileEntrySize, ReadStaticEntry);
}

void FreeTiledata() {
    g_TiledataFromFile = false;
    g_LandTiledata = nullptr;
    g_StaticTiledata = nullptr;
    g_LandRows.reset();
    g_StaticRows.reset();
}

const LandTiledata& GetLandTiledata(int32_t landId) {
    if (!g_LandTiledata || landId < 0 || landId >= kTiledataCount) return kNoLandTile;
    return g_LandTiledata[landId];
}

const StaticTiledata& GetStaticTiledata(int32_t artId) {
    if (!g_StaticTiledata || artId < 0 || artId >= kTiledataCount) return kNoStaticTile;
    return g_StaticTiledata[artId];
}

bool WriteLandTiledataGroup(int32_t group, std::span<const uint8_t> data) {
    if (group < 0 || group >= kTiledataGroupCount || data.size() < kLandGroupSize) return false;
    EnsureTiledataRows();
    PersistTiledataGroup(static_cast<size_t>(group) * kLandGroupSize, data.first(kLandGroupSize));
    CByteReader in(data);
    in.Skip(4); // the group header
    for (int index = 0; index < kTiledataGroupSize; ++index) {
        int32_t id = group * kTiledataGroupSize + index;
        LandTiledata row = ReadLandEntry(in);
        bool textureChanged = row.textureId != g_LandTiledata[id].textureId;
        g_LandTiledata[id] = row;
        if (textureChanged) InvalidateLandTiles(static_cast<uint16_t>(id));
    }
    return true;
}

bool WriteStaticTiledataGroup(int32_t group, std::span<const uint8_t> data) {
    if (group < kFirstStaticGroup || group >= kFirstStaticGroup + kTiledataGroupCount ||
        data.size() < kStaticGroupSize)
        return false;
    EnsureTiledataRows();
    PersistTiledataGroup(kStaticPartOffset +
                             static_cast<size_t>(group - kFirstStaticGroup) * kStaticGroupSize,
                         data.first(kStaticGroupSize));
    CByteReader in(data);
    in.Skip(4);
    bool listsChanged = false;
    for (int index = 0; index < kTiledataGroupSize; ++index) {
        int32_t id = (group - kFirstStaticGroup) * kTiledataGroupSize + index;
        StaticTiledata row = ReadStaticEntry(in);
        const StaticTiledata& old = g_StaticTiledata[id];
        if ((row.flags ^ old.flags) & (kTileFlagLightSource | kTileFlagAnimated)) listsChanged = true;
        bool relink = row.flags != old.flags || row.data2 != old.data2;
        g_StaticTiledata[id] = row;
        // Linked again only after the row changed, so that the new flags decide the order.
        if (relink) RelinkObjectsByGraphic(static_cast<uint16_t>(id));
    }
    if (listsChanged) RebuildLightAndAnimatedLists();
    return true;
}
