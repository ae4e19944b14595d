// Kx pictures: the commands of the first coding, the codes of the second, the inverse DCT
// against the IEEE 1180-1990 limits, the colour conversion, and random input that must stay
// inside its buffers.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "audio/kx/kx.h"
#include "tools/kxwrite/kx_writer.h"

namespace kx_picture_test {
namespace {

using LowFirstWriter = KxLowFirstBits;
using HighFirstWriter = KxHighFirstBits;

// One factor for all 64 places makes each expected coefficient the level times that number,
// wherever the scan stores it.
std::array<int32_t, 64> Factors(int32_t value) {
    std::array<int32_t, 64> factors{};
    factors.fill(value);
    return factors;
}

// The factors and colour tables are set through free functions and outlive a test, so SetUp puts
// both back before each one. A test that wants other factors or another pixel format sets them
// itself before it decodes.
class KxPicture : public ::testing::Test {
protected:
    void SetUp() override {
        KxSetDequantisation(Factors(1).data());
        KxBuildColourTables(KxPixelFormat::kRgb565);
    }
};

// The stored position is column * 8 + row, so index 1, at row 0 and column 1, lands on 8.
TEST_F(KxPicture, TheScanIsTheZigzagWithRowsAndColumnsExchanged) {
    // Zigzag index 2 is row 1, column 0: stored at column 0, row 1 = 1; index 3 is row 2,
    // column 0 -> 2; index 5 is row 0, column 2 -> 16.
    EXPECT_EQ(KxScanPosition(1), 8);
    EXPECT_EQ(KxScanPosition(2), 1);
    EXPECT_EQ(KxScanPosition(3), 2);
    EXPECT_EQ(KxScanPosition(5), 16);
    EXPECT_EQ(KxScanPosition(63), 63);
    // 64 indexes that set all 64 flags make the scan a permutation: no two levels share a place
    // and no place is left out.
    std::array<bool, 64> seen{};
    for (int k = 0; k < 64; ++k)
        seen[static_cast<size_t>(KxScanPosition(k))] = true;
    EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](bool b) { return b; }));
}

TEST_F(KxPicture, FirstCodingCommands) {
    // With a factor of 3 a level stored without its multiplication shows up; the DC is scaled too,
    // so 5 is expected as 15.
    KxSetDequantisation(Factors(3).data());
    struct Case {
        const char* what;
        // Value and bit count, written low bit first. A run command is split into a 3-bit and a
        // 5-bit field here, though its number spans both.
        std::vector<std::pair<uint32_t, int>> fields;
        std::vector<std::pair<int, int32_t>> levels; // zigzag index, level before the factor
    };
    // After the 8-bit DC, the low two bits pick the command. 00 skips one zero, or two if the
    // third bit is set; 10 is +1, or -1 if it is set; 01 takes a 6-bit run; 11 takes a 6-bit
    // level. So {5, 3}, {31, 5} is the byte 0xFD, and 0xFD >> 2 is a run of 63, while {5, 3}, {0,
    // 5} is a run of 1. The 6-bit level 63 would be -1, which has its own short command, so it
    // serves as the escape to a full 8-bit level.
    const Case cases[] = {
        {"+1, then 62 zeros end the block", {{5, 8}, {2, 3}, {1, 3}, {31, 5}}, {{0, 5}, {1, 1}}},
        {"63 zeros: only the DC", {{0xFB, 8}, {5, 3}, {31, 5}, {2, 3}}, {{0, -5}}},
        {"one and two zeros, -1",
         {{0, 8}, {0, 3}, {4, 3}, {6, 3}, {5, 3}, {0, 5}, {6, 3}, {1, 3}, {29, 5}},
         {{4, -1}, {6, -1}}},
        {"a short level and the escape",
         {{1, 8}, {5, 3}, {30, 5}, {((-20 & 0x3F) << 2) | 3, 8}, {0xFF, 8}, {100, 8}},
         {{0, 1}, {62, -20}, {63, 100}}},
        // A run past the end stops at coefficient 63, and what follows is not read.
        {"a run past the end", {{0, 8}, {2, 3}, {5, 3}, {31, 5}, {2, 3}}, {{1, 1}}},
    };
    for (const Case& c : cases) {
        LowFirstWriter writer;
        for (auto [value, n] : c.fields)
            writer.Put(value, n);
        // Left unset: the comparison covers all 64 places, so the decoder has to write the zeros
        // as well as the levels.
        int32_t coefficients[64];
        KxDecodeBlockV1(writer.bytes.data(), writer.bytes.size(), coefficients);
        std::array<int32_t, 64> expected{};
        for (auto [k, level] : c.levels)
            expected[static_cast<size_t>(KxScanPosition(k))] = level * 3;
        for (int i = 0; i < 64; ++i)
            EXPECT_EQ(coefficients[i], expected[static_cast<size_t>(i)]) << c.what << " " << i;
    }
}

