/*
 * Builds encoded test streams with outside tools and measures how far our decoder's PCM lies from
 * the reference decoder's. A signal is made by sox, encoded by lame or twolame and kept in one
 * temporary directory, where later requests for the same name find it. For a comparison the stream
 * is decoded by both decoders, the start offset is worked out from its first header, and the
 * overlapping samples are compared. Failures on the way to a fixture come back as an empty path,
 * which callers must check.
 */
#include "mpeg_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "mpeg_test_streams.h"
#include "support/child_process.h"

#include <algorithm>

// Returns interleaved samples, or an empty vector if the stream can't be opened, in which case
// channels is left unchanged.
std::vector<int16_t> DecodeWithOurs(const std::vector<uint8_t>& stream, int32_t* channels) {
    auto box = MakeDecoder();
    CMpegAudioDecoder& d = box->Decoder;
    std::vector<int16_t> out;
    const int32_t length = static_cast<int32_t>(stream.size());
    if (d.Open(stream.data(), length) != 0) return out;
    // ReadPcm counts in bytes: 2304 samples, a stereo frame of 1152, are 4608 bytes, and the
    // returned count is halved to get samples.
    std::vector<int16_t> buffer(2304);
    // Ends the loop once the read position has passed the data, even if the decoder would still
    // deliver output.
    while (d.GetBitPosition() / 8 <= length) {
        const int32_t got = d.ReadPcm(buffer.data(), 4608);
        if (got <= 0) break;
        out.insert(out.end(), buffer.begin(), buffer.begin() + got / 2);
    }
    if (channels) *channels = d.GetChannels();
    return out;
}

// Compares ref[i] with ours[i + offset * channels]; offset and skipRef count samples per channel.
// With offset 47 in stereo, ref[0] meets ours[94]. Only the overlap counts, and without one the
// result is all zeros, which looks like a perfect match unless Count is checked.
SComparison ComparePcm(const std::vector<int16_t>& ours, const std::vector<int16_t>& ref, int32_t channels,
                       int32_t offset, size_t skipRef) {
    SComparison c;
    double sum = 0.0;
    const int64_t shift = int64_t{offset} * channels;
    for (size_t i = skipRef * channels; i < ref.size(); ++i) {
        const int64_t j = static_cast<int64_t>(i) + shift;
        if (j < 0) continue;
        if (j >= static_cast<int64_t>(ours.size())) break;
        const int32_t d = ours[static_cast<size_t>(j)] - ref[i];
        sum += double(d) * d;
        c.Max = std::max(c.Max, d < 0 ? -d : d);
        ++c.Count;
    }
    c.Rms = c.Count ? std::sqrt(sum / double(c.Count)) : 0.0;
    return c;
}

SComparison MeasureAgainstReference(const std::vector<uint8_t>& stream, const char* label, bool fixed) {
    int32_t channels = 0, rate = 0, ours = 0;
    const std::vector<int16_t> ref = DecodeWithReference(stream, &channels, &rate);
    // The synthesis switch is global, so it is set just for our decode and put back before
    // anything else runs.
    const int32_t saved = g_UseFixedSynthesis;
    g_UseFixedSynthesis = fixed ? 1 : 0;
    const std::vector<int16_t> pcm = DecodeWithOurs(stream, &ours);
    g_UseFixedSynthesis = saved;
    EXPECT_EQ(ours, channels) << label;
    const int32_t offset = KnownStartOffset(stream);
    // When our output starts later than the reference's, skip the reference's head.
    const SComparison c = ComparePcm(pcm, ref, channels, offset, offset < 0 ? size_t(-offset) : 0);
    std::printf("[ conformance ] %-28s %-6s rms %.4f LSB  max %d LSB  (%zu samples)\n", label,
                fixed ? "fixed" : "float", c.Rms, c.Max, c.Count);
    // Guards against a false pass, since an empty overlap has an RMS of 0. An empty reference
    // fails here too, because 0 is not greater than 0.
    EXPECT_GT(c.Count, ref.size() / 2) << "outputs do not overlap: " << label;
    return c;
}

