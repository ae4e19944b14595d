// Tile data: "tiledata.mul".
#include <algorithm>

#include "tools/make_install/byte_writer.h"
#include "tools/make_install/housing_pieces.h"
#include "tools/make_install/install_writer.h"
#include "tools/make_install/synthetic_world.h"

// Writes 512 groups of 32 land rows, then as many of static rows, each group behind a four-byte
// zero. Rows carry no id and are found by position, so all 16384 of each kind are written however
// short the spans are, and entries beyond that are dropped. Land takes 512 * (4 + 32 * 26) =
// 428032 bytes, statics 512 * (4 + 32 * 37) = 608256.
std::vector<uint8_t> EncodeTiledata(std::span<const LandTileInfo> land,
                                    std::span<const StaticTileInfo> statics) {
    constexpr int kGroups = 512, kPerGroup = 32;
    CByteWriter out;
    for (int g = 0; g < kGroups; ++g) {
        out.U32(0);
        for (int i = 0; i < kPerGroup; ++i) {
            size_t id = static_cast<size_t>(g) * kPerGroup + i;
            LandTileInfo row = id < land.size() ? land[id] : LandTileInfo{};
            out.U32(row.flags).U16(row.textureId).FixedText(row.name, 20);
        }
    }
    for (int g = 0; g < kGroups; ++g) {
        out.U32(0);
        for (int i = 0; i < kPerGroup; ++i) {
            // Graphic 11000, for example, is row 24 of group 343. Ids past the end of the list get
            // a default row.
            size_t id = static_cast<size_t>(g) * kPerGroup + i;
            StaticTileInfo row = id < statics.size() ? statics[id] : StaticTileInfo{};
            out.U32(row.flags).U8(row.weight).U8(row.quality).U32(row.data1).U16(row.animation).U16(row.hue);
            out.U16(row.data3).U8(row.height).FixedText(row.name, 20);
        }
    }
    return out.Take();
}

// Builds the list with the graphic as index. The rows are filled by position, so their values must
// stay in the order of StaticTileInfo's members.
std::vector<StaticTileInfo> synthetic::StaticTiles() {
    constexpr uint32_t kImpassable = 0x40, kSurface = 0x200, kStackable = 0x800, kArticleA = 0x4000,
                       kFoliage = 0x20000, kPartialHue = 0x40000, kContainer = 0x200000,
                       kLightSource = 0x800000, kWearable = 0x400000;
    std::vector<StaticTileInfo> statics(kStaticCount);
    statics[kStaticTree] = {kImpassable | kFoliage | kArticleA, 255, 0, 0, 0, 0, 0, 20, "tree"};
    statics[kStaticWall] = {kImpassable, 255, 0, 0, 0, 0, 0, 20, "stone wall"};
    statics[kStaticCrate] = {kContainer | kSurface | kArticleA, 20, 0, 1, 0, 0, 0, 5, "crate"};
    statics[kStaticLamp] = {kImpassable | kLightSource | kArticleA, 255, 1, 0, 0, 0, 0, 15, "lamp post"};
    statics[kStaticRock] = {kImpassable, 255, 0, 0, 0, 0, 0, 3, "rock"};
    statics[kStaticSign] = {kImpassable, 255, 0, 0, 0, 0, 0, 10, "signpost"};
    statics[kStaticFloor] = {kSurface, 255, 0, 0, 0, 0, 0, 0, "stone floor"};
    // This piece stacks, so its name carries a plural part for TileNameForm to resolve.
    statics[kStaticCoins] = {kStackable | kArticleA, 0, 0, 1, 0, 0, 0, 0, "coin%s%"};
    statics[kStaticCloak] = {kPartialHue | kArticleA | kWearable, 5, 20, 1, kFigureCloak, 0, 0, 1, "cloak"};
    constexpr uint32_t kAnimated = 0x1000000, kRoof = 0x10000000, kWall = 0x10;
    statics[kStaticRoof] = {kRoof, 255, 0, 0, 0, 0, 0, 1, "roof"};
    statics[kStaticWallNorth] = {kImpassable | kWall, 255, 0, 0, 0, 0, 0, 20, "wall"};
    statics[kStaticWallWest] = {kImpassable | kWall, 255, 0, 0, 0, 0, 0, 20, "wall"};
    // The frames share one row, but only the first is then flagged as animated, because
    // EncodeAnimData hangs the torch's frame offsets on kStaticTorch alone.
    for (int frame = 0; frame < kStaticTorchFrames; ++frame)
        statics[kStaticTorch + frame] = {kImpassable | kArticleA, 255, 0, 0, 0, 0, 0, 12, "torch"};
    statics[kStaticTorch].flags |= kAnimated;
    constexpr uint32_t kDoor = 0x20000000;
    statics[kStaticDoor] = {kImpassable | kWall | kDoor, 255, 0, 0, 0, 0, 0, 20, "door"};
    statics[kStaticDeck] = {kSurface, 255, 0, 0, 0, 0, 0, 0, "deck"};
    statics[kStaticMast] = {kImpassable, 255, 0, 0, 0, 0, 0, 30, "mast"};
    constexpr uint32_t kMap = 0x100000;
    statics[kStaticMap] = {kMap | kArticleA, 1, 0, 1, 0, 0, 0, 1, "map"};
    // Makes the index below valid: the list grows from 21 rows to 7775, and the gap is filled with
    // default rows.
    statics.resize(kStaticTradeContainer + 1);
    statics[kStaticTradeContainer] = {kContainer, 255, 0, 0, 0, 0, 0, 0, "trade container"};
    // The containers a vendor wears for its goods.
    statics.resize(std::max<size_t>(statics.size(), kStaticVendorStock + 1));
    // The maximum taken above keeps the list from shrinking, and losing rows, should this graphic
    // ever become the lower of the two.
    statics[kStaticVendorStock] = {kContainer, 255, 0, 0, 0, 0, 0, 0, "vendor stock"};
    // Called once the list has all 11001 rows, so no later resize or assignment here touches what
    // it adds.
    AddHousingStaticTiles(statics);
    return statics;
}

bool WriteTiledataFile(const std::filesystem::path& dir) {
    using namespace synthetic;
    constexpr uint32_t kImpassable = 0x40, kWet = 0x80;
    std::vector<LandTileInfo> land(kLandCount);
    // Matched to the ids by position, so a new LandId needs its name at the same place.
    const char* const kLandNames[kLandCount] = {"void", "grass", "marker", "water", "stone",
                                                "sand", "snow",  "road",   "dirt"};
    // The land id doubles as the texture id, which fits WriteTextureFiles: it stores the texture
    // of tile n in entry n.
    for (uint16_t id = 0; id < kLandCount; ++id)
        land[id] = {0, id, kLandNames[id]};
    // Flags are set after the loop, which replaces whole rows and would reset them to 0.
    land[kLandWater].flags = kImpassable | kWet;
    land[kLandVoid].flags = kImpassable;
    return WriteFileBytes(dir / "tiledata.mul", EncodeTiledata(land, StaticTiles()));
}