TEST_F(KxPicture, SecondCodingDcSizesCodesAndEscapes) {
    HighFirstWriter writer;
    // The DC is coded as a size, then a difference of that many bits, which is added to the
    // predictor passed in.
    writer.Code("101");    // luminance DC size 3
    writer.Put(2, 3);      // top bit clear: 2 - 7 = -5
    // Coefficients start at zigzag index 1, and each run skips that many places before its level.
    // The codes below land on 1, 2, 4, 5 and 7.
    writer.Code("0100");   // run 0, level 2
    writer.Put(1, 1);      // negative
    writer.Code("000001"); // escape
    writer.Put(0, 6);      // run 0
    writer.Put(0x00, 8);   // an 8-bit level 0..255 follows
    writer.Put(0xFF, 8);   // 255
    writer.Code("000001"); // escape
    writer.Put(1, 6);      // run 1
    writer.Put(0x80, 8);   // an 8-bit value less 256 follows
    writer.Put(0x01, 8);   // -255
    writer.Code("000001"); // escape
    writer.Put(0, 6);
    // One byte is enough here: 0xF0 is 240, less 256 gives -16. Only the prefixes 0x00 and 0x80
    // take a second byte.
    writer.Put(0xF0, 8); // above 0x80: -16
    writer.Code("011");  // run 1, level 1
    writer.Put(0, 1);
    // From index 8 a run of 63 leads to 71. No end-of-block code is written after it, so the next
    // block has to start right behind this level byte.
    writer.Code("000001"); // escape with run 63: past the end, the block stops there
    writer.Put(63, 6);
    writer.Put(5, 8);
    // The next block: chrominance DC size 2, value 3 (top bit set: +3), end of block.
    writer.Code("10");
    writer.Put(3, 2);
    writer.Code("10");
    writer.Put(1, 1); // the block header: 1, one skipped bit, 4 and 4 bits
    writer.Put(0, 1);
    writer.Put(9, 4);
    writer.Put(6, 4);
    writer.Put(0, 1); // and one that says no
    KxSetDequantisation(Factors(2).data());
    // Set once for everything below: both blocks and both headers read on from the position the
    // call before left.
    KxSetBitReader(writer.words.data(), writer.words.size());
    int32_t luma = 10, coefficients[64];
    KxDecodeBlockV2(luma, true, coefficients);
    // The predictor goes in as 10 and comes back as 10 - 5 = 5; the factor scales the stored
    // coefficient to 10 but not the predictor.
    EXPECT_EQ(luma, 5);
    std::array<int32_t, 64> expected{};
    expected[0] = 10;
    const std::pair<int, int32_t> levels[] = {{1, -2}, {2, 255}, {4, -255}, {5, -16}, {7, 1}};
    for (auto [k, level] : levels)
        expected[static_cast<size_t>(KxScanPosition(k))] = level * 2;
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(coefficients[i], expected[static_cast<size_t>(i)]) << i;
    // A predictor of its own, starting at -1: with the difference +3 it becomes 2, stored as 4.
    int32_t chroma = -1;
    KxDecodeBlockV2(chroma, false, coefficients);
    EXPECT_EQ(chroma, 2);
    EXPECT_EQ(coefficients[0], 4);
    int32_t first = 0, second = 0;
    EXPECT_TRUE(KxReadBlockHeader(first, second));
    EXPECT_EQ(first, 9);
    EXPECT_EQ(second, 6);
    EXPECT_FALSE(KxReadBlockHeader(first, second));
    // Equal positions show that each code took exactly its own bits, and that the refused header
    // took just one.
    EXPECT_EQ(KxBitPosition(), writer.bits);
}

