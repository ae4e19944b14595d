// Kx streams: what the writer encodes the reader gives back (pictures within the coding's
// loss, block pictures and sound exactly), the LZ packer round trip, and broken streams that
// stop cleanly.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "audio/kx/kx_reader.h"
#include "support/picture_check.h"
#include "tools/kxwrite/kx_samples.h"
#include "tools/kxwrite/kx_writer.h"

namespace kx_stream_test {
namespace {

// Width and height are multiples of 16, as the reader demands, giving 4 by 3 macroblocks. With
// zero channels the sample rate is zero too, which describes a stream without sound. A caller may
// change the result before building a writer from it.
KxHeader Header(uint8_t kind, uint8_t channels) {
    KxHeader h;
    h.width = 64;
    h.height = 48;
    h.frameCount = 4;
    h.rateNumerator = 15;
    h.rateDenominator = 1;
    h.sampleRate = channels ? 11025 : 0;
    h.channels = channels;
    h.pictureKind = kind;
    return h;
}

// The mean difference of each colour component between a decoded picture and its source.
double MeanError(const std::vector<uint32_t>& decoded, const KxRgbPicture& source) {
    // Pixels are read as 0x00RRGGBB: c = 0 shifts by 16 for red, 1 by 8 for green and 2 by 0 for
    // blue, in the order of the source's three bytes. The source must hold at least as many pixels
    // as the decoded picture. An empty decoded picture gives 0 / 0, a NaN, which fails a less-than
    // check.
    double sum = 0;
    for (size_t i = 0; i < decoded.size(); ++i)
        for (int c = 0; c < 3; ++c)
            sum += std::abs(static_cast<int>((decoded[i] >> (16 - 8 * c)) & 0xFF) -
                            source.rgb[i * 3 + static_cast<size_t>(c)]);
    return sum / (decoded.size() * 3.0);
}

TEST(KxStream, BothCodingsComeBackCloseAndRepeatedMacroblocksAreKept) {
    for (int coding : {1, 2}) {
        CKxWriter writer(Header(1, 0));
        std::vector<KxRgbPicture> pictures;
        for (int n = 0; n < 4; ++n) {
            pictures.push_back(KxSamplePicture(64, 48, n));
            // Both picture pointers are taken after push_back, because growing the vector may move
            // its elements. Frame 0 has no predecessor and passes null.
            writer.AddMacroblockFrame(pictures.back(), coding, 2, n % 2 == 1,
                                      n ? &pictures[static_cast<size_t>(n) - 1] : nullptr);
        }
        const std::vector<uint8_t> stream = writer.Finish();
        CKxReader reader;
        ASSERT_TRUE(reader.Open(stream.data(), stream.size())) << reader.Error();
        std::vector<int16_t> sound;
        for (int n = 0; n < 4; ++n) {
            ASSERT_TRUE(reader.NextFrame(sound)) << coding << " " << n << " " << reader.Error();
            EXPECT_LT(MeanError(reader.Picture(), pictures[static_cast<size_t>(n)]), 6.0)
                << coding << " " << n;
        }
        // False alone doesn't tell the end of a stream from damage. The empty error text marks a
        // normal end, and the failed call must leave the frame number at 4.
        EXPECT_FALSE(reader.NextFrame(sound));
        EXPECT_EQ(reader.Error(), "");
        EXPECT_EQ(reader.FrameNumber(), 4u);
        EXPECT_TRUE(sound.empty());
    }
}

TEST(KxStream, BlockPicturesAndSoundComeBackExactly) {
    CKxWriter writer(Header(2, 2));
    uint8_t palette[768];
    // Red equals the index, so no two entries share a colour and a wrong index always shows in the
    // picture. Entry 30 is (30, 225, 15).
    for (int i = 0; i < 256; ++i) {
        palette[3 * i] = static_cast<uint8_t>(i);
        palette[3 * i + 1] = static_cast<uint8_t>(255 - i);
        palette[3 * i + 2] = static_cast<uint8_t>(i / 2);
    }
    std::vector<std::vector<uint8_t>> frames;
    for (int n = 0; n < 4; ++n) {
        // A pattern that slides by 4 pixels a frame: motion finds every block but the new edge.
        std::vector<uint8_t> indexes(64 * 48);
        // Squares of 4 by 4 pixels take one of seven indexes, 0 to 180 in steps of 30. At x = 8, y
        // = 4 in frame 1 the value is (3 + 1) % 7 * 30 = 120, the same as at x = 12 in frame 0.
        for (size_t y = 0; y < 48; ++y)
            for (size_t x = 0; x < 64; ++x)
                indexes[y * 64 + x] =
                    static_cast<uint8_t>(((x + 4 * static_cast<size_t>(n)) / 4 + y / 4) % 7 * 30);
        frames.push_back(indexes);
        // The last argument starts each part where the one before ended, so the four parts form
        // one unbroken tone that can be compared with a single 400-sample tone below.
        const std::vector<int16_t> part = KxSampleTone(100, 2, 300, 11025, static_cast<size_t>(n) * 100);
        writer.AddSound(part);
        writer.AddBlockFrame(indexes, palette, n == 2);
    }
    const std::vector<uint8_t> stream = writer.Finish();
    CKxReader reader;
    ASSERT_TRUE(reader.Open(stream.data(), stream.size())) << reader.Error();
    std::vector<int16_t> sound;
    for (int n = 0; n < 4; ++n) {
        // The same vector goes into each call and is never cleared here; NextFrame has to append
        // to it for the total below to come out.
        ASSERT_TRUE(reader.NextFrame(sound)) << n << " " << reader.Error();
        const std::vector<uint32_t>& picture = reader.Picture();
        for (size_t i = 0; i < picture.size(); ++i) {
            const uint8_t index = frames[static_cast<size_t>(n)][i];
            // The top byte must be zero as well: index 30 has to decode to 0x001EE10F. ASSERT
            // stops at the first bad pixel instead of reporting up to 3072 of them.
            ASSERT_EQ(picture[i], uint32_t{palette[3 * index]} << 16 | uint32_t{palette[3 * index + 1]} << 8 |
                                      palette[3 * index + 2])
                << n << " " << i;
        }
    }
    // Four parts of 100 samples in two channels make 800 values. This has to be an ASSERT, since
    // the loop below uses the decoded size to index the original.
    ASSERT_EQ(sound.size(), 800u);
    // ADPCM is lossy but close on a plain tone.
    const std::vector<int16_t> original = KxSampleTone(400, 2, 300, 11025, 0);
    double error = 0;
    for (size_t i = 0; i < sound.size(); ++i)
        error += std::abs(sound[i] - original[i]);
    EXPECT_LT(error / static_cast<double>(sound.size()), 400.0);
}

TEST(KxStream, ThePackerRoundTripsWithEveryCommand) {
    std::mt19937 random(5);
    std::vector<std::vector<uint8_t>> inputs;
    // Empty input must still pack to at least one byte, and unpack to a size of 0.
    inputs.push_back({});
    inputs.push_back({1, 2});
    std::vector<uint8_t> repeats(5000);
    // Every seventh byte is random and the rest follow a 13-step cycle, so matches are short and
    // keep being broken by literals.
    for (size_t i = 0; i < repeats.size(); ++i)
        repeats[i] = static_cast<uint8_t>(i % 7 == 0 ? random() : i % 13);
    inputs.push_back(repeats);
    std::vector<uint8_t> far(70000);
    for (uint8_t& b : far)
        b = static_cast<uint8_t>(random());
    std::copy(far.begin(), far.begin() + 3000, far.end() - 3000);        // a long match 67000 back
    std::copy(far.begin() + 100, far.begin() + 140, far.begin() + 9000); // a middle one
    inputs.push_back(far);
    for (const std::vector<uint8_t>& input : inputs) {
        const std::vector<uint8_t> packed = KxPack(input.data(), input.size());
        ASSERT_FALSE(packed.empty());
        // Without an output buffer the call must still return the unpacked size, here for a stream
        // whose size is known. The second call then fills a buffer of exactly that size.
        EXPECT_EQ(KxDecompress(packed.data(), packed.size(), nullptr, 0, false), input.size());
        std::vector<uint8_t> out(input.size());
        EXPECT_EQ(KxDecompress(packed.data(), packed.size(), out.data(), out.size(), true), input.size());
        EXPECT_EQ(out, input);
    }
    // Near repeats shrink; random data shrinks by about its far and middle copies, less one
    // command byte for each 112 literals.
    EXPECT_LT(KxPack(repeats.data(), repeats.size()).size(), repeats.size() * 3 / 5);
    // The copies cover 3040 of the 70000 bytes. The other 66960 are literals needing about 598
    // command bytes, so some 67560 bytes are expected against the limit of 68000.
    EXPECT_LT(KxPack(far.data(), far.size()).size(), far.size() - 2000);
}

TEST(KxStream, BrokenStreamsStopWithAReason) {
    CKxWriter writer(Header(1, 1));
    writer.AddSound(KxSampleTone(200, 1, 500, 11025, 0));
    writer.AddMacroblockFrame(KxSamplePicture(64, 48, 0), 1, 3, true);
    writer.AddMacroblockFrame(KxSamplePicture(64, 48, 1), 2, 3, false);
    const std::vector<uint8_t> stream = writer.Finish();
    // One byte to overwrite in a good stream. The flag opens says whether Open should still accept
    // the result, which separates header faults from those found only while reading frames.
    struct Case {
        const char* what;
        size_t offset;
        uint8_t value;
        bool opens;
    };
    // Header numbers are little-endian and the good values fit in one byte, so clearing the low
    // byte of the height (48) or the frame count (4) makes the whole field zero.
    const Case cases[] = {
        {"magic", 0, 'Q', false},         {"width not a multiple of 16", 4, 65, false},
        {"height 0", 6, 0, false},        {"no frames", 8, 0, false},
        {"rate 0", 12, 0, false},         {"three channels", 20, 3, false},
        {"picture kind 9", 21, 9, false}, {"sound chunk length past the end", 33, 0xFF, true},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> broken = stream;
        broken[c.offset] = c.value;
        // One changed byte at 33 might leave the length short enough to end inside the stream, so
        // a second byte is raised as well.
        if (c.offset == 33) broken[35] = 0xFF;
        CKxReader reader;
        ASSERT_EQ(reader.Open(broken.data(), broken.size()), c.opens) << c.what;
        if (!c.opens) continue;
        std::vector<int16_t> sound;
        // The damaged chunk comes to light when the first frame is read, and the error text must
        // then say why, unlike at a normal end.
        EXPECT_FALSE(reader.NextFrame(sound)) << c.what;
        EXPECT_FALSE(reader.Error().empty()) << c.what;
    }
    // Every cut and random damage stops inside the data (the sanitizers watch).
    std::mt19937 random(3);
    // Lengths 0, 7, 14 and so on are tried, starting with an empty stream. Nothing is asserted
    // about the result: a short part may be refused by Open or give some frames, but the loop has
    // to end.
    for (size_t cut = 0; cut < stream.size(); cut += 7) {
        std::vector<uint8_t> part(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(cut));
        CKxReader reader;
        std::vector<int16_t> sound;
        if (reader.Open(part.data(), part.size()))
            while (reader.NextFrame(sound)) {
            }
    }
    for (int i = 0; i < 300; ++i) {
        std::vector<uint8_t> damaged = stream;
        // Only bytes after the header are hit, so Open must accept each damaged stream, and the
        // header's count of 4 frames still bounds the frame number however bad the body is.
        for (int d = 0; d < 4; ++d)
            damaged[kKxHeaderBytes + random() % (damaged.size() - kKxHeaderBytes)] =
                static_cast<uint8_t>(random());
        CKxReader reader;
        std::vector<int16_t> sound;
        ASSERT_TRUE(reader.Open(damaged.data(), damaged.size()));
        while (reader.NextFrame(sound)) {
        }
        EXPECT_LE(reader.FrameNumber(), 4u);
    }
}

// Frame 5 of the sample picture in both codings, each decoded to 32-bit and to 565 pixels:
// four quarters of one picture.
TEST(KxStream, FramesOfBothCodingsInBothDepths) {
    constexpr int32_t kW = 160, kH = 96;
    std::vector<uint8_t> rgb(static_cast<size_t>(kW) * kH * 3 * 4);
    for (int coding : {1, 2}) {
        KxHeader header = Header(1, 0);
        header.width = kW;
        header.height = kH;
        header.frameCount = 6;
        CKxWriter writer(header);
        KxRgbPicture previous;
        for (int n = 0; n < 6; ++n) {
            const KxRgbPicture picture = KxSamplePicture(kW, kH, n);
            writer.AddMacroblockFrame(picture, coding, 4, false, n ? &previous : nullptr);
            // Assigned after the call, because the writer has just been given a pointer to the old
            // value.
            previous = picture;
        }
        const std::vector<uint8_t> stream = writer.Finish();
        for (KxPixelFormat format : {KxPixelFormat::kXrgb8888, KxPixelFormat::kRgb565}) {
            CKxReader reader;
            ASSERT_TRUE(reader.Open(stream.data(), stream.size(), format));
            std::vector<int16_t> sound;
            // Each call replaces the reader's picture, so only frame 5 is left for the copy below.
            for (int n = 0; n < 6; ++n)
                ASSERT_TRUE(reader.NextFrame(sound));
            // The format picks the left or right half and the coding the upper or lower one:
            // coding 2 in 565 goes to the bottom right.
            const size_t left = format == KxPixelFormat::kXrgb8888 ? 0 : kW, top = coding == 1 ? 0 : kH;
            for (size_t y = 0; y < kH; ++y)
                for (size_t x = 0; x < kW; ++x) {
                    const uint32_t p = reader.Picture()[y * kW + x];
                    // A row of the combined picture is 2 * kW = 320 pixels. The bottom right
                    // quarter starts at (96 * 320 + 160) * 3 = byte 92640.
                    uint8_t* out = &rgb[((top + y) * 2 * kW + left + x) * 3];
                    if (format == KxPixelFormat::kXrgb8888) {
                        out[0] = static_cast<uint8_t>(p >> 16);
                        out[1] = static_cast<uint8_t>(p >> 8);
                        out[2] = static_cast<uint8_t>(p);
                    } else {
                        // The upper bits are repeated in the low ones, so the full range is
                        // reached: red 31 becomes 248 | 7 = 255, 16 becomes 128 | 4 = 132, and 0
                        // stays 0.
                        const uint32_t r = p >> 11 & 31, g = p >> 5 & 63, b = p & 31;
                        out[0] = static_cast<uint8_t>(r << 3 | r >> 2);
                        out[1] = static_cast<uint8_t>(g << 2 | g >> 4);
                        out[2] = static_cast<uint8_t>(b << 3 | b >> 2);
                    }
                }
        }
    }
    EXPECT_TRUE(MatchesCommittedPicture("kx_frames", 2 * kW, 2 * kH, rgb));
}

} // namespace
} // namespace kx_stream_test
