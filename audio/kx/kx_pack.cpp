// Kx packing: the LZ pieces, bit fields, byte widening and the block copies of a frame.
#include <cstring>

#include "audio/kx/kx.h"

// Turns packed bytes back into plain ones and builds a picture from 4 x 4 blocks. The unpacker
// replays literals and matches into the caller's buffer, the bit reader splits a byte run into
// fixed-width fields, and such fields can serve the block copy as indexes. The block copy then
// takes a block either from the previous frame or from a codebook. The functions share no state
// and write into memory the caller owns. Input that runs out stops the unpacker early, while the
// bit reader fills up with zero bits.
size_t KxDecompress(const uint8_t* source, size_t sourceBytes, uint8_t* destination, size_t destinationBytes,
                    bool decode) {
    if (!source || sourceBytes < 2) return 0;
    size_t at = (source[0] & 1) ? 5 : 2;
    if (at + 3 > sourceBytes) return 0;
    // The unpacked size is three bytes, high byte first: 01 02 03 gives 66051. With decode false
    // it is returned alone, so that a caller can size its buffer first.
    const size_t size = (size_t{source[at]} << 16) | (size_t{source[at + 1]} << 8) | source[at + 2];
    at += 3;
    if (!decode) return size;
    if (!destination) return 0;
    const size_t limit = size < destinationBytes ? size : destinationBytes;
    size_t out = 0;
    // Copies n literals from the piece; false when the piece or the output ends first.
    auto literals = [&](size_t n) {
        // Neither subtraction can wrap: at stays within sourceBytes and out within limit.
        if (n > sourceBytes - at || n > limit - out) return false;
        std::memcpy(destination + out, source + at, n);
        at += n;
        out += n;
        return true;
    };
    // Byte by byte, so that a match overlapping its own output repeats bytes.
    auto match = [&](size_t length, size_t distance) {
        // A larger distance would reach before the start of the output.
        if (distance > out || length > limit - out) return false;
        for (size_t i = 0; i < length; ++i, ++out)
            destination[out] = destination[out - distance];
        return true;
    };
    while (at < sourceBytes) {
        const uint32_t b0 = source[at];
        auto byte = [&](size_t n) -> uint32_t { return at + n < sourceBytes ? source[at + n] : 0u; };
        if (b0 < 0x80) {
            if (at + 2 > sourceBytes) break;
            // For example 0x2D 0x10 is 1 literal, then 6 bytes from 256 + 16 + 1 = 273 back.
            const size_t lits = b0 & 3, length = ((b0 >> 2) & 7) + 3,
                         distance = ((b0 >> 5) & 3) * 256 + byte(1) + 1;
            at += 2;
            // Literals go first, because the distance is counted from the output after them.
            if (!literals(lits) || !match(length, distance)) break;
        } else if (b0 < 0xC0) {
            if (at + 3 > sourceBytes) break;
            const uint32_t b1 = byte(1);
            const size_t lits = (b1 >> 6) & 3, length = (b0 & 0x3F) + 4,
                         distance = (b1 & 0x3F) * 256 + byte(2) + 1;
            at += 3;
            if (!literals(lits) || !match(length, distance)) break;
        } else if (b0 < 0xE0) {
            if (at + 4 > sourceBytes) break;
            const size_t lits = b0 & 3, length = ((b0 >> 2) & 3) * 256 + byte(3) + 5;
            const size_t distance = ((b0 >> 4) & 1) * 65536 + byte(1) * 256 + byte(2) + 1;
            at += 4;
            if (!literals(lits) || !match(length, distance)) break;
        } else if (b0 < 0xFC) {
            at += 1;
            // Literals alone, in fours: 0xE0 copies 4 and 0xFB copies 112.
            if (!literals(((b0 & 0x1F) + 1) * 4)) break;
        } else {
            at += 1;
            // The result is ignored since the loop ends either way; the returned count shows a
            // shortfall.
            literals(b0 & 3);
            break;
        }
    }
    return out;
}

bool KxUnpackBits(uint32_t* destination, size_t count, const uint8_t* source, size_t sourceBytes,
                  uint32_t bitsPerField) {
    if (bitsPerField < 1 || bitsPerField > 32 || !destination) return false;
    if (!source) sourceBytes = 0;
    for (size_t i = 0; i < count; ++i) {
        // Fields fill bytes from the lowest bit up. With 3-bit fields, field 5 starts at bit 15:
        // the top bit of byte 1, then two bits of byte 2.
        const uint64_t first = uint64_t{i} * bitsPerField;
        uint64_t value = 0;
        // The field lies within five bytes from its first.
        for (uint64_t b = 0; b < 5; ++b) {
            const uint64_t index = first / 8 + b;
            if (index < sourceBytes) value |= uint64_t{source[index]} << (8 * b);
        }
        value >>= first % 8;
        destination[i] = bitsPerField == 32
                             ? static_cast<uint32_t>(value)
                             : static_cast<uint32_t>(value & ((uint64_t{1} << bitsPerField) - 1));
    }
    return true;
}

// Multiplying by 257 repeats the byte, 0xAB to 0xABAB, so 255 becomes 65535. The first byte of a
// pair lands in the low half, and an odd last byte is dropped.
void KxWidenBytes(const uint8_t* source, uint32_t* destination, size_t countBytes) {
    if (!source || !destination) return;
    for (size_t i = 0; i + 1 < countBytes; i += 2)
        destination[i / 2] = uint32_t{source[i]} * 257u | (uint32_t{source[i + 1]} * 257u) << 16;
}

void KxCopyBlocks(const KxBlockCopy& copy, KxFrameBuffer frame) {
    // Divided rather than multiplied: a grid width near 2^62 blocks would wrap to a small
    // product and let the rows run past the frame.
    if (!copy.indexes || !frame.pixels || copy.blocksPerRow > copy.pitch / 4) return;
    // The grid must lie inside the frame; the last row of blocks ends 4 rows down.
    if (copy.blockRows == 0 || copy.blocksPerRow == 0) return;
    // The pitch cannot be zero here, because the two tests above have then returned.
    if (copy.blockRows > (frame.bytes / copy.pitch) / 4) return;
    size_t next = 0;
    for (size_t row = 0; row < copy.blockRows; ++row) {
        for (size_t column = 0; column < copy.blocksPerRow; ++column) {
            if (next >= copy.indexCount) return;
            const uint32_t index = copy.indexes[next++];
            const size_t place = row * 4 * copy.pitch + column * 4;
            uint8_t* to = frame.pixels + place;
            if (index < copy.motionCount) {
                if (index >= copy.offsetCount || !copy.offsets || !copy.previousFrame) continue;
                const int64_t from = static_cast<int64_t>(place) + copy.offsets[index];
                // One past the last byte read: three rows down plus 4 bytes. A block that fails
                // the test keeps what the frame already held.
                const int64_t last = from + 3 * static_cast<int64_t>(copy.pitch) + 4;
                if (from < 0 || last > static_cast<int64_t>(copy.previousBytes)) continue;
                for (size_t r = 0; r < 4; ++r)
                    std::memcpy(to + r * copy.pitch, copy.previousFrame + from + r * copy.pitch, 4);
            } else {
                // With 10 motion offsets, index 12 is codebook entry 2, whose 16 bytes start at
                // byte 32.
                const size_t entry = index - copy.motionCount;
                if (entry >= copy.codebookEntries || !copy.codebook) continue;
                for (size_t r = 0; r < 4; ++r)
                    std::memcpy(to + r * copy.pitch, copy.codebook + entry * 16 + r * 4, 4);
            }
        }
    }
}