TEST_F(KxPicture, SecondCodingCodesOfEveryLength) {
    struct Case {
        const char* code;
        int run, level;
    };
    // One code for each length from 2 to 16 bits that the list covers, without its sign bit, so
    // lookups of short and long prefixes are both reached.
    const Case cases[] = {{"11", 0, 1},
                          {"00111", 3, 1},
                          {"0000101", 9, 1},
                          {"00100000", 13, 1},
                          {"0000001000", 16, 1},
                          {"000000011111", 17, 1},
                          {"0000000011011", 26, 1},
                          {"00000000010000", 0, 31},
                          {"000000000010000", 0, 40},
                          {"000000000011111", 1, 8},
                          {"0000000000010000", 1, 18},
                          {"0000000000010100", 6, 3}};
    for (const Case& c : cases) {
        HighFirstWriter writer;
        // Size 0 has no difference bits, so the code under test follows at once and the DC stays
        // 0.
        writer.Code("100"); // DC size 0
        writer.Code(c.code);
        writer.Put(0, 1);
        writer.Code("10");
        KxSetBitReader(writer.words.data(), writer.words.size());
        int32_t predictor = 0, coefficients[64];
        KxDecodeBlockV2(predictor, true, coefficients);
        std::array<int32_t, 64> expected{};
        // The level sits after the DC and the run: "00111" has run 3, so it belongs at zigzag
        // index 4. The factor is still the fixture's 1.
        expected[static_cast<size_t>(KxScanPosition(1 + c.run))] = c.level;
        for (int i = 0; i < 64; ++i)
            EXPECT_EQ(coefficients[i], expected[static_cast<size_t>(i)]) << c.code;
        // A wrong code length could still give the right level, but not the right position: a
        // 15-bit code makes 3 + 15 + 1 + 2 = 21 bits.
        EXPECT_EQ(KxBitPosition(), writer.bits) << c.code;
    }
}

// The inverse DCT by its definition, in doubles; coefficients column by column.
void ReferenceIdct(const int32_t coefficients[64], double out[64]) {
    const double pi = std::acos(-1.0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            double sum = 0;
            for (int u = 0; u < 8; ++u)
                for (int v = 0; v < 8; ++v) {
                    // Frequency zero is weighted by the square root of a half in each direction,
                    // which makes this transform and ForwardDct inverses of each other.
                    const double cu = u ? 1.0 : std::sqrt(0.5), cv = v ? 1.0 : std::sqrt(0.5);
                    sum += cu * cv * coefficients[u * 8 + v] * std::cos((2 * x + 1) * u * pi / 16) *
                           std::cos((2 * y + 1) * v * pi / 16);
                }
            // Pixels go out row by row although coefficients come in by column. A DC of 80 alone
            // gives 80 * 0.5 / 4 = 10 everywhere.
            out[y * 8 + x] = sum / 4;
        }
}

// Makes test input in the layout ReferenceIdct reads. Coefficients are rounded and held to 12
// bits: a flat block of 300 has a DC of 2400, which becomes 2047.
void ForwardDct(const int32_t pixels[64], int32_t coefficients[64]) {
    const double pi = std::acos(-1.0);
    for (int u = 0; u < 8; ++u)
        for (int v = 0; v < 8; ++v) {
            double sum = 0;
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x)
                    sum += pixels[y * 8 + x] * std::cos((2 * x + 1) * u * pi / 16) *
                           std::cos((2 * y + 1) * v * pi / 16);
            const double cu = u ? 1.0 : std::sqrt(0.5), cv = v ? 1.0 : std::sqrt(0.5);
            coefficients[u * 8 + v] =
                std::clamp(static_cast<int32_t>(std::lround(cu * cv * sum / 4)), -2048, 2047);
        }
}

