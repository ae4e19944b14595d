// Multis: "multi.idx" and "multi.mul", with the art of their own pieces.
#include "tools/make_install/byte_writer.h"
#include "tools/make_install/housing_pieces.h"
#include "tools/make_install/indexed_file.h"
#include "tools/make_install/install_writer.h"
#include "tools/make_install/synthetic_world.h"

std::vector<uint8_t> EncodeMulti(std::span<const MultiRecord> records) {
    CByteWriter out;
    for (const MultiRecord& r : records)
        out.U16(r.graphic).S16(r.x).S16(r.y).S16(r.z).U32(r.flags);
    return out.Take();
}

namespace synthetic {

namespace {

constexpr int kDoorHeight = 64;

// A wooden door standing on the tile's west edge, as the walls do.
CImage DoorImage() {
    CImage image(44, 44 + kDoorHeight);
    for (int c = 0; c <= 22; ++c) {
        const int base = kDoorHeight + 22 - c;
        for (int y = base - kDoorHeight; y <= base; ++y) {
            const bool frame = c <= 2 || c >= 20 || y <= base - kDoorHeight + 2;
            const bool plank = c % 5 == 0;
            image.At(c, y) = frame ? Rgb555(8, 5, 2) : plank ? Rgb555(14, 9, 4) : Rgb555(19, 12, 5);
        }
        // The handle.
        if (c >= 15 && c <= 17) image.At(c, base - kDoorHeight / 2) = Rgb555(30, 26, 8);
    }
    return image;
}

CImage DeckImage() {
    CImage image(44, 44);
    for (int y = 0; y < 44; ++y)
        for (int x = 0; x < 44; ++x)
            if (InTileDiamond(x, y))
                image.At(x, y) = (x - y + 44) % 7 == 0 ? Rgb555(9, 6, 3) : Rgb555(21, 15, 8);
    return image;
}

CImage MastImage() {
    CImage image(40, 120);
    image.FillRect(18, 0, 4, 120, Rgb555(12, 8, 4));
    for (int y = 10; y < 80; ++y)
        for (int x = 2; x < 38; ++x)
            if (x != 18 && x != 19 && x != 20 && x != 21 && (x - 20) * (x - 20) < (y - 5) * 4)
                image.At(x, y) = (y % 12 == 0) ? Rgb555(24, 24, 22) : Rgb555(30, 30, 28);
    return image;
}

std::vector<MultiRecord> Yard() {
    // A small walled yard of 5 x 5 tiles with an opening in the south wall; the first record
    // stands for the multi item itself.
    std::vector<MultiRecord> yard{{kStaticFloor, 0, 0, 0, 0}};
    for (int16_t y = -2; y <= 2; ++y)
        for (int16_t x = -2; x <= 2; ++x) {
            bool edge = x == -2 || x == 2 || y == -2 || y == 2;
            if (edge && !(y == 2 && x == 0))
                yard.push_back({kStaticWall, x, y, 0, 1});
            else if (!edge)
                yard.push_back({kStaticFloor, x, y, 0, 1});
        }
    return yard;
}

std::vector<MultiRecord> House() {
    constexpr int16_t h = kMultiHouseHalf;
    std::vector<MultiRecord> house{{kStaticFloor, 0, 0, 0, 0}};
    for (int16_t y = -h; y <= h; ++y)
        for (int16_t x = -h; x <= h; ++x)
            house.push_back({kStaticFloor, x, y, 0, 1});
    // Walls stand on a tile's north or west edge: the south and east walls on the tiles
    // beyond the floor.
    for (int16_t k = -h; k <= h; ++k) {
        house.push_back({kStaticWallNorth, k, -h, 0, 1});
        house.push_back({kStaticWallWest, -h, k, 0, 1});
        house.push_back({kStaticWallNorth, k, h + 1, 0, 1});
        house.push_back({k == 0 ? kStaticDoor : kStaticWallWest, h + 1, k, 0, 1});
    }
    for (int16_t y = -h; y <= h; ++y)
        for (int16_t x = -h; x <= h; ++x)
            house.push_back({kStaticRoof, x, y, kMultiHouseRoofZ, 1});
    // Records the built house never shows: a marker, a crate left in the yard, a sign.
    house.push_back({kStaticMarker, 0, 0, 0, 0});
    house.push_back({kStaticCrate, h + 2, h + 2, 0, 0});
    house.push_back({kStaticSign, -h - 1, h + 2, 0, 2});
    return house;
}

std::vector<MultiRecord> Boat() {
    std::vector<MultiRecord> boat{{kStaticDeck, 0, 0, 0, 0}};
    for (int16_t y = -2; y <= 2; ++y)
        for (int16_t x = -1; x <= 1; ++x)
            if (!((y == -2 || y == 2) && x != 0)) boat.push_back({kStaticDeck, x, y, 0, 1});
    boat.push_back({kStaticMast, 0, 0, 0, 1});
    return boat;
}

} // namespace

std::vector<MultiRecord> MultiRecords(MultiId id) {
    switch (id) {
    case kMultiYard:
        return Yard();
    case kMultiHouse:
        return House();
    case kMultiBoat:
        return Boat();
    }
    return {};
}

bool MultiStaticImage(uint16_t graphic, CImage& image) {
    switch (graphic) {
    case kStaticDoor:
        image = DoorImage();
        return true;
    case kStaticDeck:
        image = DeckImage();
        return true;
    case kStaticMast:
        image = MastImage();
        return true;
    default:
        return false;
    }
}

} // namespace synthetic

bool WriteMultiFiles(const std::filesystem::path& dir) {
    using namespace synthetic;
    CIndexedFileBuilder multis(8);
    for (MultiId id : {kMultiYard, kMultiHouse, kMultiBoat})
        multis.SetEntry(id, EncodeMulti(MultiRecords(id)));
    AddHousingMultis(multis);
    return multis.Write(dir / "multi.idx", dir / "multi.mul");
}
