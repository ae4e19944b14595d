// The house designer's pieces: their art and tile data, the foundations and staircases among
// the multis, the seven catalogs and "suppinfo.txt".
#include <algorithm>
#include <string>

#include "tools/make_install/byte_writer.h"
#include "tools/make_install/housing_pieces.h"
#include "tools/make_install/indexed_file.h"
#include "tools/make_install/synthetic_world.h"

namespace synthetic {

namespace {

// Builds the house designer's data from one set of graphic numbers: pictures, tile data, multis,
// catalogs and support rules. The image functions paint a 44 x 44 floor diamond or a piece
// standing on it, and AddHousingStaticArt encodes the results under their art ids. The tile data,
// multi and text functions go through the same number ranges, so a change to a range or to the
// order of its pieces must be carried through all of them. Sizes are tied together as well: 4
// pixels of picture height stand for one step of z. WriteHousingFiles writes just the text files;
// art, tiles and multis go into containers the caller supplies.
constexpr int kStoreyPixels = 80; // the 20 steps of z of a storey
constexpr int kStepPixels = 20;   // a stair piece's 5 steps of z

struct Tint {
    int r, g, b;
};
constexpr Tint kStone{21, 20, 17};
constexpr Tint kTimber{20, 13, 7};

// Moves all three channels by the same amount and clamps each to 1..31, so a dark tint never
// reaches 0: kTimber's blue of 7 shaded by -10 becomes 1.
uint16_t Shade(Tint t, int delta) {
    return Rgb555(std::clamp(t.r + delta, 1, 31), std::clamp(t.g + delta, 1, 31),
                  std::clamp(t.b + delta, 1, 31));
}

// Whether (x, y) lies in the 44 x 44 diamond whose top corner is at row top.
bool InDiamond(int x, int y, int top) {
    const int row = y - top;
    if (row < 0 || row >= 44) return false;
    // Rows widen by two pixels, from columns 21 and 22 in row 0 to all 44 in rows 21 and 22, then
    // narrow again to two in row 43.
    const int half = row < 22 ? row + 1 : 44 - row;
    return x >= 22 - half && x < 22 + half;
}

// A sheet rising from the north edge (top corner to right corner) or the west edge (left
// corner to top corner) of the tile, height pixels tall; a window leaves a hole in it.
void DrawSheet(CImage& image, bool north, int height, Tint tint, bool window) {
    // The floor diamond fills the last 44 rows of the picture; everything above it is room for the
    // wall.
    const int floorTop = image.height - 44;
    for (int c = 0; c < 44; ++c) {
        // The north sheet takes columns 21 to 43 and the west sheet 0 to 22. The shared columns 21
        // and 22 let a corner close without a gap.
        if (north ? c < 21 : c > 22) continue;
        // The foot follows the tile's edge, one row per column: for the north sheet it runs from
        // floorTop at column 22 to floorTop + 21 at column 43.
        const int base = floorTop + (north ? c - 22 : 22 - c);
        // The clamp to 0 is needed for column 21 of a full north wall: its foot is at row 79, so
        // 80 pixels up would be row -1.
        for (int y = std::max(0, base - height); y <= base && y < image.height; ++y) {
            const int up = base - y;
            const int along = north ? c - 22 : 22 - c;
            // The window is 11 columns wide and 29 rows high. Its pixels are skipped rather than
            // painted, which leaves them as they were in the new image.
            if (window && along >= 6 && along <= 16 && up >= 28 && up <= 56) continue;
            // Courses are 10 pixels high with upright joints 13 columns apart. Each course shifts
            // the joints by 7 columns: 0, 13, 26 and 39 in the lowest, 6, 19 and 32 in the next.
            const bool seam = up % 10 == 0 || (c + (up / 10) * 7) % 13 == 0;
            image.At(c, y) = seam ? Shade(tint, -10) : Shade(tint, north ? -2 : 2);
        }
    }
}

// Low walls get a picture of the same size as full ones, so the floor diamond sits in the same
// place; the sheet just reaches half as high.
CImage WallImage(int piece, bool low, Tint tint) {
    const int height = low ? kStoreyPixels / 2 : kStoreyPixels;
    CImage image(44, 44 + kStoreyPixels);
    const bool window = piece >= kWallNorthWindow && !low;
    // The window pieces repeat the four shapes in the same order, so the remainder picks the
    // shape: piece 5 is a west sheet with a window. A post takes no window, so piece 7 looks like
    // piece 3.
    switch (piece % 4) {
    case kWallNorth:
        DrawSheet(image, true, height, tint, window);
        break;
    case kWallWest:
        DrawSheet(image, false, height, tint, window);
        break;
    case kWallCorner:
        DrawSheet(image, true, height, tint, window);
        DrawSheet(image, false, height, tint, window);
        break;
    default: {
        // A square post at the tile's top corner.
        const int top = image.height - 44 - height;
        // The two extra rows carry the foot into the diamond. A full post covers rows 0 to 81, a
        // low one rows 40 to 81.
        image.FillRect(19, top, 6, height + 2, Shade(tint, -4));
        // Painted over the left third of the post as its darker side, so it must come second.
        image.FillRect(19, top, 2, height + 2, Shade(tint, -9));
        break;
    }
    }
    return image;
}

CImage FloorImage(int n) {
    static constexpr Tint kTints[] = {{22, 20, 16}, {18, 12, 7}, {14, 15, 17}, {24, 18, 12},
                                      {12, 16, 10}, {20, 8, 8},  {26, 24, 20}, {10, 9, 13}};
    // The number splits into a tint and a pattern: tile 10 has tint 2 and pattern 1. The first
    // floor page thus shows patterns 0 and 1, the second page pattern 2.
    const Tint tint = kTints[n % 8];
    const int pattern = n / 8;
    CImage image(44, 44);
    for (int y = 0; y < 44; ++y)
        for (int x = 0; x < 44; ++x) {
            if (!InDiamond(x, y, 0)) continue;
            bool seam = false;
            // Lines of constant x + y and x - y run parallel to the diamond's edges, so the seams
            // look like joints laid along the tile.
            if (pattern == 0) seam = (x + y) % 11 == 0 || (x - y + 44) % 11 == 0;
            if (pattern == 1) seam = (x - y + 44) % 6 == 0;
            if (pattern == 2) seam = ((x / 4 + y / 4) % 2) == 0;
            image.At(x, y) = seam ? Shade(tint, -6) : Shade(tint, 0);
        }
    return image;
}

CImage BaseFloorImage() {
    CImage image(44, 44);
    for (int y = 0; y < 44; ++y)
        for (int x = 0; x < 44; ++x)
            if (InDiamond(x, y, 0))
                image.At(x, y) =
                    (x + y) % 8 == 0 || (x - y + 44) % 8 == 0 ? Rgb555(13, 12, 10) : Rgb555(19, 18, 15);
    return image;
}

CImage RimImage() {
    CImage image(44, 44);
    for (int y = 0; y < 44; ++y)
        for (int x = 0; x < 44; ++x)
            if (InDiamond(x, y, 0)) image.At(x, y) = (y / 4) % 2 ? Rgb555(11, 10, 9) : Rgb555(14, 13, 11);
    return image;
}

// Odd numbers hang on the north edge and even ones on the west; HousingSupportText picks the
// support flags by the same parity. Numbers 0 to 3 are in the lighter wood, 4 to 7 in the darker.
CImage DoorImage(int n) {
    const bool north = n % 2 == 1;
    const Tint wood = n < 4 ? Tint{19, 12, 5} : Tint{12, 8, 5};
    CImage image(44, 44 + kStoreyPixels);
    const int floorTop = image.height - 44;
    for (int c = 0; c < 44; ++c) {
        if (north ? c < 21 : c > 22) continue;
        const int along = north ? c - 22 : 22 - c;
        const int base = floorTop + along;
        // A door ends 8 pixels short of a storey. The highest row touched is 79 - 72 = 7, so no
        // clamp is needed here as it is in DrawSheet.
        for (int up = 0; up <= kStoreyPixels - 8; ++up) {
            // The frame takes the outer columns on both sides and the top four rows, 69 to 72
            // pixels up.
            const bool frame = along <= 2 || along >= 20 || up >= kStoreyPixels - 11;
            const bool plank = along % 5 == 0;
            image.At(c, base - up) = frame ? Shade(wood, -10) : plank ? Shade(wood, -5) : Shade(wood, 0);
        }
        // The handle, three columns wide at half a storey's height, comes after the planks that
        // would otherwise cover it.
        if (along >= 15 && along <= 17) image.At(c, base - kStoreyPixels / 2) = Rgb555(30, 26, 8);
    }
    return image;
}

// A box kStepPixels tall; a step rising to a direction (1-4) shows its tread's edge.
CImage StairImage(int direction, Tint tint) {
    CImage image(44, 44 + kStepPixels);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < 44; ++x) {
            if (InDiamond(x, y, 0)) {
                // The top; the half toward the rise darker.
                // North is up and right on the screen, east down and right.
                bool rise = false;
                // Each direction darkens one half of the top, cut along a diagonal of the picture:
                // for north, pixel (30, 10) lies in the dark half. Direction 0, the plain block,
                // matches no test and keeps an evenly light top.
                if (direction == 1) rise = x - y >= 0;
                if (direction == 2) rise = x + y >= 44;
                if (direction == 3) rise = x - y < 0;
                if (direction == 4) rise = x + y < 44;
                image.At(x, y) = rise ? Shade(tint, -3) : Shade(tint, 3);
            } else if (y >= 22) {
                // The south-west and south-east faces below the top.
                const int edge = x < 22 ? 22 + (21 - x) : 22 + (x - 22);
                if (y > edge && y <= edge + kStepPixels) image.At(x, y) = Shade(tint, x < 22 ? -6 : -9);
            }
        }
    return image;
}

CImage RoofImage(int n, bool lowClip) {
    CImage image(44, 44);
    // Four shades of red tile repeat through the roof pieces; the low-clip piece is blue, which
    // makes it easy to tell from the others.
    const Tint tile = lowClip ? Tint{8, 10, 20} : Tint{22, 7 + n % 4, 4};
    for (int y = 0; y < 44; ++y)
        for (int x = 0; x < 44; ++x) {
            if (!InDiamond(x, y, 0)) continue;
            // Odd pieces have their slanting seams run the other way from even ones; the seam on
            // every sixth row is common to both.
            const bool seam = (n % 2 ? (x + y) : (x - y + 44)) % 7 == 0 || y % 6 == 0;
            // The division truncates toward zero, giving a shading from -3 at the left corner to 3
            // at the right.
            image.At(x, y) = seam ? Shade(tile, -10) : Shade(tile, (x - 22) / 6);
        }
    return image;
}

CImage MiscImage(int n) {
    // Posts and rails of varying height.
    const int height = 20 + 8 * (n % 4);
    CImage image(44, 44 + height);
    const int floorTop = image.height - 44;
    const Tint wood{17, 11, 6};
    // The post's foot stands at the middle of the diamond. As floorTop equals height here, the
    // post always starts at row 22; for n = 1, 28 pixels high, it ends at row 49.
    image.FillRect(19, floorTop + 22 - height, 6, height, Shade(wood, 0));
    image.FillRect(19, floorTop + 22 - height, 2, height, Shade(wood, -6));
    // The last four pieces add a rail from the left corner toward the post. It begins at half the
    // post's height and climbs one row every two columns.
    if (n >= 4)
        for (int c = 0; c < 22; ++c)
            image.At(c, floorTop + 22 - c / 2 - height / 2) = Shade(wood, -3);
    return image;
}

CImage TeleporterImage(int n) {
    CImage image(44, 44);
    for (int y = 0; y < 44; ++y)
        for (int x = 0; x < 44; ++x) {
            if (!InDiamond(x, y, 0)) continue;
            // Doubling dy flattens the circle to the two-to-one slant of the floor: the ring is 11
            // to 16 columns from the centre sideways, but 6 to 8 rows up and down.
            const int dx = x - 22, dy = (y - 22) * 2;
            const int r = dx * dx + dy * dy;
            const bool ring = r > 120 && r < 260;
            image.At(x, y) = ring ? Rgb555(8 + 6 * n, 20, 31) : Rgb555(6, 6, 10);
        }
    return image;
}

CImage MarkerImage() {
    CImage image(44, 44);
    // A pixel is on the outline if the one two columns to its left or right falls outside the
    // diamond. Row 10 spans columns 11 to 32, so 11, 12, 31 and 32 are painted and the inside is
    // left open.
    for (int y = 0; y < 44; ++y)
        for (int x = 0; x < 44; ++x)
            if (InDiamond(x, y, 0) && (!InDiamond(x - 2, y, 0) || !InDiamond(x + 2, y, 0)))
                image.At(x, y) = Rgb555(28, 28, 28);
    return image;
}

// The art id of a static graphic.
uint32_t ArtId(uint16_t graphic) {
    // Static pictures are indexed from 0x4000 up, so graphic 6200 has art id 22584. The sum is 32
    // bits wide and can't wrap as a 16-bit graphic would.
    return 0x4000u + graphic;
}

// Joins the values with single spaces and none at the ends, so callers put in the separators
// between groups themselves.
std::string Numbers(std::initializer_list<int32_t> values) {
    std::string line;
    for (int32_t v : values)
        line += (line.empty() ? "" : " ") + std::to_string(v);
    return line;
}

// Relies on graphics being consecutive: Run(6200, 3) gives "6200 6201 6202". A count of 0 gives an
// empty string.
std::string Run(int32_t first, int count) {
    std::string line;
    for (int i = 0; i < count; ++i)
        line += (i ? " " : "") + std::to_string(first + i);
    return line;
}

// name, id, then the fourteen numbers in the file's order of the flags.
std::string SupportLine(const char* name, int32_t id, std::initializer_list<int> flags) {
    // Flags may be passed in any order, since this table alone sets the columns. {1, 13, 11, 4, 8}
    // comes out as 0 1 0 0 1 0 0 0 1 0 1 0 1 0. A number outside 0 to 13 would be dropped without
    // notice.
    static constexpr int kFileOrder[14] = {0, 1, 2, 3, 8, 9, 6, 7, 4, 5, 13, 10, 11, 12};
    std::string line = std::string(name) + " " + std::to_string(id);
    for (int flag : kFileOrder)
        line += std::find(flags.begin(), flags.end(), flag) != flags.end() ? " 1" : " 0";
    return line + "\n";
}

} // namespace

