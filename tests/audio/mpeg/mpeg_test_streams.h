// Writers of small, legal MPEG audio frames for the decoder tests: Layer I
// frames and Layer III frames with features an encoder rarely emits
// (intensity stereo, mixed blocks), plus helpers shared by the audio tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CTestBitWriter {
public:
    void Put(uint32_t value, int32_t bits);
    void PadTo(size_t bytes); // zero bits up to a byte length
    size_t BitCount() const { return m_Bits; }
    const std::vector<uint8_t>& Bytes() const { return m_Bytes; }

private:
    std::vector<uint8_t> m_Bytes;
    size_t m_Bits = 0;
};

// An MPEG-1 48000 Hz header; layerBits 3 = Layer I, 1 = Layer III.
void PutMpeg1Header(CTestBitWriter& w, uint32_t layerBits, bool crc, uint32_t bitrateIndex, int32_t mode,
                    int32_t modeExtension);

// One Layer I frame, MPEG-1, 48000 Hz, 384 kbit/s (384 bytes), no CRC.
struct SLayer1FrameSpec {
    int32_t Mode = 0; // 0 stereo, 1 joint stereo, 3 single channel
    int32_t ModeExtension = 0;
    uint8_t Allocation[32][2] = {};
    uint8_t Scale[32][2] = {};
    uint16_t Codes[12][32][2] = {}; // sample codes of allocation + 1 bits
    bool Crc = false;               // protection bit 0 and a 16-bit check word after the header
    uint16_t CrcWord = 0;
};
std::vector<uint8_t> WriteLayer1Frame(const SLayer1FrameSpec& layout);

// One granule of one channel of a Layer III frame.
struct SLayer3GranuleSpec {
    int32_t Values[576] = {};
    int32_t GlobalGain = 140;
    int32_t BlockType = 0; // 0 long; 1, 2, 3 with window switching
    int32_t MixedBlock = 0;
    int32_t SubblockGain[3] = {};
    int32_t ScalefacCompress = 15; // slen1 4, slen2 3
    int32_t ScalefacScale = 0;
    int32_t Long[21] = {};
    int32_t Short[3][12] = {};
};

// One Layer III frame, MPEG-1, 48000 Hz, 320 kbit/s (960 bytes), no CRC,
// main_data_begin 0 and scfsi 0.
struct SLayer3FrameSpec {
    int32_t Mode = 0;
    int32_t ModeExtension = 0;
    SLayer3GranuleSpec Granules[2][2]; // [granule][channel]
};
// Empty when the data does not fit the frame.
std::vector<uint8_t> WriteLayer3Frame(const SLayer3FrameSpec& layout);

// Decoding with the reference library; empty when it fails. channels and
// rate are filled in. With gapless off the output starts with the first audio
// frame and skips an encoder's information frame.
std::vector<int16_t> DecodeWithReference(const std::vector<uint8_t>& stream, int32_t* channels, int32_t* rate,
                                         const char* decoder = nullptr);

std::vector<uint8_t> ReadWholeFile(const std::string& path);
// Runs a shell-free command (argument vector); true on exit status 0.
bool RunTool(const std::vector<std::string>& args);
