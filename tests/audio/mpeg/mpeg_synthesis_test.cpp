// The synthesis filter bank: the fixed-point form bit-exact against a plain
// model of the standard's synthesis, and the float-to-16-bit conversions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "audio/mpeg/mpeg_synthesis.h"
#include "mpeg_fixtures.h"
#include "mpeg_test_streams.h"

namespace {

// The standard's synthesis, step by step, in the fixed-point arithmetic the
// decoder is held to: Q14 inputs, butterflies and Q14 cosines, floor shifts by
// 14 kept to 16 bits (saturated rather than wrapped, so an overloaded block
// clips), V and U as the standard builds them, the Q14 window truncated toward
// zero, 32-bit sums, the floor shift by 13 and saturation. Output 16 sums its
// products whole like every other output; with cutMiddle it first cuts each to
// its upper 16 bits (floor(p / 65536) x 65536), the multiply-high form the
// decoder does not take because of the error it adds.
class CFixedModel {
public:
    explicit CFixedModel(bool cutMiddle = false) : m_CutMiddle(cutMiddle) {}
    void Block(const int16_t x[32], int16_t out[32]) {
        int16_t y[32];
        for (int i = 0; i < 16; ++i) {
            int64_t even = 0, odd = 0;
            for (int k = 0; k < 16; ++k) {
                even += int64_t{kFixedCosEven[i][k]} * (x[k] + x[31 - k]);
                odd += int64_t{kFixedCosOdd[i][k]} * (x[k] - x[31 - k]);
            }
            y[2 * i] = Clamp16(FloorDiv(even, 16384));
            y[2 * i + 1] = Clamp16(FloorDiv(odd, 16384));
        }
        for (int i = 1023; i >= 64; --i)
            m_V[i] = m_V[i - 64];
        for (int i = 0; i < 64; ++i) {
            int32_t v;
            if (i < 16)
                v = y[16 + i];
            else if (i == 16)
                v = 0;
            else if (i < 48)
                v = -y[48 - i];
            else
                v = -y[i - 48];
            m_V[i] = v;
        }
        int32_t u[512];
        for (int j = 0; j < 8; ++j)
            for (int n = 0; n < 32; ++n) {
                u[64 * j + n] = m_V[128 * j + n];
                u[64 * j + 32 + n] = m_V[128 * j + 96 + n];
            }
        for (int n = 0; n < 32; ++n) {
            int64_t sum = 0;
            for (int j = 0; j < 16; ++j) {
                const int64_t dq =
                    static_cast<int64_t>(std::trunc(16384.0 * SynthesisWindowValue(32 * j + n)));
                int64_t product = dq * u[32 * j + n];
                if (n == 16 && m_CutMiddle) product = FloorDiv(product, 65536) * 65536;
                sum += product;
            }
            out[n] = Clamp16(FloorDiv(Wrap32(sum), 8192));
        }
    }

private:
    bool m_CutMiddle;
    static int64_t FloorDiv(int64_t a, int64_t b) {
        const int64_t q = a / b;
        return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
    }
    static int16_t Clamp16(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, -32768, 32767)); }
    // The value a 32-bit two's complement sum holds.
    static int64_t Wrap32(int64_t v) {
        const int64_t low = v & 0xFFFFFFFF;
        return low >= 0x80000000 ? low - 0x100000000 : low;
    }

private:
    int32_t m_V[1024] = {};
};

TEST(MpegSynthesis, WindowMatchesTheStandardsTellingValues) {
    const int32_t expected[16] = {0, -1, -1, -1, -1, -1, -1, -2, -2, -2, -2, -3, -3, -4, -4, -5};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(kSynthesisWindow[i], expected[i]);
    EXPECT_EQ(kSynthesisWindow[64], -213);
    EXPECT_EQ(kSynthesisWindow[128], 2037);
    EXPECT_EQ(kSynthesisWindow[192], -6574);
    EXPECT_EQ(kSynthesisWindow[256], 75038);
    EXPECT_EQ(kFixedCosOdd[0][15], 804);
    EXPECT_EQ(kFixedCosOdd[1][5], -803);
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(kFixedCosEven[0][k], 16384);
}

void CheckFixedAgainstModel();

