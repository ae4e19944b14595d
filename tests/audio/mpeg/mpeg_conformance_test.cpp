// Our decoder against the reference library on real encoded files: Layer III
// from lame, Layer II from twolame, made at test time from sox signals.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "mpeg_fixtures.h"
#include "mpeg_test_streams.h"

namespace {

// Runs once after all tests, since fixtures are shared between them and can't be removed by a
// single test. The directory is left alone when it is /tmp itself, and the error code keeps a
// failed removal from throwing. Google Test owns the registered object and deletes it.
class CFixtureCleanup : public ::testing::Environment {
public:
    void TearDown() override {
        std::error_code ec;
        if (FixtureDir() != "/tmp") std::filesystem::remove_all(FixtureDir(), ec);
    }
};
::testing::Environment* const s_Cleanup = ::testing::AddGlobalTestEnvironment(new CFixtureCleanup);

// Name serves as test name, file name and label. It may hold only letters, digits and underscores,
// and must be unique: MakeFixture returns an existing file of the same name without looking at the
// options.
struct SLayer3Case {
    const char* Name;
    const char* Signal;
    int32_t Rate;
    int32_t Channels;
    std::vector<std::string> LameOptions;
};

std::string EncodeLame(const SLayer3Case& c) {
    return LameFixture(c.Name, c.Signal, c.Rate, c.Channels, c.LameOptions);
}

class Layer3Conformance : public ::testing::TestWithParam<SLayer3Case> {};

// Each stream is decoded once with fixed-point and once with float synthesis, and both are held
// against the same reference. The peak limit of 2 LSB applies to the float result only; the fixed
// one is judged by its RMS.
TEST_P(Layer3Conformance, MatchesReferenceDecoder) {
    const SLayer3Case& c = GetParam();
    const std::string path = EncodeLame(c);
    ASSERT_FALSE(path.empty()) << "lame or sox failed for " << c.Name;
    const SComparison fixed = MeasureAgainstReference(ReadFileBytes(path), c.Name, true);
    const SComparison rounded = MeasureAgainstReference(ReadFileBytes(path), c.Name, false);
    // The ISO 11172-4 limits hold for the compliance sweep and for the other
    // signals alike: limited accuracy in fixed point, full accuracy in float.
    EXPECT_LT(fixed.Rms, kLimitedAccuracyRms) << c.Name;
    EXPECT_LT(rounded.Rms, kFullAccuracyRms) << c.Name;
    EXPECT_LE(rounded.Max, 2) << c.Name;
}

// Rates from 32000 up are MPEG-1; 16000, 22050 and 24000 are the MPEG-2 low rates, whose Layer III
// frames hold 576 samples instead of 1152. The options also vary the stereo mode, constant and
// variable bit rate, and, with --nores, a stream without the bit reservoir. The function at the
// end turns each Name into the test's suffix.
INSTANTIATE_TEST_SUITE_P(
    Lame, Layer3Conformance,
    ::testing::Values(SLayer3Case{"sweep_44k_cbr128_joint", "sweep", 44100, 2, {"-b", "128", "-m", "j"}},
                      SLayer3Case{"sweep_44k_cbr320_stereo", "sweep", 44100, 2, {"-b", "320", "-m", "s"}},
                      SLayer3Case{"sweep_48k_vbr_joint", "sweep", 48000, 2, {"-V", "2", "-m", "j"}},
                      SLayer3Case{"sweep_32k_cbr32_mono", "sweep", 32000, 1, {"-b", "32", "-m", "m"}},
                      SLayer3Case{"sweep_22k_cbr64_lsf", "sweep", 22050, 2, {"-b", "64"}},
                      SLayer3Case{"sweep_24k_cbr48_lsf_mono", "sweep", 24000, 1, {"-b", "48", "-m", "m"}},
                      SLayer3Case{"sweep_16k_cbr32_lsf", "sweep", 16000, 2, {"-b", "32"}},
                      SLayer3Case{"noise_44k_cbr128_midside", "noise", 44100, 2, {"-b", "128", "-m", "f"}},
                      SLayer3Case{"multitone_44k_vbr", "multitone", 44100, 2, {"-V", "4"}},
                      SLayer3Case{"clicks_44k_cbr128_nores", "clicks", 44100, 2, {"-b", "128", "--nores"}},
                      SLayer3Case{"loud_44k_cbr192", "loud", 44100, 2, {"-b", "192"}}),
    [](const ::testing::TestParamInfo<SLayer3Case>& info) { return std::string(info.param.Name); });

// The same rules for Name hold as in SLayer3Case, as these files share the directory and the
// caching.
struct SLayer2Case {
    const char* Name;
    const char* Signal;
    int32_t Rate;
    int32_t Channels;
    std::vector<std::string> Options;
};

class Layer2Conformance : public ::testing::TestWithParam<SLayer2Case> {};

// Only fixed-point synthesis is measured here, and unlike in the Layer III test its largest single
// difference is limited too.
TEST_P(Layer2Conformance, WithinLimitedAccuracy) {
    const SLayer2Case& c = GetParam();
    const std::string path = TwolameFixture(c.Name, c.Signal, c.Rate, c.Channels, c.Options);
    ASSERT_FALSE(path.empty()) << "sox or twolame failed for " << c.Name;
    const SComparison r = MeasureAgainstReference(ReadFileBytes(path), c.Name, true);
    EXPECT_LT(r.Rms, kLimitedAccuracyRms) << c.Name;
    EXPECT_LE(r.Max, 2) << c.Name;
}

// Joint stereo, plain stereo, mono and one low-rate stream are covered, from 64 to 384 kbit/s.
INSTANTIATE_TEST_SUITE_P(
    Twolame, Layer2Conformance,
    ::testing::Values(SLayer2Case{"l2_sweep_44k_192_joint", "sweep", 44100, 2, {"-b", "192", "-m", "j"}},
                      SLayer2Case{"l2_sweep_48k_96_mono", "sweep", 48000, 1, {"-b", "96", "-m", "m"}},
                      SLayer2Case{"l2_sweep_32k_64_stereo", "sweep", 32000, 2, {"-b", "64", "-m", "s"}},
                      SLayer2Case{"l2_sweep_24k_lsf", "sweep", 24000, 2, {"-b", "96"}},
                      SLayer2Case{"l2_noise_44k_384_joint", "noise", 44100, 2, {"-b", "384", "-m", "j"}}),
    [](const ::testing::TestParamInfo<SLayer2Case>& info) { return std::string(info.param.Name); });

} // namespace

