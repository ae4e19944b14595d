// The decoder arena and the float sample source.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "audio/mpeg/mpeg_arena.h"
#include "mpeg_fixtures.h"
#include "mpeg_test_streams.h"

namespace {

// The arena is one shared state with no handle, so each test starts with DecoderArenaInit on its
// own memory and doesn't depend on what an earlier test left allocated.
TEST(MpegArena, FirstFitReusesFreedSpaceAndRefusesWhatDoesNotFit) {
    alignas(16) static uint8_t block[4096];
    DecoderArenaInit(block, sizeof(block));
    void* a = DecoderArenaAlloc(100);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 16, 0u);
    void* b = DecoderArenaAlloc(200);
    ASSERT_NE(b, nullptr);
    EXPECT_GE(static_cast<uint8_t*>(b), static_cast<uint8_t*>(a) + 100);
    DecoderArenaFree(a);
    void* c = DecoderArenaAlloc(40); // the hole before b, at offset 0
    EXPECT_EQ(c, a);
    // This is more than the whole arena. The failed request must change nothing, as the 64-byte
    // one after it shows.
    EXPECT_EQ(DecoderArenaAlloc(8000), nullptr);
    void* d = DecoderArenaAlloc(64);
    EXPECT_NE(d, nullptr);
    // The address lies inside b, not at its start. A free matches exact block starts only, so b
    // stays allocated until the next line.
    DecoderArenaFree(reinterpret_cast<uint8_t*>(b) + 4); // no such block: ignored
    DecoderArenaFree(b);
    DecoderArenaFree(c);
    DecoderArenaFree(d);
    // Everything free again: a large block fits from offset 0.
    EXPECT_EQ(DecoderArenaAlloc(3000), a);
}

TEST(MpegArena, PeakPercentKeepsTheHighestFill) {
    alignas(16) static uint8_t block[8192];
    DecoderArenaInit(block, sizeof(block));
    // Init must also reset the peak, or the fill of an earlier test would show here.
    EXPECT_LT(DecoderArenaPeakPercent(), 2);
    void* big = DecoderArenaAlloc(6000);
    ASSERT_NE(big, nullptr);
    const int32_t peak = DecoderArenaPeakPercent();
    // 6000 of 8192 bytes is 73.2 percent, 73 as a whole number.
    EXPECT_GE(peak, 73);
    DecoderArenaFree(big);
    EXPECT_EQ(DecoderArenaPeakPercent(), peak);
}

TEST(MpegArena, BlocksAndTheEntryTableNeverOverlap) {
    // Random allocations and frees in a small arena; every live block keeps
    // its fill pattern, so neither a block nor the entry table overwrote it.
    alignas(16) static uint8_t block[3000];
    DecoderArenaInit(block, sizeof(block));
    struct SLive {
        uint8_t* Pointer;
        int32_t Size;
        uint8_t Fill;
    };
    std::vector<SLive> live;
    std::mt19937 random(99);
    // A coin of 0 frees a block, so about two steps in three allocate. With up to 400 bytes a
    // block, the 3000 bytes soon run short and refusals become part of the test.
    std::uniform_int_distribution<int32_t> size(1, 400), coin(0, 2);
    for (int32_t step = 0; step < 2000; ++step) {
        if (!live.empty() && coin(random) == 0) {
            const size_t i = static_cast<size_t>(random() % live.size());
            DecoderArenaFree(live[i].Pointer);
            live.erase(live.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            const int32_t n = size(random);
            auto* p = static_cast<uint8_t*>(DecoderArenaAlloc(n));
            if (p) {
                ASSERT_GE(p, block);
                ASSERT_LE(p + n, block + sizeof(block));
                // The fill is the step modulo 256, so blocks made close together in time differ
                // and an overwrite by a neighbour shows.
                const uint8_t fill = static_cast<uint8_t>(step);
                std::memset(p, fill, static_cast<size_t>(n));
                live.push_back({p, n, fill});
            }
        }
        // Checking all live blocks after each step pins an overwrite to the step that caused it.
        for (const SLive& l : live)
            for (int32_t k = 0; k < l.Size; ++k)
                ASSERT_EQ(l.Pointer[k], l.Fill) << "step " << step;
    }
}

TEST(MpegFloatSource, TwoChannelsShareOneDecoderAndPadTheEnd) {
    const std::string path = LameFixture("source_44k", "multitone", 44100, 2, {"-b", "128"});
    ASSERT_FALSE(path.empty());
    const std::vector<uint8_t> stream = ReadFileBytes(path);
    const std::vector<int16_t> pcm = DecodeWithOurs(stream);
    static std::vector<uint8_t> memory(1 << 20);
    DecoderArenaInit(memory.data(), static_cast<int32_t>(memory.size()));

    SFloatSourceParams params;
    params.Data = stream.data();
    params.DataLength = static_cast<int32_t>(stream.size());
    params.Channels = 2;
    // The limit is far below the two seconds of the fixture, so the end comes from this count and
    // not from the stream. Reads of 1000 then deliver 1000 samples and 500 with 500 zeros behind
    // them.
    params.TotalSamples = 1500;
    CFloatSampleSource left, right;
    ASSERT_TRUE(CreateFloatSampleSource(&left, 0, &params));
    ASSERT_TRUE(CreateFloatSampleSource(&right, 1, &params));
    ASSERT_NE(params.PositionCallback, nullptr);
    std::vector<float> l(1000), r(1000);
    int32_t delivered = 0;
    while (delivered < 1500) {
        // The channels are read in turn, block by block, as both are fed by one decoder.
        ASSERT_EQ(left.Read(&left, 1000, 0, l.data()), 1);
        ASSERT_EQ(right.Read(&right, 1000, 0, r.data()), 1);
        const int32_t n = std::min(1000, 1500 - delivered);
        for (int32_t i = 0; i < n; ++i) {
            // The floats keep the 16-bit scale and aren't normalised to 1.0. The expected PCM is
            // interleaved, left at even places and right at odd ones.
            ASSERT_EQ(l[i], float(pcm[2 * (delivered + i)]));
            ASSERT_EQ(r[i], float(pcm[2 * (delivered + i) + 1]));
        }
        for (int32_t i = n; i < 1000; ++i)
            ASSERT_EQ(l[i], 0.0f);
        delivered += n;
    }
    // The position counts real samples: 1500, not the 2000 places filled with padding included.
    EXPECT_EQ(params.PositionCallback(&left), 1500);
    EXPECT_EQ(right.Read(&right, 10, 0, r.data()), -1);
    EXPECT_EQ(left.Read(&left, 10, 0, l.data()), -1); // closes the decoder
    EXPECT_EQ(left.Context, nullptr);
}

} // namespace
