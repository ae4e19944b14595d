// Static art, gump art and raw blocks: drawing, clipping, turning, pixel reads,
// and damaged entries that must never lead outside the entry or the buffer.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "graphics/pixel/art.h"
#include "graphics/pixel/pixel_buffer.h"
#include "graphics/pixel/span_routines.h"
#include "support/art_fixtures.h"

namespace {

// A w x h drawing area inside a larger block whose margins must stay untouched.
struct GuardedPixels {
    // Neither 0 nor a colour that the fixed images here use, so a margin pixel differs from both
    // an undrawn and a drawn one.
    static constexpr uint16_t kCanary = 0xA5A5;
    // In pixels, on each side of the drawing area. It is wide enough that a row or run going well
    // astray still lands in memory the vector owns, where MarginsIntact can see it.
    static constexpr size_t kMargin = 4096;
    // The whole block starts as canary and then the middle is zeroed, so 0 in the drawing area
    // means nothing was drawn there.
    GuardedPixels(int32_t w, int32_t h)
        : width(w), height(h), all(kMargin * 2 + static_cast<size_t>(w) * h, kCanary) {
        std::fill(Pixels(), Pixels() + static_cast<size_t>(w) * h, uint16_t{0});
    }
    uint16_t* Pixels() { return all.data() + kMargin; }
    // No range check: x and y must lie inside width and height, or the read wraps to another row
    // or into a margin.
    uint16_t At(int32_t x, int32_t y) { return Pixels()[static_cast<size_t>(y) * width + x]; }
    // Walks both margins in one pass, pairing pixel i from the front with pixel i from the back.
    bool MarginsIntact() const {
        for (size_t i = 0; i < kMargin; ++i)
            if (all[i] != kCanary || all[all.size() - 1 - i] != kCanary) return false;
        return true;
    }
    int32_t width, height;
    std::vector<uint16_t> all;
};

// A 6 x 3 image with gaps: row 0 "A.BB..", row 1 "......", row 2 ".CCCCD".
std::vector<uint16_t> SmallImage() {
    // Four different colours, so a pixel drawn in the wrong place shows. Zero is the gap: row 0
    // holds two runs, row 1 none, and row 2 one run of five pixels that changes colour at its end.
    const uint16_t A = 0x7C00, B = 0x03E0, C = 0x001F, D = 0x7FFF;
    return {A, 0, B, B, 0, 0, 0, 0, 0, 0, 0, 0, 0, C, C, C, C, D};
}

// Filled by RecordingSpan, one entry for each call. It outlives a single draw, so it must be
// cleared before each draw whose spans are counted.
std::vector<int32_t> g_SpanCounts;
// Passes the span on to CopySpan after noting its length, so a test can check the calls and the
// resulting pixels from the same draw.
void RecordingSpan(uint16_t* d, const uint16_t* s, int32_t count) {
    g_SpanCounts.push_back(count);
    CopySpan(d, s, count);
}

TEST(StaticArt, DrawsRowsWithGapsAtTheTarget) {
    const auto art = MakeStaticArt(6, 3, SmallImage());
    GuardedPixels target(10, 6);
    // The static art target is state kept between calls, whereas the gump and raw block routines
    // take their buffer as arguments. It must be set anew for each buffer before DrawArt or
    // DrawArtClipped.
    SetArtTarget(target.Pixels(), 10, 6);
    DrawArt(CopySpan, art, 2, 1);
    const auto image = SmallImage();
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 10; ++x) {
            // The 6 x 3 image at (2, 1) covers columns 2 to 7 and rows 1 to 3. Target (3, 1) maps
            // to image index 1, a gap, and so stays 0 like the surroundings.
            const bool inside = x >= 2 && x < 8 && y >= 1 && y < 4;
            EXPECT_EQ(target.At(x, y), inside ? image[(y - 1) * 6 + x - 2] : 0) << x << "," << y;
        }
    // A clip that holds the whole image draws the same.
    GuardedPixels clipped(10, 6);
    SetArtTarget(clipped.Pixels(), 10, 6);
    DrawArtClipped(CopySpan, art, Rect{0, 0, 10, 6}, 2, 1);
    // Compares the whole blocks, margins included.
    EXPECT_EQ(clipped.all, target.all);
}

