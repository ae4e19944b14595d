// kxwrite OUT.kx [CODING]: writes a stream of generated pictures (160 x 96, 24 frames at 12 a
// second) with a stereo tone; CODING 1 or 2 picks the macroblock coding, 3 block pictures.
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "tools/kxwrite/kx_samples.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: kxwrite OUT.kx [1|2|3]\n");
        return 2;
    }
    // Text that is not a number becomes 0 here, which the range check below turns away.
    const int coding = argc == 3 ? std::atoi(argv[2]) : 2;
    if (coding < 1 || coding > 3) {
        std::fprintf(stderr, "kxwrite: the coding is 1, 2 or 3\n");
        return 2;
    }
    KxHeader header;
    header.width = 160;
    header.height = 96;
    header.frameCount = 24;
    header.rateNumerator = 12;
    header.rateDenominator = 1;
    header.sampleRate = 22050;
    header.channels = 2;
    header.pictureKind = coding == 3 ? 2 : 1;
    CKxWriter writer(header);
    KxRgbPicture previous;
    uint8_t palette[768];
    // A grey ramp: entry i is the colour (i, i, i), so an index serves directly as a brightness.
    for (int i = 0; i < 256; ++i)
        palette[3 * i] = palette[3 * i + 1] = palette[3 * i + 2] = static_cast<uint8_t>(i);
    // Whole division: 22050 / 12 gives 1837. The 12 has to agree with the frame rate set in the
    // header.
    const size_t samplesPerFrame = header.sampleRate / 12;
    for (uint32_t n = 0; n < header.frameCount; ++n) {
        writer.AddSound(KxSampleTone(samplesPerFrame, 2, 440, header.sampleRate, n * samplesPerFrame));
        const KxRgbPicture picture = KxSamplePicture(header.width, header.height, static_cast<int32_t>(n));
        if (coding == 3) {
            std::vector<uint8_t> indexes(picture.rgb.size() / 3);
            // The green byte alone becomes the index, so the grey ramp shows the picture's green
            // channel.
            for (size_t i = 0; i < indexes.size(); ++i)
                indexes[i] = picture.rgb[3 * i + 1];
            writer.AddBlockFrame(indexes, palette, true);
        } else {
            // Even frames ask for packing and odd ones do not, so one stream exercises both. Frame
            // 0 has nothing before it and passes null.
            writer.AddMacroblockFrame(picture, coding, 4, n % 2 == 0, n ? &previous : nullptr);
        }
        // Copied only after encoding, as the call above must still see frame n - 1.
        previous = picture;
    }
    const std::vector<uint8_t> stream = writer.Finish();
    std::ofstream out(argv[1], std::ios::binary);
    out.write(reinterpret_cast<const char*>(stream.data()), static_cast<std::streamsize>(stream.size()));
    // This also catches a failed open, because the stream then stays in its failed state through
    // the write.
    if (!out) {
        std::fprintf(stderr, "kxwrite: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
