// Layer III streams from the test writer that walk the coding choices an
// encoder makes from granule to granule, decoded by us and by the reference
// library: every big-value Huffman table with each linbits width, both count1
// tables and every region split; and MPEG-2 intensity stereo, alone and with
// middle/side, in both intensity scales and with illegal positions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>

#include "mpeg_fixtures.h"
#include "mpeg_test_streams.h"

namespace {

// Granules whose Huffman data did not end where part2_3_length says, over
// the whole stream decoded by ours.
int32_t SpectrumMismatches(const std::vector<uint8_t>& stream) {
    auto box = MakeDecoder();
    CMpegAudioDecoder& d = box->Decoder;
    const int32_t length = static_cast<int32_t>(stream.size());
    if (d.Open(stream.data(), length) != 0) return -1;
    std::vector<int16_t> buffer(2304);
    while (d.GetBitPosition() / 8 <= length && d.ReadPcm(buffer.data(), 4608) > 0) {
    }
    return d.GetSpectrumMismatches();
}

void ExpectMatchesReference(const std::vector<uint8_t>& stream, const char* name) {
    const SComparison rounded = MeasureAgainstReference(stream, name, false);
    EXPECT_LT(rounded.Rms, kFullAccuracyRms) << name;
    EXPECT_LE(rounded.Max, 2) << name;
    const SComparison fixed = MeasureAgainstReference(stream, name, true);
    EXPECT_LT(fixed.Rms, kLimitedAccuracyRms) << name;
    // Nowhere near a saturated or sign-turned value (those are thousands off).
    EXPECT_LE(fixed.Max, 32) << name;
    EXPECT_EQ(SpectrumMismatches(stream), 0) << name;
}

constexpr int32_t kPretab[21] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 3, 3, 3, 2};

// Every table_select with code words, and 0 (a region of zeros).
constexpr int32_t kBigValueTables[30] = {0,  1,  2,  3,  5,  6,  7,  8,  9,  10, 11, 12, 13, 15, 16,
                                         17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31};

// Every region0_count / region1_count pair whose region 2 starts at a band
// boundary (at most the top of the spectrum).
std::vector<std::pair<int32_t, int32_t>> RegionSplits() {
    std::vector<std::pair<int32_t, int32_t>> splits;
    for (int32_t r0 = 0; r0 < 16; ++r0)
        for (int32_t r1 = 0; r1 < 8; ++r1)
            if (r0 + r1 + 2 <= 22) splits.emplace_back(r0, r1);
    return splits;
}