// Runs body with the AVX2 forms off, then on where the processor has them.
template <typename Body> void WithAndWithoutAvx2(Body body) {
    const int32_t saved = g_UseAvx2;
    for (const int32_t avx2 : {0, 1}) {
        if (avx2 && !ProcessorHasAvx2()) continue;
        SCOPED_TRACE(avx2 ? "AVX2" : "SSE2");
        g_UseAvx2 = avx2;
        body();
    }
    g_UseAvx2 = saved;
}

TEST(MpegSynthesis, FixedPointIsBitExactAgainstTheModelIncludingOverload) {
    WithAndWithoutAvx2([] { CheckFixedAgainstModel(); });
}

// Whole streams through the AVX2 forms of the matrixing, the windowing and the
// IMDCT give the bits of the SSE2 forms: ordinary, loud (float synthesis and
// the exact matrixing), short-block and MPEG-2 streams, fixed and float; and
// Layer II streams (two channels, one, and loud enough to clip) through the
// float synthesis.
TEST(MpegSynthesis, Avx2FormsGiveTheSameBitsAsTheOthers) {
    if (!ProcessorHasAvx2()) GTEST_SKIP() << "the processor has no AVX2";
    const std::string files[] = {
        LameFixture("sweep_44k_cbr128_joint", "sweep", 44100, 2, {"-b", "128", "-m", "j"}),
        LameFixture("loud_44k_cbr192", "loud", 44100, 2, {"-b", "192"}),
        LameFixture("clicks_44k_cbr128_nores", "clicks", 44100, 2, {"-b", "128", "--nores"}),
        LameFixture("sweep_22k_cbr64_lsf", "sweep", 22050, 2, {"-b", "64"}),
        TwolameFixture("l2_sweep_44k_192_joint", "sweep", 44100, 2, {"-b", "192", "-m", "j"}),
        TwolameFixture("l2_noise_48k_96_mono", "noise", 48000, 1, {"-b", "96", "-m", "m"}),
        TwolameFixture("l2_loud_44k_384", "loud", 44100, 2, {"-b", "384"}),
    };
    const int32_t savedAvx2 = g_UseAvx2, savedFixed = g_UseFixedSynthesis;
    for (const std::string& path : files) {
        ASSERT_FALSE(path.empty());
        const std::vector<uint8_t> stream = ReadFileBytes(path);
        for (const int32_t fixed : {1, 0}) {
            g_UseFixedSynthesis = fixed;
            g_UseAvx2 = 0;
            const std::vector<int16_t> plain = DecodeWithOurs(stream);
            g_UseAvx2 = 1;
            const std::vector<int16_t> avx2 = DecodeWithOurs(stream);
            ASSERT_GT(plain.size(), 10000u) << path;
            EXPECT_TRUE(plain == avx2) << path << (fixed ? " fixed" : " float");
        }
    }
    g_UseAvx2 = savedAvx2;
    g_UseFixedSynthesis = savedFixed;
}

void CheckFixedAgainstModel() {
    auto box = MakeDecoder();
    CMpegAudioDecoder& d = box->Decoder;
    ASSERT_EQ(d.OpenWithHeader(0xFFFB9044u), 0); // two channels
    ASSERT_EQ(d.GetChannels(), 2);
    CFixedModel model[2];
    std::mt19937 random(1234);
    std::uniform_int_distribution<int> any(-32768, 32767), small(-2000, 2000), edge(-3100, 3100), pick(0, 9);
    for (int block = 0; block < 500; ++block) {
        int16_t samples[2][32];
        for (int c = 0; c < 2; ++c)
            for (int k = 0; k < 32; ++k) {
                const int kind = (block / 20) % 5;
                // Quiet blocks, random blocks, full-scale blocks of one sign,
                // blocks that mix the extremes, and blocks whose pair sums and
                // differences add up to about 32767, where the fast matrixing
                // hands over to the exact one: the matrixing and the outputs
                // saturate.
                int v = kind == 0   ? small(random)
                        : kind == 1 ? any(random)
                        : kind == 2 ? 32767
                        : kind == 3 ? (pick(random) < 5 ? -32768 : 32767)
                                    : edge(random);
                samples[c][k] = static_cast<int16_t>(v);
            }
        int16_t pcm[64], expected[2][32];
        d.SynthesizeFixed(pcm, samples);
        model[0].Block(samples[0], expected[0]);
        model[1].Block(samples[1], expected[1]);
        for (int n = 0; n < 32; ++n) {
            ASSERT_EQ(pcm[2 * n], expected[0][n]) << "block " << block << " n " << n;
            ASSERT_EQ(pcm[2 * n + 1], expected[1][n]) << "block " << block << " n " << n;
        }
    }
}

