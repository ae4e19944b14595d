// The hamlet of the synthetic facet: a small piece of real-looking terrain with a hill, a
// pond, a road, a roofed house, trees and an animated torch, and "animdata.mul".
#include <algorithm>
#include <cstdlib>

#include "tools/make_install/byte_writer.h"
#include "tools/make_install/install_writer.h"
#include "tools/make_install/synthetic_world.h"

namespace synthetic {

namespace {

constexpr int kHillX = 6, kHillY = 1, kHillTop = 16, kHillStep = 6;
constexpr int kRoadY = 4;
constexpr int kWallHeight = 80; // pixels: the 20 steps of z up to the roof

bool InHouse(int lx, int ly) {
    return lx >= kHouseFirst && lx <= kHouseLast && ly >= kHouseFirst && ly <= kHouseLast;
}

// A wall sheet rising from one upper edge of the tile's diamond: the north edge runs from
// the top corner to the right one, the west edge from the left corner to the top one.
CImage WallImage(bool north) {
    CImage image(44, 44 + kWallHeight);
    for (int c = 0; c < 44; ++c) {
        const bool onEdge = north ? c >= 21 : c <= 22;
        if (!onEdge) continue;
        const int base = kWallHeight + (north ? c - 22 : 22 - c);
        for (int y = std::max(0, base - kWallHeight); y <= base && y < image.height; ++y) {
            const int course = (base - y) / 8;
            const bool mortar = (base - y) % 8 == 0 || ((c + course * 5) % 11 == 0);
            const int shade = north ? 18 : 22;
            image.At(c, y) = mortar ? Rgb555(9, 8, 7) : Rgb555(shade, shade - 2, shade - 5);
        }
    }
    return image;
}

CImage RoofImage() {
    CImage image(44, 44);
    for (int y = 0; y < 44; ++y) {
        const int half = y < 22 ? y + 1 : 44 - y;
        for (int x = 22 - half; x < 22 + half; ++x) {
            const bool seam = (x + y) % 8 == 0 || (y % 6 == 0);
            image.At(x, y) = seam ? Rgb555(12, 3, 2) : Rgb555(22, 6 + (x % 3), 4);
        }
    }
    return image;
}

// A torch on a post; the frame moves its flame.
CImage TorchImage(int frame) {
    CImage image(12, 48);
    image.FillRect(5, 14, 2, 34, Rgb555(10, 6, 3));
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 12; ++x) {
            const int sway = (frame - 1) * (14 - y) / 7;
            const int dx = x - 6 - sway, dy = y - 9;
            if (dx * dx * 3 + dy * dy < 30) image.At(x, y) = dy > -2 ? Rgb555(31, 24, 6) : Rgb555(31, 14, 2);
        }
    return image;
}

} // namespace

bool HamletLandAt(int x, int y, MapCell& cell) {
    const int lx = x - kHamletX, ly = y - kHamletY;
    if (lx < 0 || ly < 0 || lx >= kHamletSize || ly >= kHamletSize) return false;
    const int distance = std::max(std::abs(lx - kHillX), std::abs(ly - kHillY));
    // The hill rises east of the house; the house stands on level ground.
    const int height = lx > kHouseLast + 1 ? std::max(0, kHillTop - kHillStep * distance) : 0;
    cell = {kLandGrass, static_cast<int8_t>(height)};
    if (distance == 0) cell.landId = kLandDirt;
    if (lx <= 1 && ly >= 6) cell = {kLandWater, -4};
    if (ly == kRoadY) cell = {kLandRoad, 0};
    if (InHouse(lx, ly)) cell = {kLandDirt, 0};
    return true;
}

std::vector<StaticRecord> HamletStaticsAt(int x, int y) {
    const int lx = x - kHamletX, ly = y - kHamletY;
    std::vector<StaticRecord> records;
    auto put = [&](uint16_t graphic, int z) {
        records.push_back({graphic, 0, 0, static_cast<int8_t>(z), 0});
    };
    if (InHouse(lx, ly)) {
        put(kStaticFloor, 0);
        if (ly == kHouseFirst) put(kStaticWallNorth, 0);
        if (lx == kHouseFirst) put(kStaticWallWest, 0);
        put(kStaticRoof, kRoofZ);
    }
    if ((lx == 5 && ly == 5) || (lx == 3 && ly == 6) || (lx == 7 && ly == 6)) put(kStaticTree, 0);
    if (lx == 0 && ly == 3) put(kStaticTorch, 0);
    if (lx == 6 && ly == 3) put(kStaticRock, 4);
    return records;
}

bool HamletStaticImage(uint16_t graphic, CImage& image) {
    switch (graphic) {
    case kStaticRoof:
        image = RoofImage();
        return true;
    case kStaticWallNorth:
    case kStaticWallWest:
        image = WallImage(graphic == kStaticWallNorth);
        return true;
    default:
        if (graphic >= kStaticTorch && graphic < kStaticTorch + kStaticTorchFrames) {
            image = TorchImage(graphic - kStaticTorch);
            return true;
        }
        return false;
    }
}

std::vector<uint8_t> EncodeAnimData() {
    constexpr int kRecords = 16384;
    CByteWriter out;
    for (int graphic = 0; graphic < kRecords; ++graphic) {
        if (graphic % 8 == 0) out.U32(0);
        int8_t offsets[64] = {};
        uint8_t count = 0, interval = 0;
        if (graphic == kStaticTorch) {
            for (int f = 0; f < kStaticTorchFrames; ++f)
                offsets[f] = static_cast<int8_t>(f);
            count = kStaticTorchFrames;
            interval = 3;
        }
        EffectAnimData(graphic, offsets, count, interval);
        for (int8_t offset : offsets)
            out.U8(static_cast<uint8_t>(offset));
        out.U8(0).U8(count).U8(interval).U8(0);
    }
    return out.Take();
}

} // namespace synthetic

bool WriteAnimDataFile(const std::filesystem::path& dir) {
    return WriteFileBytes(dir / "animdata.mul", synthetic::EncodeAnimData());
}