TEST(StaticArt, ARunCrossingTheClipIsOneSpanOfTheClipWidth) {
    const auto art = MakeStaticArt(6, 3, SmallImage());
    GuardedPixels target(10, 6);
    SetArtTarget(target.Pixels(), 10, 6);
    g_SpanCounts.clear();
    DrawArtClipped(RecordingSpan, art, Rect{3, 3, 5, 4}, 0, 1); // row 2 of the image, columns 3 and 4
    // Drawn at y 1, image row 2 lands on target row 3. Its run covers columns 1 to 5 and the clip
    // keeps 3 and 4, so one call of length 2 is expected, not one call per pixel or the full run
    // of 5.
    EXPECT_EQ(g_SpanCounts, (std::vector<int32_t>{2}));
    EXPECT_EQ(target.At(3, 3), 0x001F);
    EXPECT_EQ(target.At(4, 3), 0x001F);
    // Image column 5 holds a colour, so the 0 here shows that the right edge of a Rect is
    // exclusive.
    EXPECT_EQ(target.At(5, 3), 0);
    g_SpanCounts.clear();
    DrawArtClipped(RecordingSpan, art, Rect{6, 0, 7, 9}, 0, 0); // right of the image: nothing
    // The image ends at column 5 and the clip begins at 6. The span routine must not be called at
    // all, not even with a count of 0.
    EXPECT_TRUE(g_SpanCounts.empty());
}

TEST(StaticArt, PixelReads) {
    const auto art = MakeStaticArt(6, 3, SmallImage());
    EXPECT_EQ(GetArtPixel(art, 0, 0), 0x7C00); // first pixel of a run
    EXPECT_EQ(GetArtPixel(art, 1, 0), 0);      // in a gap
    EXPECT_EQ(GetArtPixel(art, 3, 0), 0x03E0);
    EXPECT_EQ(GetArtPixel(art, 5, 2), 0x7FFF);
    EXPECT_EQ(GetArtPixel(art, 5, 0), 0); // after the last run
    EXPECT_EQ(GetArtPixel(art, 6, 0), 0); // outside
    EXPECT_EQ(GetArtPixel(art, -1, 0), 0);
    // An empty entry reads as transparent.
    EXPECT_EQ(GetArtPixel({}, 0, 0), 0);
    int32_t w = 0, h = 0;
    EXPECT_TRUE(GetArtSize(art, w, h));
    // Width and height in one number: 6 * 10 + 3.
    EXPECT_EQ(w * 10 + h, 63);
}

TEST(StaticArt, TheRingOriginKeepsWritesInsideTheTarget) {
    const auto art = MakeStaticArt(6, 3, SmallImage());
    GuardedPixels target(8, 2);
    // The origin lies before the buffer: only the rows that land inside are drawn.
    SetArtTarget(target.Pixels(), 8, 2, -16);
    // With rows of 8 pixels, an origin of -16 puts image rows 0 and 1 at offsets -16 and -8,
    // inside the front margin, and row 2 at offset 0. Drawing the first two would break the
    // canaries.
    DrawArt(CopySpan, art, 0, 0);
    EXPECT_TRUE(target.MarginsIntact());
    EXPECT_EQ(target.At(1, 0), 0x001F); // image row 2 lands on buffer row 0
}

