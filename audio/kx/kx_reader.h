// Reads a Kx stream (docs/kx-format.md) frame by frame out of memory: each frame's picture as
// pixels of the colour tables' format, and the sound that comes with it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "audio/kx/kx.h"

struct KxHeader {
    int32_t width = 0;
    int32_t height = 0;
    uint32_t frameCount = 0;
    uint16_t rateNumerator = 0;
    uint16_t rateDenominator = 0;
    uint32_t sampleRate = 0;
    uint8_t channels = 0;
    // 1: macroblock pictures, 2: block pictures.
    uint8_t pictureKind = 0;
};

constexpr size_t kKxHeaderBytes = 32;
constexpr int32_t kKxMaxSide = 2048;
constexpr uint32_t kKxMaxFrames = 100000;

// The dequantisation factors of quantiser q (clamped to 1..31).
void KxFactorsForQuantiser(int q, int32_t factors[64]);

class CKxReader {
public:
    // Checks the header; false with Error() set when the data is no Kx stream this reader takes.
    // The data must outlive the reader. Pictures come as pixels of format.
    bool Open(const uint8_t* data, size_t size, KxPixelFormat format = KxPixelFormat::kXrgb8888);
    const KxHeader& Header() const { return m_Header; }
    // Reads on to the next frame and decodes it; sound chunks on the way are appended to sound
    // (interleaved 16-bit samples). False at the end chunk, at the end of the data, after the
    // header's frame count, or at a broken chunk (Error() then says which).
    bool NextFrame(std::vector<int16_t>& sound);
    // The current picture, width x height pixels row by row (16-bit formats in the low half).
    const std::vector<uint32_t>& Picture() const { return m_Picture; }
    // Frames decoded so far.
    uint32_t FrameNumber() const { return m_Frames; }
    const std::string& Error() const { return m_Error; }

private:
    bool Fail(const std::string& why);
    bool DecodeSound(const uint8_t* payload, size_t length, std::vector<int16_t>& sound);
    bool DecodeFrame(const uint8_t* payload, size_t length);
    bool DecodeMacroblocksV1(const uint8_t* body, size_t length);
    bool DecodeMacroblocksV2(const uint8_t* body, size_t length);
    bool DecodeBlockPicture(const uint8_t* body, size_t length);
    void PutMacroblock(const KxMacroblockSamples& samples, int32_t column, int32_t row);

    const uint8_t* m_Data = nullptr;
    size_t m_Size = 0;
    size_t m_At = 0;
    KxPixelFormat m_Format = KxPixelFormat::kXrgb8888;
    KxHeader m_Header;
    uint32_t m_Frames = 0;
    bool m_Ended = false;
    std::string m_Error;
    std::vector<uint32_t> m_Picture;
    std::vector<uint8_t> m_Unpacked;
    std::vector<uint32_t> m_Words;
    // Block pictures: this frame's and the previous frame's colour indexes.
    std::vector<uint8_t> m_Indexes;
    std::vector<uint8_t> m_Previous;
};
