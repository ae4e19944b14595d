// Tile data: flags and properties of every land tile and static art id, read whole from
// "tiledata.mul" at start-up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

inline constexpr const char* kTiledataFileName = "tiledata.mul";
inline constexpr int kTiledataCount = 16384;
inline constexpr int kTiledataGroupSize = 32;
inline constexpr int kTiledataGroupCount = kTiledataCount / kTiledataGroupSize; // 512 per part

// File layout.
inline constexpr size_t kLandTileEntrySize = 26;
inline constexpr size_t kStaticTileEntrySize = 37;
inline constexpr size_t kLandGroupSize = 4 + kTiledataGroupSize * kLandTileEntrySize;     // 836
inline constexpr size_t kStaticGroupSize = 4 + kTiledataGroupSize * kStaticTileEntrySize; // 1188
inline constexpr size_t kStaticPartOffset = kTiledataGroupCount * kLandGroupSize;         // 428032
inline constexpr size_t kTiledataFileBytes = kStaticPartOffset + kTiledataGroupCount * kStaticGroupSize;
inline constexpr int kFirstStaticGroup = kTiledataGroupCount; // static groups are numbered 512 to 1023

// Flag bits (static flags unless noted).
inline constexpr uint32_t kTileFlagBackground = 0x1;
inline constexpr uint32_t kTileFlagTranslucent = 0x8;
inline constexpr uint32_t kTileFlagImpassable = 0x40; // land and statics
inline constexpr uint32_t kTileFlagSurface = 0x200;
inline constexpr uint32_t kTileFlagBridge = 0x400;
inline constexpr uint32_t kTileFlagStackable = 0x800;
inline constexpr uint32_t kTileFlagArticleA = 0x4000;
inline constexpr uint32_t kTileFlagArticleAn = 0x8000;
inline constexpr uint32_t kTileFlagArticleThe = 0xC000;
inline constexpr uint32_t kTileFlagArticleMask = 0xC000;
inline constexpr uint32_t kTileFlagFoliage = 0x20000;
inline constexpr uint32_t kTileFlagPartialHue = 0x40000;
inline constexpr uint32_t kTileFlagMap = 0x100000;
inline constexpr uint32_t kTileFlagContainer = 0x200000;
inline constexpr uint32_t kTileFlagLightSource = 0x800000;
inline constexpr uint32_t kTileFlagAnimated = 0x1000000;
inline constexpr uint32_t kTileFlagRoof = 0x10000000;
inline constexpr uint32_t kTileFlagDoor = 0x20000000;
inline constexpr uint32_t kTileFlagStairBack = 0x40000000;
inline constexpr uint32_t kTileFlagStairRight = 0x80000000;

inline constexpr size_t kTileNameLength = 20;

struct LandTiledata {
    uint32_t flags;
    uint16_t textureId;
    char name[kTileNameLength]; // zero-padded, not always terminated
};

struct StaticTiledata {
    uint32_t flags;
    uint8_t weight;
    uint8_t quality; // light id of a light source
    uint32_t data1;  // low 16 bits: the amount a static starts with
    uint16_t animation;
    uint16_t data2; // the hue a static starts with
    uint16_t data3;
    uint8_t height;
    char name[kTileNameLength];
};

// kTiledataCount rows each, indexed by land id and art id; null until allocated.
extern LandTiledata* g_LandTiledata;
extern StaticTiledata* g_StaticTiledata;

// Allocates the land and static rows (all zero) and loads them.
void InitTiledata();
// Reads "tiledata.mul" through the search paths, or the user's whole patched copy that stands
// in for it; a missing file leaves the rows as they are.
void LoadTiledata();
// Fills the rows from the bytes of a tile data file; a short file fills what it holds.
void ParseTiledata(std::span<const uint8_t> bytes);
void FreeTiledata();

// Row lookups that never leave the tables: an id outside 0 to 16383 (a graphic plus a
// hostile offset, say) or tables not yet allocated give an all-zero row.
const LandTiledata& GetLandTiledata(int32_t landId);
const StaticTiledata& GetStaticTiledata(int32_t artId);
inline uint32_t GetLandTileFlags(int32_t landId) {
    return GetLandTiledata(landId).flags;
}
inline uint32_t GetStaticTileFlags(int32_t artId) {
    return GetStaticTiledata(artId).flags;
}
inline uint8_t GetStaticTileHeight(int32_t artId) {
    return GetStaticTiledata(artId).height;
}
inline uint8_t GetStaticTileWeight(int32_t artId) {
    return GetStaticTiledata(artId).weight;
}

// Server tile-data patches (message 0x41): one group of 32 entries, a 4-byte header first,
// in the file's layout. The rows change at once, and the group is written into the file the
// rows were loaded from (or the user's copy that stands in for it) so that the next start
// reads it too. False, and nothing changed, when the group is outside its range (land 0 to
// 511, statics 512 to 1023) or the data is shorter than a whole group.
bool WriteLandTiledataGroup(int32_t group, std::span<const uint8_t> data);
bool WriteStaticTiledataGroup(int32_t group, std::span<const uint8_t> data);