TEST(StaticArt, DamagedEntriesStayInsideTheEntryAndTheImage) {
    const auto good = MakeStaticArt(6, 3, SmallImage());
    // The order matters: the loop below knows the over-long run by its index 5 and the odd-address
    // entry by being last. A new entry must go before neither without adjusting those checks.
    std::vector<std::vector<uint8_t>> entries;
    entries.push_back({1, 2, 3});                                            // no header
    entries.push_back(std::vector<uint8_t>(good.begin(), good.begin() + 9)); // row table cut
    {
        auto e = good; // row offset far past the end
        // Bytes 8 and 9 are the offset of row 0, low byte first, which becomes 0x7FFF, or 32767.
        e[8] = 0xFF, e[9] = 0x7F;
        entries.push_back(e);
    }
    {
        auto e = good; // first run claims 60000 pixels
        // The runs start after the 8 header bytes and three row offsets of 2 bytes each, at byte
        // 14. Each run begins with a 2-byte skip and a 2-byte count.
        const size_t run = 8 + 2 * 3;
        // The count follows the skip, so these two bytes make 0xEA60, which is 60000.
        e[run + 2] = 0x60, e[run + 3] = 0xEA;
        entries.push_back(e);
    }
    {
        auto e = good; // skip far right of the image: clamped to the width
        const size_t run = 8 + 2 * 3;
        // The skip becomes 0x4000, or 16384 columns, in an image 6 wide.
        e[run] = 0x00, e[run + 1] = 0x40;
        entries.push_back(e);
    }
    {
        std::vector<uint8_t> e; // width 2 but a run of 5 pixels at column 0
        // Built by hand: 4 leading bytes, width 2, height 1, and an offset of 0 for the only row.
        // The skip of 0 and count of 5 come next, with all five pixels really present, so only the
        // image width can limit the run.
        AppendU32(e, 0), AppendU16(e, 2), AppendU16(e, 1), AppendU16(e, 0);
        AppendU16(e, 0), AppendU16(e, 5);
        for (int i = 0; i < 5; ++i)
            AppendU16(e, 0x1111);
        AppendU32(e, 0);
        entries.push_back(e);
    }
    {
        auto e = good; // the same image at an odd address: pixels are loaded, not cast
        e.insert(e.begin(), 0);
        entries.push_back(e);
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        const bool oddAddress = i + 1 == entries.size();
        // The last entry has a padding byte in front. Stepping over it gives the odd address, and
        // the size shrinks by one so that the end stays the same.
        ArtData art(entries[i].data() + (oddAddress ? 1 : 0), entries[i].size() - (oddAddress ? 1 : 0));
        GuardedPixels target(4, 4);
        SetArtTarget(target.Pixels(), 4, 4);
        DrawArt(CopySpan, art, 1, 1);
        if (i == 5) { // the over-long run is clamped to the image width of 2
            EXPECT_EQ(target.At(1, 1), 0x1111);
            EXPECT_EQ(target.At(2, 1), 0x1111);
            EXPECT_EQ(target.At(3, 1), 0);
        }
        if (oddAddress) {
            EXPECT_EQ(target.At(1, 1), 0x7C00);
            EXPECT_EQ(target.At(3, 3), 0x001F);
            EXPECT_EQ(GetArtPixel(art, 5, 2), 0x7FFF);
        }
        // Both the position and the clip reach outside the 4 x 4 target, so the clip alone cannot
        // keep the writes inside; the target size has to.
        DrawArtClipped(CopySpan, art, Rect{-100, -100, 100, 100}, -2, -1);
        // The coordinates go past every side of a 6 x 3 image. The results are not compared, since
        // damaged entries have no agreed colours.
        for (int y = -1; y < 5; ++y)
            for (int x = -1; x < 8; ++x)
                GetArtPixel(art, x, y);
        EXPECT_TRUE(target.MarginsIntact()) << "entry " << i;
    }
}

TEST(GumpArt, DrawsClippedToTheBuffer) {
    // 700 x 2: column c has colour c + 1 (never 0).
    std::vector<uint16_t> pixels(1400);
    for (int c = 0; c < 700; ++c)
        pixels[c] = pixels[700 + c] = static_cast<uint16_t>(c + 1);
    const auto gump = MakeGumpArt(700, 2, pixels);
    GuardedPixels target(640, 3);
    // Buffer column x shows image column x + 10, whose colour is x + 11, hence 650 at column 639.
    // Only image row 0 fits, as row 1 would fall on buffer row 3, just past the end.
    DrawGumpArt(CopySpan, gump.Art(), -10, 2, target.Pixels(), 640, 3);
    EXPECT_EQ(target.At(0, 2), 11); // image column 10
    EXPECT_EQ(target.At(639, 2), 650);
    EXPECT_EQ(target.At(0, 1), 0);
    EXPECT_TRUE(target.MarginsIntact());
}

TEST(GumpArt, ClipReachingOutsideTheBufferIsCutToIt) {
    std::vector<uint16_t> pixels(16 * 16, 0x1234);
    const auto gump = MakeGumpArt(16, 16, pixels);
    GuardedPixels target(8, 8);
    // The image spans -4 to 11 both ways and so covers the whole 8 x 8 buffer, while the clip is
    // larger than the buffer on every side.
    DrawGumpArtClipped(CopySpan, gump.Art(), Rect{-50, -50, 50, 50}, -4, -4, target.Pixels(), 8, 8);
    EXPECT_TRUE(target.MarginsIntact());
    EXPECT_EQ(target.At(0, 0), 0x1234);
    EXPECT_EQ(target.At(7, 7), 0x1234);
    for (int turn = 0; turn < 4; ++turn)
        DrawGumpArtRotated(CopySpan, gump.Art(), Rect{-50, -50, 50, 50}, -4, -9, target.Pixels(), 8, 8, turn);
    EXPECT_TRUE(target.MarginsIntact());
}

