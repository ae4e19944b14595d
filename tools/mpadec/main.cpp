// mpadec IN.mp3 OUT.raw [--float] [--half]
// Decodes an MPEG audio file with the client's decoder into raw signed 16-bit
// little-endian PCM, channels interleaved. --float runs Layer III through the
// float synthesis (round to nearest) instead of the fixed-point one; --half
// keeps every second Layer III sample.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "audio/mpeg/mpeg_decoder.h"

namespace {

// Where the audio starts: behind an ID3v2 tag, at the first byte 0xFF.
size_t FindStreamStart(const std::vector<uint8_t>& data) {
    size_t at = 0;
    if (data.size() >= 10 && std::memcmp(data.data(), "ID3", 3) == 0) {
        const size_t tag = (size_t{data[6] & 0x7Fu} << 21) | (size_t{data[7] & 0x7Fu} << 14) |
                           (size_t{data[8] & 0x7Fu} << 7) | size_t{data[9] & 0x7Fu};
        at = 10 + tag + ((data[5] & 0x10) ? 10 : 0);
    }
    while (at < data.size() && data[at] != 0xFF)
        ++at;
    return at;
}

} // namespace

int main(int argc, char** argv) {
    const char* inPath = nullptr;
    const char* outPath = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--float") == 0) {
            g_UseFixedSynthesis = 0;
        } else if (std::strcmp(argv[i], "--half") == 0) {
            SetHalfRateOutput(1);
        } else if (!inPath) {
            inPath = argv[i];
        } else if (!outPath) {
            outPath = argv[i];
        }
    }
    if (!inPath || !outPath) {
        std::fprintf(stderr, "usage: mpadec IN.mp3 OUT.raw [--float] [--half]\n");
        return 2;
    }
    std::ifstream in(inPath, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "mpadec: cannot read %s\n", inPath);
        return 1;
    }
    // read() reports a failed read in the stream's state; a stream iterator would throw.
    std::vector<uint8_t> data;
    char block[4096];
    while (in.read(block, sizeof block), in.gcount() > 0)
        data.insert(data.end(), block, block + in.gcount());
    if (in.bad()) {
        std::fprintf(stderr, "mpadec: cannot read %s\n", inPath);
        return 1;
    }
    const size_t start = FindStreamStart(data);
    const int32_t length = static_cast<int32_t>(std::min<size_t>(data.size() - start, 0x7FFFFFFF));
    // Decoders allocated on their own come from the module arena; this one is embedded.
    static CMpegAudioDecoder s_Decoder;
    CMpegAudioDecoder* decoder = &s_Decoder;
    if (decoder->Open(data.data() + start, length) != 0) {
        std::fprintf(stderr, "mpadec: %s is not an MPEG audio stream\n", inPath);
        return 1;
    }
    FILE* out = std::fopen(outPath, "wb");
    if (!out) {
        std::fprintf(stderr, "mpadec: cannot write %s\n", outPath);
        return 1;
    }
    std::vector<uint8_t> buffer(4608);
    while (decoder->GetBitPosition() / 8 <= length) {
        const int32_t got = decoder->ReadPcm(buffer.data(), static_cast<int32_t>(buffer.size()));
        if (got <= 0) break;
        // PCM is in the processor's byte order; the file is little-endian.
        for (int32_t i = 0; i + 1 < got; i += 2) {
            const uint16_t v = static_cast<uint16_t>(buffer[i] | (buffer[i + 1] << 8));
            const uint8_t le[2] = {static_cast<uint8_t>(v & 0xFF), static_cast<uint8_t>(v >> 8)};
            std::memcpy(&buffer[i], le, 2);
        }
        std::fwrite(buffer.data(), 1, static_cast<size_t>(got), out);
    }
    std::fprintf(stderr, "mpadec: %d Hz, %d channel(s), layer %d\n", decoder->GetSampleRate(),
                 decoder->GetChannels(), decoder->GetLayer());
    return std::fclose(out) == 0 ? 0 : 1;
}
