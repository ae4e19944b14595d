// Animation entries as untrusted data, and the shadow, hued and hit-test run blitters.
#include <gtest/gtest.h>

#include <vector>

#include "base/byte_order.h"
#include "graphics/animation_frames.h"
#include "graphics/pixel/art.h"
#include "graphics/pixel/blend_tables.h"
#include "graphics/pixel/hues.h"
#include "graphics/world_frame.h"
#include "support/art_fixtures.h"

namespace {

// An entry built byte by byte: palette, count, offsets, then frames of runs.
class CEntryBuilder {
public:
    explicit CEntryBuilder(uint32_t frames) : m_Bytes(516 + 4 * frames, 0) {
        for (int i = 0; i < 256; ++i) {
            // Colour i: red i & 31, green and blue from i (index 0 is never drawn anyway).
            const uint16_t c = static_cast<uint16_t>((i & 31) << 10 | ((i >> 2) & 31) << 5 | ((i >> 3) & 31));
            m_Bytes[2 * i] = static_cast<uint8_t>(c);
            m_Bytes[2 * i + 1] = static_cast<uint8_t>(c >> 8);
        }
        Put32(512, frames);
    }
    // Starts a frame: its offset goes into the table.
    void BeginFrame(uint32_t frame, int16_t cx, int16_t cy, uint16_t w, uint16_t h) {
        Put32(516 + 4 * frame, static_cast<uint32_t>(m_Bytes.size() - 512));
        Add16(static_cast<uint16_t>(cx));
        Add16(static_cast<uint16_t>(cy));
        Add16(w);
        Add16(h);
    }
    void Run(int x, int y, std::vector<uint8_t> indexes) {
        const uint32_t word = (static_cast<uint32_t>(indexes.size()) & 0xFFF) |
                              ((static_cast<uint32_t>(y) & 0x3FF) << 12) |
                              ((static_cast<uint32_t>(x) & 0x3FF) << 22);
        Add32(word);
        m_Bytes.insert(m_Bytes.end(), indexes.begin(), indexes.end());
    }
    void End() { Add32(kAnimFrameEnd); }
    void Put32(size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            m_Bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
    }
    void Add16(uint16_t v) {
        m_Bytes.push_back(static_cast<uint8_t>(v));
        m_Bytes.push_back(static_cast<uint8_t>(v >> 8));
    }
    void Add32(uint32_t v) {
        Add16(static_cast<uint16_t>(v));
        Add16(static_cast<uint16_t>(v >> 16));
    }
    std::vector<uint8_t>& Bytes() { return m_Bytes; }

private:
    std::vector<uint8_t> m_Bytes;
};

// A 32 x 16 target of known pixels, no view scroll.
class AnimationBlitters : public ::testing::Test {
protected:
    static constexpr int32_t kW = 32, kH = 16;
    void SetUp() override {
        for (int i = 0; i < kW * kH; ++i)
            m_Pixels[i] = static_cast<uint16_t>(0x4210 + i); // mid grey plus a little
        SetArtTarget(m_Pixels, kW, kH, 0);
        g_ViewScrollX = g_ViewScrollY = 0;
        LoadFixtureHues();
    }
    void TearDown() override {
        SetArtTarget(nullptr, 0, 0, 0);
        ClearHues();
    }
    uint16_t At(int x, int y) const { return m_Pixels[y * kW + x]; }
    static uint16_t Original(int x, int y) { return static_cast<uint16_t>(0x4210 + y * kW + x); }