// Granule k of a mono coverage stream. Every fifth granule switches windows
// (start, short, mixed and stop blocks in turn, whose region boundaries are
// fixed); the others are long blocks that take the region splits in turn.
// The tables walk kBigValueTables in each region; the values cover each
// table's whole range (escapes up to the last linbits value), count1
// quadruples of table A or B follow the big values, and scale factors bring
// loud bands towards the level of the rest so that every band is heard.
SLayer3GranuleLayout CoverageGranule(int32_t k, bool lsf, int32_t frequency, std::mt19937& random) {
    static const std::vector<std::pair<int32_t, int32_t>> s_Splits = RegionSplits();
    SLayer3GranuleLayout g;
    const int16_t* bands = Layer3LongBands(lsf, frequency);
    const int16_t* shorts = Layer3ShortBands(lsf, frequency);
    int32_t region1 = 576, region2 = 576;
    if (k % 5 == 4) {
        static const int32_t kBlocks[4][2] = {{1, 0}, {2, 0}, {2, 1}, {3, 0}};
        g.BlockType = kBlocks[(k / 5) % 4][0];
        g.MixedBlock = kBlocks[(k / 5) % 4][1];
        for (int32_t w = 0; w < 3; ++w)
            g.SubblockGain[w] = (k + w) % 3;
        region1 = g.BlockType == 2 ? 36 : bands[8];
    } else {
        const auto [r0, r1] = s_Splits[static_cast<size_t>(k - k / 5) % s_Splits.size()];
        g.Region0Count = r0;
        g.Region1Count = r1;
        region1 = bands[r0 + 1];
        region2 = bands[std::min(r0 + r1 + 2, 22)];
    }
    for (int32_t r = 0; r < 3; ++r)
        g.TableSelect[r] = kBigValueTables[(7 * k + 13 * r) % 30];
    // Big values run halfway into region 2 (or close to the top), count1 above,
    // starting on either pair of a quadruple; now and then big values fill
    // the whole granule.
    int32_t bigEnd = (region2 < 576 ? region2 + (576 - region2) / 2 : 528) & (k % 2 ? ~1 : ~3);
    if (k % 7 == 3) bigEnd = 576;
    g.BigValues = bigEnd / 2;
    g.Count1Table = k % 2;
    auto below = [&random](int32_t n) { return static_cast<int32_t>(random() % static_cast<uint32_t>(n)); };
    for (int32_t r = 0; r < 3; ++r) {
        const int32_t start = r == 0 ? 0 : r == 1 ? region1 : region2;
        const int32_t stop = std::min(r == 0 ? region1 : r == 1 ? region2 : 576, bigEnd);
        const int32_t top = Layer3TableMaximum(g.TableSelect[r]);
        if (top == 0) continue;
        const int32_t plain = std::min(top, 15);
        for (int32_t i = start; i < stop; ++i) {
            // Two lines in three carry a value; one in three when big values fill the granule.
            if (bigEnd == 576 ? below(3) != 0 : below(3) == 0) continue;
            int32_t magnitude = 1 + below(1 + below(plain));
            if (top > 15 && below(6) == 0) magnitude = 15 + below(top - 14);
            g.Values[i] = below(2) ? -magnitude : magnitude;
        }
        // The largest value of the table and, with linbits, the smallest escape.
        if (start < stop) g.Values[start] = below(2) ? -top : top;
        if (top > 15 && start + 1 < stop) g.Values[start + 1] = 15;
    }
    const int32_t quads = std::min(12, (576 - bigEnd) / 4);
    for (int32_t i = bigEnd; i < bigEnd + 4 * quads; ++i)
        g.Values[i] = below(3) - 1;
    if (quads > 0) g.Values[bigEnd + 4 * quads - 1] = 1;

    g.ScalefacScale = 1;
    g.ScalefacCompress = lsf ? 399 : 15; // lengths 4, 4, 3, 3 / slen1 4, slen2 3
    g.Preflag = !lsf && k % 3 == 0;
    double peak = 0.0;
    // Steps of 2^-1 that bring a level down to about 4, and the level after them.
    auto level = [&g](int32_t from, int32_t to) {
        int32_t most = 0;
        for (int32_t i = from; i < to; ++i)
            most = std::max(most, std::abs(g.Values[i]));
        return std::pow(double(most), 4.0 / 3.0);
    };
    auto steps = [](double value, int32_t extra, int32_t limit) {
        return value > 0.0
                   ? std::clamp(static_cast<int32_t>(std::lround(std::log2(value))) - 2 - extra, 0, limit)
                   : 0;
    };
    const bool shortBlock = g.BlockType == 2;
    const int32_t longEnd = shortBlock ? (g.MixedBlock ? 36 : 0) : 576;
    for (int32_t b = 0; b < 22 && bands[b] < longEnd; ++b) {
        const double v = level(bands[b], std::min<int32_t>(bands[b + 1], longEnd));
        const int32_t extra = g.Preflag ? kPretab[std::min(b, 20)] : 0;
        if (b < 21) g.Long[b] = steps(v, extra, b < 11 ? 15 : 7);
        peak = std::max(peak, v * std::exp2(-(b < 21 ? g.Long[b] + extra : 0)));
    }
    for (int32_t b = g.MixedBlock ? 3 : 0; shortBlock && b < 13; ++b) {
        const int32_t width = shorts[b + 1] - shorts[b];
        for (int32_t w = 0; w < 3; ++w) {
            const int32_t from = 3 * shorts[b] + w * width;
            const double v = level(from, from + width);
            const int32_t extra = 2 * g.SubblockGain[w];
            if (b < 12) g.Short[w][b] = steps(v, extra, b < 6 ? 15 : 7);
            peak = std::max(peak, v * std::exp2(-(b < 12 ? g.Short[w][b] + extra : extra)));
        }
    }
    // The loudest line at about 1/64 of full scale.
    g.GlobalGain =
        std::clamp(210 + static_cast<int32_t>(std::lround(4.0 * std::log2(1.0 / 64.0 / peak))), 0, 255);
    return g;
}

std::vector<SLayer3FrameLayout> CoverageFrames(bool lsf, int32_t frequency, int32_t granules) {
    std::mt19937 random(static_cast<uint32_t>(1999 + 10 * lsf + frequency));
    std::vector<SLayer3FrameLayout> frames;
    const int32_t perFrame = lsf ? 1 : 2;
    for (int32_t k = 0; k < granules; k += perFrame) {
        SLayer3FrameLayout layout;
        layout.Mode = 3;
        layout.Lsf = lsf;
        layout.Frequency = frequency;
        for (int32_t gr = 0; gr < perFrame; ++gr)
            layout.Granules[gr][0] = CoverageGranule(k + gr, lsf, frequency, random);
        frames.push_back(layout);
    }
    return frames;
}

// Four long granules in five take the 125 region splits in turn; every table
// comes to every region within 30 granules.
constexpr int32_t kCoverageGranules = 156;

TEST(MpegLayer3Coding, EveryTableLinbitsWidthCount1TableAndRegionSplitMatchesTheReference) {
    // At each sample rate, as the region boundaries are its band boundaries.
    const char* names[2][3] = {{"l3_tables_regions_44k", "l3_tables_regions_48k", "l3_tables_regions_32k"},
                               {"l3_tables_regions_22k", "l3_tables_regions_24k", "l3_tables_regions_16k"}};
    for (int32_t lsf = 0; lsf < 2; ++lsf) {
        for (int32_t frequency = 0; frequency < 3; ++frequency) {
            std::vector<uint8_t> stream;
            for (const SLayer3FrameLayout& layout : CoverageFrames(lsf != 0, frequency, kCoverageGranules)) {
                const std::vector<uint8_t> frame = WriteLayer3Frame(layout);
                ASSERT_FALSE(frame.empty()) << names[lsf][frequency];
                stream.insert(stream.end(), frame.begin(), frame.end());
            }
            ExpectMatchesReference(stream, names[lsf][frequency]);
        }
    }
}