// Returns the length of a leading Xing or Info frame, or 0 if the stream doesn't begin with one.
// The tag follows the side information, whose size depends on MPEG version and channel mode.
int32_t InfoFrameSamples(const std::vector<uint8_t>& stream) {
    if (stream.size() < 64 || stream[0] != 0xFF) return 0;
    const bool lsf = ((stream[1] >> 3) & 1) == 0;
    const bool mono = ((stream[3] >> 6) & 3) == 3;
    const size_t side = lsf ? (mono ? 9 : 17) : (mono ? 17 : 32);
    // A cleared protection bit means a two-byte CRC follows the header. MPEG-1 stereo without CRC
    // has the tag at 4 + 32 = 36.
    const size_t at = 4 + side + (((stream[1] & 1) == 0) ? 2 : 0);
    if (at + 4 > stream.size()) return 0;
    if (std::memcmp(&stream[at], "Xing", 4) != 0 && std::memcmp(&stream[at], "Info", 4) != 0) return 0;
    return lsf ? 576 : 1152;
}

int32_t KnownStartOffset(const std::vector<uint8_t>& stream) {
    if (stream.size() < 4) return 0;
    const int32_t layer = 4 - ((stream[1] >> 1) & 3);
    const int32_t delay = layer == 1 ? 545 : layer == 2 ? 481 : 1105;
    // For MPEG-1 Layer III with an Info frame this is 1152 - 1105 = 47. Without one it is -1105:
    // our first sample then matches the reference's sample 1105.
    return InfoFrameSamples(stream) - delay;
}

// Created on first use and the same for the whole run, which is what makes the caching work.
const std::string& FixtureDir() {
    static const std::string s_Dir = MakeTempDir("qm_mpeg_");
    return s_Dir;
}

std::string MakeFixture(const std::string& name, std::vector<std::string> args) {
    const std::string path = FixtureDir() + "/" + name;
    // Only the name is checked, so it must stand for the signal, rate and options together.
    if (std::filesystem::exists(path)) return path;
    for (std::string& a : args) {
        // An argument such as "@a.wav" becomes the path of a.wav in the fixture directory.
        if (a.rfind("@", 0) == 0) a = FixtureDir() + "/" + a.substr(1);
    }
    args.push_back(path);
    // A tool that reports success but leaves no file counts as failed.
    return RunTool(args) && std::filesystem::exists(path) ? path : std::string();
}

// A signal of `seconds` made by sox: the -20 dBFS sweep of the compliance test
// and the other test signals.
std::string SignalFixture(const std::string& kind, int32_t rate, int32_t channels) {
    const std::string name = kind + "_" + std::to_string(rate) + "_" + std::to_string(channels) + ".wav";
    std::vector<std::string> synth;
    if (kind == "sweep") synth = {"synth", "3", "sine", "20-20000", "vol", "0.1"};
    if (kind == "multitone")
        synth = {"synth", "2", "sine", "310", "sine", "2900", "sine", "7100", "vol", "0.2"};
    if (kind == "noise") synth = {"synth", "2", "whitenoise", "vol", "0.25"};
    if (kind == "clicks") synth = {"synth", "2", "square", "6", "vol", "0.4"};
    if (kind == "loud") synth = {"synth", "2", "sine", "997", "vol", "0.95"};
    // Keeps the sweep 100 Hz under half the sample rate: up to 21950 Hz at 44100, 7900 Hz at
    // 16000. It replaces the range at index 3.
    const int32_t top = rate / 2 - 100;
    if (kind == "sweep") synth[3] = "20-" + std::to_string(top);
    std::vector<std::string> args = {"sox", "-n", "-r", std::to_string(rate), "-c", std::to_string(channels),
                                     "-b",  "16"};
    // The output path goes between the format options and the effect.
    const std::string path = FixtureDir() + "/" + name;
    if (!std::filesystem::exists(path)) {
        args.push_back(path);
        args.insert(args.end(), synth.begin(), synth.end());
        if (!RunTool(args)) return {};
    }
    return path;
}

namespace {

std::string EncodedFixture(const char* tool, const std::string& file, const std::string& signal, int32_t rate,
                           int32_t channels, const std::vector<std::string>& options) {
    // The signal must exist before the encoder runs. Options go before the input, and MakeFixture
    // adds the output last: lame --quiet -b 128 in.wav out.mp3.
    const std::string wav = SignalFixture(signal, rate, channels);
    if (wav.empty()) return {};
    std::vector<std::string> args = {tool, "--quiet"};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(wav);
    return MakeFixture(file, args);
}

} // namespace

std::string LameFixture(const std::string& name, const std::string& signal, int32_t rate, int32_t channels,
                        const std::vector<std::string>& options) {
    return EncodedFixture("lame", name + ".mp3", signal, rate, channels, options);
}

std::string TwolameFixture(const std::string& name, const std::string& signal, int32_t rate, int32_t channels,
                           const std::vector<std::string>& options) {
    return EncodedFixture("twolame", name + ".mp2", signal, rate, channels, options);
}
