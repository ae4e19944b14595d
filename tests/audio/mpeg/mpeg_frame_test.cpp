// Header parsing, frame stepping and the PCM buffer with its start-up delay.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "mpeg_fixtures.h"
#include "mpeg_test_streams.h"

namespace {

std::vector<uint8_t> Bytes(std::initializer_list<uint8_t> b) {
    return std::vector<uint8_t>(b);
}

// Open gets the four header bytes alone, so these values are derived without any frame data. 0x90
// selects 128 kbit/s at 44100 Hz: 144000 * 128 / 44100 = 417 bytes, less the 4 of the header gives
// 413. The PCM size is 1152 samples * 2 channels * 2 bytes = 4608.
TEST(MpegHeader, OpensTheFirstHeaderAndDerivesTheFrameSizes) {
    auto box = MakeDecoder();
    CMpegAudioDecoder& d = box->Decoder;
    std::vector<uint8_t> h = Bytes({0xFF, 0xFB, 0x90, 0x44});
    ASSERT_EQ(d.Open(h.data(), 4), 0);
    EXPECT_EQ(d.GetFrameDataLength(), 413);
    EXPECT_EQ(d.GetPcmBytesPerFrame(), 4608);
    EXPECT_EQ(d.GetSampleRate(), 44100);
    EXPECT_EQ(d.GetLayer(), 3);
    EXPECT_EQ(d.GetChannels(), 2);
    EXPECT_EQ(d.GetBitPosition(), 0);
    h[2] = 0x92; // padding
    // The same decoder opens again, and the padding bit must add exactly one byte.
    ASSERT_EQ(d.Open(h.data(), 4), 0);
    EXPECT_EQ(d.GetFrameDataLength(), 414);
}

// An MPEG-2 Layer III frame holds one granule of 576 samples instead of two: 576 * 2 channels * 2
// bytes = 2304 bytes of PCM in stereo, 1152 in mono.
TEST(MpegHeader, LowSampleRatesHalveTheLayer3Frame) {
    auto box = MakeDecoder();
    CMpegAudioDecoder& d = box->Decoder;
    const std::vector<uint8_t> stereo = Bytes({0xFF, 0xF3, 0x90, 0x44}); // MPEG-2, 80 kbit/s, 22050 Hz
    ASSERT_EQ(d.Open(stereo.data(), 4), 0);
    EXPECT_EQ(d.GetLsf(), 1);
    EXPECT_EQ(d.GetSampleRate(), 22050);
    EXPECT_EQ(d.GetPcmBytesPerFrame(), 2 * 1152);
    // With integer division at each step: 144000 * 80 / 22050 = 522, half of it is 261, and 257
    // remain without the header.
    EXPECT_EQ(d.GetFrameDataLength(), 144000 * 80 / 22050 / 2 - 4);
    const std::vector<uint8_t> mono = Bytes({0xFF, 0xF3, 0x90, 0xC4});
    ASSERT_EQ(d.Open(mono.data(), 4), 0);
    EXPECT_EQ(d.GetPcmBytesPerFrame(), 1152);
}

TEST(MpegHeader, RejectsUnusableFirstHeaders) {
    struct SCase {
        const char* What;
        std::vector<uint8_t> Header;
    };
    // The four-byte cases each depart from the valid FF FB 90 44 in one field: 0x9C, for instance,
    // sets sample rate index 3, and 0xF9 clears both layer bits. The last case has valid bytes but
    // only half a header.
    const SCase cases[] = {
        {"no sync", Bytes({0xFE, 0xFB, 0x90, 0x44})},
        {"MPEG 2.5", Bytes({0xFF, 0xE3, 0x90, 0x44})},
        {"free format", Bytes({0xFF, 0xFB, 0x00, 0x44})},
        {"forbidden bitrate 15", Bytes({0xFF, 0xFB, 0xF0, 0x44})},
        {"reserved sample rate", Bytes({0xFF, 0xFB, 0x9C, 0x44})},
        {"reserved layer", Bytes({0xFF, 0xF9, 0x90, 0x44})},
        {"too short", Bytes({0xFF, 0xFB})},
    };
    for (const SCase& c : cases) {
        auto box = MakeDecoder();
        EXPECT_EQ(box->Decoder.Open(c.Header.data(), static_cast<int32_t>(c.Header.size())), -1) << c.What;
        // Nothing is decoded from a stream that never opened.
        int16_t pcm[64];
        EXPECT_EQ(box->Decoder.ReadPcm(pcm, sizeof(pcm)), 0) << c.What;
    }
}

// Decodes frames one by one with DecodeFrame, as the reference for ReadPcm.
std::vector<int16_t> FramesOf(const std::vector<uint8_t>& stream, int32_t frames) {
    // DecodeFrame hands out whole frames with the start-up delay still in them, so the tests below
    // can find the place where ReadPcm starts as an offset into this output.
    auto box = MakeDecoder();
    CMpegAudioDecoder& d = box->Decoder;
    // EXPECT and not ASSERT: the ASSERT macros return without a value, which only a void function
    // allows.
    EXPECT_EQ(d.Open(stream.data(), static_cast<int32_t>(stream.size())), 0);
    std::vector<int16_t> out;
    int16_t pcm[kMpegPcmBufferSamples];
    for (int32_t f = 0; f < frames; ++f) {
        d.DecodeFrame(pcm);
        out.insert(out.end(), pcm, pcm + d.GetPcmBytesPerFrame() / 2);
    }
    return out;
}

TEST(MpegReadPcm, FirstReadSkipsTheLayer3DelayInsideTheFirstFrame) {
    const std::string path =
        LameFixture("sweep_44k_cbr128_joint", "sweep", 44100, 2, {"-b", "128", "-m", "j"});
    ASSERT_FALSE(path.empty());
    const std::vector<uint8_t> stream = ReadFileBytes(path);
    const std::vector<int16_t> frames = FramesOf(stream, 2);
    auto box = MakeDecoder();
    CMpegAudioDecoder& d = box->Decoder;
    ASSERT_EQ(d.Open(stream.data(), static_cast<int32_t>(stream.size())), 0);
    std::vector<int16_t> got(2304);
    // A request for no bytes must neither decode a frame nor use up the delay, or the read after
    // it would start elsewhere.
    EXPECT_EQ(d.ReadPcm(got.data(), 0), 0);
    EXPECT_EQ(d.GetBitPosition(), 0);
    ASSERT_EQ(d.ReadPcm(got.data(), 4608), 4608);
    // Frame 1 from byte 4420 (188 bytes), then the first 4420 bytes of frame 2.
    EXPECT_TRUE(std::equal(got.begin(), got.end(), frames.begin() + 2210));
    EXPECT_EQ(d.GetPcmReadPosition(), 4420);
    EXPECT_TRUE(d.IsPrimed());
}

TEST(MpegReadPcm, DelayLongerThanAFrameDecodesOnAndResetDoesNotSkipAgain) {
    const std::string path = LameFixture("sweep_22k_mono_cbr32", "sweep", 22050, 1, {"-b", "32", "-m", "m"});
    ASSERT_FALSE(path.empty());
    const std::vector<uint8_t> stream = ReadFileBytes(path);
    // Three frames are needed: the 100 samples compared run from 1105 to 1204, past the 1152
    // samples of the first two.
    const std::vector<int16_t> frames = FramesOf(stream, 3);
    auto box = MakeDecoder();
    CMpegAudioDecoder& d = box->Decoder;
    ASSERT_EQ(d.Open(stream.data(), static_cast<int32_t>(stream.size())), 0);
    ASSERT_EQ(d.GetPcmBytesPerFrame(), 1152);
    std::vector<int16_t> got(100);
    ASSERT_EQ(d.ReadPcm(got.data(), 200), 200);
    // 2210 bytes of delay: frames 1 and 2 decoded, delivery from byte 1058 of frame 2.
    EXPECT_TRUE(std::equal(got.begin(), got.end(), frames.begin() + 1105));
    // 94 bytes from the rest of frame 2, then 106 from frame 3.
    EXPECT_EQ(d.GetPcmReadPosition(), 200 - (1152 - 1058));

    // In bits, as GetBitPosition counts: the 4 header bytes and the data after them.
    const int32_t firstFrameEnd = 8 * (4 + d.GetFrameDataLength());
    d.Reset();
    EXPECT_EQ(d.GetBitPosition(), 0);
    ASSERT_EQ(d.ReadPcm(got.data(), 200), 200);
    // One frame decoded and delivered from its first byte.
    EXPECT_EQ(d.GetPcmReadPosition(), 200);
    // Only one frame may have been consumed, with a byte of slack. Skipping the delay again would
    // take two frames and leave the read position at 106 instead of 200.
    EXPECT_LE(d.GetBitPosition(), firstFrameEnd + 8);
}

// A short stereo Layer III stream from the test writer: a tone in a few lines.
std::vector<uint8_t> WrittenLayer3Stream(int32_t frames) {
    std::vector<uint8_t> stream;
    for (int32_t f = 0; f < frames; ++f) {
        SLayer3FrameLayout layout;
        layout.Mode = 0;
        for (int32_t gr = 0; gr < 2; ++gr)
            for (int32_t c = 0; c < 2; ++c) {
                SLayer3GranuleLayout& g = layout.Granules[gr][c];
                g.Values[10 + c] = 9 - f % 3;
                g.Values[40] = -5;
                g.Values[100 + f] = 20;
            }
        const std::vector<uint8_t> frame = WriteLayer3Frame(layout);
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    return stream;
}

// Everything ReadPcm delivers from an open decoder, read as the player does.
std::vector<int16_t> ReadToTheEnd(CMpegAudioDecoder& d, int32_t length) {
    std::vector<int16_t> out, buffer(2304);
    // The position is in bits and the length in bytes; a position exactly at the end still gets
    // one more read.
    while (d.GetBitPosition() / 8 <= length) {
        const int32_t got = d.ReadPcm(buffer.data(), 4608);
        if (got <= 0) break;
        out.insert(out.end(), buffer.begin(), buffer.begin() + got / 2);
    }
    return out;
}

// A failed Open must drop the earlier stream completely: its buffered PCM, its input and its
// position. Each case therefore fails in the middle of a good stream, reads, and then opens the
// good stream again.
TEST(MpegReadPcm, FailedReopenLeavesNothingToRead) {
    const std::vector<uint8_t> good = WrittenLayer3Stream(6);
    const int32_t length = static_cast<int32_t>(good.size());
    const std::vector<int16_t> fresh = DecodeWithOurs(good);
    ASSERT_FALSE(fresh.empty());
    // A stream like the good one whose first header is free format: the header
    // parses halfway before it is refused.
    std::vector<uint8_t> freeFormat = good;
    // Clears the bitrate index in the upper four bits. The later frames stay valid, so a decoder
    // that read on after the refusal would find sound.
    freeFormat[2] &= 0x0F;
    struct SCase {
        const char* What;
        std::vector<uint8_t> Bytes;
    };
    const SCase cases[] = {{"no sync", Bytes({0x00, 0x11, 0x22, 0x33})},
                           {"free format first header", freeFormat},
                           {"too short", Bytes({0xFF})},
                           {"no data", {}}};
    for (const SCase& c : cases) {
        auto box = MakeDecoder();
        CMpegAudioDecoder& d = box->Decoder;
        ASSERT_EQ(d.Open(good.data(), length), 0);
        // Part of a frame stays in the PCM buffer.
        std::vector<int16_t> pcm(1000);
        ASSERT_EQ(d.ReadPcm(pcm.data(), 2000), 2000);
        EXPECT_EQ(d.Open(c.Bytes.empty() ? nullptr : c.Bytes.data(), static_cast<int32_t>(c.Bytes.size())),
                  -1)
            << c.What;
        EXPECT_EQ(d.ReadPcm(pcm.data(), 2000), 0) << c.What;
        EXPECT_EQ(d.ReadPcm(pcm.data(), 2000), 0) << c.What;
        EXPECT_EQ(d.GetBitPosition(), 0) << c.What;
        // The next good open decodes as a new decoder does.
        ASSERT_EQ(d.Open(good.data(), length), 0) << c.What;
        // Equal output over the whole length shows that the new Open skips the start-up delay
        // again, unlike Reset, and that nothing of the earlier reads is left.
        EXPECT_EQ(ReadToTheEnd(d, length), fresh) << c.What;
    }
    // The same through the header-word form of opening.
    auto box = MakeDecoder();
    CMpegAudioDecoder& d = box->Decoder;
    ASSERT_EQ(d.Open(good.data(), length), 0);
    std::vector<int16_t> pcm(1000);
    ASSERT_EQ(d.ReadPcm(pcm.data(), 2000), 2000);
    // The word holds the header bytes FF FB 00 44, the first one highest.
    EXPECT_EQ(d.OpenWithHeader(0xFFFB0044u), -1); // free format
    EXPECT_EQ(d.ReadPcm(pcm.data(), 2000), 0);
}

TEST(MpegFrameStepping, DamagedHeaderDecodesWithThePreviousParameters) {
    const std::vector<uint8_t> good = WrittenLayer3Stream(6);
    // The damage below relies on this fixed frame size to hit the header of frame 3.
    ASSERT_EQ(good.size(), 6u * 960);
    std::vector<uint8_t> damaged = good;
    damaged[2 * 960] = 0x00; // frame 3 loses its sync
    damaged[2 * 960 + 1] = 0x12;
    // All frames are written with the same header settings, so what frame 2 leaves behind fits
    // frame 3 exactly and the output must not change at all.
    EXPECT_EQ(DecodeWithOurs(damaged), DecodeWithOurs(good));
}

TEST(MpegFrameStepping, CrcWordIsSkippedWhateverItsValue) {
    SLayer1FrameLayout layout;
    for (int32_t sb = 0; sb < 8; ++sb) {
        // Allocation 3 means 4-bit samples in Layer I. The codes below are taken modulo 15 to stay
        // within 0 to 14, as the code of all ones is not allowed.
        layout.Allocation[sb][0] = layout.Allocation[sb][1] = 3;
        layout.Scale[sb][0] = layout.Scale[sb][1] = static_cast<uint8_t>(10 + sb);
        for (int32_t b = 0; b < 12; ++b)
            layout.Codes[b][sb][0] = layout.Codes[b][sb][1] = static_cast<uint16_t>((b * 5 + sb) % 15);
    }
    std::vector<uint8_t> plain, checked;
    for (int32_t f = 0; f < 4; ++f) {
        const std::vector<uint8_t> a = WriteLayer1Frame(layout);
        // One layout writes both versions, so a pair of frames differs only in the CRC. The word
        // is a different arbitrary number in each frame, not a computed checksum, and the flag is
        // cleared again for the next plain frame.
        layout.Crc = true;
        layout.CrcWord = static_cast<uint16_t>(0x1234 * (f + 1));
        const std::vector<uint8_t> b = WriteLayer1Frame(layout);
        layout.Crc = false;
        plain.insert(plain.end(), a.begin(), a.end());
        checked.insert(checked.end(), b.begin(), b.end());
    }
    // A protection bit of 0 announces the CRC word; this makes sure that the writer really set up
    // the case.
    ASSERT_EQ(checked[1] & 1, 0);
    EXPECT_EQ(DecodeWithOurs(plain), DecodeWithOurs(plain));
    const std::vector<int16_t> x = DecodeWithOurs(plain), y = DecodeWithOurs(checked);
    ASSERT_FALSE(x.empty());
    EXPECT_EQ(x, y);
}

} // namespace

namespace {

TEST(MpegFrameStepping, MainDataBeforeTheStreamStartPlaysSilence) {
    std::vector<uint8_t> stream = WrittenLayer3Stream(4);
    // The 9-bit field starts right after the header, so this byte holds its upper eight bits: 0x10
    // is 16, doubled 32.
    stream[4] = 0x10; // main_data_begin 32 in the first frame: bytes never received
    auto box = MakeDecoder();
    CMpegAudioDecoder& d = box->Decoder;
    ASSERT_EQ(d.Open(stream.data(), static_cast<int32_t>(stream.size())), 0);
    int16_t pcm[kMpegPcmBufferSamples];
    d.DecodeFrame(pcm);
    EXPECT_EQ(d.GetFramesSkipped(), 1);
    // The array was never initialised, so the zeros have to be written by DecodeFrame.
    for (int16_t v : pcm)
        ASSERT_EQ(v, 0);
    // Frame 2 can be decoded from what has been received, so the skip count stays at 1 and sound
    // begins.
    d.DecodeFrame(pcm);
    EXPECT_EQ(d.GetFramesSkipped(), 1);
    EXPECT_EQ(d.GetSpectrumMismatches(), 0);
    EXPECT_TRUE(std::any_of(std::begin(pcm), std::end(pcm), [](int16_t v) { return v != 0; }));
}

} // namespace