namespace {

// The command-line decoder writes what the decoder delivers, as little-endian PCM.
TEST(Mpadec, WritesTheDecodedPcm) {
    // The path is empty when sox or lame fails, so a missing tool shows here and not as a decoder
    // error.
    const std::string path = LameFixture("sweep_22k_mono_cbr32", "sweep", 22050, 1, {"-b", "32", "-m", "m"});
    ASSERT_FALSE(path.empty());
    const std::string out = FixtureDir() + "/mpadec.raw";
    ASSERT_TRUE(RunTool({std::string(QM_BUILD_DIR) + "/tools/mpadec/mpadec", path, out}));
    const std::vector<uint8_t> raw = ReadFileBytes(out);
    const std::vector<int16_t> pcm = DecodeWithOurs(ReadFileBytes(path));
    // Each sample takes two bytes. The sizes must agree before the loop, which indexes the raw
    // bytes by the sample count. The low byte comes first: 0x34, 0x12 is 0x1234, and 0xFF, 0xFF
    // becomes -1 through the cast to 16 bits.
    ASSERT_EQ(raw.size(), pcm.size() * 2);
    for (size_t i = 0; i < pcm.size(); ++i)
        ASSERT_EQ(static_cast<int16_t>(raw[2 * i] | (raw[2 * i + 1] << 8)), pcm[i]) << i;
    // A file without any MPEG audio header is refused.
    const std::string text = FixtureDir() + "/not_audio.txt";
    { std::ofstream(text) << "no audio here"; }
    // The temporary stream is destroyed at the end of its statement, so the text is on disk before
    // the tool opens it. The separate output name keeps this run away from the first result.
    EXPECT_FALSE(RunTool({std::string(QM_BUILD_DIR) + "/tools/mpadec/mpadec", text, out + ".2"}));
}

} // namespace