TEST_F(KxPicture, TheInverseDctKeepsTheIeee1180Limits) {
    struct Range {
        int low, high;
    };
    // A fixed seed repeats the same blocks on each run, so a failure can be reproduced.
    std::mt19937 random(1180);
    for (const Range range : {Range{-256, 255}, Range{-5, 5}, Range{-300, 300}}) {
        constexpr int kBlocks = 2000;
        // Kept per sample position and started anew for each range, so an error tied to one
        // position is not averaged away by the other 63.
        std::array<double, 64> errorSum{}, squareSum{};
        int peak = 0;
        std::uniform_int_distribution<int> pick(range.low, range.high);
        for (int b = 0; b < kBlocks; ++b) {
            int32_t pixels[64], coefficients[64], ours[64];
            double reference[64];
            for (int32_t& p : pixels)
                p = pick(random);
            ForwardDct(pixels, coefficients);
            // Both inverses get the same rounded coefficients, so what ForwardDct loses is not
            // counted against the decoder.
            ReferenceIdct(coefficients, reference);
            KxInverseDct(coefficients, ours);
            for (size_t i = 0; i < 64; ++i) {
                // Both sides are clamped to -256..255 before they are compared, so a difference
                // beyond that range does not count.
                const int want = std::clamp(static_cast<int>(std::lround(reference[i])), -256, 255);
                const int error = std::clamp(ours[i], -256, 255) - want;
                peak = std::max(peak, std::abs(error));
                // The signed sum reveals a bias in one direction; the squares below also catch
                // errors that cancel out.
                errorSum[i] += error;
                squareSum[i] += error * error;
            }
        }
        double allErrors = 0, allSquares = 0;
        for (size_t i = 0; i < 64; ++i) {
            // Over 2000 blocks this allows a square sum of 120 at a position, and the next limit a
            // net error of 30.
            EXPECT_LE(squareSum[i] / kBlocks, 0.06) << i;
            EXPECT_LE(std::abs(errorSum[i]) / kBlocks, 0.015) << i;
            allErrors += errorSum[i];
            allSquares += squareSum[i];
        }
        EXPECT_LE(peak, 1) << range.low;
        // The limits over all 128000 samples are tighter than those per position: a square sum of
        // 2560 here and a net error of 192 below.
        EXPECT_LE(allSquares / (64.0 * kBlocks), 0.02) << range.low;
        EXPECT_LE(std::abs(allErrors) / (64.0 * kBlocks), 0.0015) << range.low;
    }
    // Zero in, zero out; a DC alone is flat (the shortcut and the full pass agree).
    int32_t coefficients[64] = {}, samples[64];
    KxInverseDct(coefficients, samples);
    EXPECT_TRUE(std::all_of(samples, samples + 64, [](int32_t s) { return s == 0; }));
    coefficients[0] = 80;
    KxInverseDct(coefficients, samples);
    EXPECT_TRUE(std::all_of(samples, samples + 64, [](int32_t s) { return s == 10; }));
    double workspace[64];
    // Columns first, since the row pass reads the workspace they fill. The row pass called on its
    // own leaves 17 fraction bits, hence 10 << 17 instead of 10.
    KxIdctColumns(coefficients, workspace);
    KxIdctRowsInner(workspace, samples);
    EXPECT_EQ(samples[27], 10 << 17);
}

