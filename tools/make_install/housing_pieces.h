// The pieces a house owner builds with in the synthetic installation: their graphics, the
// foundations and staircases among the multis, and the writers of their art, tile data,
// catalogs and support rules.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/make_install/install_writer.h"

class CIndexedFileBuilder;

namespace synthetic {

// Wall pieces of a page: sheets on the tile's north edge, west edge, both (the north-west
// corner), a post, then the same four with a window; four low alternates follow.
inline constexpr int kWallPagePieces = 8;
inline constexpr int kWallAlternates = 4;
inline constexpr uint16_t kWallStoneFirst = 6200;  // style 0
inline constexpr uint16_t kWallTimberFirst = 6220; // style 1
enum WallPiece : uint16_t {
    kWallNorth = 0,
    kWallWest = 1,
    kWallCorner = 2,
    kWallPost = 3,
    kWallNorthWindow = 4, // the style's picture in the style list
    kWallWestWindow = 5,
    kWallCornerWindow = 6,
    kWallPostWindow = 7,
};
// Flat floor tiles: page 0 sixteen of them, page 1 (feature 0x08) eight more.
inline constexpr uint16_t kFloorFirst = 6240;
inline constexpr int kFloorCount = 24;
inline constexpr int32_t kFloorPageFeature = 0x08;
// The floor a foundation's storey starts with, and what the erase tool leaves.
inline constexpr uint16_t kBaseFloor = 12788;
// The flat rim of a foundation, below its first storey.
inline constexpr uint16_t kFoundationRim = 6190;
// Doors on the west and north edges, closed, in two woods.
inline constexpr uint16_t kDoorFirst = 6270;
inline constexpr int kDoorCount = 8;
// Stair pieces: the block under the steps, steps rising to the north, east, south and west,
// and single stair pieces.
inline constexpr uint16_t kStairBlock = 6173;
inline constexpr uint16_t kStairFirst = 6173;
inline constexpr uint16_t kStairLast = 6184;
// Roof pieces of style 0; one of the low-clip graphics among them.
inline constexpr uint16_t kRoofFirst = 6300;
inline constexpr int kRoofCount = 15;
inline constexpr uint16_t kRoofLowClip = 1436;
// Posts and rails of the misc catalog.
inline constexpr uint16_t kMiscFirst = 6330;
inline constexpr int kMiscCount = 8;
// Teleporter pads.
inline constexpr uint16_t kTeleporterFirst = 6340;
inline constexpr int kTeleporterCount = 4;
// The marker the designer lays on the cells of the upper storeys.
inline constexpr uint16_t kFloorMarker = 1174;

// Multis: foundations of 7 x 7 and 14 x 14 cells, and a staircase of four steps rising to
// each direction (north, east, south, west: the stairs catalog's pieces 1-4).
inline constexpr int32_t kMultiFoundation7 = 10;
inline constexpr int32_t kMultiFoundation14 = 11;
inline constexpr int32_t kMultiStairsFirst = 12;
// A foundation of size x size cells: the item record, the rim below the first storey on
// its west column and north row, and the base floor on the others.
std::vector<MultiRecord> FoundationRecords(int size);
// A staircase rising to direction 1-4 (north, east, south, west), from (0, 0) on.
std::vector<MultiRecord> StaircaseRecords(int direction);

void AddHousingStaticArt(CIndexedFileBuilder& art);
void AddHousingStaticTiles(std::vector<StaticTileInfo>& statics);
void AddHousingMultis(CIndexedFileBuilder& multis);

// The catalogs by the designer's category numbers, and their files.
enum HousingCatalog : int32_t {
    kCatalogWalls = 1,
    kCatalogFloors = 2,
    kCatalogDoors = 3,
    kCatalogStairs = 4,
    kCatalogMisc = 5,
    kCatalogTeleporters = 6,
    kCatalogRoof = 7,
};
inline constexpr int32_t kHousingCatalogCount = 7;
// "walls.txt" and so on; empty for another number.
const char* HousingCatalogFileName(int32_t category);
// The seven catalogs and "suppinfo.txt", as written.
std::string HousingCatalogText(int32_t category);
std::string HousingSupportText();

} // namespace synthetic

// "walls.txt" and the other catalogs, and "suppinfo.txt".
bool WriteHousingFiles(const std::filesystem::path& dir);