// Output 16 is as exact as the others: beside the float synthesis of the same
// Q14 samples it carries no bias, where cutting its products to their upper
// 16 bits first would pull it down by tens of LSB.
TEST(MpegSynthesis, TheMiddleOutputCarriesNoBias) {
    WithAndWithoutAvx2([] {
        auto fixedBox = MakeDecoder(), floatBox = MakeDecoder();
        ASSERT_EQ(fixedBox->Decoder.OpenWithHeader(0xFFFB90C4u), 0); // single channel
        ASSERT_EQ(floatBox->Decoder.OpenWithHeader(0xFFFB90C4u), 0);
        CFixedModel cut(true);
        std::mt19937 random(99);
        std::uniform_real_distribution<float> value(-0.05f, 0.05f);
        double ours = 0.0, ourMax = 0.0, othersMax = 0.0, cutSum = 0.0;
        const int blocks = 400;
        for (int block = 0; block < blocks; ++block) {
            int16_t q[2][32] = {};
            float f[2][32] = {};
            for (int k = 0; k < 32; ++k) {
                q[0][k] = SubbandToQ14(value(random));
                f[0][k] = q[0][k] / 16384.0f;
            }
            int16_t a[32], b[32], c[32];
            fixedBox->Decoder.SynthesizeFixed(a, q);
            floatBox->Decoder.SynthesizeFloatRounded(b, f);
            cut.Block(q[0], c);
            ours += a[16] - b[16];
            ourMax = std::max(ourMax, std::abs(double(a[16] - b[16])));
            for (int n = 0; n < 32; ++n)
                if (n != 16) othersMax = std::max(othersMax, std::abs(double(a[n] - b[n])));
            cutSum += c[16] - b[16];
        }
        EXPECT_LT(std::abs(ours / blocks), 1.0);
        EXPECT_LE(ourMax, othersMax);
        EXPECT_LT(cutSum / blocks, -10.0) << "the cut form's bias, which the decoder avoids";
    });
}

TEST(MpegSynthesis, SilenceGivesExactZerosAndOneChannelIsWrittenDensely) {
    auto box = MakeDecoder();
    CMpegAudioDecoder& d = box->Decoder;
    ASSERT_EQ(d.OpenWithHeader(0xFFFB90C4u), 0); // single channel
    const int16_t zeros[2][32] = {};
    const float fzeros[2][32] = {};
    int16_t pcm[64];
    for (int i = 0; i < 64; ++i)
        pcm[i] = 99;
    d.SynthesizeFixed(pcm, zeros);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(pcm[i], 0);
    EXPECT_EQ(pcm[32], 99); // one channel: 32 values only
    d.SynthesizeFloat(pcm, fzeros);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(pcm[i], 0);
    d.SynthesizeFloatRounded(pcm, fzeros);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(pcm[i], 0);
}

TEST(MpegSynthesis, FloatAndFixedAgreeOnOrdinarySignals) {
    auto fixedBox = MakeDecoder(), floatBox = MakeDecoder();
    ASSERT_EQ(fixedBox->Decoder.OpenWithHeader(0xFFFB90C4u), 0);
    ASSERT_EQ(floatBox->Decoder.OpenWithHeader(0xFFFB90C4u), 0);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(-0.2f, 0.2f);
    double sum = 0.0;
    int count = 0;
    for (int block = 0; block < 200; ++block) {
        float f[2][32] = {};
        int16_t q[2][32] = {};
        for (int k = 0; k < 32; ++k) {
            f[0][k] = value(random);
            q[0][k] = SubbandToQ14(f[0][k]);
            f[0][k] = q[0][k] / 16384.0f;
        }
        int16_t a[32], b[32];
        fixedBox->Decoder.SynthesizeFixed(a, q);
        floatBox->Decoder.SynthesizeFloatRounded(b, f);
        for (int n = 0; n < 32; ++n) {
            sum += double(a[n] - b[n]) * (a[n] - b[n]);
            ++count;
        }
    }
    EXPECT_LT(std::sqrt(sum / count), kLimitedAccuracyRms);
}

