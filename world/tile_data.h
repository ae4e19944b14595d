// Tile data from "tiledata.mul": flags and properties of every land tile and static art id.
#pragma once

#include <cstdint>

inline constexpr int kTiledataCount = 16384;

inline constexpr uint32_t kTileFlagPartialHue = 0x40000;

struct LandTiledata {
    uint32_t flags;
    uint16_t textureId;
    char name[20];
};

struct StaticTiledata {
    uint32_t flags;
    uint8_t weight;
    uint8_t quality;
    uint32_t data1;
    uint16_t animation;
    uint16_t data2;
    uint16_t data3;
    uint8_t height;
    char name[20];
};

// kTiledataCount rows each, indexed by land id and art id; null until allocated.
extern LandTiledata* g_LandTiledata;
extern StaticTiledata* g_StaticTiledata;

// Allocates the land and static rows and loads them.
void InitTiledata();
void LoadTiledata();
void FreeTiledata();
