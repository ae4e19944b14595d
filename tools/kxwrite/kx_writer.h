// Writes Kx streams (docs/kx-format.md) from pictures and sound: the encoders of each piece the
// library decodes, for test data, the benchmark and the kxwrite program.
#pragma once

#include <cstdint>
#include <vector>

#include "audio/kx/kx_reader.h"

// An RGB picture, three bytes a pixel, row by row.
struct KxRgbPicture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgb;
};

// Fields least significant bit first into bytes, as the first coding and bit fields read them.
struct KxLowFirstBits {
    std::vector<uint8_t> bytes;
    size_t bits = 0;
    void Put(uint32_t value, int n);
};
// Fields most significant bit first into 32-bit words, as the second coding reads them.
struct KxHighFirstBits {
    std::vector<uint32_t> words;
    size_t bits = 0;
    void Put(uint32_t value, int n);
    // A code given as its bits ("0100").
    void Code(const char* code);
};

// One sample's IMA ADPCM nibble; predictor and index become the decoder's state after it.
uint8_t KxEncodeNibble(int32_t sample, int32_t& predictor, int32_t& index);

// An LZ piece of data using every command kind; empty when data is too large for the 24-bit size.
std::vector<uint8_t> KxPack(const uint8_t* data, size_t size);

// IMA ADPCM: mono two samples a byte (high nibble first), stereo one interleaved frame a byte.
// predictor and stepIndex carry the encoder's (and so the decoder's) state.
std::vector<uint8_t> KxEncodeAdpcm(const std::vector<int16_t>& samples, int channels, int32_t predictors[2],
                                   int32_t stepIndexes[2]);

// The samples of a 16 x 16 macroblock of a picture, at macroblock column and row.
KxMacroblockSamples KxSamplesOf(const KxRgbPicture& picture, int32_t column, int32_t row);
// One macroblock in the first coding under the current dequantisation factors.
std::vector<uint8_t> KxEncodeMacroblockV1(const KxMacroblockSamples& samples, const int32_t factors[64]);

class CKxWriter {
public:
    explicit CKxWriter(const KxHeader& header);
    // Sound for the frames that follow, interleaved by the header's channels.
    void AddSound(const std::vector<int16_t>& samples);
    // A macroblock picture in coding 1 or 2; macroblocks equal to previous's are kept.
    void AddMacroblockFrame(const KxRgbPicture& picture, int coding, int quantiser, bool pack,
                            const KxRgbPicture* previous = nullptr);
    // A block picture of colour indexes (width x height) shown through palette (768 bytes).
    void AddBlockFrame(const std::vector<uint8_t>& indexes, const uint8_t* palette, bool pack);
    // The stream with its end chunk.
    std::vector<uint8_t> Finish();

private:
    void Chunk(uint8_t type, const std::vector<uint8_t>& payload);
    void Frame(uint8_t kind, std::vector<uint8_t> body, bool pack);

    KxHeader m_Header;
    std::vector<uint8_t> m_Stream;
    uint32_t m_SoundFrames = 0;
    int32_t m_Predictors[2] = {0, 0};
    int32_t m_Steps[2] = {0, 0};
    std::vector<uint8_t> m_PreviousIndexes;
};
