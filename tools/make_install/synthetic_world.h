// What the synthetic installation shows: its land tiles, statics, gumps and the first
// facet's terrain, shared by the writers of the different files.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/make_install/install_writer.h"

class CIndexedFileBuilder;

namespace synthetic {

// Land tile ids (land art ids and texture ids alike).
enum LandId : uint16_t {
    kLandVoid = 0,
    kLandGrass = 1,
    kLandMarker = 2, // an editor marker: never drawn
    kLandWater = 3,
    kLandStone = 4,
    kLandSand = 5,
    kLandSnow = 6,
    kLandRoad = 7,
    kLandDirt = 8,
    kLandCount = 9,
};

// Static graphics (art id = graphic + 0x4000).
enum StaticId : uint16_t {
    kStaticMarker = 1, // an editor marker: never drawn
    kStaticWall = 2,
    kStaticCrate = 3,
    kStaticLamp = 4,
    kStaticRock = 5,
    kStaticSign = 6,
    kStaticFloor = 7,
    kStaticCoins = 8,
    kStaticCloak = 9,
    kStaticRoof = 10,
    kStaticWallNorth = 11, // a wall along the tile's north edge
    kStaticWallWest = 12,  // a wall along the tile's west edge
    kStaticTree = 13,
    kStaticTorch = 14, // animated: kStaticTorch + 0 to 2 are its frames
    kStaticTorchFrames = 3,
    kStaticDoor = kStaticTorch + kStaticTorchFrames, // a door along the tile's west edge
    kStaticDeck = kStaticDoor + 1,                   // a boat's planks
    kStaticMast = kStaticDeck + 1,
    kStaticMap = kStaticMast + 1, // a rolled map: a double click opens its course map
    kStaticCount = kStaticMap + 1,
    // Beyond the drawn statics: the container a vendor wears for its goods (tile data only).
    kStaticVendorStock = 11000,
};
// The container the server opens for each side of a secure trade: never drawn in the world, so
// it has tile data (a container) and no art.
inline constexpr uint16_t kStaticTradeContainer = 0x1E5E;

// The multis of "multi.idx": a walled yard, a small roofed house and a boat.
enum MultiId : int32_t {
    kMultiYard = 0,
    kMultiHouse = 1,
    kMultiBoat = 2,
};
// The small house: floor tiles from -kMultiHouseHalf to kMultiHouseHalf around the centre,
// walls on every side (a door in the east one), a roof at kMultiHouseRoofZ; its records with
// flags 0 (never shown as built pieces) are the last kMultiHouseHidden.
inline constexpr int kMultiHouseHalf = 1;
inline constexpr int kMultiHouseRoofZ = 20;
inline constexpr int kMultiHouseHidden = 3;
// The records of a multi of the installation.
std::vector<MultiRecord> MultiRecords(MultiId id);
// The art of the multis' own statics; false for other graphics.
bool MultiStaticImage(uint16_t graphic, CImage& image);

// The first facet is 768 x 512 blocks; the written map covers the first block columns
// (x 0 .. kMapColumns * 8 - 1) over the facet's whole height, and statics the first
// kStaticsRows block rows of them.
inline constexpr int kFacet0BlocksY = 512;
inline constexpr int kMapColumns = 16;
inline constexpr int kStaticsRows = 32;

inline uint32_t BlockNumber(int blockX, int blockY) {
    return static_cast<uint32_t>(blockX * kFacet0BlocksY + blockY);
}

MapCell LandAt(int x, int y);
std::vector<StaticRecord> StaticsOfBlock(int blockX, int blockY);

// The patch files replace these blocks (when the server honours the lists).
inline constexpr int kPatchedMapBlockX = 3, kPatchedMapBlockY = 3;
inline constexpr int kPatchedStaticsBlockX = 4, kPatchedStaticsBlockY = 4;

// The hamlet: an 8 x 8 tile corner of the first facet with a hill, a pond, a road, a
// roofed house, trees and a torch, laid out at (kHamletX, kHamletY).
inline constexpr int kHamletX = 80, kHamletY = 80, kHamletSize = 8;
inline constexpr int kHouseFirst = 1, kHouseLast = 3; // the house's tiles, hamlet-relative
inline constexpr int kRoofZ = 20;
// The hamlet's land cell at (x, y), or false outside the hamlet.
bool HamletLandAt(int x, int y, MapCell& cell);
// The statics the hamlet puts on tile (x, y) with their z, in drawing order.
std::vector<StaticRecord> HamletStaticsAt(int x, int y);
// "animdata.mul": every record zero but the torch's.
std::vector<uint8_t> EncodeAnimData();

// Effect art: a bolt, a flame animated by "animdata.mul" (kEffectFlame and the frames after
// it), the explosions, the lightning frames and the snow particle of gump art.
inline constexpr uint16_t kEffectBolt = 0x3000;
inline constexpr uint16_t kEffectFlame = 0x3001;
inline constexpr int kEffectFlameFrames = 4;
inline constexpr uint16_t kEffectTileExplosion = 14001;
inline constexpr uint16_t kEffectHomingExplosion = 14027;
inline constexpr uint32_t kLightningGumpArt = 20000;
inline constexpr uint32_t kSnowRedrawGumpArt = 6000;
inline constexpr uint32_t kSnowGumpArt = 6001;
void AddEffectStaticArt(CIndexedFileBuilder& art);
void AddEffectGumpArt(const std::function<void(uint32_t, const CImage&)>& add);
// The animation record of an effect graphic; false for the others.
bool EffectAnimData(int graphic, int8_t (&offsets)[64], uint8_t& count, uint8_t& interval);

// Lights: id n is a disc LightDiscSize(n) pixels across, 31 at the centre, 0 at the rim.
inline constexpr int kLightCount = 4;
constexpr int LightDiscSize(int id) {
    return 16 + 24 * id;
}
std::vector<uint8_t> DiscLightBytes(int size);

CImage LandImage(uint16_t landId);
// Whether a pixel of a 44 x 44 image lies on the tile's diamond, where a flat piece laid on
// the ground (a floor, a deck) has its pixels; outside it the image is transparent, as the
// neighbouring tiles' pieces and what stands on them show there.
bool InTileDiamond(int x, int y);
CImage StaticImage(uint16_t graphic);
// The tile data of every static graphic below kStaticCount and of the trade container (graphic 0
// and the gaps unnamed).
std::vector<StaticTileInfo> StaticTiles();
// A tile data name in its singular or plural: "coin%s%" is "coin" or "coins", "loa%ves/f%"
// "loaf" or "loaves".
std::string TileNameForm(const std::string& name, bool plural);
// The art of the hamlet's own statics; false for other graphics.
bool HamletStaticImage(uint16_t graphic, CImage& image);

} // namespace synthetic
