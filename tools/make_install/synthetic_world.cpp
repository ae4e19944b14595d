/*
 * Computes the ground, the statics and the pixel art of a small made-up world by formula, keeping
 * no state of its own. LandAt decides the ground of a tile, and StaticsOfBlock asks it about each
 * tile of a block before choosing what stands there, so land and statics agree. LandImage and
 * StaticImage draw pictures for the ids those two hand out. The hamlet goes first on the map,
 * where its tiles replace the general rules, but last in the art, where it is asked only about
 * graphics StaticImage has no case for.
 */
#include "tools/make_install/synthetic_world.h"

#include "tools/make_install/byte_writer.h"

namespace synthetic {

namespace {

// A stable pseudo-random value per position, so that the world is the same every time.
uint32_t Hash(int x, int y) {
    // The casts make overflow wrap instead of being undefined, and let negative coordinates hash
    // too. Position (0, 0) gives 0, so a test for a zero remainder succeeds there.
    uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    // Mixes high bits into the low ones, on which a remainder such as % 4 depends.
    return h ^ (h >> 15);
}

struct LandLook {
    uint16_t base;
    uint16_t accent;
};

LandLook LookOf(uint16_t landId) {
    switch (landId) {
    case kLandGrass:
        return {Rgb555(6, 18, 5), Rgb555(4, 14, 3)};
    case kLandDirt:
        return {Rgb555(16, 11, 6), Rgb555(12, 8, 4)};
    case kLandWater:
        return {Rgb555(4, 9, 22), Rgb555(10, 16, 28)};
    case kLandStone:
        return {Rgb555(18, 18, 18), Rgb555(13, 13, 13)};
    case kLandSand:
        return {Rgb555(27, 24, 14), Rgb555(24, 20, 11)};
    case kLandSnow:
        return {Rgb555(30, 30, 31), Rgb555(25, 26, 30)};
    case kLandRoad:
        return {Rgb555(10, 10, 11), Rgb555(28, 26, 6)};
    // Also serves kLandVoid and kLandMarker, which have no case above.
    default:
        return {Rgb555(8, 0, 8), Rgb555(24, 0, 24)};
    }
}

} // namespace

MapCell LandAt(int x, int y) {
    // Comes before all other rules, so neither river nor scattered dirt can cut into the hamlet's
    // layout.
    if (MapCell hamlet; HamletLandAt(x, y, hamlet)) return hamlet;
    // A river runs from north-west to south-east, with sand on its banks; two roads cross at
    // (64, 64); a stone plaza lies north-west of the crossing; snow covers the far north.
    int river = (x - y) - 20;
    MapCell cell{kLandGrass, 0};
    // Tiles share a height of 0 to 4 in patches of 4 x 4: x 20 to 23 all divide to 5. Grass, snow
    // and dirt keep it, since their branches set at most landId; the others replace the whole cell
    // with a fixed z.
    cell.z = static_cast<int8_t>((Hash(x / 4, y / 4) % 5));
    // The first match wins, so the river interrupts a road: (64, 44) gives 0 and is water, (64,
    // 41) gives 3 and is sand.
    if (river >= -2 && river <= 2) {
        cell = {kLandWater, -5};
    } else if (river >= -4 && river <= 4) {
        cell = {kLandSand, 0};
    } else if (x == 64 || y == 64) {
        cell = {kLandRoad, 0};
    } else if (x >= 40 && x < 48 && y >= 40 && y < 48) {
        cell = {kLandStone, 0};
    } else if (y < 16) {
        cell.landId = kLandSnow;
    } else if (Hash(x, y) % 11 == 0) {
        cell.landId = kLandDirt;
    }
    return cell;
}

// Goes through the block row by row and returns records whose x and y are relative to the block, 0
// to 7. Outside the hamlet a tile gets at most one static, as the choices form a single else-if
// chain.
std::vector<StaticRecord> StaticsOfBlock(int blockX, int blockY) {
    std::vector<StaticRecord> records;
    for (int cy = 0; cy < 8; ++cy)
        for (int cx = 0; cx < 8; ++cx) {
            int x = blockX * 8 + cx, y = blockY * 8 + cy;
            MapCell land = LandAt(x, y);
            if (MapCell hamlet; HamletLandAt(x, y, hamlet)) {
                // HamletStaticsAt leaves x and y at 0, so they are filled in here; its z and
                // drawing order are kept.
                for (StaticRecord record : HamletStaticsAt(x, y)) {
                    record.x = static_cast<uint8_t>(cx);
                    record.y = static_cast<uint8_t>(cy);
                    records.push_back(record);
                }
                continue;
            }
            // Takes z from the tile's land, so that the piece stands on the ground LandAt gave it.
            auto put = [&](uint16_t graphic, uint16_t hue = 0) {
                records.push_back({graphic, static_cast<uint8_t>(cx), static_cast<uint8_t>(cy), land.z, hue});
            };
            // The ring one tile outside the paving, which covers 40 to 47. The test on 44 below
            // leaves one opening in each side, such as (44, 39).
            bool plazaEdge =
                (x == 39 || x == 48 || y == 39 || y == 48) && x >= 39 && x <= 48 && y >= 39 && y <= 48;
            // Fixed pieces come before the hashed ones. Trees and rocks ask for grass, so roads,
            // water, sand, dirt and snow stay free of them.
            if (plazaEdge && !(x == 44 || y == 44))
                put(kStaticWall);
            else if (x == 63 && y == 63)
                put(kStaticLamp);
            else if (x == 65 && y == 63)
                put(kStaticSign);
            else if (x == 42 && y == 42)
                put(kStaticCrate);
            else if (x == 45 && y == 42)
                put(kStaticCoins);
            else if (x == 43 && y == 45)
                put(kStaticCloak, 0x21);
            else if (land.landId == kLandGrass && Hash(x, y) % 17 == 0)
                put(kStaticTree);
            else if (land.landId == kLandGrass && Hash(x, y) % 29 == 1)
                put(kStaticRock);
        }
    return records;
}

// The middle lies between columns 21 and 22, and half counts the pixels on each side of it: row 0
// has two pixels, rows 21 and 22 have all 44, row 43 has two again.
bool InTileDiamond(int x, int y) {
    const int half = y < 22 ? y + 1 : 44 - y;
    return y >= 0 && y < 44 && x >= 22 - half && x < 22 + half;
}

// Paints the whole square, corners included, then the accent pattern, and the rim last so that no
// pattern covers it. WriteTextureFiles and the floor in StaticImage copy their pixels from here.
CImage LandImage(uint16_t landId) {
    LandLook look = LookOf(landId);
    CImage image(44, 44, look.base);
    for (int y = 0; y < 44; ++y)
        for (int x = 0; x < 44; ++x) {
            uint16_t& p = image.At(x, y);
            switch (landId) {
            case kLandGrass:
                if (Hash(x, y) % 5 == 0) p = look.accent;
                break;
            case kLandDirt:
                if ((x / 3 + y / 3) % 4 == 0) p = look.accent;
                break;
            case kLandWater:
                // Each row moves the streaks two columns to the left, which slants them.
                if ((x + 2 * y) % 9 < 2) p = look.accent;
                break;
            case kLandStone:
                // The checks repeat every 22 pixels, the same step at which WriteTextureFiles
                // repeats the tile, so they run on across the copies.
                if (((x / 11) + (y / 11)) % 2) p = look.accent;
                break;
            case kLandSand:
                if (Hash(x, y) % 7 == 0) p = look.accent;
                break;
            case kLandSnow:
                if (Hash(x, y) % 13 == 0) p = look.accent;
                break;
            case kLandRoad:
                if (x >= 20 && x < 24) p = look.accent;
                break;
            default:
                if (x == y || x == 43 - y) p = look.accent;
                break;
            }
        }
    // A darker rim shows the grid of tiles.
    for (int k = 0; k < 44; ++k) {
        // Row 0 marks columns 21 and 22, row 21 marks 0 and 43. These are the outermost pixels
        // InTileDiamond accepts, so a floor cut to that shape keeps its rim.
        int left = k < 22 ? 21 - k : k - 22;
        int right = 43 - left;
        image.At(left, k) = Rgb555(2, 2, 2);
        image.At(right, k) = Rgb555(2, 2, 2);
    }
    return image;
}

CImage StaticImage(uint16_t graphic) {
    switch (graphic) {
    case kStaticTree: {
        CImage image(44, 80);
        image.FillRect(19, 50, 6, 30, Rgb555(12, 7, 3));
        for (int y = 0; y < 56; ++y)
            for (int x = 0; x < 44; ++x) {
                // The crown is a disc around (22, 28), with about one pixel in four in the lighter
                // green.
                int dx = x - 22, dy = y - 28;
                if (dx * dx + dy * dy < 20 * 20)
                    image.At(x, y) = (Hash(x, y) % 4) ? Rgb555(4, 16, 4) : Rgb555(8, 22, 6);
            }
        return image;
    }
    case kStaticWall: {
        CImage image(44, 64, Rgb555(20, 19, 17));
        // Courses are 8 rows high, and every second one shifts its joints by 6: row 1 has them at
        // columns 0, 12, 24 and 36, row 9 at 6, 18, 30 and 42.
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 44; ++x)
                if (y % 8 == 0 || (x + (y / 8 % 2) * 6) % 12 == 0) image.At(x, y) = Rgb555(9, 9, 9);
        return image;
    }
    case kStaticCrate: {
        CImage image(30, 30, Rgb555(20, 13, 6));
        for (int k = 0; k < 30; ++k) {
            image.At(k, k) = image.At(29 - k, k) = Rgb555(10, 6, 2);
            image.At(k, 0) = image.At(k, 29) = image.At(0, k) = image.At(29, k) = Rgb555(10, 6, 2);
        }
        return image;
    }
    case kStaticLamp: {
        CImage image(12, 70);
        image.FillRect(5, 10, 2, 60, Rgb555(6, 6, 6));
        image.FillRect(1, 0, 10, 10, Rgb555(31, 29, 12));
        return image;
    }
    case kStaticRock: {
        CImage image(24, 14);
        for (int y = 0; y < 14; ++y)
            for (int x = 0; x < 24; ++x) {
                // Doubling dy halves the disc's height. Its centre in row 10 of 14 cuts it off
                // below, which gives the rock a flat base.
                int dx = x - 12, dy = (y - 10) * 2;
                if (dx * dx + dy * dy < 144)
                    image.At(x, y) = (x + y) % 5 ? Rgb555(15, 15, 16) : Rgb555(11, 11, 12);
            }
        return image;
    }
    case kStaticSign: {
        CImage image(26, 50);
        image.FillRect(12, 14, 3, 36, Rgb555(12, 7, 3));
        image.FillRect(0, 0, 26, 14, Rgb555(24, 18, 9));
        image.FillRect(3, 6, 20, 2, Rgb555(4, 3, 1));
        return image;
    }
    case kStaticFloor: {
        // LandImage fills the corners too, so only the pixels on the diamond are copied.
        const CImage stone = LandImage(kLandStone);
        CImage image(44, 44);
        for (int y = 0; y < 44; ++y)
            for (int x = 0; x < 44; ++x)
                if (InTileDiamond(x, y)) image.At(x, y) = stone.At(x, y);
        return image;
    }
    case kStaticCoins: {
        CImage image(14, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 14; ++x)
                if ((x - 7) * (x - 7) + (y - 4) * (y - 4) * 3 < 40)
                    image.At(x, y) = (x + y) % 3 ? Rgb555(30, 25, 4) : Rgb555(24, 18, 2);
        return image;
    }
    case kStaticCloak: {
        // Grey, so that a partial hue shows on all of it.
        CImage image(20, 36);
        // Widens by a pixel on each side every five rows, from columns 8 to 11 at the top to 1 to
        // 18 at the bottom, while the grey rises from 16 to 21.
        for (int y = 0; y < 36; ++y)
            for (int x = 0; x < 20; ++x)
                if (x >= 8 - y / 5 && x < 12 + y / 5)
                    image.At(x, y) = Rgb555(16 + y / 6, 16 + y / 6, 16 + y / 6);
        return image;
    }
    case kStaticMap: {
        // A rolled parchment tied with a red cord.
        CImage image(24, 12, Rgb555(27, 24, 16));
        image.FillRect(0, 0, 24, 1, Rgb555(16, 12, 6));
        image.FillRect(0, 11, 24, 1, Rgb555(16, 12, 6));
        image.FillRect(0, 0, 2, 12, Rgb555(20, 16, 9));
        image.FillRect(22, 0, 2, 12, Rgb555(20, 16, 9));
        // Painted last, so that the cord crosses the dark edges.
        image.FillRect(11, 0, 2, 12, Rgb555(24, 4, 3));
        return image;
    }
    default: {
        // Each helper returns false for graphics that are not its own. One that neither knows gets
        // a magenta square, so a caller receives an image in every case and no sign of failure.
        if (CImage image; HamletStaticImage(graphic, image)) return image;
        if (CImage image; MultiStaticImage(graphic, image)) return image;
        CImage image(16, 16, Rgb555(31, 0, 31));
        return image;
    }
    }
}

} // namespace synthetic

// Checks each pixel against the image, so a rectangle may hang over any side; a width or height of
// zero or less paints nothing.
void CImage::FillRect(int x, int y, int w, int h, uint16_t colour) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            if (i >= 0 && j >= 0 && i < width && j < height) At(i, j) = colour;
}
