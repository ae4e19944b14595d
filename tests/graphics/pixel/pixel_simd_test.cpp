// The wide pixel loops against a reference written from the formulas, on worked values and on
// random rows of every length up to a few vectors (so every tail is met) at odd offsets.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "graphics/pixel/pixel_simd.h"

namespace {

// The reference side computes one pixel and one channel at a time, so that it shares nothing with
// the loops it judges. The tests run each routine on a copy of a random row and compare the whole
// buffer, including the elements before and after the run, with the reference result. SetPixelSimd
// chooses between the wide and the plain loops for the whole program, so the same data checks run
// once for each choice. This helper scales a single channel by scale / 32, with the product cut to
// 16 bits before the shift.
uint16_t RefScale(uint16_t p, int32_t shift, uint16_t scale) {
    return static_cast<uint16_t>(static_cast<uint16_t>(((p >> shift) & 31) * scale) >> 5);
}
// The scale of a channel is 32 minus its darkness, so 0 keeps it and 16 turns 31 into 31 * 16 >> 5
// = 15. Darkness above 32 makes the difference negative; it wraps to 16 bits, and the wide loops
// must wrap in the same way. In 565 green still has five bits, placed at bit 6 with bit 5 left at
// 0.
uint16_t RefDarken(uint16_t p, uint8_t r, uint8_t g, uint8_t b, bool as565) {
    const uint16_t cr = RefScale(p, 10, static_cast<uint16_t>(32 - r)),
                   cg = RefScale(p, 5, static_cast<uint16_t>(32 - g)),
                   cb = RefScale(p, 0, static_cast<uint16_t>(32 - b));
    return static_cast<uint16_t>(as565 ? (cr << 11 | cg << 6 | cb) : (cr << 10 | cg << 5 | cb));
}
// Clamping comes before the choice of kind. It makes 200, which is -56 as a signed byte, count as
// 0 and 127 as 31, and it keeps the index inside the 32 entries of the table.
uint8_t RefAmount(uint8_t raw, LightAmount kind, const uint8_t* table) {
    const int32_t l = std::clamp<int32_t>(static_cast<int8_t>(raw), 0, 31);
    return static_cast<uint8_t>(kind == LightAmount::Whole  ? l
                                : kind == LightAmount::Half ? l >> 1
                                                            : table[l]);
}

class PixelSimd : public ::testing::Test {
protected:
    // The switch is global: without this, the tests after one that chose the plain loops would run
    // on them too.
    void TearDown() override { SetPixelSimd(true); }
};

TEST_F(PixelSimd, WorkedValues) {
    // 555 white at darkness 0 keeps its channels, at 16 halves them, at 31 leaves 1/32; in 565
    // the channels are packed at 11, 6 and 0.
    uint16_t row[9];
    // Nine pixels are one more than fit in 16 bytes, so row[8] is checked along with row[0] to
    // cover the tail of the row. The input has bit 15 set, and the result shows that repacking
    // drops it.
    std::fill(std::begin(row), std::end(row), uint16_t{0xFFFF});
    DarkenPixelsEvenly(row, 0, 9, false);
    EXPECT_EQ(row[8], 0x7FFF);
    EXPECT_EQ(row[0], 0x7FFF);
    std::fill(std::begin(row), std::end(row), uint16_t{0x7FFF});
    DarkenPixelsEvenly(row, 16, 9, true);
    EXPECT_EQ(row[0], 15 << 11 | 15 << 6 | 15);
    EXPECT_EQ(row[8], row[0]);
    // Intensities are signed: 0x80 and above give nothing, above 31 gives 31.
    const uint8_t intensities[17] = {0, 1, 31, 32, 127, 128, 255, 7, 8, 9, 10, 11, 12, 13, 14, 15, 200};
    // The plane is longer than the run by kLightRunSlack, the room ReduceByLight is given behind
    // the last byte.
    uint8_t plane[17 + kLightRunSlack];
    uint8_t* const planes[] = {plane};
    std::fill(std::begin(plane), std::end(plane), uint8_t{40});
    ReduceByLight(planes, 1, intensities, 17, 17, LightAmount::Whole, nullptr);
    // Intensity 32 is clamped to 31, which leaves 40 - 31 = 9. The bytes 128, 255 and 200 are
    // negative and take nothing away.
    EXPECT_EQ(plane[3], 9);
    EXPECT_EQ(plane[4], 9);
    EXPECT_EQ(plane[5], 40);
    EXPECT_EQ(plane[6], 40);
    EXPECT_EQ(plane[16], 40);
    std::fill(std::begin(plane), std::end(plane), uint8_t{20});
    // Halving follows the clamp, so 31 and 127 both take 31 >> 1 = 15 from 20.
    ReduceByLight(planes, 1, intensities, 17, 17, LightAmount::Half, nullptr);
    EXPECT_EQ(plane[2], 5);
    EXPECT_EQ(plane[4], 5);
    EXPECT_EQ(plane[5], 20);
}

// Each routine, wide and plain, on the same random rows: the pixels the formulas give, and
// nothing written past the row.
TEST_F(PixelSimd, WideAndPlainLoopsGiveTheReferencePixels) {
    // The seed is fixed, so a failure comes back with the same pixels on the next run.
    std::mt19937 random(75);
    uint8_t table[32];
    for (uint8_t& t : table)
        t = static_cast<uint8_t>(random() % 32);
    // Extra elements behind each row. They are compared as well, so a write past the end is found
    // without a memory checker.
    constexpr int32_t kGuard = 8;
    for (bool simd : {true, false}) {
        SetPixelSimd(simd);
        // On a machine without the wide loops the first pass has to report them as off.
        ASSERT_EQ(PixelSimdEnabled(), simd && PixelSimdAvailable());
        // Lengths up to 70 cover runs shorter than a 16-byte vector, whole vectors and their
        // remainders. The offsets shift the start of the row, so the routines cannot count on
        // aligned addresses.
        for (int32_t count = 0; count <= 70; ++count)
            for (int32_t offset = 0; offset < 3; ++offset) {
                const std::string where = std::string(simd ? "wide" : "plain") + " count " +
                                          std::to_string(count) + " offset " + std::to_string(offset);
                std::vector<uint16_t> pixels(static_cast<size_t>(count + offset + kGuard)),
                    scales(pixels.size());
                std::vector<uint8_t> bytes[3];
                for (uint16_t& p : pixels)
                    p = static_cast<uint16_t>(random());
                // Scales run from 1 to 32, and 32 leaves a channel as it was.
                for (uint16_t& s : scales)
                    s = static_cast<uint16_t>(1 + random() % 32);
                for (auto& b : bytes) {
                    b.resize(pixels.size());
                    // Two in three bytes lie in the usual range 0 to 31. The others are arbitrary,
                    // to reach the wrapping in RefDarken and the signed clamp in RefAmount.
                    for (uint8_t& v : b)
                        v = static_cast<uint8_t>(random() % 3 ? random() % 32 : random());
                }
                uint16_t* at = pixels.data() + offset;
                for (bool as565 : {false, true}) {
                    // The routines change the row in place, so they work on copies and `pixels`
                    // keeps the input for the reference.
                    std::vector<uint16_t> got = pixels, even = pixels;
                    DarkenPixels(got.data() + offset, bytes[0].data() + offset, bytes[1].data() + offset,
                                 bytes[2].data() + offset, count, as565);
                    const auto darkness = static_cast<uint16_t>(random() % 32);
                    DarkenPixelsEvenly(even.data() + offset, darkness, count, as565);
                    // This goes over the whole buffer, not just the run: elements outside it must
                    // still equal the input.
                    for (size_t i = 0; i < pixels.size(); ++i) {
                        const bool inside =
                            i >= static_cast<size_t>(offset) && i < static_cast<size_t>(offset + count);
                        ASSERT_EQ(got[i],
                                  inside ? RefDarken(pixels[i], bytes[0][i], bytes[1][i], bytes[2][i], as565)
                                         : pixels[i])
                            << where << " pixel " << i;
                        ASSERT_EQ(even[i], inside ? RefDarken(pixels[i], static_cast<uint8_t>(darkness),
                                                              static_cast<uint8_t>(darkness),
                                                              static_cast<uint8_t>(darkness), as565)
                                                  : pixels[i])
                            << where << " pixel " << i;
                    }
                }
                std::vector<uint16_t> scaled = pixels, masked = pixels, copied(pixels.size(), 0x5555),
                                      opaque(pixels.size(), 0x5555), holes = pixels;
                // Puts a zero at every first, second or third place, chosen at random, so that
                // CopyNonZeroPixels meets lone zeros, zeros side by side and short runs between
                // them.
                for (size_t i = 0; i < holes.size(); i += 1 + random() % 3)
                    holes[i] = 0;
                ScalePixels(scaled.data() + offset, scales.data() + offset, count);
                MaskPixels(masked.data() + offset, 0x7FFF, count);
                CopyPixelsShort(copied.data() + offset, at, count);
                CopyNonZeroPixels(opaque.data() + offset, holes.data() + offset, count);
                for (LightAmount kind : {LightAmount::Whole, LightAmount::Half, LightAmount::Table}) {
                    // Two planes lightened at once, the intensities ending with the run (so the
                    // wide loop may not read past it) or going on for a vector.
                    for (int64_t readable : {int64_t{count}, int64_t{count} + 16}) {
                        // The vector ends exactly where the readable bytes end, so that a memory
                        // checker can see a read beyond `readable`.
                        std::vector<uint8_t> intensities(bytes[0].begin() + offset,
                                                         bytes[0].begin() + offset + count);
                        while (static_cast<int64_t>(intensities.size()) < readable)
                            intensities.push_back(static_cast<uint8_t>(random()));
                        std::vector<uint8_t> first(pixels.size() + kLightRunSlack), second = first;
                        for (size_t i = 0; i < first.size(); ++i) {
                            // Values from 0 to 39 against amounts from 0 to 31 cover both
                            // outcomes: 39 - 31 = 8 stays positive, while 5 - 20 must stop at 0
                            // instead of wrapping.
                            first[i] = static_cast<uint8_t>(random() % 40);
                            second[i] = static_cast<uint8_t>(random() % 40);
                        }
                        const std::vector<uint8_t> firstBefore = first, secondBefore = second;
                        uint8_t* const planes[] = {first.data() + offset, second.data() + offset};
                        ReduceByLight(planes, 2, intensities.data(), count, readable, kind, table);
                        for (size_t i = 0; i < first.size(); ++i) {
                            const bool inside =
                                i >= static_cast<size_t>(offset) && i < static_cast<size_t>(offset + count);
                            // Outside the run the amount is 0. The slack bytes must therefore keep
                            // their values, even when more intensities are readable there.
                            const int32_t amount = inside ? RefAmount(bytes[0][i], kind, table) : 0;
                            ASSERT_EQ(first[i], std::max(firstBefore[i] - amount, 0)) << where;
                            ASSERT_EQ(second[i], std::max(secondBefore[i] - amount, 0)) << where;
                        }
                    }
                }
                // A row of sloped land over a 64 x 64 texture, each coordinate and the level
                // stepped from a random start to a random end inside their ranges.
                std::vector<uint16_t> texture(64 * 64), land = pixels, expected = pixels;
                for (uint16_t& t : texture)
                    t = static_cast<uint16_t>(random());
                // Chooses a start and a step in fixed point with 12 fraction bits. For a limit of
                // 63 the start and end lie below 64 * 4096, so the whole part is at most 63. The
                // division rounds toward zero, so the last pixel does not pass the chosen end and
                // each texture index stays in range. Counts 0 and 1 take the other branch, as
                // count - 1 cannot serve as a divisor there.
                const auto steps = [&](int64_t limit, int64_t& start, int64_t& step) {
                    start = static_cast<int64_t>(random() % (limit << 12 | 4095));
                    const auto end = static_cast<int64_t>(random() % (limit << 12 | 4095));
                    step = count > 1 ? (end - start) / (count - 1) : end - start;
                };
                int64_t u, du, v, dv, level, dlevel;
                steps(63, u, du);
                steps(63, v, dv);
                steps(31, level, dlevel);
                // The 6 is the texture width as a power of two. The whole part of v is shifted by
                // it to find the row: v at row 3 and u at column 10 give texel 3 * 64 + 10 = 202.
                DrawTexelRow(land.data() + offset, texture.data(), 6, u, du, v, dv, level, dlevel, count);
                for (int32_t i = 0; i < count; ++i) {
                    const uint16_t t = texture[static_cast<size_t>(((v + dv * i) >> 12) << 6) +
                                               static_cast<size_t>((u + du * i) >> 12)];
                    // The whole part of the level is 0 to 31, so the scale is 32 down to 1 and
                    // does not reach 0.
                    const auto scale = static_cast<uint16_t>(32 - ((level + dlevel * i) >> 12));
                    expected[static_cast<size_t>(offset + i)] = static_cast<uint16_t>(
                        RefScale(t, 10, scale) << 10 | RefScale(t, 5, scale) << 5 | RefScale(t, 0, scale));
                }
                // Comparing whole vectors also covers the elements on both sides of the row, which
                // `expected` took from `pixels`.
                ASSERT_EQ(land, expected) << where;
                for (size_t i = 0; i < pixels.size(); ++i) {
                    const bool inside =
                        i >= static_cast<size_t>(offset) && i < static_cast<size_t>(offset + count);
                    const uint16_t p = pixels[i], s = scales[i];
                    const auto shaded = static_cast<uint16_t>(RefScale(p, 10, s) << 10 |
                                                              RefScale(p, 5, s) << 5 | RefScale(p, 0, s));
                    ASSERT_EQ(scaled[i], inside ? shaded : p) << where;
                    ASSERT_EQ(masked[i], inside ? (p & 0x7FFF) : p) << where;
                    ASSERT_EQ(copied[i], inside ? p : 0x5555) << where;
                    // A zero in the source must leave the 0x5555 that was there before, as must
                    // each position outside the run.
                    ASSERT_EQ(opaque[i], inside && holes[i] ? holes[i] : 0x5555) << where;
                }
            }
    }
}

} // namespace