TEST(MpegLayer3Coding, MainDataThroughTheBitReservoirMatchesTheReference) {
    // The same granules at 192 (MPEG-1) and 112 kbit/s (MPEG-2): most frames
    // find their main data in the frames before them, as far back as
    // main_data_begin reaches.
    for (const bool lsf : {false, true}) {
        std::vector<SLayer3FrameLayout> frames = CoverageFrames(lsf, 1, kCoverageGranules);
        for (SLayer3FrameLayout& layout : frames)
            layout.BitrateIndex = 11;
        SReservoirUse use;
        const std::vector<uint8_t> stream = WriteLayer3Stream(frames, &use);
        ASSERT_FALSE(stream.empty());
        EXPECT_EQ(use.MaxMainDataBegin, lsf ? 255 : 511);
        EXPECT_GT(use.FramesWithinEarlierSlots, static_cast<int32_t>(frames.size()) / 2);
        ExpectMatchesReference(stream, lsf ? "l3_reservoir_24k_112" : "l3_reservoir_48k_192");
    }
}

// Coverage granules at levels from quiet to far above full scale, three
// granules at a time: global gain raised by 0, 36 (64 times full scale),
// 0, 24 and 12 quarter steps in turn; in stereo the right channel runs the
// pattern a step later and keeps every second line only; main data through
// the reservoir. Ends quiet.
std::vector<uint8_t> LoudStream(bool lsf) {
    static const int32_t kRaise[5] = {0, 36, 0, 24, 12};
    std::mt19937 random(lsf ? 77 : 78);
    std::vector<SLayer3FrameLayout> frames;
    const int32_t perFrame = lsf ? 1 : 2, channels = lsf ? 2 : 1;
    for (int32_t k = 0; k < 96; k += perFrame) {
        SLayer3FrameLayout layout;
        layout.Mode = channels == 2 ? 0 : 3;
        layout.Lsf = lsf;
        for (int32_t gr = 0; gr < perFrame; ++gr) {
            for (int32_t c = 0; c < channels; ++c) {
                SLayer3GranuleLayout g = CoverageGranule(k + gr + 40 * c, lsf, 1, random);
                // Two channels share the smaller MPEG-2 frame: every second line.
                for (int32_t i = 1; channels == 2 && i < 576; i += 2)
                    g.Values[i] = 0;
                const int32_t step = (k + gr) / 3 + c;
                if (k + gr < 90) g.GlobalGain = std::min(g.GlobalGain + kRaise[step % 5], 255);
                layout.Granules[gr][c] = g;
            }
        }
        frames.push_back(layout);
    }
    const std::vector<uint8_t> stream = WriteLayer3Stream(frames);
    EXPECT_FALSE(stream.empty());
    return stream;
}

TEST(MpegLayer3Coding, GranulesAboveFullScaleClipAsInTheReference) {
    // The fixed-point synthesis would have to saturate them in 16 bits: such
    // granules go through the float synthesis, and the channel returns to
    // fixed point once its blocks and history fit again.
    for (const bool lsf : {false, true}) {
        const std::vector<uint8_t> stream = LoudStream(lsf);
        const char* name = lsf ? "l3_loud_stereo_24k" : "l3_loud_mono_48k";
        ExpectMatchesReference(stream, name);

        auto box = MakeDecoder();
        CMpegAudioDecoder& d = box->Decoder;
        ASSERT_EQ(d.Open(stream.data(), static_cast<int32_t>(stream.size())), 0);
        int16_t pcm[kMpegPcmBufferSamples];
        int32_t floatFrames[2] = {}, fixedFrames[2] = {};
        const int32_t frames = static_cast<int32_t>(stream.size()) / (lsf ? 480 : 960);
        for (int32_t f = 0; f < frames; ++f) {
            d.DecodeFrame(pcm);
            for (int32_t c = 0; c < d.GetChannels(); ++c)
                ++(d.IsFloatSynthesis(c) ? floatFrames : fixedFrames)[c];
        }
        for (int32_t c = 0; c < d.GetChannels(); ++c) {
            EXPECT_GT(floatFrames[c], 0) << name << " channel " << c;
            EXPECT_GT(fixedFrames[c], 0) << name << " channel " << c;
            EXPECT_FALSE(d.IsFloatSynthesis(c)) << name << " channel " << c;
        }
    }
}

// Intensity scale factor compressions c = scalefac_compress / 2 that give
// each partition row and lengths 0 to 5: (3, 4, 2), (2, 5, 5), (0, 0, 0),
// (0, 5, 5), (4, 5, 5), row 4 (3, 1, 2), row 5 (2, 1), and 255, the last
// code of row 5, which the length rule gives (3, 2).
constexpr int32_t kIntensityCompress[8] = {134, 107, 0, 35, 179, 234, 251, 255};

// The partition of scale factor number `index` of a granule's list.
int32_t PartitionOf(int32_t row, int32_t kind, int32_t index) {
    int32_t first = 0;
    for (int32_t p = 0; p < 4; ++p) {
        first += kLsfPartitionSizes[row][kind][p];
        if (index < first) return p;
    }
    return 3;
}