// The names must stay in the order of HousingCatalog, whose values start at 1.
const char* HousingCatalogFileName(int32_t category) {
    static const char* const kNames[] = {"walls.txt", "floors.txt",   "doors.txt", "stairs.txt",
                                         "misc.txt",  "teleprts.txt", "roof.txt"};
    return category >= 1 && category <= kHousingCatalogCount ? kNames[category - 1] : "";
}

std::vector<MultiRecord> FoundationRecords(int size) {
    // The division rounds toward zero, so an even size reaches one cell further south and east: 7
    // cells run from -3 to 3, 14 cells from -6 to 7.
    const int16_t low = static_cast<int16_t>(-(size - 1) / 2);
    const int16_t high = static_cast<int16_t>(low + size - 1);
    // The item record comes first, at the origin, and differs from all the records after it by the
    // 0 in its last field.
    std::vector<MultiRecord> records{{kBaseFloor, 0, 0, 0, 0}};
    for (int16_t y = low; y <= high; ++y)
        for (int16_t x = low; x <= high; ++x) {
            // The west column and north row carry no floor of the first storey: their rim
            // lies just below it.
            if (x == low || y == low)
                records.push_back({kFoundationRim, x, y, 6, 1});
            else
                records.push_back({kBaseFloor, x, y, 7, 1});
        }
    return records;
}

