// The Kx motion-video decoding library: its 4-bit ADPCM sound, its LZ packing, bit fields,
// block copies, the two picture codings and the conversion of their samples to 16- or 32-bit
// pixels. It parses no file: the caller hands it one packed piece, one frame's block indexes
// or one macroblock at a time and gets the result in its own buffers (docs/kx-format.md says
// how a stream is put together). Every entry point takes the lengths of the buffers it is
// given: reads past the end of an input give zeros (or end the piece), and nothing is
// written outside an output.
//
// One decoder at a time: the dequantisation factors, the colour tables and the word bit
// reader of the second coding are module state.
//
// There is no palette routine: setting the VGA palette writes display ports directly, which a
// protected-mode process cannot do.
#pragma once

#include <cstddef>
#include <cstdint>

// ---- sound ----------------------------------------------------------------------------------

// Decodes count mono samples, starting at sample startSample of source (two to a byte, the
// high nibble first; an odd start begins in the middle of a byte). predictor (its low 16 bits,
// sign-extended) and stepIndex (0..88) carry over between calls. Returns the number of samples
// written, fewer than count when source ends.
size_t KxDecodeAdpcmMono(uint32_t startSample, const uint8_t* source, size_t sourceBytes,
                         int16_t* destination, size_t count, int32_t& predictor, int32_t& stepIndex);
// Decodes countBytes stereo frames (a byte each: the high nibble left, the low nibble right)
// into 2 x countBytes interleaved samples. The predictors travel in one word (left in the low
// half, right in the high half), the step indexes likewise.
void KxDecodeAdpcmStereo(const uint8_t* source, int16_t* destination, size_t countBytes, uint32_t& predictors,
                         uint32_t& stepIndexes);

// The ADPCM step size of step index 0..88 (clamped), for encoders.
int32_t KxAdpcmStepSize(int32_t stepIndex);

// ---- packing --------------------------------------------------------------------------------

// The size a packed piece unpacks to (its header's 24-bit size) when decode is false.
// Otherwise unpacks it into destination and returns the number of bytes written: less than
// the header's size when the piece is cut short, a match reaches back before the start, or
// destination is full.
size_t KxDecompress(const uint8_t* source, size_t sourceBytes, uint8_t* destination, size_t destinationBytes,
                    bool decode);

// Field i of destination is the bitsPerField (1..32) bits starting at bit i x bitsPerField of
// source, least significant bit first. Fields past the source's end read as zeros; a
// bitsPerField outside 1..32 writes nothing and returns false.
bool KxUnpackBits(uint32_t* destination, size_t count, const uint8_t* source, size_t sourceBytes,
                  uint32_t bitsPerField);

// Each byte b becomes the 16-bit value b x 257, two to a 32-bit word (the first in the low
// half). countBytes is even; an odd last byte is left out.
void KxWidenBytes(const uint8_t* source, uint32_t* destination, size_t countBytes);

// The frame is a grid of 4 x 4-byte blocks, blocksPerRow x blockRows of them, pitch bytes a
// row. For each block the next index I either copies the block at the same place of the
// previous frame displaced by offsets[I] bytes (I < motionCount) or codebook entry
// I - motionCount (16 bytes, four rows of four). A displacement that leaves the previous frame,
// an index past the codebook, or a grid larger than the frames leave the block as it was.
struct KxFrameBuffer {
    uint8_t* pixels;
    size_t bytes;
};
struct KxBlockCopy {
    const uint8_t* indexes;
    size_t indexCount;
    const uint8_t* previousFrame;
    size_t previousBytes;
    uint32_t motionCount;
    const int32_t* offsets;
    size_t offsetCount;
    const uint8_t* codebook;
    size_t codebookEntries;
    size_t pitch;
    size_t blocksPerRow;
    size_t blockRows;
};
void KxCopyBlocks(const KxBlockCopy& copy, KxFrameBuffer frame);

// ---- pictures -------------------------------------------------------------------------------

