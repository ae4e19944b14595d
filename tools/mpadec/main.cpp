// mpadec IN.mp3 OUT.raw [--float] [--half] [--no-avx2]
// Decodes an MPEG audio file with the client's decoder into raw signed 16-bit
// little-endian PCM, channels interleaved. --float runs Layer III through the
// float synthesis (round to nearest) instead of the fixed-point one; --half
// keeps every second Layer III sample; --no-avx2 keeps to the SSE2 forms where
// the processor has AVX2 (the output is the same).
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <vector>

#include "audio/mpeg/mpeg_decoder.h"
#include "base/byte_order.h"
#include "platform/files.h"

namespace {

// Where the audio starts: behind an ID3v2 tag, at the first byte 0xFF.
size_t FindStreamStart(std::span<const uint8_t> data) {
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
        } else if (std::strcmp(argv[i], "--no-avx2") == 0) {
            g_UseAvx2 = 0;
        } else if (!inPath) {
            inPath = argv[i];
        } else if (!outPath) {
            outPath = argv[i];
        }
    }
    if (!inPath || !outPath) {
        std::fprintf(stderr, "usage: mpadec IN.mp3 OUT.raw [--float] [--half] [--no-avx2]\n");
        return 2;
    }
    // The input is mapped, as the music player maps its files.
    platform::CMappedFile in;
    if (!in.Open(inPath)) {
        std::fprintf(stderr, "mpadec: cannot read %s\n", inPath);
        return 1;
    }
    const std::span<const uint8_t> data(in.Data(), in.Size());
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
    // The stream ends once the decoder has read past its last byte: it is read a frame's
    // worth at a time, and written a few hundred kilobytes at a time.
    constexpr size_t kPiece = 4608;
    std::vector<uint8_t> buffer(64 * kPiece);
    bool written = true, ended = false;
    while (written && !ended) {
        size_t filled = 0;
        while (filled + kPiece <= buffer.size()) {
            if (decoder->GetBitPosition() / 8 > length) {
                ended = true;
                break;
            }
            const int32_t got = decoder->ReadPcm(buffer.data() + filled, static_cast<int32_t>(kPiece));
            if (got <= 0) {
                ended = true;
                break;
            }
            filled += static_cast<size_t>(got);
        }
        // PCM is in the processor's byte order; the file is little-endian.
        if constexpr (std::endian::native != std::endian::little) {
            for (size_t i = 0; i + 1 < filled; i += 2) {
                uint16_t v;
                std::memcpy(&v, &buffer[i], 2);
                StoreU16LE(&buffer[i], v);
            }
        }
        written = std::fwrite(buffer.data(), 1, filled, out) == filled;
    }
    const bool closed = std::fclose(out) == 0;
    if (!written || !closed) {
        std::fprintf(stderr, "mpadec: cannot write %s\n", outPath);
        return 1;
    }
    return 0;
}