TEST_F(KxPicture, MacroblocksConvertToThePixelsOfTheDisplay) {
    // An all-zero first-coding macroblock: DC 0 and no levels, mid grey everywhere.
    const std::vector<uint8_t> zeros(64, 0);
    // Rows of 16 pixels at a pitch of 20 leave four marked pixels after each.
    std::vector<uint32_t> wide(16 * 20, 0xDEADBEEF);
    // The tables have to match the width of the output, and the fixture left them at a 16-bit
    // format.
    KxBuildColourTables(KxPixelFormat::kXrgb8888);
    // Pitch and room count pixels. The last pixel is index 15 * 20 + 15 = 315, so 316 is the
    // smallest room that fits.
    ASSERT_TRUE(KxDecodeMacroblockV1To32(zeros.data(), zeros.size(), wide.data(), 20, wide.size()));
    EXPECT_EQ(wide[0], 0x818181u);
    EXPECT_EQ(wide[15 * 20 + 15], 0x818181u);
    EXPECT_EQ(wide[16], 0xDEADBEEFu); // the slack of each row is left alone
    // Too little room: nothing is written.
    EXPECT_FALSE(KxDecodeMacroblockV1To32(zeros.data(), zeros.size(), wide.data(), 20, 15 * 20 + 15));
    // A pitch of 8 is shorter than the 16 pixels of a row, so rows would overlap; it is refused
    // even though the room is large enough.
    EXPECT_FALSE(KxDecodeMacroblockV1To32(zeros.data(), zeros.size(), wide.data(), 8, wide.size()));

    // Samples are signed 7-bit values around mid grey; strong red chroma clamps red and
    // pulls green down for the 2 x 2 pixels it covers.
    KxMacroblockSamples samples{};
    samples.y[0] = 63;   // white
    samples.y[1] = -64;  // black
    samples.y[16] = 127; // its low 7 bits: -1, just below grey
    samples.cr[0] = 63;
    uint32_t row[16];
    KxConvertRow32(samples, 0, row);
    // The chroma takes 0x5A from green: 0xFF becomes 0xA5 here, and in the next row 0x7E becomes
    // 0x24. On the black pixel green stops at 0 instead of wrapping. The third pixel belongs to
    // the next chroma sample, which is zero, and stays grey.
    EXPECT_EQ(row[0], 0xFFA5FFu);
    EXPECT_EQ(row[1], 0xB10000u);
    EXPECT_EQ(row[2], 0x818181u);
    KxConvertRow32(samples, 1, row);
    EXPECT_EQ(row[0], 0xFF247Eu);
    KxBuildColourTables(KxPixelFormat::kRgb565);
    KxMacroblockSamples grey{};
    grey.y[0] = 63;
    uint32_t packed[8];
    KxConvertRow16(grey, 0, packed);
    // Each word holds two pixels, the left one in the low half: white, then the mid grey of a zero
    // sample.
    EXPECT_EQ(packed[0], 0xFFFFu | 0x8410u << 16);
    KxBuildColourTables(KxPixelFormat::kRgb555);
    KxConvertRow16(grey, 0, packed);
    EXPECT_EQ(packed[0], 0x7FFFu | 0x4210u << 16);
    std::vector<uint16_t> narrow(16 * 16);
    ASSERT_TRUE(KxDecodeMacroblockV1To16(zeros.data(), zeros.size(), narrow.data(), 16, narrow.size()));
    EXPECT_EQ(narrow[100], 0x4210);
}

TEST_F(KxPicture, RandomInputStaysInsideItsBuffers) {
    std::mt19937 random(99);
    for (int i = 0; i < 300; ++i) {
        std::vector<uint8_t> bytes(random() % 200);
        for (uint8_t& b : bytes)
            b = static_cast<uint8_t>(random());
        std::vector<uint16_t> pixels(16 * 16);
        // Success depends on the room for the pixels, not on the input: empty or cut data still
        // gives a macroblock.
        EXPECT_TRUE(KxDecodeMacroblockV1To16(bytes.data(), bytes.size(), pixels.data(), 16, pixels.size()));
        std::vector<uint32_t> words(random() % 50);
        for (uint32_t& w : words)
            w = static_cast<uint32_t>(random());
        KxSetBitReader(words.data(), words.size());
        // The predictors start anywhere in the 16-bit range, its two ends included, and carry over
        // the four macroblocks.
        int32_t predictors[3] = {static_cast<int32_t>(random() % 65536) - 32768, 0, 32767};
        // Left unset, so the decoder has to fill it before the rows below are converted from it.
        KxMacroblockSamples samples;
        for (int m = 0; m < 4; ++m)
            KxDecodeMacroblockV2(predictors, samples);
        uint32_t row[16];
        for (int r = 0; r < 16; ++r)
            KxConvertRow32(samples, r, row);
        int32_t first = 0, second = 0;
        KxReadBlockHeader(first, second);
        // The position may pass the last word, but only by a bounded amount: 64 coefficients of 16
        // bits in six blocks of four macroblocks, 24576 bits. With no words at all that is the
        // whole allowance.
        EXPECT_LE(KxBitPosition(), words.size() * 32 + 64 * 16 * 4 * 6);
    }
}

} // namespace
} // namespace kx_picture_test