TEST(MpegSynthesis, ConversionsFollowTheirRangeRules) {
    int16_t out = 0;
    const struct {
        float In;
        int16_t Truncated, Rounded;
    } cases[] = {{2.7f, 2, 3},
                 {-2.7f, -2, -3},
                 {2.5f, 2, 2},
                 {3.5f, 3, 4},
                 {-2.5f, -2, -2},
                 {32766.9f, 32766, 32767},
                 {40000.0f, 32767, 32767},
                 {-40000.0f, -32768, -32768},
                 {std::numeric_limits<float>::quiet_NaN(), 0, 0},
                 {std::numeric_limits<float>::infinity(), 32767, 32767}};
    for (const auto& c : cases) {
        ClipSample(&out, c.In);
        EXPECT_EQ(out, c.Truncated) << c.In;
        EXPECT_EQ(RoundSample(c.In), c.Rounded) << c.In;
    }
    // The block forms follow the same rules, value for value.
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const float edges[32] = {2.7f,      -2.7f,     2.5f,        3.5f,     -2.5f,     -3.5f,    0.5f,
                             -0.5f,     1.5f,      32766.5f,    32766.9f, 32767.0f,  32767.5f, 40000.f,
                             -32767.5f, -32768.0f, -32768.5f,   -40000.f, nan,       inf,      -inf,
                             0.0f,      -0.0f,     1.0e-30f,    16383.5f, -16384.5f, 123.456f, -987.654f,
                             1.0e30f,   -1.0e30f,  0.49999997f, -1.5f};
    int16_t rounded[32], truncated[32];
    RoundSamples(edges, rounded);
    ClipSamples(edges, truncated);
    for (int i = 0; i < 32; ++i) {
        ClipSample(&out, edges[i]);
        EXPECT_EQ(truncated[i], out) << edges[i];
        EXPECT_EQ(rounded[i], RoundSample(edges[i])) << edges[i];
    }
    // A loud positive subband sample saturates instead of turning into -32768.
    EXPECT_EQ(SubbandToQ14(1.0f), 16384);
    EXPECT_EQ(SubbandToQ14(2.5f), 32767);
    EXPECT_EQ(SubbandToQ14(1.0e9f), 32767);
    EXPECT_EQ(SubbandToQ14(-2.5f), -32768);
    EXPECT_EQ(SubbandToQ14(0.5f / 16384.0f), 0); // halves to even
    EXPECT_EQ(SubbandToQ14(1.5f / 16384.0f), 2);
}

} // namespace

namespace {

// Half-rate output keeps every second sample of the same synthesis.
TEST(MpegSynthesis, HalfRateKeepsEverySecondSampleInBothLayer3Forms) {
    const std::string path =
        LameFixture("sweep_44k_cbr128_joint", "sweep", 44100, 2, {"-b", "128", "-m", "j"});
    ASSERT_FALSE(path.empty());
    const std::vector<uint8_t> stream = ReadFileBytes(path);
    for (int32_t fixed = 0; fixed < 2; ++fixed) {
        const int32_t savedFixed = g_UseFixedSynthesis;
        g_UseFixedSynthesis = fixed;
        auto decode = [&](int32_t half) {
            SetHalfRateOutput(half);
            auto box = MakeDecoder();
            CMpegAudioDecoder& d = box->Decoder;
            EXPECT_EQ(d.Open(stream.data(), static_cast<int32_t>(stream.size())), 0);
            std::vector<int16_t> out;
            int16_t pcm[kMpegPcmBufferSamples];
            for (int32_t f = 0; f < 20; ++f) {
                d.DecodeFrame(pcm);
                out.insert(out.end(), pcm, pcm + d.GetPcmBytesPerFrame() / 2);
            }
            SetHalfRateOutput(0);
            return out;
        };
        const std::vector<int16_t> full = decode(0), half = decode(1);
        g_UseFixedSynthesis = savedFixed;
        ASSERT_EQ(half.size() * 2, full.size());
        for (size_t i = 0; i < half.size(); i += 2) {
            ASSERT_EQ(half[i], full[2 * i]) << "fixed " << fixed << " at " << i;
            ASSERT_EQ(half[i + 1], full[2 * i + 1]) << "fixed " << fixed << " at " << i;
        }
    }
}

} // namespace