// The display's pixel layout, for the colour tables.
enum class KxPixelFormat { kXrgb8888, kRgb565, kRgb555 };
// Builds the colour tables of the YCbCr to RGB conversion for a display format.
void KxBuildColourTables(KxPixelFormat format);

// The dequantisation factor of each coefficient position for the current quantiser.
void KxSetDequantisation(const int32_t factors[64]);
// AC position k (1..63) of the zigzag order, blocks being stored column by column.
int KxScanPosition(int k);

// The six 8 x 8 sample blocks of a 16 x 16 macroblock (4:2:0), after the inverse DCT:
// luminance as one 16 x 16 area, then Cb and Cr at half size. The conversions take each
// sample by its low 7 bits (a signed value -64..63 around mid grey).
struct KxMacroblockSamples {
    int32_t y[256];
    int32_t cb[64];
    int32_t cr[64];
};

// One macroblock of the first coding (its bytes one least-significant-bit-first stream of six
// blocks) into 16 x 16 pixels at destination, pitch pixels a row; destinationPixels is the
// room from destination on. Returns false, writing nothing, when the 16 rows do not fit.
bool KxDecodeMacroblockV1To32(const uint8_t* bytes, size_t byteCount, uint32_t* destination, size_t pitch,
                              size_t destinationPixels);
bool KxDecodeMacroblockV1To16(const uint8_t* bytes, size_t byteCount, uint16_t* destination, size_t pitch,
                              size_t destinationPixels);
// One block of the first coding from the start of bytes: 64 coefficients, dequantised, in
// storage order.
void KxDecodeBlockV1(const uint8_t* bytes, size_t byteCount, int32_t coefficients[64]);
// The samples of one first-coding macroblock, before conversion.
void KxDecodeMacroblockV1Samples(const uint8_t* bytes, size_t byteCount, KxMacroblockSamples& samples);

// The word bit reader of the second coding: 32-bit little-endian words read most significant
// bit first from position 0.
void KxSetBitReader(const uint32_t* words, size_t wordCount);
// The reader's position in bits from the start of its words.
size_t KxBitPosition();
// One block of the second coding from the word bit reader: predictor is the component's DC
// predictor, luma picks the DC size table.
void KxDecodeBlockV2(int32_t& predictor, bool luma, int32_t coefficients[64]);
// One macroblock of the second coding from the word bit reader; dcPredictors (luminance, Cb,
// Cr) carry over between macroblocks.
void KxDecodeMacroblockV2(int32_t dcPredictors[3], KxMacroblockSamples& samples);
// Row r (0..15) of a converted macroblock: 16 pixels to destination.
void KxConvertRow32(const KxMacroblockSamples& samples, int row, uint32_t* destination);
// The same, 16-bit pixels packed two to a word (the second pixel in the high half): 8 words.
void KxConvertRow16(const KxMacroblockSamples& samples, int row, uint32_t* destination);
// Reads one bit: 0 gives false; 1 skips a bit and reads two 4-bit values into first and second.
bool KxReadBlockHeader(int32_t& first, int32_t& second);

// The codes of the second coding, for writers: the DC size code of a size (0..8), and the
// code of a run (0..63) and a level's magnitude (1..) when the table has one (else escape).
void KxDcSizeCode(bool luma, int size, uint32_t& code, int& length);
bool KxAcCode(int run, int magnitude, uint32_t& code, int& length);

// ---- the inverse DCT ------------------------------------------------------------------------

// The two passes over a block of 64 coefficients (8 lines of 8, stored column by column) into
// 64 samples (row by row). KxIdctColumns works in place on a workspace of doubles;
// KxIdctRows rounds to integers, KxIdctRowsInner leaves them scaled by 2^17.
void KxIdctColumns(const int32_t coefficients[64], double workspace[64]);
void KxIdctRows(const double workspace[64], int32_t samples[64]);
void KxIdctRowsInner(const double workspace[64], int32_t samples[64]);
// Both passes.
void KxInverseDct(const int32_t coefficients[64], int32_t samples[64]);