std::vector<MultiRecord> StaircaseRecords(int direction) {
    std::vector<MultiRecord> records;
    // Works because the four stepped graphics follow the block in the order of the directions,
    // 6174 for north to 6177 for west.
    const uint16_t step = static_cast<uint16_t>(kStairBlock + direction);
    // i counts the steps from lowest to highest. North and west are toward smaller coordinates, so
    // there the cell is 3 - i and the top step ends up at 0.
    for (int16_t i = 0; i < 4; ++i) {
        int16_t x = 0, y = 0;
        switch (direction) {
        case 1:
            y = static_cast<int16_t>(3 - i);
            break;
        case 2:
            x = i;
            break;
        case 3:
            y = i;
            break;
        default:
            x = static_cast<int16_t>(3 - i);
            break;
        }
        // Blocks fill the space below each step. The top step has blocks at z 0, 5 and 10 and
        // stands at 15, so its top reaches 20, a full storey. The whole staircase is ten records.
        for (int16_t below = 0; below < i; ++below)
            records.push_back({kStairBlock, x, y, static_cast<int16_t>(5 * below), 1});
        records.push_back({step, x, y, static_cast<int16_t>(5 * i), 1});
    }
    return records;
}

void AddHousingStaticArt(CIndexedFileBuilder& art) {
    for (int style = 0; style < 2; ++style) {
        const uint16_t first = style ? kWallTimberFirst : kWallStoneFirst;
        const Tint tint = style ? kTimber : kStone;
        for (int piece = 0; piece < kWallPagePieces; ++piece)
            art.SetEntry(ArtId(static_cast<uint16_t>(first + piece)),
                         EncodeStaticArt(WallImage(piece, false, tint)));
        // The low walls come right after the eight full pieces of their style, where the tile data
        // and the catalog look for them too.
        for (int piece = 0; piece < kWallAlternates; ++piece)
            art.SetEntry(ArtId(static_cast<uint16_t>(first + kWallPagePieces + piece)),
                         EncodeStaticArt(WallImage(piece, true, tint)));
    }
    for (int n = 0; n < kFloorCount; ++n)
        art.SetEntry(ArtId(static_cast<uint16_t>(kFloorFirst + n)), EncodeStaticArt(FloorImage(n)));
    art.SetEntry(ArtId(kBaseFloor), EncodeStaticArt(BaseFloorImage()));
    art.SetEntry(ArtId(kFoundationRim), EncodeStaticArt(RimImage()));
    for (int n = 0; n < kDoorCount; ++n)
        art.SetEntry(ArtId(static_cast<uint16_t>(kDoorFirst + n)), EncodeStaticArt(DoorImage(n)));
    for (uint16_t graphic = kStairFirst; graphic <= kStairLast; ++graphic) {
        // After the block the four directions repeat: graphic 6179 has n = 6, thus direction 2 in
        // the lighter stone.
        const int n = graphic - kStairFirst;
        // The block, the four steps of the staircases, then single steps in a lighter stone.
        const int direction = n == 0 ? 0 : 1 + (n - 1) % 4;
        art.SetEntry(ArtId(graphic),
                     EncodeStaticArt(StairImage(direction, n <= 4 ? kStone : Tint{25, 23, 19})));
    }
    for (int n = 0; n < kRoofCount; ++n)
        art.SetEntry(ArtId(static_cast<uint16_t>(kRoofFirst + n)), EncodeStaticArt(RoofImage(n, false)));
    art.SetEntry(ArtId(kRoofLowClip), EncodeStaticArt(RoofImage(0, true)));
    for (int n = 0; n < kMiscCount; ++n)
        art.SetEntry(ArtId(static_cast<uint16_t>(kMiscFirst + n)), EncodeStaticArt(MiscImage(n)));
    for (int n = 0; n < kTeleporterCount; ++n)
        art.SetEntry(ArtId(static_cast<uint16_t>(kTeleporterFirst + n)), EncodeStaticArt(TeleporterImage(n)));
    art.SetEntry(ArtId(kFloorMarker), EncodeStaticArt(MarkerImage()));
}

