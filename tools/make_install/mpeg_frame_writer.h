// Writers of small, legal MPEG audio frames, for the decoder tests and the synthetic
// installation's music: Layer I frames and Layer III frames (MPEG-1 and MPEG-2, every sample
// rate) with the coding choices an encoder makes or rarely emits: Huffman tables, region splits
// and count1 tables of one's own, intensity stereo, mixed blocks, main data through the bit
// reservoir.
#pragma once

#include <cstddef>
#include <cstdint>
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
// The same with the version bit and the frequency code (MPEG-2 at code 1 is 24000 Hz).
void PutMpegHeader(CTestBitWriter& w, bool lsf, uint32_t layerBits, bool crc, uint32_t bitrateIndex,
                   int32_t mode, int32_t modeExtension, uint32_t frequency = 1);

// One Layer I frame, MPEG-1, 48000 Hz, 384 kbit/s (384 bytes), no CRC.
struct SLayer1FrameLayout {
    int32_t Mode = 0; // 0 stereo, 1 joint stereo, 3 single channel
    int32_t ModeExtension = 0;
    uint8_t Allocation[32][2] = {};
    uint8_t Scale[32][2] = {};
    uint16_t Codes[12][32][2] = {}; // sample codes of allocation + 1 bits
    bool Crc = false;               // protection bit 0 and a 16-bit check word after the header
    uint16_t CrcWord = 0;
};
std::vector<uint8_t> WriteLayer1Frame(const SLayer1FrameLayout& layout);

// One granule of one channel of a Layer III frame.
struct SLayer3GranuleLayout {
    int32_t Values[576] = {};
    int32_t GlobalGain = 140;
    int32_t BlockType = 0; // 0 long; 1, 2, 3 with window switching
    int32_t MixedBlock = 0;
    int32_t SubblockGain[3] = {};
    // MPEG-1: 4 bits, 15 = slen1 4, slen2 3. MPEG-2: 9 bits, read by the
    // intensity rules for the right channel of intensity stereo, whose bit 0
    // is then the intensity scale.
    int32_t ScalefacCompress = 15;
    int32_t ScalefacScale = 0;
    int32_t Preflag = 0; // MPEG-1 only: MPEG-2 derives it from scalefac_compress
    int32_t Long[21] = {};
    int32_t Short[3][12] = {};
    // Huffman coding. A table of -1 chooses one table that holds every value
    // for all regions. Region counts apply to long blocks without window
    // switching (15 and 7 run region 1 to the top).
    int32_t TableSelect[3] = {-1, -1, -1};
    int32_t Region0Count = 15;
    int32_t Region1Count = 7;
    // Pairs in the big-values region; -1 covers every non-zero line. Lines
    // above it are written as count1 quadruples (values -1, 0, 1 only).
    int32_t BigValues = -1;
    int32_t Count1Table = 0; // 0 table A, 1 table B
};

// One Layer III frame, no CRC, no padding and scfsi 0. MPEG-1: two
// granules; frequency code 0, 1, 2 = 44100, 48000, 32000 Hz. MPEG-2 (Lsf):
// one granule (Granules[0]); 22050, 24000, 16000 Hz. Bitrate index 14 is
// 320 kbit/s (MPEG-1: 1044, 960, 1440 bytes) or 160 kbit/s (MPEG-2: 522,
// 480, 720 bytes).
struct SLayer3FrameLayout {
    int32_t Mode = 0;
    int32_t ModeExtension = 0;
    bool Lsf = false;
    int32_t Frequency = 1;
    int32_t BitrateIndex = 14;
    SLayer3GranuleLayout Granules[2][2]; // [granule][channel]
};
// The frame's length in bytes.
int32_t Layer3FrameBytes(const SLayer3FrameLayout& layout);
// A frame with main_data_begin 0. Empty when the data does not fit the frame,
// a value does not fit its Huffman table or a scale factor its length.
std::vector<uint8_t> WriteLayer3Frame(const SLayer3FrameLayout& layout);

// How a written stream used the bit reservoir.
struct SReservoirUse {
    int32_t MaxMainDataBegin = 0;
    int32_t FramesWithinEarlierSlots = 0; // frames whose main data lie wholly in earlier frames
};
// Frames whose main data run on through the bit reservoir as an encoder's
// do: each frame's main data begins as early as the bytes already sent and
// main_data_begin allow, and ends within its own frame. Empty when a frame
// does not fit.
std::vector<uint8_t> WriteLayer3Stream(const std::vector<SLayer3FrameLayout>& frames,
                                       SReservoirUse* use = nullptr);

// The long-block band boundaries of a sample rate (frequency code 0..2).
const int16_t* Layer3LongBands(bool lsf, int32_t frequency = 1);
// The short-block band boundaries (14) of a sample rate.
const int16_t* Layer3ShortBands(bool lsf, int32_t frequency = 1);
// Highest magnitude table_select 0..31 can carry (0: the table has no codes).
int32_t Layer3TableMaximum(int32_t select);
// Scale factor lengths of MPEG-2 scalefac_compress, by the intensity rules when
// intensity is set; row is the partition row, preflag the derived preflag.
void LsfScaleFactorLengths(int32_t scalefacCompress, bool intensity, int32_t lengths[4], int32_t* row,
                           int32_t* preflag);
// Number of scale factors in each partition by [row][0 long, 1 short, 2 mixed][partition].
extern const uint8_t kLsfPartitionSizes[6][3][4];