TEST(GumpArt, In565TheDrawnPixelsAreConvertedAndTransparentOnesLeftAlone) {
    const auto gump = MakeGumpArt(2, 1, {0x7FFF, 0});
    GuardedPixels target(2, 1);
    // Gives the transparent pixel's place a colour beforehand, to show that it is neither
    // overwritten nor converted.
    target.Pixels()[1] = 0x7C00;
    ApplyUse565Setting("on");
    DrawGumpArt(CopyOpaqueSpan, gump.Art(), 0, 0, target.Pixels(), 2, 1);
    // 0x7FFF has 31 in each channel. In 565 the green moves to the upper five of its six bits and
    // the lowest stays 0, giving 0xFFDF. The read converts too, so it must happen while the
    // setting is on.
    EXPECT_EQ(GetGumpArtPixel(gump.Art(), 0, 0), 0xFFDF);
    // The setting is global, so it is put back before the test ends; the other tests expect
    // unconverted colours.
    ApplyUse565Setting("off");
    EXPECT_EQ(target.At(0, 0), 0xFFDF);
    EXPECT_EQ(target.At(1, 0), 0x7C00);
}

TEST(GumpArt, PixelReadsAndSize) {
    const auto gump = MakeGumpArt(4, 2, {5, 5, 0, 7, 9, 9, 9, 9});
    EXPECT_EQ(GetGumpArtPixel(gump.Art(), 0, 0), 5);
    EXPECT_EQ(GetGumpArtPixel(gump.Art(), 2, 0), 0);
    EXPECT_EQ(GetGumpArtPixel(gump.Art(), 3, 0), 7);
    EXPECT_EQ(GetGumpArtPixel(gump.Art(), 3, 1), 9);
    EXPECT_EQ(GetGumpArtPixel(gump.Art(), 4, 1), 0);
    // They start at 1 so that the zero sum below shows the failed call cleared them.
    int32_t w = 1, h = 1;
    EXPECT_FALSE(GetGumpArtSize(123, w, h)); // no data files mapped
    EXPECT_EQ(w + h, 0);
}

// Turned position of source (c, r) in a W x H image, as the turns define it.
std::pair<int, int> Turned(int turn, int c, int r, int w, int h) {
    // Turns 1 and 3 swap the sides, so a 3 x 2 source becomes 2 x 3. Under turn 1 source (2, 0)
    // goes to (0, 0), a quarter turn to the left; under turn 3 source (0, 0) goes to (1, 0), a
    // quarter turn to the right.
    switch (turn) {
    case 1:
        return {r, w - 1 - c};
    case 2:
        return {w - 1 - c, h - 1 - r};
    case 3:
        return {h - 1 - r, c};
    default:
        return {c, r};
    }
}

TEST(GumpArt, FourTurns) {
    const auto pair = MakeGumpArt(2, 1, {0x0A0A, 0x0B0B});
    GuardedPixels one(1, 2);
    DrawGumpArtRotated(CopySpan, pair.Art(), Rect{0, 0, 1, 2}, 0, 0, one.Pixels(), 1, 2, 1);
    EXPECT_EQ(one.At(0, 0), 0x8B0B); // B above A, bit 15 set
    EXPECT_EQ(one.At(0, 1), 0x8A0A);

    std::vector<uint16_t> image(3 * 2);
    for (int i = 0; i < 6; ++i)
        image[i] = static_cast<uint16_t>(0x100 + i);
    const auto gump = MakeGumpArt(3, 2, image);
    for (int turn = 0; turn < 4; ++turn) {
        // Either turned shape, 3 x 2 or 2 x 3, fits at (1, 1) with an undrawn border around it, so
        // nothing is clipped here.
        GuardedPixels target(5, 5);
        DrawGumpArtRotated(CopySpan, gump.Art(), Rect{0, 0, 5, 5}, 1, 1, target.Pixels(), 5, 5, turn);
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c) {
                const auto [tx, ty] = Turned(turn, c, r, 3, 2);
                EXPECT_EQ(target.At(1 + tx, 1 + ty), 0x8000 | image[r * 3 + c]) << "turn " << turn;
            }
        // The raw-block counterpart turns the same way, without the flag bit.
        GuardedPixels raw(5, 5);
        BlitPixelsRotated(CopySpan, image.data(), Rect{0, 0, 5, 5}, 3, 2, 1, 1, raw.Pixels(), 5, 5, turn);
        for (size_t i = 0; i < raw.all.size(); ++i) {
            const uint16_t flagged = target.all[i];
            // The canary has bit 15 set itself and must be compared as it is. Everywhere else the
            // flag is masked off, which leaves undrawn zeros at 0.
            EXPECT_EQ(raw.all[i], flagged == GuardedPixels::kCanary ? flagged : (flagged & 0x7FFF));
        }
    }
    GuardedPixels none(5, 5);
    // Turns run from 0 to 3; with 4 nothing is drawn, although the image would otherwise cover (0,
    // 0).
    DrawGumpArtRotated(CopySpan, gump.Art(), Rect{0, 0, 5, 5}, 0, 0, none.Pixels(), 5, 5, 4);
    EXPECT_EQ(none.At(0, 0), 0);
}

