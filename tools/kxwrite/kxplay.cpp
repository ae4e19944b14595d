// kxplay IN.kx OUTPREFIX: decodes a Kx stream, writing each frame as OUTPREFIX-NNNN.ppm and the
// sound as OUTPREFIX.raw (16-bit little-endian PCM, interleaved); says what the header holds.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "audio/kx/kx_reader.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: kxplay IN.kx OUTPREFIX\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    CKxReader reader;
    if (!reader.Open(data.data(), data.size())) {
        std::fprintf(stderr, "kxplay: %s: %s\n", argv[1], reader.Error().c_str());
        return 1;
    }
    const KxHeader& h = reader.Header();
    std::printf("%d x %d, %u frames at %u/%u a second, %u Hz, %u channels\n", h.width, h.height, h.frameCount,
                h.rateNumerator, h.rateDenominator, h.sampleRate, h.channels);
    // One vector is handed to each NextFrame call and written out once, after the loop.
    std::vector<int16_t> sound;
    const std::string prefix = argv[2];
    while (reader.NextFrame(sound)) {
        char name[32];
        // FrameNumber is read after NextFrame has counted the frame, so one is taken off and the
        // first file is numbered 0000.
        std::snprintf(name, sizeof name, "-%04u.ppm", reader.FrameNumber() - 1);
        std::ofstream out(prefix + name, std::ios::binary);
        out << "P6\n" << h.width << " " << h.height << "\n255\n";
        for (uint32_t p : reader.Picture()) {
            // A pixel holds red in bits 16 to 23, green in 8 to 15 and blue in the lowest eight:
            // 0x00FF8040 is written as FF 80 40.
            const char rgb[3] = {static_cast<char>(p >> 16), static_cast<char>(p >> 8), static_cast<char>(p)};
            out.write(rgb, 3);
        }
    }
    std::ofstream raw(prefix + ".raw", std::ios::binary);
    raw.write(reinterpret_cast<const char*>(sound.data()), static_cast<std::streamsize>(sound.size() * 2));
    std::printf("%u frames, %zu samples%s%s\n", reader.FrameNumber(), sound.size(),
                reader.Error().empty() ? "" : "; stopped: ", reader.Error().c_str());
    // NextFrame returns false both at the end and on an error, so only Error tells them apart;
    // pictures decoded before an error stay on disk.
    return reader.Error().empty() ? 0 : 1;
}