void AddHousingStaticTiles(std::vector<StaticTileInfo>& statics) {
    constexpr uint32_t kWall = 0x10, kImpassable = 0x40, kSurface = 0x200, kBridge = 0x400,
                       kRoof = 0x10000000, kDoor = 0x20000000;
    // Must come before the calls of set, which index without a check. kBaseFloor is the highest
    // graphic set here, and taking the larger size keeps entries already present beyond it.
    statics.resize(std::max<size_t>(statics.size(), kBaseFloor + 1));
    // Replaces the whole record, so whatever an earlier writer stored for the graphic is lost.
    const auto set = [&](uint16_t graphic, uint32_t flags, uint8_t height, const char* name) {
        statics[graphic] = {flags, 255, 0, 0, 0, 0, 0, height, name};
    };
    // Heights of 20 and 10 agree with the 80 and 40 pixels that WallImage draws.
    for (uint16_t first : {kWallStoneFirst, kWallTimberFirst}) {
        for (int piece = 0; piece < kWallPagePieces; ++piece)
            set(static_cast<uint16_t>(first + piece), kImpassable | kWall, 20, "wall");
        for (int piece = 0; piece < kWallAlternates; ++piece)
            set(static_cast<uint16_t>(first + kWallPagePieces + piece), kImpassable | kWall, 10, "low wall");
    }
    for (int n = 0; n < kFloorCount; ++n)
        set(static_cast<uint16_t>(kFloorFirst + n), kSurface, 0, "floor");
    set(kBaseFloor, kSurface, 0, "floor");
    set(kFoundationRim, kSurface, 0, "foundation");
    for (int n = 0; n < kDoorCount; ++n)
        set(static_cast<uint16_t>(kDoorFirst + n), kImpassable | kWall | kDoor, 20, "door");
    // The height of 5 is the spacing StaircaseRecords uses between steps, so each step ends where
    // the next begins.
    for (uint16_t graphic = kStairFirst; graphic <= kStairLast; ++graphic)
        set(graphic, kSurface | kBridge, 5, "stairs");
    for (int n = 0; n < kRoofCount; ++n)
        set(static_cast<uint16_t>(kRoofFirst + n), kRoof, 3, "roof");
    set(kRoofLowClip, kRoof, 3, "roof");
    // Heights of 5, 7, 9 and 11 match the 20, 28, 36 and 44 pixels of MiscImage.
    for (int n = 0; n < kMiscCount; ++n)
        set(static_cast<uint16_t>(kMiscFirst + n), kImpassable, static_cast<uint8_t>(5 + 2 * (n % 4)),
            "post");
    for (int n = 0; n < kTeleporterCount; ++n)
        set(static_cast<uint16_t>(kTeleporterFirst + n), kSurface, 0, "teleporter");
    set(kFloorMarker, 0, 0, "floor marker");
}