TEST(GumpArt, WiderThanTheScratchRowIsRefused) {
    const auto wide = MakeGumpArt(1025, 1, std::vector<uint16_t>(1025, 3));
    // Wider than the image, so clipping cannot be the reason that nothing appears.
    GuardedPixels target(1100, 1);
    DrawGumpArt(CopySpan, wide.Art(), 0, 0, target.Pixels(), 1100, 1);
    DrawGumpArtRotated(CopySpan, wide.Art(), Rect{0, 0, 1100, 1}, 0, 0, target.Pixels(), 1100, 1, 0);
    EXPECT_EQ(target.At(0, 0), 0);
    EXPECT_EQ(GetGumpArtPixel(wide.Art(), 1024, 0), 3); // reading needs no scratch row
}

TEST(GumpArt, DamagedEntriesDrawOnlyWhatTheyHold) {
    auto gump = MakeGumpArt(4, 2, {5, 5, 6, 6, 7, 7, 7, 7});
    // Two rows take two 4-byte offsets, so bytes 4 and 5 belong to row 1 and the runs start at
    // byte 8. Byte 8 + 3 is the top byte of the first run's count, where 0x80 sets the sign. With
    // a height of 40, later row offsets would be looked up beyond the two stored.
    struct Damage {
        const char* what;
        std::function<void(CGumpArtFixture&)> apply;
    } damages[] = {
        {"row offset past the end", [](CGumpArtFixture& g) { g.bytes[4] = 0xFF, g.bytes[5] = 0xFF; }},
        {"runs cut short", [](CGumpArtFixture& g) { g.bytes.erase(g.bytes.end() - 4, g.bytes.end()); }},
        {"negative count", [](CGumpArtFixture& g) { g.bytes[8 + 3] = 0x80; }},
        {"more rows than offsets", [](CGumpArtFixture& g) { g.height = 40; }},
        {"no bytes", [](CGumpArtFixture& g) { g.bytes.clear(); }},
    };
    for (const auto& damage : damages) {
        // Each damage works on its own copy, so the cases do not add up.
        CGumpArtFixture broken = gump;
        damage.apply(broken);
        GuardedPixels target(6, 6);
        DrawGumpArt(CopySpan, broken.Art(), 1, 1, target.Pixels(), 6, 6);
        for (int y = -1; y < 3; ++y)
            for (int x = -1; x < 5; ++x)
                GetGumpArtPixel(broken.Art(), x, y);
        EXPECT_TRUE(target.MarginsIntact()) << damage.what;
    }
}

TEST(RawBlocks, BlitIsCutAtTheDestinationEdges) {
    std::vector<uint16_t> block(4 * 4, 0x2222);
    GuardedPixels target(6, 6);
    // Of the 4 x 4 block at (4, 4) only the 2 x 2 corner fits, on columns and rows 4 and 5.
    BlitPixels(CopySpan, block.data(), 4, 4, 4, 4, target.Pixels(), 6, 6);
    EXPECT_EQ(target.At(5, 5), 0x2222);
    EXPECT_EQ(target.At(3, 5), 0);
    // The clip ends before column and row 2, so a block starting at (1, 1) leaves a single pixel.
    BlitPixelsClipped(CopySpan, block.data(), Rect{0, 0, 2, 2}, 4, 4, 1, 1, target.Pixels(), 6, 6);
    EXPECT_EQ(target.At(1, 1), 0x2222);
    EXPECT_EQ(target.At(2, 2), 0);
    // Cut at the left and top, the block keeps only its last row and last two columns, so reading
    // must start inside the block rather than at its first pixel.
    BlitPixels(CopySpan, block.data(), 4, 4, -2, -3, target.Pixels(), 6, 6);
    EXPECT_TRUE(target.MarginsIntact());
}

