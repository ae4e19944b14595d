/*
 * Produces and measures the PCM that the decoder tests compare. One part decodes a stream with the
 * project's decoder, another finds how far its output is shifted from the reference, and a third
 * computes the error over the overlap. Encoded inputs are made by external tools and kept in one
 * temporary folder per process.
 */
#include "mpeg_fixtures.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>

#include "mpeg_test_streams.h"

std::vector<int16_t> DecodeWithOurs(const std::vector<uint8_t>& stream, int32_t* channels) {
    auto box = MakeDecoder();
    CMpegAudioDecoder& d = box->Decoder;
    std::vector<int16_t> out;
    const int32_t length = static_cast<int32_t>(stream.size());
    if (d.Open(stream.data(), length) != 0) return out;
    std::vector<int16_t> buffer(2304);
    while (d.GetBitPosition() / 8 <= length) {
        // ReadPcm counts bytes: 4608 bytes fill the 2304 samples, hence got / 2 below.
        const int32_t got = d.ReadPcm(buffer.data(), 4608);
        if (got <= 0) break;
        out.insert(out.end(), buffer.begin(), buffer.begin() + got / 2);
    }
    if (channels) *channels = d.GetChannels();
    return out;
}

SComparison ComparePcm(const std::vector<int16_t>& ours, const std::vector<int16_t>& ref, int32_t channels,
                       int32_t offset, size_t skipRef) {
    SComparison c;
    double sum = 0.0;
    // Offset and skipRef count samples per channel. With offset -1105 in stereo the shift is
    // -2210, so ref[2210] meets ours[0] and earlier reference samples are passed over. No overlap
    // leaves Count and Rms at 0.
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

int32_t InfoFrameSamples(const std::vector<uint8_t>& stream) {
    if (stream.size() < 64 || stream[0] != 0xFF) return 0;
    const bool lsf = ((stream[1] >> 3) & 1) == 0;
    const bool mono = ((stream[3] >> 6) & 3) == 3;
    const size_t side = lsf ? (mono ? 9 : 17) : (mono ? 17 : 32);
    // The tag follows header, optional 2-byte CRC and side information: MPEG-1 stereo without CRC
    // gives 4 + 32 = 36.
    const size_t at = 4 + side + (((stream[1] & 1) == 0) ? 2 : 0);
    if (at + 4 > stream.size()) return 0;
    if (std::memcmp(&stream[at], "Xing", 4) != 0 && std::memcmp(&stream[at], "Info", 4) != 0) return 0;
    return lsf ? 576 : 1152;
}

int32_t KnownStartOffset(const std::vector<uint8_t>& stream) {
    if (stream.size() < 4) return 0;
    const int32_t layer = 4 - ((stream[1] >> 1) & 3);
    const int32_t delay = layer == 1 ? 545 : layer == 2 ? 481 : 1105;
    // An MPEG-1 Layer III stream gives 1152 - 1105 = 47 with an information frame, -1105 without.
    return InfoFrameSamples(stream) - delay;
}

const std::string& FixtureDir() {
    static const std::string s_Dir = [] {
        std::string base = std::filesystem::temp_directory_path() / "qm_mpeg_XXXXXX";
        // mkdtemp overwrites the X's in place, so it needs a writable, terminated copy.
        std::vector<char> name(base.begin(), base.end());
        name.push_back(0);
        const char* made = mkdtemp(name.data());
        return std::string(made ? made : "/tmp");
    }();
    return s_Dir;
}

std::string MakeFixture(const std::string& name, std::vector<std::string> args) {
    const std::string path = FixtureDir() + "/" + name;
    // An existing file is reused without looking at args, so each name must stand for one command.
    if (std::filesystem::exists(path)) return path;
    for (std::string& a : args) {
        // "@a.wav" becomes a.wav inside the fixture folder, letting one fixture feed another.
        if (a.rfind("@", 0) == 0) a = FixtureDir() + "/" + a.substr(1);
    }
    args.push_back(path);
    return RunTool(args) && std::filesystem::exists(path) ? path : std::string();
}
