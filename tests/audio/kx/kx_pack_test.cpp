// Kx sound and packing: ADPCM against an encoder's own reconstruction, the LZ commands, bit
// fields, widening and block copies, and broken input that must stay inside its buffers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "audio/kx/kx.h"
#include "tools/kxwrite/kx_writer.h"

namespace kx_pack_test {
namespace {

// The writer's encoder keeps the decoder's state as it goes, so its reconstruction is what a
// decoder must give.
struct ImaEncoder {
    int32_t predictor = 0, index = 0;
    std::vector<int16_t> reconstruction;
    uint8_t Encode(int32_t sample) {
        const uint8_t nibble = KxEncodeNibble(sample, predictor, index);
        reconstruction.push_back(static_cast<int16_t>(predictor));
        return nibble;
    }
};

std::vector<int32_t> Tone(size_t count, double frequency, double amplitude) {
    std::vector<int32_t> samples(count);
    for (size_t i = 0; i < count; ++i)
        samples[i] = static_cast<int32_t>(amplitude * std::sin(static_cast<double>(i) * frequency));
    return samples;
}

TEST(KxAdpcm, MonoGivesTheEncodersReconstructionFromAnyStart) {
    ImaEncoder encoder;
    const std::vector<int32_t> tone = Tone(302, 0.05, 20000);
    std::vector<uint8_t> packed((tone.size() + 1) / 2);
    for (size_t i = 0; i < tone.size(); ++i) {
        const uint8_t nibble = encoder.Encode(tone[i]);
        packed[i / 2] |= (i & 1) ? nibble : static_cast<uint8_t>(nibble << 4);
    }
    std::vector<int16_t> decoded(tone.size());
    int32_t predictor = 0, index = 0;
    ASSERT_EQ(KxDecodeAdpcmMono(0, packed.data(), packed.size(), decoded.data(), 101, predictor, index),
              101u);
    // On from the odd sample 101, in the middle of byte 50, with the carried state.
    ASSERT_EQ(
        KxDecodeAdpcmMono(101, packed.data(), packed.size(), decoded.data() + 101, 500, predictor, index),
        201u);
    EXPECT_EQ(decoded, encoder.reconstruction);
}

TEST(KxAdpcm, StereoInterleavesTheTwoHalvesOfEachByte) {
    ImaEncoder left, right;
    const std::vector<int32_t> a = Tone(64, 0.1, 9000), b = Tone(64, 0.23, -15000);
    std::vector<uint8_t> packed(64);
    for (size_t i = 0; i < 64; ++i)
        packed[i] = static_cast<uint8_t>(left.Encode(a[i]) << 4 | right.Encode(b[i]));
    std::vector<int16_t> decoded(128);
    uint32_t predictors = 0, indexes = 0;
    KxDecodeAdpcmStereo(packed.data(), decoded.data(), 32, predictors, indexes);
    KxDecodeAdpcmStereo(packed.data() + 32, decoded.data() + 64, 32, predictors, indexes);
    for (size_t i = 0; i < 64; ++i) {
        EXPECT_EQ(decoded[2 * i], left.reconstruction[i]) << i;
        EXPECT_EQ(decoded[2 * i + 1], right.reconstruction[i]) << i;
    }
    EXPECT_EQ(static_cast<int16_t>(predictors & 0xFFFF), left.reconstruction.back());
    EXPECT_EQ(static_cast<int16_t>(predictors >> 16), right.reconstruction.back());
}

TEST(KxAdpcm, ThePredictorAndStepStayInRange) {
    struct Case {
        int32_t predictor, index;
        uint8_t byte;
        int16_t first;
        int32_t indexAfter;
    };
    // 0x77: the largest rise twice; 0xFF the largest fall; 0x00 the smallest step down the
    // table; a carried predictor is its low 16 bits, a wild step index is brought back.
    const Case cases[] = {
        {32700, 88, 0x77, 32767, 88},  {-32700, 88, 0xFF, -32768, 88}, {0, 0, 0x00, 0, 0},
        {0x12345, 0, 0x00, 0x2345, 0}, {0, 500, 0x00, 4095, 86},
    };
    for (const Case& c : cases) {
        int32_t predictor = c.predictor, index = c.index;
        int16_t out[2];
        ASSERT_EQ(KxDecodeAdpcmMono(0, &c.byte, 1, out, 2, predictor, index), 2u);
        EXPECT_EQ(out[0], c.first) << c.predictor;
        EXPECT_EQ(index, c.indexAfter) << c.predictor;
    }
}

// An LZ piece: flags, the unused byte, the size, then the commands.
std::vector<uint8_t> Piece(uint32_t size, std::vector<uint8_t> commands, bool longHeader = false) {
    std::vector<uint8_t> piece{static_cast<uint8_t>(longHeader ? 1 : 0), 0x5A};
    if (longHeader) piece.insert(piece.end(), {9, 9, 9});
    piece.insert(piece.end(), {static_cast<uint8_t>(size >> 16), static_cast<uint8_t>(size >> 8),
                               static_cast<uint8_t>(size)});
    piece.insert(piece.end(), commands.begin(), commands.end());
    return piece;
}

TEST(KxDecompress, EveryCommandKind) {
    struct Case {
        const char* what;
        std::vector<uint8_t> commands;
        std::vector<uint8_t> expected;
    };
    std::vector<uint8_t> sixteen(16);
    for (int i = 0; i < 16; ++i)
        sixteen[static_cast<size_t>(i)] = static_cast<uint8_t>('a' + i);
    const Case cases[] = {
        {"end with 3 literals", {0xFF, 'x', 'y', 'z'}, {'x', 'y', 'z'}},
        // Two literals, then a match of 3 at distance 2: overlapping, it repeats "ab".
        {"short match", {0x02, 0x01, 'a', 'b', 0xFC}, {'a', 'b', 'a', 'b', 'a'}},
        // 0x80 + 1: length 5; literals 1 from b1's top bits; distance 1.
        {"middle match", {0x81, 0x40, 0x00, 'q', 0xFC}, {'q', 'q', 'q', 'q', 'q', 'q'}},
        // 16 literals, then length 5 + 2, distance 16 + 1 = from the start.
        {"literal run and long match", {}, {}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> commands = c.commands, expected = c.expected;
        if (commands.empty()) {
            commands = {0xE3};
            commands.insert(commands.end(), sixteen.begin(), sixteen.end());
            commands.insert(commands.end(), {0xC0, 0x00, 0x0F, 0x02, 0xFC});
            expected = sixteen;
            expected.insert(expected.end(), sixteen.begin(), sixteen.begin() + 7);
        }
        for (bool longHeader : {false, true}) {
            const std::vector<uint8_t> piece =
                Piece(static_cast<uint32_t>(expected.size()), commands, longHeader);
            EXPECT_EQ(KxDecompress(piece.data(), piece.size(), nullptr, 0, false), expected.size()) << c.what;
            std::vector<uint8_t> out(expected.size() + 8, 0xEE);
            EXPECT_EQ(KxDecompress(piece.data(), piece.size(), out.data(), out.size(), true), expected.size())
                << c.what;
            out.resize(expected.size());
            EXPECT_EQ(out, expected) << c.what;
        }
    }
    // The size alone: nothing is written.
    const std::vector<uint8_t> piece = Piece(0x123456, {0xFC});
    uint8_t untouched = 7;
    EXPECT_EQ(KxDecompress(piece.data(), piece.size(), &untouched, 1, false), 0x123456u);
    EXPECT_EQ(untouched, 7);
    EXPECT_EQ(KxDecompress(nullptr, 10, nullptr, 0, false), 0u);
}

TEST(KxDecompress, BrokenPiecesStopInsideTheirBuffers) {
    struct Case {
        const char* what;
        std::vector<uint8_t> commands;
        size_t room;
        size_t written;
    };
    const Case cases[] = {
        {"a match before the start", {0x1C, 0x05}, 64, 0},
        {"literals past the piece's end", {0xFF}, 64, 0},
        {"a cut command", {0xC1}, 64, 0},
        {"more than the room",
         {0xE7, 1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
          17,   18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 0xFC},
         8,
         0},
        {"a match longer than the room", {0x01, 0x00, 'a', 0xFC}, 3, 1},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> piece = Piece(1000, c.commands);
        std::vector<uint8_t> out(c.room);
        EXPECT_EQ(KxDecompress(piece.data(), piece.size(), out.data(), out.size(), true), c.written)
            << c.what;
    }
    // Random pieces never write past the room they are given (the sanitizers watch).
    std::mt19937 random(7);
    for (int i = 0; i < 2000; ++i) {
        std::vector<uint8_t> piece(random() % 64);
        for (uint8_t& b : piece)
            b = static_cast<uint8_t>(random());
        std::vector<uint8_t> out(random() % 300);
        EXPECT_LE(KxDecompress(piece.data(), piece.size(), out.data(), out.size(), true), out.size());
    }
}

TEST(KxBits, FieldsWideningAndRefusals) {
    const uint8_t source[] = {0xB4, 0x6C, 0xFF};
    uint32_t fields[8] = {};
    ASSERT_TRUE(KxUnpackBits(fields, 8, source, sizeof source, 3));
    // 0xB4 = 10110100, 0x6C = 01101100 read from the low bit up.
    const uint32_t three[8] = {4, 6, 2, 6, 6, 6, 7, 7};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(fields[i], three[i]) << i;
    ASSERT_TRUE(KxUnpackBits(fields, 2, source, sizeof source, 32));
    EXPECT_EQ(fields[0], 0x00FF6CB4u); // the fourth byte is past the end: zero
    EXPECT_EQ(fields[1], 0u);
    EXPECT_FALSE(KxUnpackBits(fields, 1, source, sizeof source, 0));
    EXPECT_FALSE(KxUnpackBits(fields, 1, source, sizeof source, 33));

    const uint8_t bytes[] = {0x00, 0xFF, 0x12, 0x80, 0x55};
    uint32_t words[3] = {1, 1, 1};
    KxWidenBytes(bytes, words, 5);
    EXPECT_EQ(words[0], 0xFFFF0000u);
    EXPECT_EQ(words[1], 0x80801212u);
    EXPECT_EQ(words[2], 1u);
}

TEST(KxCopyBlocks, MotionCodebookAndRefusedBlocks) {
    // Two block rows of three blocks, pitch 16 (4 bytes of slack a row).
    constexpr size_t kPitch = 16, kBytes = kPitch * 8;
    std::vector<uint8_t> previous(kBytes), frame(kBytes, 0xEE);
    for (size_t i = 0; i < kBytes; ++i)
        previous[i] = static_cast<uint8_t>(i);
    std::vector<uint8_t> codebook(32);
    for (size_t i = 0; i < 32; ++i)
        codebook[i] = static_cast<uint8_t>(200 + i);
    const int32_t offsets[] = {0, 4, -4, 100000};
    // Same place; 4 to the right; 4 to the left; codebook entry 1; an offset out of the
    // previous frame and codebook entry 9: both refused.
    const uint8_t indexes[] = {0, 1, 2, 5, 3, 13};
    const KxBlockCopy copy{
        indexes, 6, previous.data(), previous.size(), 4, offsets, 4, codebook.data(), 2, kPitch, 3, 2};
    KxCopyBlocks(copy, {frame.data(), frame.size()});
    auto at = [&](size_t blockRow, size_t column, size_t r, size_t c) {
        return frame[(blockRow * 4 + r) * kPitch + column * 4 + c];
    };
    for (size_t r = 0; r < 4; ++r)
        for (size_t c = 0; c < 4; ++c) {
            EXPECT_EQ(at(0, 0, r, c), previous[r * kPitch + c]);
            EXPECT_EQ(at(0, 1, r, c), previous[r * kPitch + 8 + c]);
            EXPECT_EQ(at(0, 2, r, c), previous[r * kPitch + 4 + c]);
            EXPECT_EQ(at(1, 0, r, c), codebook[16 + r * 4 + c]);
            EXPECT_EQ(at(1, 1, r, c), 0xEE);
            EXPECT_EQ(at(1, 2, r, c), 0xEE);
        }
    // A grid taller than the frame is refused whole.
    std::vector<uint8_t> small(kPitch * 4, 0xEE);
    KxCopyBlocks(copy, {small.data(), small.size()});
    EXPECT_TRUE(std::all_of(small.begin(), small.end(), [](uint8_t b) { return b == 0xEE; }));
}

TEST(KxCopyBlocks, AGridWiderThanItsRowsIsRefusedWhole) {
    // A 64-byte frame of four 16-byte rows inside a larger buffer: nothing may land past byte
    // 64, nor anywhere when the grid does not fit its rows.
    constexpr size_t kPitch = 16, kFrame = 64;
    std::vector<uint8_t> codebook(16, 0x11);
    const std::vector<uint8_t> indexes(64, 0);
    for (const size_t blocksPerRow : {size_t{5}, size_t{1} << 62, (size_t{1} << 62) + 1, SIZE_MAX}) {
        SCOPED_TRACE(blocksPerRow);
        std::vector<uint8_t> buffer(kFrame * 16, 0xEE);
        const KxBlockCopy copy{indexes.data(), indexes.size(), nullptr, 0, 0, nullptr, 0, codebook.data(), 1,
                               kPitch,         blocksPerRow,   1};
        KxCopyBlocks(copy, {buffer.data(), kFrame});
        EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](uint8_t b) { return b == 0xEE; }));
    }
    // Exactly four blocks a row fit.
    std::vector<uint8_t> buffer(kFrame * 16, 0xEE);
    KxCopyBlocks(
        {indexes.data(), indexes.size(), nullptr, 0, 0, nullptr, 0, codebook.data(), 1, kPitch, 4, 1},
        {buffer.data(), kFrame});
    EXPECT_EQ(std::count(buffer.begin(), buffer.begin() + kFrame, 0x11), 64);
    EXPECT_TRUE(std::all_of(buffer.begin() + kFrame, buffer.end(), [](uint8_t b) { return b == 0xEE; }));
}

} // namespace
} // namespace kx_pack_test