void AddHousingMultis(CIndexedFileBuilder& multis) {
    multis.SetEntry(static_cast<uint32_t>(kMultiFoundation7), EncodeMulti(FoundationRecords(7)));
    multis.SetEntry(static_cast<uint32_t>(kMultiFoundation14), EncodeMulti(FoundationRecords(14)));
    // The ids must stay consecutive in the order of the directions, 12 to 15, because the stairs
    // catalog lists them as one run.
    for (int direction = 1; direction <= 4; ++direction)
        multis.SetEntry(static_cast<uint32_t>(kMultiStairsFirst + direction - 1),
                        EncodeMulti(StaircaseRecords(direction)));
}

std::string HousingCatalogText(int32_t category) {
    std::string text = std::string("# ") + HousingCatalogFileName(category) +
                       " of the synthetic installation\n" + "# one record a line\n";
    switch (category) {
    case kCatalogWalls:
        // style, id, style tooltip, pieces 1-8, alternates 1-6, feature.
        for (int style = 0; style < 2; ++style) {
            const int32_t first = style ? kWallTimberFirst : kWallStoneFirst;
            // Four low pieces fill the six places for alternates, so of the three zeros at the end
            // two are empty places and the last is the feature.
            text += Numbers({style, 0, 1070900 + style}) + " " + Run(first, 8) + " " +
                    Run(first + kWallPagePieces, kWallAlternates) + " 0 0 0\n";
        }
        break;
    case kCatalogFloors:
        // Both pages have sixteen places for tiles. The second fills eight and pads the rest with
        // zeros, which keeps the feature in the same column.
        text += "0 " + Run(kFloorFirst, 16) + " 0\n";
        text +=
            "1 " + Run(kFloorFirst + 16, 8) + " 0 0 0 0 0 0 0 0 " + std::to_string(kFloorPageFeature) + "\n";
        break;
    case kCatalogDoors:
        text += "0 " + Run(kDoorFirst, kDoorCount) + " 0\n";
        break;
    // The staircase and single pieces are one run, 6174 to 6181, since the single steps directly
    // follow the four of the staircases.
    case kCatalogStairs:
        // id, block piece, staircase pieces 1-4, single pieces 5-8, multis 1-4, feature.
        text += Numbers({0, kStairBlock}) + " " + Run(kStairBlock + 1, 8) + " " + Run(kMultiStairsFirst, 4) +
                " 0\n";
        break;
    case kCatalogMisc:
        text += Numbers({0, 0, 1070910}) + " " + Run(kMiscFirst, kMiscCount) + " 0\n";
        break;
    case kCatalogTeleporters:
        // Four pads, twelve empty places and the feature: with the leading 0 that makes 18
        // numbers, as on a floor line.
        text += "0 " + Run(kTeleporterFirst, kTeleporterCount) + " 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
        break;
    case kCatalogRoof:
        // The low-clip graphic lies outside the run of fifteen and is therefore added by hand as
        // the sixteenth piece.
        text += Numbers({0, 0, 1070920}) + " " + Run(kRoofFirst, kRoofCount) + " " +
                std::to_string(kRoofLowClip) + " 0\n";
        break;
    default:
        break;
    }
    return text;
}