TEST(Art, RandomlyDamagedEntriesNeverLeaveTheirBuffers) {
    // The fixed seed and plain remainders, instead of library distributions, give the same
    // sequence with every standard library, so a failing round number can be reproduced.
    std::mt19937 random(20240611);
    std::vector<uint16_t> image(13 * 9);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = (i % 5 == 0) ? 0 : static_cast<uint16_t>(0x1000 + i);
    const auto staticArt = MakeStaticArt(13, 9, image);
    const auto gumpArt = MakeGumpArt(13, 9, image);
    for (int round = 0; round < 3000; ++round) {
        // Odd rounds damage static art and even rounds gump art, each starting from an undamaged
        // copy.
        auto bytes = (round & 1) ? staticArt : gumpArt.bytes;
        const int flips = 1 + static_cast<int>(random() % 6);
        for (int f = 0; f < flips; ++f)
            bytes[random() % bytes.size()] = static_cast<uint8_t>(random());
        // About one round in four also cuts the entry short, possibly to nothing. This comes after
        // the byte changes, which need a size above 0 for their remainder.
        if (random() % 4 == 0) bytes.resize(random() % bytes.size());
        GuardedPixels target(16, 12);
        // x runs from -6 to 13 and y from -6 to 9, so the 13 x 9 image can hang over any edge of
        // the 16 x 12 target.
        const int32_t x = static_cast<int32_t>(random() % 20) - 6,
                      y = static_cast<int32_t>(random() % 16) - 6;
        if (round & 1) {
            // The origin runs from -32 to 31, up to two rows of 16 before the buffer or nearly two
            // after its start.
            SetArtTarget(target.Pixels(), 16, 12, static_cast<int64_t>(random() % 64) - 32);
            DrawArt(TranslucentSpan, bytes, x, y);
            DrawArtClipped(CopySpan, bytes, Rect{-3, 2, 14, 30}, x, y);
            GetArtPixel(bytes, x + 6, y + 6);
        } else {
            // A gump's size is passed beside its bytes, so it is drawn at random too, from 0 to 39
            // each way, and seldom agrees with the 13 x 9 rows encoded.
            const CGumpArt art{bytes, static_cast<int32_t>(random() % 40),
                               static_cast<int32_t>(random() % 40)};
            DrawGumpArt(CopySpan, art, x, y, target.Pixels(), 16, 12);
            DrawGumpArtRotated(CopySpan, art, Rect{-5, -5, 30, 30}, x, y, target.Pixels(), 16, 12,
                               static_cast<int32_t>(random() % 4));
            GetGumpArtPixel(art, x + 6, y + 6);
        }
        ASSERT_TRUE(target.MarginsIntact()) << "round " << round;
    }
}

TEST(LandArt, PixelsFollowTheDiamondRows) {
    // A row has at most 44 columns, so a factor of 64 gives each position its own value, and the 1
    // added keeps it from being 0.
    const auto land = MakeLandArt([](int32_t x, int32_t y) { return static_cast<uint16_t>(y * 64 + x + 1); });
    // The rows grow from 2 to 44 pixels and shrink back to 2, which makes 1012 pixels of 2 bytes.
    // The upper half holds 506, so index 506 opens row 22 and 1011 is the last pixel.
    ASSERT_EQ(land.size(), 2024u);
    EXPECT_EQ(GetLandArtPixel(land, 0), 0 * 64 + 21 + 1);   // row 0 starts at column 21
    EXPECT_EQ(GetLandArtPixel(land, 506), 22 * 64 + 0 + 1); // row 22 starts at column 0
    EXPECT_EQ(GetLandArtPixel(land, 1011), 43 * 64 + 22 + 1);
    EXPECT_EQ(GetLandArtPixel(land, 1012), 0);
}

} // namespace