    uint16_t m_Pixels[kW * kH];
    const Rect m_All{0, 0, kW, kH};
};

AnimFrame FrameOf(const CAnimationEntry& entry, int32_t n) {
    AnimFrame frame;
    EXPECT_TRUE(entry.GetFrame(n, frame));
    return frame;
}

TEST(AnimationEntries, UntrustedHeadersAreRefused) {
    CEntryBuilder good(2);
    good.BeginFrame(0, 1, 2, 3, 4);
    good.Run(0, -1, {1});
    good.End();
    CAnimationEntry entry(good.Bytes());
    ASSERT_TRUE(entry.IsValid());
    EXPECT_EQ(entry.FrameCount(), 2);
    AnimFrame frame;
    ASSERT_TRUE(entry.GetFrame(0, frame));
    EXPECT_EQ(frame.centreX, 1);
    EXPECT_EQ(frame.height, 4);
    EXPECT_FALSE(entry.GetFrame(1, frame)); // offset 0: missing
    EXPECT_FALSE(entry.GetFrame(2, frame)); // past the count
    EXPECT_FALSE(entry.GetFrame(-1, frame));

    // A count whose offset table does not fit the entry.
    std::vector<uint8_t> bytes = good.Bytes();
    bytes.resize(516 + 4);
    StoreU32LE(bytes.data() + 512, 2);
    EXPECT_FALSE(CAnimationEntry(bytes).IsValid());
    StoreU32LE(bytes.data() + 512, 0xFFFFFFFFu);
    EXPECT_FALSE(CAnimationEntry(bytes).IsValid());
    // Shorter than the header.
    bytes.resize(515);
    EXPECT_FALSE(CAnimationEntry(bytes).IsValid());
    // A frame header that leaves the entry.
    CEntryBuilder far(1);
    far.Put32(516, 0x7FFFFFF0u);
    CAnimationEntry farEntry(far.Bytes());
    ASSERT_TRUE(farEntry.IsValid());
    EXPECT_FALSE(farEntry.GetFrame(0, frame));
    // Negative entry numbers read nothing.
    EXPECT_FALSE(GetAnimationEntry(-1).IsValid());
}

TEST_F(AnimationBlitters, RunsAreDrawnAndMirroredBitExact) {
    CEntryBuilder b(1);
    b.BeginFrame(0, 0, 0, 8, 2);
    b.Run(2, -2, {1, 2, 3});
    b.Run(5, -1, {4, 5, 6});
    b.End();
    CAnimationEntry entry(b.Bytes());
    const AnimFrame frame = FrameOf(entry, 0);
    DrawHuedFrameRuns(false, 0, 10, 8, m_All, entry.Palette(), frame.runs);
    EXPECT_EQ(At(12, 6), entry.PaletteColour(1));
    EXPECT_EQ(At(14, 6), entry.PaletteColour(3));
    EXPECT_EQ(At(15, 6), Original(15, 6));
    EXPECT_EQ(At(15, 7), entry.PaletteColour(4));
    // Mirrored: a run of 3 at x = 5 covers anchor columns -6, -7, -8, pixel 0 at -6.
    DrawHuedFrameRuns(true, 0, 20, 12, m_All, entry.Palette(), frame.runs);
    EXPECT_EQ(At(14, 11), entry.PaletteColour(4));
    EXPECT_EQ(At(13, 11), entry.PaletteColour(5));
    EXPECT_EQ(At(12, 11), entry.PaletteColour(6));
    EXPECT_EQ(At(11, 11), Original(11, 11));
    EXPECT_EQ(At(15, 11), Original(15, 11));
    EXPECT_TRUE(HitTestFrameRuns(14, 11, true, 20, 12, frame.runs));
    EXPECT_TRUE(HitTestFrameRuns(12, 11, true, 20, 12, frame.runs));
    EXPECT_FALSE(HitTestFrameRuns(11, 11, true, 20, 12, frame.runs));
    EXPECT_FALSE(HitTestFrameRuns(15, 11, true, 20, 12, frame.runs));
    EXPECT_TRUE(HitTestFrameRuns(12, 6, false, 10, 8, frame.runs));
    EXPECT_FALSE(HitTestFrameRuns(12, 5, false, 10, 8, frame.runs));
}

TEST_F(AnimationBlitters, ShadowUsesEvenRowsHalvedAndSheared) {
    CEntryBuilder b(1);
    b.BeginFrame(0, 0, 0, 4, 4);
    b.Run(1, -4, {7, 7});
    b.Run(1, -3, {7, 7}); // odd rows cast no shadow
    b.End();
    CAnimationEntry entry(b.Bytes());
    DrawShadowRuns(false, 10, 10, m_All, FrameOf(entry, 0).runs);
    // y = -4 goes to row 10 - 2 = 8, shifted right by 2: columns 13 and 14.
    for (int x = 0; x < kW; ++x)
        for (int y = 0; y < kH; ++y) {
            const bool shaded = y == 8 && (x == 13 || x == 14);
            const uint16_t want =
                shaded ? static_cast<uint16_t>((Original(x, y) >> 1) & 0x3DEF) : Original(x, y);
            ASSERT_EQ(At(x, y), want) << x << "," << y;
        }
    // Mirrored: first column anchor - x - y / 2 - length = 10 - 1 + 2 - 2 = 9.
    DrawShadowRuns(true, 10, 12, m_All, FrameOf(entry, 0).runs);
    EXPECT_EQ(At(9, 10), (Original(9, 10) >> 1) & 0x3DEF);
    EXPECT_EQ(At(10, 10), (Original(10, 10) >> 1) & 0x3DEF);
    EXPECT_EQ(At(11, 10), Original(11, 10));
}

TEST_F(AnimationBlitters, HueModes) {
    CEntryBuilder b(1);
    b.BeginFrame(0, 0, 0, 2, 1);
    b.Run(0, -1, {0x42, 20}); // colour 0x42 is not grey; colour 20 is (red 20, green 5, blue 2) no
    b.End();
    std::vector<uint8_t>& bytes = b.Bytes();
    const uint16_t notGrey = 0x7C00, grey = static_cast<uint16_t>(12 << 10 | 12 << 5 | 12);
    bytes[2 * 0x42] = static_cast<uint8_t>(notGrey);
    bytes[2 * 0x42 + 1] = static_cast<uint8_t>(notGrey >> 8);
    bytes[2 * 20] = static_cast<uint8_t>(grey);
    bytes[2 * 20 + 1] = static_cast<uint8_t>(grey >> 8);
    CAnimationEntry entry(bytes);
    const AnimFrame frame = FrameOf(entry, 0);
    auto draw = [&](uint16_t hue, int row) {
        DrawHuedFrameRuns(false, hue, 4, row + 1, m_All, entry.Palette(), frame.runs);
    };
    draw(0, 0);
    EXPECT_EQ(At(4, 0), notGrey);
    EXPECT_EQ(At(5, 0), grey);
    draw(7, 1); // full hue: hue 7 - 1 = 6 at each colour's red level
    EXPECT_EQ(At(4, 1), FixtureHueColour(6, 31));
    EXPECT_EQ(At(5, 1), FixtureHueColour(6, 12));
    draw(0x8000 | 7, 2); // partial: only the grey colour
    EXPECT_EQ(At(4, 2), notGrey);
    EXPECT_EQ(At(5, 2), FixtureHueColour(6, 12));
    draw(0x4000 | 7, 3); // darkening: red 31 keeps the destination, red 12 shades it by 11
    EXPECT_EQ(At(4, 3), Original(4, 3));
    const uint16_t d = Original(5, 3);
    auto shade = [](int channel) { return channel * (32 - 11) / 32; };
    EXPECT_EQ(At(5, 3),
              static_cast<uint16_t>(shade((d >> 10) & 31) << 10 | shade((d >> 5) & 31) << 5 | shade(d & 31)));
    draw(0xC000 | 7, 4); // both: grey darkens, others are copied
    EXPECT_EQ(At(4, 4), notGrey);
    EXPECT_NE(At(5, 4), Original(5, 4));
}

TEST_F(AnimationBlitters, ClipAndDamagedRuns) {
    CEntryBuilder b(1);
    b.BeginFrame(0, 0, 0, 4, 4);
    b.Run(0, -4, {1, 1, 1, 1});
    b.Run(0, -3, {2, 2, 2, 2});
    b.Run(0, -2, {3, 3, 3, 3});
    b.End();
    CAnimationEntry entry(b.Bytes());
    const Rect clip{1, 5, 3, 6}; // one row, two columns
    DrawHuedFrameRuns(false, 0, 0, 8, clip, entry.Palette(), FrameOf(entry, 0).runs);
    for (int x = 0; x < kW; ++x)
        for (int y = 0; y < kH; ++y) {
            const bool inside = y == 5 && (x == 1 || x == 2);
            ASSERT_EQ(At(x, y), inside ? entry.PaletteColour(2) : Original(x, y)) << x << "," << y;
        }
    // A run that claims more pixels than the entry holds, without an end word, stops at the
    // entry's end.
    CEntryBuilder cut(1);
    cut.BeginFrame(0, 0, 0, 4, 1);
    cut.Add32(100 | (static_cast<uint32_t>(-1) & 0x3FF) << 12);
    cut.Bytes().push_back(9);
    cut.Bytes().push_back(9);
    CAnimationEntry cutEntry(cut.Bytes());
    DrawHuedFrameRuns(false, 0, 20, 15, m_All, cutEntry.Palette(), FrameOf(cutEntry, 0).runs);
    EXPECT_EQ(At(20, 14), cutEntry.PaletteColour(9));
    EXPECT_EQ(At(21, 14), cutEntry.PaletteColour(9));
    EXPECT_EQ(At(22, 14), Original(22, 14));
    // Pixels outside the target are never written, whatever the anchor.
    DrawHuedFrameRuns(false, 0, -1000, 5000, Rect{-5000, -5000, 5000, 5000}, entry.Palette(),
                      FrameOf(entry, 0).runs);
}

} // namespace