// Number in the scale factor list of long band b (window -1) or short band b, window w.
int32_t ListIndex(int32_t kind, int32_t b, int32_t w) {
    if (w < 0) return b;
    return kind == 2 ? 6 + 3 * (b - 3) + w : 3 * b + w;
}

// Whether a band with this intensity position, read with this many bits, is
// intensity coded differently by ours and by the reference library: ours
// takes the largest value of the length as the illegal position (a length of
// 0 marks its bands so), the reference library takes 7 at every length.
bool IllegalPositionsDiffer(int32_t position, int32_t length) {
    return (position == 7) != (position == (1 << length) - 1);
}

// MPEG-2 joint stereo frames with intensity stereo (mode extension 1, or 3
// with middle/side). The left channel holds lines over the whole spectrum;
// the right channel only below a bound that moves from frame to frame (in
// every fifth frame it is silent), and above it intensity positions that
// walk each length's whole range, the illegal positions included. Where
// ours and the reference library disagree on what is illegal (see
// IllegalPositionsDiffer) the band's left lines are silent, so that both
// decode it alike; LsfIntensityModel checks those bands. The intensity
// compression walks kIntensityCompress and the intensity scale changes
// every eight frames. Blocks: long only, or start, short, stop and long
// blocks in turn.
std::vector<uint8_t> LsfIntensityStream(int32_t frequency, int32_t extension, bool shortBlocks,
                                        int32_t frames) {
    static const int32_t kBounds[5] = {0, 24, 64, 150, 300};
    std::vector<uint8_t> stream;
    for (int32_t f = 0; f < frames; ++f) {
        SLayer3FrameLayout layout;
        layout.Lsf = true;
        layout.Frequency = frequency;
        layout.Mode = 1;
        layout.ModeExtension = extension;
        const int32_t type = !shortBlocks ? 0 : f % 4 == 0 ? 1 : f % 4 == 1 ? 2 : f % 4 == 2 ? 3 : 0;
        const int32_t kind = type == 2 ? 1 : 0;
        for (int32_t c = 0; c < 2; ++c) {
            SLayer3GranuleLayout& g = layout.Granules[0][c];
            g.BlockType = type;
            if (type == 2) g.SubblockGain[1] = 1, g.SubblockGain[2] = 2;
            g.GlobalGain = 160;
            if (c == 0) {
                for (int32_t i = 1; i < 576; i += 5)
                    g.Values[i] = (i * 7 + f * 3) % 11 - 5;
                g.ScalefacCompress = 202; // lengths 2, 2, 2, 2
                for (int32_t b = 0; b < 21; ++b)
                    g.Long[b] = (b + f) % 4;
                for (int32_t b = 0; b < 12; ++b)
                    for (int32_t w = 0; w < 3; ++w)
                        g.Short[w][b] = (b + w + f) % 4;
                continue;
            }
            g.ScalefacCompress = 2 * kIntensityCompress[f % 8] + (f / 8) % 2;
            int32_t lengths[4], row, preflag;
            LsfScaleFactorLengths(g.ScalefacCompress, true, lengths, &row, &preflag);
            // A right channel without a single bit of data is left out: the
            // reference library then keeps band 0 out of intensity coding.
            const bool noBits = lengths[0] + lengths[1] + lengths[2] + lengths[3] == 0;
            const int32_t bound = kBounds[f % 5] == 0 && noBits ? kBounds[1] : kBounds[f % 5];
            for (int32_t i = 0; i < bound; i += 3)
                g.Values[i] = (i * 5 + f) % 7 - 3;
            auto length = [&](int32_t index) { return lengths[PartitionOf(row, kind, index)]; };
            auto position = [&](int32_t index) { return (index * 5 + f) % (1 << length(index)); };
            for (int32_t b = 0; b < 21; ++b)
                g.Long[b] = position(ListIndex(kind, b, -1));
            for (int32_t b = 0; b < 12; ++b)
                for (int32_t w = 0; w < 3; ++w)
                    g.Short[w][b] = position(ListIndex(kind, b, w));
            // Silence the left lines of the bands read differently (band 21 and
            // short band 12 take the position of the band below).
            int32_t* left = layout.Granules[0][0].Values;
            const int16_t* longBands = Layer3LongBands(true, frequency);
            const int16_t* shortBands = Layer3ShortBands(true, frequency);
            for (int32_t b = 0; kind == 0 && b < 22; ++b) {
                const int32_t index = ListIndex(kind, std::min(b, 20), -1);
                if (!IllegalPositionsDiffer(position(index), length(index))) continue;
                for (int32_t i = longBands[b]; i < longBands[b + 1]; ++i)
                    left[i] = 0;
            }
            for (int32_t b = 0; kind == 1 && b < 13; ++b) {
                const int32_t width = shortBands[b + 1] - shortBands[b];
                for (int32_t w = 0; w < 3; ++w) {
                    const int32_t index = ListIndex(kind, std::min(b, 11), w);
                    if (!IllegalPositionsDiffer(position(index), length(index))) continue;
                    for (int32_t i = 3 * shortBands[b] + w * width, j = 0; j < width; ++i, ++j)
                        left[i] = 0;
                }
            }
        }
        const std::vector<uint8_t> frame = WriteLayer3Frame(layout);
        EXPECT_EQ(frame.size(), static_cast<size_t>(Layer3FrameBytes(layout))) << "frame " << f;
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    return stream;
}

TEST(MpegLayer3Lsf, IntensityStereoAloneAndWithMiddleSideMatchesTheReference) {
    // Mixed blocks are left out: the reference library looks up their
    // intensity positions where an MPEG-1 granule would keep them (see
    // IntensityPositionsScaleTheChannelsAsTheirFactorsSay for ours).
    const char* rates[3] = {"22k", "24k", "16k"};
    for (int32_t frequency = 0; frequency < 3; ++frequency) {
        for (const int32_t extension : {1, 3}) {
            for (const bool shortBlocks : {false, true}) {
                const std::string name = std::string("lsf_") + rates[frequency] +
                                         (extension == 3 ? "_is_ms" : "_is") +
                                         (shortBlocks ? "_short" : "_long");
                ExpectMatchesReference(LsfIntensityStream(frequency, extension, shortBlocks, 48),
                                       name.c_str());
            }
        }
    }
}

TEST(MpegLayer3Lsf, ModeExtensionOutsideJointStereoChangesNothing) {
    // Plain stereo frames whose mode extension bits are set: the right
    // channel keeps its ordinary scale factors and nothing is joined.
    auto stream = [](int32_t extension) {
        std::vector<uint8_t> s;
        for (int32_t f = 0; f < 16; ++f) {
            SLayer3FrameLayout layout;
            layout.Lsf = true;
            layout.ModeExtension = extension;
            for (int32_t c = 0; c < 2; ++c) {
                SLayer3GranuleLayout& g = layout.Granules[0][c];
                g.GlobalGain = 160;
                g.ScalefacCompress = 202 + 100 * c; // lengths 2, 2, 2, 2 and 3, 3, 3, 2
                for (int32_t i = 1 + c; i < 576; i += 4)
                    g.Values[i] = (i * 7 + f * 3 + c) % 11 - 5;
                for (int32_t b = 0; b < 21; ++b)
                    g.Long[b] = (b + f + c) % 4;
            }
            const std::vector<uint8_t> frame = WriteLayer3Frame(layout);
            EXPECT_EQ(frame.size(), 480u);
            s.insert(s.end(), frame.begin(), frame.end());
        }
        return s;
    };
    const std::vector<int16_t> plain = DecodeWithOurs(stream(0));
    ASSERT_FALSE(plain.empty());
    for (const int32_t extension : {1, 2, 3}) {
        EXPECT_EQ(DecodeWithOurs(stream(extension)), plain) << extension;
        ExpectMatchesReference(stream(extension),
                               ("lsf_stereo_extension_" + std::to_string(extension)).c_str());
    }
}

// MPEG-2 intensity stereo against the same signal coded as plain stereo. With
// intensity scale 1 every position used here has a factor that is a power of
// 2: position 0 gives both channels the left lines, 3 and 7 take 2 and 4
// scale factor steps from the left channel, 4 and 8 from the right one. The
// largest position of a length is illegal (15 of 4 bits, 7 of 3, 3 of 2, 1
// of 1 bit, and 0 of no bits): such a band leaves the right channel its own
// (silent) lines. The plain stream takes the same steps in its scale
// factors, so both decode to the same samples.
struct SIntensityPair {
    std::vector<uint8_t> Intensity, Plain;
};

SIntensityPair IntensityPair(bool noBits) {
    SIntensityPair pair;
    const int16_t* longBands = Layer3LongBands(true, 1);
    const int16_t* shortBands = Layer3ShortBands(true, 1);
    static const int32_t kBlocks[8][2] = {{1, 0}, {2, 0}, {3, 0}, {0, 0}, {1, 0}, {2, 1}, {3, 0}, {0, 0}};
    for (int32_t f = 0; f < 16; ++f) {
        SLayer3FrameLayout is, plain;
        is.Lsf = plain.Lsf = true;
        is.Mode = 1;
        is.ModeExtension = 1;
        const int32_t type = kBlocks[f % 8][0], mixed = kBlocks[f % 8][1];
        const int32_t kind = type == 2 ? (mixed ? 2 : 1) : 0;
        SLayer3GranuleLayout left;
        left.BlockType = type;
        left.MixedBlock = mixed;
        left.GlobalGain = 166;
        left.ScalefacCompress = 303; // lengths 3, 3, 3, 3
        // Lines below 540 only: at 24000 Hz long band 21 and short band 12
        // (which take the position of the band below) stay silent.
        for (int32_t i = f % 3; i < 540; i += 3)
            left.Values[i] = (i * 7 + f) % 9 - 4;
        for (int32_t b = 0; b < 21; ++b)
            left.Long[b] = 2 * ((b + f) % 2);
        for (int32_t b = 0; b < 12; ++b)
            for (int32_t w = 0; w < 3; ++w)
                left.Short[w][b] = 2 * ((b + w + f) % 2);

        SLayer3GranuleLayout right = left; // the intensity positions
        for (int32_t& v : right.Values)
            v = 0;
        // Lengths 0, 0, 0, or 4, 3, 0 and 2, 1, 4 in turn; intensity scale 1.
        right.ScalefacCompress = noBits ? 1 : 2 * (f % 2 ? 82 : 162) + 1;
        int32_t lengths[4], row, preflag;
        LsfScaleFactorLengths(right.ScalefacCompress, true, lengths, &row, &preflag);
        auto position = [&](int32_t index) {
            static const int32_t kChoices[6] = {0, 3, 4, 7, 8, 15};
            return kChoices[(index + f) % 6] & ((1 << lengths[PartitionOf(row, kind, index)]) - 1);
        };
        auto illegal = [&](int32_t index, int32_t pos) {
            return pos == (1 << lengths[PartitionOf(row, kind, index)]) - 1;
        };
        for (int32_t b = 0; b < 21; ++b)
            right.Long[b] = position(ListIndex(kind, b, -1));
        for (int32_t b = 0; b < 12; ++b)
            for (int32_t w = 0; w < 3; ++w)
                right.Short[w][b] = position(ListIndex(kind, b, w));

        SLayer3GranuleLayout plainLeft = left, plainRight = left;
        auto apply = [&](int32_t from, int32_t to, int32_t index, int32_t pos, int32_t& leftFactor,
                         int32_t& rightFactor) {
            if (illegal(index, pos)) {
                for (int32_t i = from; i < to; ++i)
                    plainRight.Values[i] = 0;
            } else if (pos & 1) {
                leftFactor += (pos + 1) / 2;
            } else {
                rightFactor += pos / 2;
            }
        };
        const int32_t longEnd = type != 2 ? 576 : mixed ? 36 : 0;
        for (int32_t b = 0; b < 21 && longBands[b] < longEnd; ++b)
            apply(longBands[b], std::min<int32_t>(longBands[b + 1], longEnd), ListIndex(kind, b, -1),
                  right.Long[b], plainLeft.Long[b], plainRight.Long[b]);
        for (int32_t b = mixed ? 3 : 0; type == 2 && b < 12; ++b) {
            const int32_t width = shortBands[b + 1] - shortBands[b];
            for (int32_t w = 0; w < 3; ++w) {
                const int32_t from = 3 * shortBands[b] + w * width;
                apply(from, from + width, ListIndex(kind, b, w), right.Short[w][b], plainLeft.Short[w][b],
                      plainRight.Short[w][b]);
            }
        }
        is.Granules[0][0] = left;
        is.Granules[0][1] = right;
        plain.Granules[0][0] = plainLeft;
        plain.Granules[0][1] = plainRight;
        const std::vector<uint8_t> a = WriteLayer3Frame(is), b = WriteLayer3Frame(plain);
        EXPECT_EQ(a.size(), 480u);
        EXPECT_EQ(b.size(), 480u);
        pair.Intensity.insert(pair.Intensity.end(), a.begin(), a.end());
        pair.Plain.insert(pair.Plain.end(), b.begin(), b.end());
    }
    return pair;
}

TEST(MpegLayer3Lsf, IntensityPositionsScaleTheChannelsAsTheirFactorsSay) {
    // Long, start, short, mixed and stop blocks; in the mixed blocks the long
    // bands below line 36 take the first six positions of the list and the
    // short bands from 3 on the rest, window by window. A right channel
    // without any bits has no legal position: it keeps its own silence.
    for (const bool noBits : {false, true}) {
        const SIntensityPair pair = IntensityPair(noBits);
        for (const bool fixed : {false, true}) {
            const int32_t saved = g_UseFixedSynthesis;
            g_UseFixedSynthesis = fixed ? 1 : 0;
            const std::vector<int16_t> a = DecodeWithOurs(pair.Intensity), b = DecodeWithOurs(pair.Plain);
            g_UseFixedSynthesis = saved;
            ASSERT_FALSE(a.empty());
            EXPECT_EQ(a, b) << (noBits ? "no bits" : "positions") << (fixed ? " fixed" : " float");
            // Both channels are heard, and differ wherever a position is not 0.
            bool differ = false, rightHeard = false;
            for (size_t i = 0; i + 1 < a.size(); i += 2) {
                differ |= a[i] != a[i + 1];
                rightHeard |= a[i + 1] != 0;
            }
            EXPECT_TRUE(differ);
            EXPECT_EQ(rightHeard, !noBits);
        }
    }
}

// The stereo step of written MPEG-2 intensity frames against a float model
// of it: per band the position and the length it was read with; the largest
// value of the length is illegal (7 is a real position at 4 bits, 15 is
// not, nor 7 at 3 bits, and a length of 0 codes no intensity); a legal
// position scales the left lines by i0^k into one channel. Long, short and
// mixed blocks, both intensity scales, with and without middle/side, and
// compressions of every intensity partition row. The right channel's lines
// given to the step are silent, so every band is intensity coded or illegal.
TEST(MpegLayer3Lsf, IntensityStereoFollowsAFloatModel) {
    // scalefac_compress / 2: lengths (4, 3, 0), (2, 1, 4), (0, 0, 0), (4, 5, 5), row 4 (2, 3, 0, 0),
    // row 5 (3, 2, 0).
    static const int32_t kCompress[6] = {162, 82, 0, 179, 224, 255};
    const int16_t* longBands = Layer3LongBands(true, 1);
    const int16_t* shortBands = Layer3ShortBands(true, 1);
    int32_t checkedIllegal[6] = {}, checkedLegal = 0, sevenAtFour = 0;
    for (int32_t frame = 0; frame < 6 * 3 * 2 * 2; ++frame) {
        const int32_t compress = kCompress[frame % 6], blocks = (frame / 6) % 3, scale = (frame / 18) % 2;
        const int32_t extension = frame / 36 ? 3 : 1;
        SLayer3FrameLayout layout;
        layout.Lsf = true;
        layout.Mode = 1;
        layout.ModeExtension = extension;
        const int32_t kind = blocks;
        for (int32_t c = 0; c < 2; ++c) {
            SLayer3GranuleLayout& g = layout.Granules[0][c];
            g.BlockType = blocks == 0 ? 0 : 2;
            g.MixedBlock = blocks == 2 ? 1 : 0;
            g.GlobalGain = 150;
            g.ScalefacCompress = c == 0 ? 202 : 2 * compress + scale;
        }
        int32_t lengths[4], row, preflag;
        LsfScaleFactorLengths(layout.Granules[0][1].ScalefacCompress, true, lengths, &row, &preflag);
        auto length = [&](int32_t index) { return lengths[PartitionOf(row, kind, index)]; };
        auto position = [&](int32_t index) { return (index * 7 + frame) % (1 << length(index)); };
        SLayer3GranuleLayout& right = layout.Granules[0][1];
        for (int32_t b = 0; b < 21; ++b)
            right.Long[b] = position(ListIndex(kind, b, -1));
        for (int32_t b = 0; b < 12; ++b)
            for (int32_t w = 0; w < 3; ++w)
                right.Short[w][b] = position(ListIndex(kind, b, w));
        // A few sevens where 4 bits hold them.
        for (int32_t b = 0; b < 3 && kind != 1; ++b)
            if (length(ListIndex(kind, b, -1)) == 4) right.Long[b] = 7;
        for (int32_t w = 0; w < 3 && kind != 0; ++w)
            if (length(ListIndex(kind, 4, w)) == 4) right.Short[w][4] = 7;
        const std::vector<uint8_t> stream = WriteLayer3Frame(layout);
        auto box = MakeDecoder();
        CMpegAudioDecoder& d = box->Decoder;
        ASSERT_EQ(d.Open(stream.data(), static_cast<int32_t>(stream.size())), 0) << frame;
        std::vector<int16_t> pcm(2304);
        ASSERT_EQ(d.DecodeFrame(pcm.data()), 0) << frame;

        static float xr[2][576], lr[2][576], k[2][576];
        for (int32_t i = 0; i < 576; ++i) {
            xr[0][i] = static_cast<float>(std::sin(0.37 * i + frame)) * 1000.0f;
            xr[1][i] = 0.0f;
        }
        d.ProcessStereo(0, lr, xr, k);

        // The model: list index of each line, then its channels.
        auto factor = [&](int32_t n) {
            return static_cast<float>(std::pow(2.0, (scale ? -0.5 : -0.25) * n));
        };
        for (int32_t i = 0; i < 576; ++i) {
            int32_t index, pos;
            if (kind == 0 || (kind == 2 && i < 36)) {
                int32_t b = 0;
                while (b < 21 && longBands[b + 1] <= i)
                    ++b;
                b = std::min(b, 20);
                index = ListIndex(kind, b, -1);
                pos = right.Long[b];
            } else {
                int32_t b = 0;
                while (b < 12 && 3 * shortBands[b + 1] <= i)
                    ++b;
                const int32_t width = shortBands[b + 1] - shortBands[b];
                const int32_t w = (i - 3 * shortBands[b]) / width;
                b = std::min(b, 11);
                index = ListIndex(kind, b, w);
                pos = right.Short[w][b];
            }
            const float a = xr[0][i];
            float left, rightOut;
            if (pos == (1 << length(index)) - 1) {
                ++checkedIllegal[length(index)];
                left = extension == 3 ? a * 0.70710677f : a;
                rightOut = extension == 3 ? a * 0.70710677f : 0.0f;
            } else {
                ++checkedLegal;
                sevenAtFour += pos == 7;
                left = pos & 1 ? a * factor((pos + 1) / 2) : a;
                rightOut = pos & 1 || pos == 0 ? a : a * factor(pos / 2);
            }
            ASSERT_EQ(lr[0][i], left) << "frame " << frame << " line " << i << " position " << pos;
            ASSERT_EQ(lr[1][i], rightOut) << "frame " << frame << " line " << i << " position " << pos;
        }
    }
    for (int32_t length = 0; length < 5; ++length)
        EXPECT_GT(checkedIllegal[length], 0) << "illegal positions of length " << length;
    EXPECT_GT(checkedLegal, 0);
    EXPECT_GT(sevenAtFour, 0);
}

// The top band (long 21, short 12 of each window) has no factor of its own.
// Written MPEG-2 frames whose right channel still holds lines in the band
// below it (long band 20, short band 11 of a window) against a float model:
// the top band alone is intensity coded, at position 0 (both channels take
// the left lines, without the middle/side scaling); when the band below is
// intensity coded too, the top band shares its position. Every position sent
// is legal and not 0, so a top band that takes the band below's unused
// factor scales a channel.
TEST(MpegLayer3Lsf, TheTopBandBesideACodedBandTakesTheDefaultPosition) {
    // Per case: block kind (0 long, 1 short, 2 mixed) and the highest band
    // with right-channel lines (-1: none), per window for short blocks.
    const struct {
        int32_t Kind;
        int32_t Top[3];
    } cases[] = {{0, {20, 0, 0}}, {0, {19, 0, 0}}, {1, {11, 10, -1}}, {1, {-1, 11, 11}}, {2, {11, 4, 10}}};
    const int16_t* longBands = Layer3LongBands(true, 1);
    const int16_t* shortBands = Layer3ShortBands(true, 1);
    int32_t checkedDefault = 0, checkedShared = 0;
    for (const auto& c : cases) {
        for (const int32_t extension : {1, 3}) {
            for (const int32_t scale : {0, 1}) {
                const std::string name = "kind " + std::to_string(c.Kind) + " top " +
                                         std::to_string(c.Top[0]) + " extension " +
                                         std::to_string(extension) + " scale " + std::to_string(scale);
                SLayer3FrameLayout layout;
                layout.Lsf = true;
                layout.Mode = 1;
                layout.ModeExtension = extension;
                for (int32_t ch = 0; ch < 2; ++ch) {
                    SLayer3GranuleLayout& g = layout.Granules[0][ch];
                    g.BlockType = c.Kind == 0 ? 0 : 2;
                    g.MixedBlock = c.Kind == 2 ? 1 : 0;
                    g.GlobalGain = 150;
                    // Right: lengths 3, 3, 3 (position 7 is the illegal one).
                    g.ScalefacCompress = ch == 0 ? 202 : 2 * 129 + scale;
                }
                SLayer3GranuleLayout& right = layout.Granules[0][1];
                for (int32_t b = 0; b < 21; ++b)
                    right.Long[b] = 1 + b % 5;
                for (int32_t b = 0; b < 12; ++b)
                    for (int32_t w = 0; w < 3; ++w)
                        right.Short[w][b] = 1 + (b + w) % 5;
                // Band and window of each line, as the stereo step sees them.
                auto locate = [&](int32_t i, int32_t& band, int32_t& window) {
                    band = 0;
                    window = -1;
                    if (c.Kind == 0 || (c.Kind == 2 && i < 36)) {
                        while (band < 21 && longBands[band + 1] <= i)
                            ++band;
                        return;
                    }
                    while (band < 12 && 3 * shortBands[band + 1] <= i)
                        ++band;
                    window = (i - 3 * shortBands[band]) / (shortBands[band + 1] - shortBands[band]);
                };
                static float xr[2][576], lr[2][576], k[2][576];
                for (int32_t i = 0; i < 576; ++i) {
                    int32_t band, window;
                    locate(i, band, window);
                    // A mixed block's long part lies below every window's lines.
                    const bool holds = window < 0 ? c.Kind == 2 || band <= c.Top[0] : band <= c.Top[window];
                    xr[0][i] = static_cast<float>(std::sin(0.37 * i)) * 1000.0f;
                    xr[1][i] = holds ? 300.0f + static_cast<float>(i % 7) : 0.0f;
                    right.Values[i] = holds ? 1 : 0;
                }
                const std::vector<uint8_t> stream = WriteLayer3Frame(layout);
                ASSERT_FALSE(stream.empty()) << name;
                auto box = MakeDecoder();
                CMpegAudioDecoder& d = box->Decoder;
                ASSERT_EQ(d.Open(stream.data(), static_cast<int32_t>(stream.size())), 0) << name;
                std::vector<int16_t> pcm(2304);
                ASSERT_EQ(d.DecodeFrame(pcm.data()), 0) << name;
                d.ProcessStereo(0, lr, xr, k);

                auto factor = [&](int32_t n) {
                    return static_cast<float>(std::pow(2.0, (scale ? -0.5 : -0.25) * n));
                };
                for (int32_t i = 0; i < 576; ++i) {
                    int32_t band, window;
                    locate(i, band, window);
                    const float a = xr[0][i], b = xr[1][i];
                    const int32_t top = window < 0 ? (c.Kind == 2 ? 99 : c.Top[0]) : c.Top[window];
                    float left, rightOut;
                    if (band <= top) {
                        left = extension == 3 ? (a + b) * 0.70710677f : a;
                        rightOut = extension == 3 ? (a - b) * 0.70710677f : b;
                    } else {
                        const int32_t last = window < 0 ? 21 : 12;
                        const int32_t below = window < 0 ? right.Long[20] : right.Short[window][11];
                        const int32_t pos = band < last
                                                ? (window < 0 ? right.Long[band] : right.Short[window][band])
                                            : top == last - 1 ? 0
                                                              : below;
                        if (band == last) ++(pos == 0 ? checkedDefault : checkedShared);
                        left = pos & 1 ? a * factor((pos + 1) / 2) : a;
                        rightOut = pos & 1 || pos == 0 ? a : a * factor(pos / 2);
                    }
                    ASSERT_EQ(lr[0][i], left) << name << " line " << i;
                    ASSERT_EQ(lr[1][i], rightOut) << name << " line " << i;
                }
            }
        }
    }
    EXPECT_GT(checkedDefault, 0);
    EXPECT_GT(checkedShared, 0);
}

} // namespace
