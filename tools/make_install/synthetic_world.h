// What the synthetic installation shows: its land tiles, statics, gumps and the first
// facet's terrain, shared by the writers of the different files.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/make_install/install_writer.h"

namespace synthetic {

// Land tile ids (land art ids and texture ids alike).
enum LandId : uint16_t {
    kLandVoid = 0,
    kLandGrass = 1,
    kLandDirt = 2,
    kLandWater = 3,
    kLandStone = 4,
    kLandSand = 5,
    kLandSnow = 6,
    kLandRoad = 7,
    kLandCount = 8,
};

// Static graphics (art id = graphic + 0x4000).
enum StaticId : uint16_t {
    kStaticTree = 1,
    kStaticWall = 2,
    kStaticCrate = 3,
    kStaticLamp = 4,
    kStaticRock = 5,
    kStaticSign = 6,
    kStaticFloor = 7,
    kStaticCoins = 8,
    kStaticCloak = 9,
    kStaticCount = 10,
};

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

CImage LandImage(uint16_t landId);
CImage StaticImage(uint16_t graphic);

} // namespace synthetic