std::string HousingSupportText() {
    std::string text = "# name id flags\n# of the synthetic installation's walls, doors and posts\n";
    for (int style = 0; style < 2; ++style) {
        const int32_t first = style ? kWallTimberFirst : kWallStoneFirst;
        // Pieces 4 to 7 repeat the shapes of 0 to 3, so a wall with a window gets the same name
        // and flags as the plain one.
        for (int window = 0; window < 2; ++window) {
            const int32_t at = first + 4 * window;
            // Sheets join their neighbours along their edge and carry the storey above.
            text += SupportLine("north", at + kWallNorth, {1, 13, 11, 4, 8});
            text += SupportLine("west", at + kWallWest, {1, 13, 10, 2, 6});
            text += SupportLine("corner", at + kWallCorner, {1, 13, 10, 11, 12, 6, 8});
            text += SupportLine("post", at + kWallPost, {1, 13, 2, 4});
        }
        // Low walls carry nothing above them.
        const int32_t low = first + kWallPagePieces;
        // Each low piece has the flags of its full counterpart less 13, the one that stands for
        // carrying the storey above.
        text += SupportLine("lownorth", low + kWallNorth, {1, 11, 4, 8});
        text += SupportLine("lowwest", low + kWallWest, {1, 10, 2, 6});
        text += SupportLine("lowcorner", low + kWallCorner, {1, 10, 11, 12, 6, 8});
        text += SupportLine("lowpost", low + kWallPost, {1, 2, 4});
    }
    // Doors take the same flags as low sheets on their edge, so they too lack flag 13.
    for (int n = 0; n < kDoorCount; ++n)
        text += n % 2 ? SupportLine("doornorth", kDoorFirst + n, {1, 11, 4, 8})
                      : SupportLine("doorwest", kDoorFirst + n, {1, 10, 2, 6});
    for (int n = 0; n < kMiscCount; ++n)
        text += SupportLine("post", kMiscFirst + n, {1, 10, 11, 12});
    return text;
}

} // namespace synthetic

bool WriteHousingFiles(const std::filesystem::path& dir) {
    // Going from 1 to the count keeps every file name non-empty. The first failure ends the work,
    // and files written before it stay in place.
    for (int32_t category = 1; category <= synthetic::kHousingCatalogCount; ++category)
        if (!WriteTextFile(dir / synthetic::HousingCatalogFileName(category),
                           synthetic::HousingCatalogText(category)))
            return false;
    return WriteTextFile(dir / "suppinfo.txt", synthetic::HousingSupportText());
}
