// Seeded random damage to valid streams of every layer: open and decode must
// stay inside their buffers (run under the sanitizers) and keep their counts.
#include <gtest/gtest.h>

#include <random>

#include "mpeg_fixtures.h"
#include "mpeg_test_streams.h"

namespace {

std::vector<uint8_t> Seed(const char* kind) {
    const std::string k = kind;
    if (k == "l3") {
        const std::string path = LameFixture("fuzz_l3", "clicks", 44100, 2, {"-b", "96", "-m", "j"});
        std::vector<uint8_t> s = ReadFileBytes(path);
        s.resize(std::min<size_t>(s.size(), 12000));
        return s;
    }
    if (k == "l3lsf") {
        const std::string path = LameFixture("fuzz_l3_lsf", "noise", 22050, 1, {"-b", "32", "-m", "m"});
        std::vector<uint8_t> s = ReadFileBytes(path);
        s.resize(std::min<size_t>(s.size(), 6000));
        return s;
    }
    if (k == "l2") {
        const std::string wav = SignalFixture("multitone", 48000, 2);
        std::vector<uint8_t> s =
            ReadFileBytes(MakeFixture("fuzz_l2.mp2", {"twolame", "--quiet", "-b", "128", "-m", "j", wav}));
        s.resize(std::min<size_t>(s.size(), 8000));
        return s;
    }
    SLayer1FrameLayout layout;
    // Joint stereo with extension 2 shares the samples of subbands 12 and up between the channels,
    // so both coding paths are covered. The scale indices reach 57, within the legal 0 to 62.
    layout.Mode = 1;
    layout.ModeExtension = 2;
    for (int32_t sb = 0; sb < 20; ++sb) {
        layout.Allocation[sb][0] = layout.Allocation[sb][1] = static_cast<uint8_t>(1 + sb % 5);
        layout.Scale[sb][0] = layout.Scale[sb][1] = static_cast<uint8_t>(sb * 3);
    }
    std::vector<uint8_t> s;
    for (int32_t f = 0; f < 6; ++f) {
        const std::vector<uint8_t> frame = WriteLayer1Frame(layout);
        s.insert(s.end(), frame.begin(), frame.end());
    }
    return s;
}

class MpegFuzz : public ::testing::TestWithParam<const char*> {};

TEST_P(MpegFuzz, DamagedStreamsDecodeInsideTheirBounds) {
    const std::vector<uint8_t> seed = Seed(GetParam());
    ASSERT_GT(seed.size(), 1000u);
    // The constant seed repeats the same damage in each run with the same standard library, so a
    // failing round can be reproduced.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> byte(0, 255), count(1, 40), style(0, 3);
    // The largest request is 2304 samples and its guard value lies at index 2308, hence the spare
    // room.
    std::vector<int16_t> pcm(2304 + 8);
    for (int32_t round = 0; round < 150; ++round) {
        std::vector<uint8_t> data = seed;
        std::uniform_int_distribution<size_t> at(0, data.size() - 1);
        const int s = style(random);
        const int n = count(random);
        for (int i = 0; i < n; ++i) {
            const size_t p = at(random);
            if (s == 0)
                data[p] = static_cast<uint8_t>(byte(random)); // random bytes
            else if (s == 1)
                data[p] ^= static_cast<uint8_t>(1 << (byte(random) & 7)); // bit flips
            else if (s == 2)
                data[p] = 0xFF; // false syncs
            else
                data[p] = (p % 4 == 0) ? 0xFF : data[p] | 0xF0; // header-like noise
        }
        // The new length is below the old one and may be 0.
        if (round % 7 == 0) data.resize(at(random)); // cut anywhere
        auto box = MakeDecoder();
        CMpegAudioDecoder& d = box->Decoder;
        const int32_t length = static_cast<int32_t>(data.size());
        // Refusing a damaged first header is a valid outcome.
        if (d.Open(data.data(), length) != 0) continue;
        for (int32_t reads = 0; reads < 60 && d.GetBitPosition() / 8 <= length; ++reads) {
            // Sizes run 1, 998, 1995 and so on up to 4608 at most; odd ones are rounded down to
            // whole samples, so the first request is for 0 bytes.
            const int32_t want = 1 + (reads * 997) % 4608;
            // The guard stands four samples past the request: for 998 bytes, samples 0 to 498 are
            // written and 503 must survive.
            pcm[want / 2 + 4] = 0x5A5A;
            ASSERT_EQ(d.ReadPcm(pcm.data(), want & ~1), want & ~1);
            ASSERT_EQ(pcm[want / 2 + 4], 0x5A5A); // nothing written past the request
        }
        // However the loop ended, a stream that opened must deliver again from its start.
        d.Reset();
        ASSERT_EQ(d.ReadPcm(pcm.data(), 1000), 1000);
    }
}

INSTANTIATE_TEST_SUITE_P(Layers, MpegFuzz, ::testing::Values("l1", "l2", "l3", "l3lsf"));

} // namespace
