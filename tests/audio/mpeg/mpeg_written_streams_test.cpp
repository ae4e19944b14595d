// Streams from the test writer, decoded by us and by the reference library:
// Layer I in every mode, and the Layer III features an encoder rarely emits
// (intensity stereo, mixed and short blocks). Also every Huffman code word.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "audio/mpeg/mpeg_huffman_tables.h"
#include "mpeg_fixtures.h"
#include "mpeg_test_streams.h"

namespace {

// Layer I frames carrying a slow sine in a few subbands with varying
// allocations; the right channel is quieter and has its own scale factors.
std::vector<uint8_t> Layer1Stream(int32_t mode, int32_t modeExtension, int32_t frames) {
    std::vector<uint8_t> stream;
    for (int32_t f = 0; f < frames; ++f) {
        SLayer1FrameLayout layout;
        layout.Mode = mode;
        layout.ModeExtension = modeExtension;
        for (int32_t sb = 0; sb < 24; ++sb) {
            const uint8_t a = static_cast<uint8_t>(sb < 4 ? 5 : sb < 12 ? 3 : 2);
            layout.Allocation[sb][0] = layout.Allocation[sb][1] = a;
            layout.Scale[sb][0] = static_cast<uint8_t>(8 + sb);
            layout.Scale[sb][1] = static_cast<uint8_t>(14 + sb);
            for (int32_t b = 0; b < 12; ++b) {
                const double phase = 0.37 * (f * 12 + b) + sb;
                const int32_t top = (1 << (a + 1)) - 2;
                for (int32_t c = 0; c < 2; ++c)
                    layout.Codes[b][sb][c] =
                        static_cast<uint16_t>(std::lround((std::sin(phase + c) * 0.5 + 0.5) * top));
            }
        }
        const std::vector<uint8_t> frame = WriteLayer1Frame(layout);
        EXPECT_EQ(frame.size(), 384u);
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    return stream;
}

TEST(MpegLayer1, AllModesWithinLimitedAccuracyOfTheReference) {
    const struct {
        const char* Name;
        int32_t Mode, Extension;
    } cases[] = {
        {"l1_stereo", 0, 0}, {"l1_joint_bound4", 1, 0}, {"l1_joint_bound16", 1, 3}, {"l1_mono", 3, 0}};
    for (const auto& c : cases) {
        const SComparison r = MeasureAgainstReference(Layer1Stream(c.Mode, c.Extension, 40), c.Name, true);
        EXPECT_LT(r.Rms, kLimitedAccuracyRms) << c.Name;
        EXPECT_LE(r.Max, 2) << c.Name;
    }
}

TEST(MpegLayer1, JointStereoScalesSharedSamplesByEachChannelsFactor) {
    const std::vector<int16_t> pcm = DecodeWithOurs(Layer1Stream(1, 0, 20));
    // Above subband 4 the right channel shares the codes but is 12 scale
    // steps (16 times) quieter: the channels must not come out equal.
    double left = 0, right = 0;
    for (size_t i = 0; i + 1 < pcm.size(); i += 2) {
        left += double(pcm[i]) * pcm[i];
        right += double(pcm[i + 1]) * pcm[i + 1];
    }
    EXPECT_GT(left, 4.0 * right);
}

// One granule layout with a few tones; channel c, granule g.
SLayer3GranuleLayout Tones(int32_t c, int32_t g, int32_t frame) {
    SLayer3GranuleLayout s;
    s.GlobalGain = 172; // peaks of a few thousand
    s.Values[3] = 12 - c;
    s.Values[25 + frame % 4] = -7;
    s.Values[60] = 30 + g;
    s.Values[200] = 4;
    s.Values[301] = -2;
    for (int32_t b = 0; b < 21; ++b)
        s.Long[b] = (b + frame) % 4;
    return s;
}

std::vector<uint8_t> Layer3Stream(int32_t frames, int32_t mode, int32_t extension, int32_t blockPattern) {
    std::vector<uint8_t> stream;
    for (int32_t f = 0; f < frames; ++f) {
        SLayer3FrameLayout layout;
        layout.Mode = mode;
        layout.ModeExtension = extension;
        for (int32_t g = 0; g < 2; ++g) {
            for (int32_t c = 0; c < 2; ++c) {
                SLayer3GranuleLayout s = Tones(c, g, f);
                if (blockPattern != 0 && (f % 4) == 1) {
                    // A short (or mixed) block between start and stop blocks.
                    s.BlockType = 2;
                    s.MixedBlock = blockPattern == 2 ? 1 : 0;
                    s.SubblockGain[0] = 0;
                    s.SubblockGain[1] = 1;
                    s.SubblockGain[2] = 2;
                    for (int32_t b = 0; b < 12; ++b)
                        for (int32_t w = 0; w < 3; ++w)
                            s.Short[w][b] = (b + w) % 3;
                } else if (blockPattern != 0 && (f % 4) == 0 && g == 1) {
                    s.BlockType = 1;
                } else if (blockPattern != 0 && (f % 4) == 2 && g == 0) {
                    s.BlockType = 3;
                }
                if (extension & 1 && c == 1) {
                    // Intensity stereo: the right channel carries positions only
                    // above its last non-zero line; 7 marks a band without intensity.
                    for (int32_t i = 40; i < 576; ++i)
                        s.Values[i] = 0;
                    for (int32_t b = 0; b < 21; ++b)
                        s.Long[b] = (b * 3 + f) % 8;
                    for (int32_t b = 0; b < 12; ++b)
                        for (int32_t w = 0; w < 3; ++w)
                            s.Short[w][b] = (b + 2 * w + f) % 8;
                }
                layout.Granules[g][c] = s;
            }
        }
        const std::vector<uint8_t> frame = WriteLayer3Frame(layout);
        EXPECT_EQ(frame.size(), 960u);
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    return stream;
}

TEST(MpegLayer3Features, IntensityMixedAndShortBlocksMatchTheReference) {
    const struct {
        const char* Name;
        int32_t Mode, Extension, Blocks;
    } cases[] = {{"l3_intensity_long", 1, 1, 0},  {"l3_intensity_ms_long", 1, 3, 0},
                 {"l3_intensity_short", 1, 1, 1}, {"l3_short_blocks", 0, 0, 1},
                 {"l3_mixed_blocks", 0, 0, 2},    {"l3_intensity_mixed", 1, 1, 2}};
    for (const auto& c : cases) {
        const std::vector<uint8_t> stream = Layer3Stream(24, c.Mode, c.Extension, c.Blocks);
        const SComparison rounded = MeasureAgainstReference(stream, c.Name, false);
        EXPECT_LT(rounded.Rms, kFullAccuracyRms) << c.Name;
        EXPECT_LE(rounded.Max, 2) << c.Name;
        const SComparison fixed = MeasureAgainstReference(stream, c.Name, true);
        EXPECT_LT(fixed.Rms, kLimitedAccuracyRms) << c.Name;
    }
}

// Every code word of every pair table, alone in a granule, must decode in the
// reference library to the value pair it stands for in ours.
TEST(MpegHuffman, EveryCodeWordDecodesAsInTheReference) {
    // Table 1: (1, 0) = 01 and (0, 1) = 001 give the responses of lines 0 and 1.
    auto stream = [](int32_t select, uint32_t code, int32_t length) {
        std::vector<uint8_t> s;
        for (int32_t f = 0; f < 6; ++f) {
            CTestBitWriter w;
            const bool on = f == 1;
            PutMpeg1Header(w, 1, false, 14, 3, 0); // Layer III, single channel
            w.Put(0, 9), w.Put(0, 5), w.Put(0, 4); // main_data_begin, private bits, scfsi
            for (int32_t g = 0; g < 2; ++g) {
                const bool live = on && g == 0;
                // All-ones padding: negative signs, full linbits, then count1
                // table B quadruples of zeros.
                w.Put(live ? static_cast<uint32_t>(length + 40) : 0, 12), w.Put(live ? 1 : 0, 9),
                    w.Put(180, 8);
                w.Put(0, 4), w.Put(0, 1);
                for (int32_t r = 0; r < 3; ++r)
                    w.Put(live ? static_cast<uint32_t>(select) : 0, 5);
                w.Put(15, 4), w.Put(7, 3), w.Put(0, 1), w.Put(0, 1), w.Put(1, 1);
            }
            if (on) {
                w.Put(code, length);
                for (int32_t i = 0; i < 40; ++i)
                    w.Put(1, 1);
            }
            w.PadTo(960);
            s.insert(s.end(), w.Bytes().begin(), w.Bytes().end());
        }
        return s;
    };
    auto decode = [](const std::vector<uint8_t>& s) {
        int32_t channels = 0, rate = 0;
        std::vector<int16_t> pcm = DecodeWithReference(s, &channels, &rate);
        return std::vector<double>(pcm.begin(), pcm.end());
    };
    const std::vector<double> b0 = decode(stream(1, 1, 2)), b1 = decode(stream(1, 1, 3));
    ASSERT_FALSE(b0.empty());
    double s00 = 0, s01 = 0, s11 = 0;
    for (size_t i = 0; i < b0.size() && i < b1.size(); ++i) {
        s00 += b0[i] * b0[i];
        s01 += b0[i] * b1[i];
        s11 += b1[i] * b1[i];
    }
    ASSERT_GT(s00 * s11 - s01 * s01, 0.0);
    int32_t checked = 0;
    for (const SHuffmanCodeTable& t : kHuffmanCodeTables) {
        if (t.Id >= 32) continue;
        const int32_t linbits = t.Id == 16 ? 1 : t.Id == 24 ? 4 : 0;
        for (int32_t i = 0; i < t.Dim * t.Dim; ++i) {
            const std::vector<double> p = decode(stream(t.Id, t.Codes[i], t.Lengths[i]));
            double p0 = 0, p1 = 0;
            for (size_t k = 0; k < p.size() && k < b0.size(); ++k) {
                p0 += p[k] * b0[k];
                p1 += p[k] * b1[k];
            }
            const double det = s00 * s11 - s01 * s01;
            const double a = (p0 * s11 - p1 * s01) / det, b = (p1 * s00 - p0 * s01) / det;
            auto magnitude = [](double v) { return v > 0 ? std::pow(v, 0.75) : -std::pow(-v, 0.75); };
            int32_t x = i / t.Dim, y = i % t.Dim;
            if (linbits && x == 15) x += (1 << linbits) - 1;
            if (linbits && y == 15) y += (1 << linbits) - 1;
            EXPECT_EQ(std::lround(magnitude(a)), x) << "table " << t.Id << " entry " << i;
            EXPECT_EQ(std::lround(magnitude(b)), y) << "table " << t.Id << " entry " << i;
            ++checked;
        }
    }
    EXPECT_EQ(checked, 4 + 9 + 9 + 16 + 16 + 36 * 3 + 64 * 3 + 256 * 4);
}

TEST(MpegHuffman, CodeTablesArePrefixFreeAndComplete) {
    for (const SHuffmanCodeTable& t : kHuffmanCodeTables) {
        const int32_t count = t.Id >= 32 ? 16 : t.Dim * t.Dim;
        double kraft = 0.0;
        for (int32_t i = 0; i < count; ++i) {
            kraft += std::ldexp(1.0, -t.Lengths[i]);
            for (int32_t j = 0; j < count; ++j) {
                if (i == j || t.Lengths[j] < t.Lengths[i]) continue;
                EXPECT_NE(t.Codes[j] >> (t.Lengths[j] - t.Lengths[i]), t.Codes[i])
                    << "table " << t.Id << ": code " << i << " is a prefix of " << j;
            }
        }
        EXPECT_DOUBLE_EQ(kraft, 1.0) << "table " << t.Id;
    }
}

} // namespace

namespace {

// Loads bits into a decoder's reservoir, as main data would arrive.
void LoadBits(CMpegAudioDecoder& d, const CTestBitWriter& w) {
    for (uint8_t b : w.Bytes())
        d.GetReservoir().PutByte(b);
    for (int32_t i = 0; i < 8; ++i)
        d.GetReservoir().PutByte(0);
}

TEST(MpegHuffman, LinbitsComeBeforeTheSignAndEmptyTablesReadNothing) {
    auto box = MakeDecoder();
    CMpegAudioDecoder& d = box->Decoder;
    const SHuffmanCodeTable* t24 = nullptr;
    for (const SHuffmanCodeTable& t : kHuffmanCodeTables)
        if (t.Id == 24) t24 = &t;
    ASSERT_NE(t24, nullptr);
    CTestBitWriter w;
    // Table 24 (linbits 4): x = 15 + 9, negative; y = 2, positive.
    w.Put(t24->Codes[15 * 16 + 2], t24->Lengths[15 * 16 + 2]);
    w.Put(9, 4);
    w.Put(1, 1);
    w.Put(0, 1);
    // Count1 table B: v w x y = 1 0 1 1 (code 15 - 11 in 4 bits), signs - + -.
    w.Put(15 - 11, 4);
    w.Put(1, 1), w.Put(0, 1), w.Put(1, 1);
    LoadBits(d, w);
    int32_t x = 7, y = 7, v = 7, q = 7;
    ASSERT_EQ(d.DecodeHuffmanCode(24, x, y, v, q), 0);
    EXPECT_EQ(x, -24);
    EXPECT_EQ(y, 2);
    const int32_t before = d.GetReservoir().Tell();
    for (int32_t empty : {0, 4, 14}) {
        ASSERT_EQ(d.DecodeHuffmanCode(empty, x, y, v, q), 0);
        EXPECT_EQ(x, 0);
        EXPECT_EQ(y, 0);
    }
    EXPECT_EQ(d.GetReservoir().Tell(), before);
    ASSERT_EQ(d.DecodeHuffmanCode(33, x, y, v, q), 0);
    EXPECT_EQ(v, -1);
    EXPECT_EQ(q, 0);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, -1);
    EXPECT_EQ(d.GetReservoir().Tell(), w.BitCount());
    EXPECT_EQ(d.DecodeHuffmanCode(40, x, y, v, q), 2);
}

} // namespace
