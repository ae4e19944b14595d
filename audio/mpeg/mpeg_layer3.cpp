// Layer III bitstream: the frame driver, the bit reservoir, the side
// information, the scale factors and the Huffman decoding of the spectrum.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "audio/mpeg/mpeg_decoder.h"
#include "audio/mpeg/mpeg_huffman_tables.h"
#include "audio/mpeg/mpeg_layer3_tables.h"
#include "audio/mpeg/mpeg_synthesis.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Turns a frame's Layer III data into 16-bit samples. DecodeLayer3Frame drives it: ParseSideInfo
// reads the fixed-size side information, the frame's main data joins a 4096-byte ring, and the
// reader moves to where this frame's data begins, often in bytes from earlier frames. For each
// granule, both channels get scale factors, then Huffman values, from the ring; these are
// requantised before stereo processing, filtering and synthesis. Ring position, scale factors and
// overlap carry over between calls, so frames must be decoded in stream order.
const int16_t kLongBands[6][23] = {
    {0, 6, 12, 18, 24, 30, 36, 44, 54, 66, 80, 96, 116, 140, 168, 200, 238, 284, 336, 396, 464, 522, 576},
    {0, 6, 12, 18, 24, 30, 36, 44, 54, 66, 80, 96, 114, 136, 162, 194, 232, 278, 332, 394, 464, 540, 576},
    {0, 6, 12, 18, 24, 30, 36, 44, 54, 66, 80, 96, 116, 140, 168, 200, 238, 284, 336, 396, 464, 522, 576},
    {0, 4, 8, 12, 16, 20, 24, 30, 36, 44, 52, 62, 74, 90, 110, 134, 162, 196, 238, 288, 342, 418, 576},
    {0, 4, 8, 12, 16, 20, 24, 30, 36, 42, 50, 60, 72, 88, 106, 128, 156, 190, 230, 276, 330, 384, 576},
    {0, 4, 8, 12, 16, 20, 24, 30, 36, 44, 54, 66, 82, 102, 126, 156, 194, 240, 296, 364, 448, 550, 576},
};

const int16_t kShortBands[6][14] = {
    {0, 4, 8, 12, 18, 24, 32, 42, 56, 74, 100, 132, 174, 192},
    {0, 4, 8, 12, 18, 26, 36, 48, 62, 80, 104, 136, 180, 192},
    {0, 4, 8, 12, 18, 26, 36, 48, 62, 80, 104, 134, 174, 192},
    {0, 4, 8, 12, 16, 22, 30, 40, 52, 66, 84, 106, 136, 192},
    {0, 4, 8, 12, 16, 22, 28, 38, 50, 64, 80, 100, 126, 192},
    {0, 4, 8, 12, 16, 22, 30, 42, 58, 78, 104, 138, 180, 192},
};

namespace {

// Bit lengths by the low four bits of ScalefacCompress: the first row serves the lower bands, the
// second the upper ones. A value of 11 gives 3 and 1 bits, so a full long block takes 11 x 3 + 10
// x 1 = 43 bits.
constexpr uint8_t kSlen[2][16] = {{0, 0, 0, 0, 3, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4},
                                  {0, 1, 2, 3, 0, 1, 2, 3, 1, 2, 3, 1, 2, 3, 2, 3}};

// Scale factors per partition, by [row][block kind: long, short, mixed][partition].
constexpr uint8_t kLsfPartitions[6][3][4] = {
    {{6, 5, 5, 5}, {9, 9, 9, 9}, {6, 9, 9, 9}},       {{6, 5, 7, 3}, {9, 9, 12, 6}, {6, 9, 12, 6}},
    {{11, 10, 0, 0}, {18, 18, 0, 0}, {15, 18, 0, 0}}, {{7, 7, 7, 0}, {12, 12, 12, 0}, {6, 15, 12, 0}},
    {{6, 6, 6, 3}, {12, 9, 9, 6}, {6, 12, 9, 6}},     {{8, 8, 5, 0}, {15, 12, 9, 0}, {6, 18, 9, 0}},
};

// Bits of the reservoir's ring through a 64-bit buffer that holds at least
// 57 valid ones when filled and is filled again only when fewer than a code
// needs remain, which keeps the ring's load off the chain of codes.
struct SBufferedBits {
    SBufferedBits(const uint8_t* ring, int32_t pos)
        : Ring(ring), Pos(pos), Buffer(CBitReservoir::WindowAt(ring, pos)) {}
    // Call this before Window with the most bits the next code can take. With a need of 21 the
    // buffer is reloaded once Used passes 36, since at 36 exactly 21 of the 57 valid bits are
    // left.
    void Ensure(int32_t need) {
        if (Used > 57 - need) {
            Pos += Used;
            Used = 0;
            Buffer = CBitReservoir::WindowAt(Ring, Pos);
        }
    }
    // The next 32 bits.
    uint32_t Window() const { return static_cast<uint32_t>(Buffer >> 32); }
    void Skip(int32_t n) {
        Buffer <<= n;
        Used += n;
    }
    // Pos is where the buffer was loaded and Used what has gone since, so the sum is the true bit
    // position whether or not a reload has just happened.
    int32_t Tell() const { return Pos + Used; }

    const uint8_t* Ring;
    int32_t Pos;
    uint64_t Buffer;
    int32_t Used = 0;
};

} // namespace

CBitReservoir::CBitReservoir() = default;

void CBitReservoir::PutByte(uint32_t byte) {
    m_Ring[m_WriteIndex] = static_cast<uint8_t>(byte);
    // A multi-byte read that starts near index 4095 runs on into this copy of bytes 0 to 7, so it
    // needs no wrap of its own. A write that skipped the copy would leave old bits there.
    if (m_WriteIndex < 8) m_Ring[4096 + m_WriteIndex] = static_cast<uint8_t>(byte);
    m_WriteIndex = (m_WriteIndex + 1) & 4095;
}

// Null bytes write zeros, and a count of zero or less writes nothing. A run that crosses the end
// is split: 10 bytes at index 4090 become 6 there and 4 at index 0.
void CBitReservoir::PutBytes(const uint8_t* bytes, int32_t count) {
    while (count > 0) {
        const int32_t piece = std::min(count, 4096 - m_WriteIndex);
        if (bytes)
            std::memcpy(&m_Ring[m_WriteIndex], bytes, static_cast<size_t>(piece));
        else
            std::memset(&m_Ring[m_WriteIndex], 0, static_cast<size_t>(piece));
        // The first 8 bytes are mirrored behind the end.
        if (m_WriteIndex < 8) {
            // Just the part of the piece that falls in bytes 0 to 7 is copied: a piece of 10 at
            // index 5 mirrors 3 bytes, 5 to 7.
            const int32_t mirrored = std::min(piece, 8 - m_WriteIndex);
            std::memcpy(&m_Ring[4096 + m_WriteIndex], &m_Ring[m_WriteIndex], static_cast<size_t>(mirrored));
        }
        m_WriteIndex = (m_WriteIndex + piece) & 4095;
        if (bytes) bytes += piece;
        count -= piece;
    }
}

uint64_t CBitReservoir::PeekWindow() const {
    return WindowAt(m_Ring, m_BitsRead);
}

uint32_t CBitReservoir::PeekBits(int32_t n) const {
    // Zero-length fields are common, as many scale factor lengths are 0. Without this test the
    // shift below would be by 64, which is undefined.
    if (n <= 0) return 0;
    return static_cast<uint32_t>(PeekWindow() >> (64 - n));
}

uint32_t CBitReservoir::GetBits(int32_t n) {
    if (n <= 0) return 0;
    // A longer field yields its last 32 bits: for 40, the leading 8 are skipped and the rest
    // returned.
    if (n > 32) {
        SkipBits(n - 32);
        n = 32;
    }
    const uint32_t value = PeekBits(n);
    m_BitsRead += n;
    return value;
}

uint32_t CBitReservoir::GetBit() {
    return GetBits(1);
}

// Reads from the frame itself, not from the reservoir. Returns 0 at the first illegal block type,
// with the bit position partway through and later fields unread, so the caller must set the
// position itself.
int32_t CMpegAudioDecoder::ParseSideInfo() {
    const int32_t channels = m_Channels;
    if (!m_Lsf) {
        m_MainDataBegin = static_cast<int32_t>(GetFrameBits(9));
        m_PrivateBits = static_cast<int32_t>(GetFrameBits(channels == 1 ? 5 : 3));
        for (int32_t c = 0; c < channels; ++c)
            for (int32_t g = 0; g < 4; ++g)
                m_Scfsi[c][g] = static_cast<int32_t>(GetFrameBits(1));
    } else {
        m_MainDataBegin = static_cast<int32_t>(GetFrameBits(8));
        m_PrivateBits = static_cast<int32_t>(GetFrameBits(channels == 1 ? 1 : 2));
    }
    const int32_t granules = m_Lsf ? 1 : 2;
    for (int32_t gr = 0; gr < granules; ++gr) {
        for (int32_t c = 0; c < channels; ++c) {
            SGranuleInfo& g = m_Granules[c][gr];
            g.Part23Length = static_cast<int32_t>(GetFrameBits(12));
            // The field counts pairs of lines and its 9 bits reach 511. The limit of 288 pairs
            // keeps the decoded values within the 576 lines.
            g.BigValues = std::min(static_cast<int32_t>(GetFrameBits(9)), 288);
            g.GlobalGain = static_cast<int32_t>(GetFrameBits(8));
            g.ScalefacCompress = static_cast<int32_t>(GetFrameBits(m_Lsf ? 9 : 4));
            g.WindowSwitching = static_cast<int32_t>(GetFrameBits(1));
            if (g.WindowSwitching) {
                g.BlockType = static_cast<int32_t>(GetFrameBits(2));
                g.MixedBlock = static_cast<int32_t>(GetFrameBits(1));
                g.TableSelect[0] = static_cast<int32_t>(GetFrameBits(5));
                g.TableSelect[1] = static_cast<int32_t>(GetFrameBits(5));
                g.TableSelect[2] = 0;
                for (int32_t w = 0; w < 3; ++w)
                    g.SubblockGain[w] = static_cast<int32_t>(GetFrameBits(3));
                if (g.BlockType == 0) return 0;
                if (!m_Lsf) {
                    g.Region0Count = g.BlockType == 2 && !g.MixedBlock ? 8 : 7;
                    g.Region1Count = 20 - g.Region0Count;
                } else if (g.BlockType != 2 || g.MixedBlock) {
                    g.Region0Count = 7;
                    g.Region1Count = 13;
                } else {
                    g.Region0Count = 8;
                }
            } else {
                for (int32_t r = 0; r < 3; ++r)
                    g.TableSelect[r] = static_cast<int32_t>(GetFrameBits(5));
                g.Region0Count = static_cast<int32_t>(GetFrameBits(4));
                g.Region1Count = static_cast<int32_t>(GetFrameBits(3));
                // The granule records outlive the frame, and ReadLsfScaleFactors and
                // HybridSynthesis look at BlockType without testing WindowSwitching. A type left
                // from an earlier frame would give a normal block the wrong layout and window.
                g.BlockType = 0;
                g.MixedBlock = 0;
            }
            // The LSF side information has no such bit; there ReadLsfScaleFactors derives Preflag
            // from ScalefacCompress.
            if (!m_Lsf) g.Preflag = static_cast<int32_t>(GetFrameBits(1));
            g.ScalefacScale = static_cast<int32_t>(GetFrameBits(1));
            g.Count1TableSelect = static_cast<int32_t>(GetFrameBits(1));
        }
    }
    return 1;
}

// Must run at the start of the channel's main data and leaves the reader on the first Huffman
// code. The factors are stored by channel, not by granule, so each granule has to be requantised
// before the next one is read.
void CMpegAudioDecoder::ReadScaleFactors(int32_t channel, int32_t granule) {
    const SGranuleInfo& g = m_Granules[channel][granule];
    SScaleFactors& sf = m_ScaleFactors[channel];
    const int32_t slen1 = kSlen[0][g.ScalefacCompress & 15];
    const int32_t slen2 = kSlen[1][g.ScalefacCompress & 15];
    CBitReservoir& r = m_Reservoir;
    if (g.WindowSwitching && g.BlockType == 2) {
        int32_t firstShort = 0;
        if (g.MixedBlock) {
            for (int32_t b = 0; b < 8; ++b)
                sf.Long[b] = static_cast<int32_t>(r.GetBits(slen1));
            firstShort = 3;
        }
        for (int32_t b = firstShort; b < 12; ++b) {
            const int32_t len = b < 6 ? slen1 : slen2;
            for (int32_t w = 0; w < 3; ++w)
                sf.Short[w][b] = static_cast<int32_t>(r.GetBits(len));
        }
        // The top band has no factor in the stream, yet Requantize reads one for it, so it has to
        // be zero.
        for (int32_t w = 0; w < 3; ++w)
            sf.Short[w][12] = 0;
        return;
    }
    static constexpr int32_t kGroupStart[5] = {0, 6, 11, 16, 21};
    for (int32_t group = 0; group < 4; ++group) {
        // A set flag means the second granule reuses the first one's factors for this group. They
        // are still in sf.Long, and no bits are read for them.
        if (granule != 0 && m_Scfsi[channel][group]) continue;
        const int32_t len = group < 2 ? slen1 : slen2;
        for (int32_t b = kGroupStart[group]; b < kGroupStart[group + 1]; ++b)
            sf.Long[b] = static_cast<int32_t>(r.GetBits(len));
    }
    sf.Long[21] = sf.Long[22] = 0;
}

// Splits ScalefacCompress into four bit lengths and a row of kLsfPartitions; the reading itself is
// left to ReadLsfScaleFactorData. Value ranges choose the row, and the digits within a range are
// the lengths.
void CMpegAudioDecoder::ReadLsfScaleFactors(int32_t channel, int32_t granule) {
    SGranuleInfo& g = m_Granules[channel][granule];
    const int32_t kind = g.BlockType == 2 ? (g.MixedBlock ? 2 : 1) : 0;
    uint8_t lengths[4] = {0, 0, 0, 0};
    int32_t row = 0;
    // The mode extension means intensity stereo only in joint stereo frames;
    // in the other modes its bits carry nothing and the right channel has
    // ordinary scale factors.
    if (channel == 1 && m_Mode == 1 && (m_ModeExtension & 1)) {
        // The low bit is not part of the lengths: ProcessStereo takes it as the intensity scale. A
        // field of 300 gives c = 150, hence lengths 4, 1 and 0 from 150 = 4 x 36 + 1 x 6 + 0.
        const int32_t c = g.ScalefacCompress / 2;
        g.Preflag = 0;
        if (c < 180) {
            lengths[0] = static_cast<uint8_t>(c / 36);
            lengths[1] = static_cast<uint8_t>((c % 36) / 6);
            lengths[2] = static_cast<uint8_t>((c % 36) % 6);
            row = 3;
        } else if (c < 244) {
            lengths[0] = static_cast<uint8_t>(((c - 180) % 64) / 16);
            lengths[1] = static_cast<uint8_t>(((c - 180) % 16) / 4);
            lengths[2] = static_cast<uint8_t>((c - 180) % 4);
            row = 4;
        } else {
            // 244..255: twelve codes of lengths 0..3 and 0..2, as for the codes
            // 500..511 of the other channel; the last code, 255, follows the rule.
            lengths[0] = static_cast<uint8_t>((c - 244) / 3);
            lengths[1] = static_cast<uint8_t>((c - 244) % 3);
            row = 5;
        }
    } else {
        const int32_t c = g.ScalefacCompress;
        if (c < 400) {
            // For c = 300, c / 16 is 18, giving 3 and 3, and c % 16 is 12, giving 3 and 0. A long
            // block then reads 6 x 3 + 5 x 3 + 5 x 3 + 5 x 0 = 48 bits.
            lengths[0] = static_cast<uint8_t>((c / 16) / 5);
            lengths[1] = static_cast<uint8_t>((c / 16) % 5);
            lengths[2] = static_cast<uint8_t>((c % 16) / 4);
            lengths[3] = static_cast<uint8_t>(c % 4);
            row = 0;
            g.Preflag = 0;
        } else if (c < 500) {
            lengths[0] = static_cast<uint8_t>(((c - 400) / 4) / 5);
            lengths[1] = static_cast<uint8_t>(((c - 400) / 4) % 5);
            lengths[2] = static_cast<uint8_t>((c - 400) % 4);
            row = 1;
            g.Preflag = 0;
        } else {
            lengths[0] = static_cast<uint8_t>((c - 500) / 3);
            lengths[1] = static_cast<uint8_t>((c - 500) % 3);
            row = 2;
            // Only this range turns the flag on, which makes Requantize add its fixed offsets to
            // the upper long bands.
            g.Preflag = 1;
        }
    }
    ReadLsfScaleFactorData(channel, granule, lengths, row, kind);
}

namespace {
int32_t s_LsfScaleFactorList[45];
}

void CMpegAudioDecoder::ReadLsfScaleFactorData(int32_t channel, int32_t granule, const uint8_t lengths[4],
                                               int32_t row, int32_t kind) {
    int32_t* values = s_LsfScaleFactorList;
    std::memset(values, 0, sizeof(s_LsfScaleFactorList));
    uint8_t illegal[45] = {};
    int32_t n = 0;
    for (int32_t part = 0; part < 4; ++part) {
        // Each row adds up to 21 values for long, 36 for short and 33 for mixed blocks, so the
        // limit of 45 is not reached and the copies below find each value they need.
        for (int32_t i = 0; i < kLsfPartitions[row][kind][part] && n < 45; ++i) {
            // The largest value of the length stands for "no intensity" in ProcessStereo: 7 for 3
            // bits, 15 for 4. A length of 0 gives 0, which matches the value read, so such a band
            // is not intensity coded.
            illegal[n] = static_cast<uint8_t>((1u << lengths[part]) - 1);
            values[n++] = static_cast<int32_t>(m_Reservoir.GetBits(lengths[part]));
        }
    }
    SScaleFactors& sf = m_ScaleFactors[channel];
    if (kind == 0) {
        for (int32_t b = 0; b < 21; ++b) {
            sf.Long[b] = values[b];
            sf.IllegalLong[b] = illegal[b];
        }
        sf.Long[21] = sf.Long[22] = 0;
    } else if (kind == 1) {
        for (int32_t b = 0; b < 12; ++b) {
            for (int32_t w = 0; w < 3; ++w) {
                sf.Short[w][b] = values[3 * b + w];
                sf.IllegalShort[w][b] = illegal[3 * b + w];
            }
        }
        for (int32_t w = 0; w < 3; ++w)
            sf.Short[w][12] = 0;
    } else {
        for (int32_t b = 0; b < 6; ++b) {
            sf.Long[b] = values[b];
            sf.IllegalLong[b] = illegal[b];
        }
        for (int32_t b = 3; b < 12; ++b) {
            for (int32_t w = 0; w < 3; ++w) {
                // The six long factors come first, then three windows per band: band 3, window 0
                // is value 6 and band 11, window 2 is value 32, the last of the 33.
                sf.Short[w][b] = values[6 + 3 * (b - 3) + w];
                sf.IllegalShort[w][b] = illegal[6 + 3 * (b - 3) + w];
            }
        }
        for (int32_t w = 0; w < 3; ++w)
            sf.Short[w][12] = 0;
    }
}

// Decodes one code at the reservoir's position. Returns 2 for a table number outside 0 to 33 and 0
// otherwise. Tables 32 and 33 fill all four outputs; the others leave v and w untouched.
int32_t CMpegAudioDecoder::DecodeHuffmanCode(int32_t select, int32_t& x, int32_t& y, int32_t& v, int32_t& w) {
    if (select < 0 || select > 33) return 2;
    const SHuffmanTable& table = GetHuffmanTable(select);
    CBitReservoir& r = m_Reservoir;
    if (!table.Lookup) {
        x = y = 0; // tables 0, 4 and 14 carry no bits
        return 0;
    }
    int32_t length;
    const uint32_t value = LookupHuffmanCode(table, r.PeekBits(32), &length);
    r.SkipBits(length);
    // A zero magnitude has no sign bit in the stream, and the short-circuit keeps GetBit from
    // taking one that belongs to the next value.
    auto signed_ = [&r](int32_t magnitude) { return magnitude && r.GetBit() ? -magnitude : magnitude; };
    if (select >= 32) {
        v = signed_(static_cast<int32_t>((value >> 3) & 1));
        w = signed_(static_cast<int32_t>((value >> 2) & 1));
        x = signed_(static_cast<int32_t>((value >> 1) & 1));
        y = signed_(static_cast<int32_t>(value & 1));
        return 0;
    }
    x = static_cast<int32_t>(value >> 4);
    y = static_cast<int32_t>(value & 15);
    // The largest table value is an escape to which the extra bits are added. The order is fixed
    // by the stream: x's extra bits, x's sign, then the same for y.
    if (table.Linbits && x == table.Xlen - 1) x += static_cast<int32_t>(r.GetBits(table.Linbits));
    x = signed_(x);
    if (table.Linbits && y == table.Xlen - 1) y += static_cast<int32_t>(r.GetBits(table.Linbits));
    y = signed_(y);
    return 0;
}

void CMpegAudioDecoder::DecodeHuffmanSpectrum(int32_t channel, int32_t granule, int32_t values[576],
                                              int32_t part2Start) {
    const SGranuleInfo& g = m_Granules[channel][granule];
    CBitReservoir& r = m_Reservoir;
    // Part23Length covers the scale factors as well as the Huffman data, so it counts from the
    // position before ReadScaleFactors or ReadLsfScaleFactors ran.
    const int32_t end = part2Start + g.Part23Length;
    int32_t region1, region2;
    if (g.WindowSwitching && g.BlockType == 2) {
        region1 = 36;
        region2 = 576;
    } else {
        const int16_t* bands = kLongBands[m_BandRow];
        region1 = bands[std::min(g.Region0Count + 1, 22)];
        // The counts can reach 15 and 7, which would index edge 24; the limit stops at the last
        // edge, 576.
        region2 = bands[std::min(g.Region0Count + g.Region1Count + 2, 22)];
    }
    const int32_t bigEnd = std::min(2 * g.BigValues, 576);
    // The position lives in a local through the loops: stores to values[]
    // could otherwise alias the reservoir's counter and force it through memory.
    const uint8_t* ring = r.Ring();
    int32_t pos = r.Tell();
    int32_t i = 0;
    for (int32_t region = 0; region < 3; ++region) {
        // Band edges and bigEnd are all even, so i moves in whole pairs and values[i + 1] stays
        // inside the array. A region that ends at or before i decodes nothing.
        const int32_t stop = std::min(region == 0 ? region1 : (region == 1 ? region2 : 576), bigEnd);
        const SHuffmanTable& table = GetHuffmanTable(g.TableSelect[region]);
        if (!table.Lookup) {
            for (; i < stop; i += 2)
                values[i] = values[i + 1] = 0;
            continue;
        }
        const int32_t linbits = table.Linbits;
        const uint32_t* lookup = table.Lookup;
        if (linbits == 0) {
            // Code word and both sign bits (at most 21) fit one 32-bit window.
            SBufferedBits bits(ring, pos);
            for (; i < stop; i += 2) {
                bits.Ensure(21);
                const uint32_t window = bits.Window();
                const uint32_t entry = LookupHuffmanEntry(lookup, window);
                // The entry's total length (code and signs) moves the buffer on
                // at once; the signs are read beside it.
                const int32_t total = static_cast<int32_t>((entry >> 16) & 0xFF);
                int32_t length = static_cast<int32_t>(entry & 0xFF);
                int32_t x = static_cast<int32_t>((entry >> 12) & 15),
                        y = static_cast<int32_t>((entry >> 8) & 15);
                // A non-zero value takes the next bit as its sign, without branching on it.
                int32_t sign = -static_cast<int32_t>((window << length) >> 31) & -(x != 0);
                // With sign -1 this negates and with 0 it changes nothing: 3 becomes ~3 + 1 = -3.
                x = (x ^ sign) - sign;
                length += x != 0;
                sign = -static_cast<int32_t>((window << length) >> 31) & -(y != 0);
                y = (y ^ sign) - sign;
                bits.Skip(total);
                values[i] = x;
                values[i + 1] = y;
            }
            pos = bits.Tell();
            continue;
        }
        // Code word, linbits and signs of a pair: at most 19 + 2 x 14 bits.
        for (; i < stop; i += 2) {
            // One window holds at least 57 valid bits, enough for the 47 a pair can take, so
            // nothing is reloaded between x and y.
            const uint64_t window = CBitReservoir::WindowAt(ring, pos);
            int32_t length;
            const uint32_t xy = LookupHuffmanCode(lookup, static_cast<uint32_t>(window >> 32), &length);
            int32_t x = static_cast<int32_t>(xy >> 4), y = static_cast<int32_t>(xy & 15);
            if (x == 15) {
                // The shift is below 64 because tables without linbits took the loop above. With 4
                // linbits reading 0110 the value becomes 15 + 6 = 21.
                x += static_cast<int32_t>((window << length) >> (64 - linbits));
                length += linbits;
            }
            int32_t sign = -static_cast<int32_t>((window << length) >> 63) & -(x != 0);
            x = (x ^ sign) - sign;
            length += x != 0;
            if (y == 15) {
                y += static_cast<int32_t>((window << length) >> (64 - linbits));
                length += linbits;
            }
            sign = -static_cast<int32_t>((window << length) >> 63) & -(y != 0);
            y = (y ^ sign) - sign;
            length += y != 0;
            pos += length;
            values[i] = x;
            values[i + 1] = y;
        }
    }
    i = std::max(i, 0);
    // Marks where the quadruples start, so that the check at the end can tell whether there is one
    // to drop.
    const int32_t bigValuesEnd = i;
    const uint32_t* count1Lookup = GetHuffmanTable(g.Count1TableSelect ? 33 : 32).Lookup;
    // A quadruple must fit below line 576.
    // Code word (at most 6 bits) and four sign bits fit one window.
    SBufferedBits bits(ring, pos);
    while (bits.Tell() < end && i <= 572) {
        bits.Ensure(10);
        const uint32_t window = bits.Window();
        const uint32_t entry = LookupHuffmanEntry(count1Lookup, window);
        const int32_t total = static_cast<int32_t>((entry >> 16) & 0xFF);
        int32_t length = static_cast<int32_t>(entry & 0xFF);
        const uint32_t vwxy = (entry >> 8) & 15;
        for (int32_t q = 0; q < 4; ++q) {
            // The highest bit belongs to the first line. For 1010, lines i and i + 2 become +1 or
            // -1 and two sign bits are used; the other two lines are 0 and use none.
            const int32_t v = static_cast<int32_t>((vwxy >> (3 - q)) & 1);
            const int32_t sign = -static_cast<int32_t>((window << length) >> 31) & -v;
            values[i + q] = (v ^ sign) - sign;
            length += v;
        }
        bits.Skip(total);
        i += 4;
    }
    pos = bits.Tell();
    // The reservoir has not moved during the loops, so the local position must be written back
    // before the corrections below.
    r.Seek(pos);
    if (r.Tell() != end) ++m_SpectrumMismatches;
    if (r.Tell() > end) {
        // The last quadruple crossed the end of the part 3 data: drop it. Big
        // values that already ran past the end stay.
        r.UngetBits(r.Tell() - end);
        // If the end is at bit 1000 and the reader at 1003, it goes back 3 bits and i drops from,
        // say, 104 to 100; the clearing loop below then wipes the dropped lines. Either way the
        // next channel starts exactly at end.
        if (i > bigValuesEnd) i -= 4;
    } else if (r.Tell() < end) {
        r.SkipBits(end - r.Tell());
    }
    // Requantize reads only this many lines and sets the rest to zero. It is an upper bound, as
    // lines below it may be zero too.
    m_NonzeroCount[channel] = static_cast<int16_t>(std::min(i, 576));
    for (int32_t k = i; k < 576; ++k)
        values[k] = 0;
}

// Scales so that 1.0 becomes 16384, leaving a range of about -2 to 2. The SSE2 path needs both
// arrays aligned to 16 bytes.
void SubbandsToQ14(const float in[576], int16_t out[576]) {
#if defined(__SSE2__)
    const __m128 scale = _mm_set1_ps(16384.0f), high = _mm_set1_ps(32767.0f), low = _mm_set1_ps(-32768.0f);
    for (int32_t i = 0; i < 576; i += 8) {
        __m128 a = _mm_mul_ps(_mm_load_ps(in + i), scale);
        __m128 b = _mm_mul_ps(_mm_load_ps(in + i + 4), scale);
        a = _mm_and_ps(a, _mm_cmpord_ps(a, a)); // NaN -> 0
        b = _mm_and_ps(b, _mm_cmpord_ps(b, b));
        // The limits come before the conversion because a float too large for 32 bits converts to
        // the most negative integer, which would turn a loud positive peak into -32768.
        a = _mm_max_ps(_mm_min_ps(a, high), low);
        b = _mm_max_ps(_mm_min_ps(b, high), low);
        // Conversion rounds to nearest, halves to even (the default rounding mode).
        _mm_store_si128(reinterpret_cast<__m128i*>(out + i),
                        _mm_packs_epi32(_mm_cvtps_epi32(a), _mm_cvtps_epi32(b)));
    }
#else
    for (int32_t i = 0; i < 576; ++i)
        out[i] = SubbandToQ14(in[i]);
#endif
}

int16_t SubbandToQ14(float v) {
    const float p = v * 16384.0f;
    if (!(p == p)) return 0;
    if (p >= 32767.0f) return 32767;
    if (p <= -32768.0f) return -32768;
    return static_cast<int16_t>(static_cast<int32_t>(std::nearbyint(p)));
}

int32_t CMpegAudioDecoder::DecodeLayer3Frame(int16_t* pcm) {
    const int32_t channels = m_Channels;
    // The sizes follow from the fields ParseSideInfo reads. In MPEG-1 mono that is 9 + 5 + 4 bits
    // and two granules of 59, together 136 bits or 17 bytes.
    const int32_t sideSize = m_Lsf ? (channels == 1 ? 9 : 17) : (channels == 1 ? 17 : 32);
    const int32_t sideStart = m_BitPosition;
    // Side information with an illegal block type leaves the frame without
    // usable main data; the frame reader still moves on to where that data lies.
    const bool sideComplete = ParseSideInfo() != 0;
    m_BitPosition = sideStart + 8 * sideSize;

    const int32_t mainBytes = std::max(m_FrameDataLength - sideSize - (m_Protection == 0 ? 2 : 0), 0);
    const int32_t first = m_BitPosition >> 3;
    // The bytes of the input, then zeros for what lies past its end.
    const int32_t present = m_Input ? std::clamp(m_InputLength - first, 0, mainBytes) : 0;
    m_Reservoir.PutBytes(present > 0 ? m_Input + first : nullptr, present);
    m_Reservoir.PutBytes(nullptr, mainBytes - present);
    m_BitPosition += 8 * mainBytes;

    const int32_t tell = m_Reservoir.Tell();
    int32_t consumed = tell >> 3;
    // Main data starts on a byte boundary. At bit 8003 the reader skips 5 bits and 1001 bytes
    // count as consumed.
    if (tell & 7) {
        m_Reservoir.SkipBits(8 - (tell & 7));
        ++consumed;
    }
    // Taken before this frame's bytes are added. Unlike m_ReservoirBytes it is not lowered by 4096
    // below, so it can tell how far back the stream really goes.
    const int64_t received = m_ReservoirTotal;
    // Main data begins m_MainDataBegin bytes before the end of the earlier bytes. With 1000
    // received, 700 consumed and a value of 200, 100 bytes are skipped; with 900 consumed the
    // result is -100 and the reader goes back.
    const int32_t discard = m_ReservoirBytes - consumed - m_MainDataBegin;
    m_ReservoirBytes += mainBytes;
    m_ReservoirTotal += mainBytes;
    if (consumed > 4096) {
        m_ReservoirBytes -= 4096;
        m_Reservoir.Rebase(4096);
    }
    // Main data that begins before the first byte the stream gave us cannot be
    // decoded: the frame plays as silence instead of noise.
    const bool usable = sideComplete && m_MainDataBegin <= received;
    // The frame's bytes are in the ring by now even if it is skipped, so later frames can still
    // refer back to them.
    if (!usable) ++m_FramesSkipped;
    if (discard > 0) {
        m_Reservoir.SkipBits(discard * 8);
    } else if (discard < 0 && usable) {
        // The previous granules read into this frame's data: go back to its start.
        m_Reservoir.UngetBits(-discard * 8);
    }

    alignas(16) int32_t values[576];
    alignas(16) float xr[2][576];
    alignas(16) float lr[2][576];
    alignas(16) float k[2][576];
    alignas(16) float hybrid[576];
    alignas(16) int16_t fixedIn[18][2][32];
    alignas(16) float floatIn[18][2][32];
    const bool fixed = g_UseFixedSynthesis != 0;
    for (int32_t gr = 0; gr < m_GranulesPerFrame; ++gr) {
        bool floatChannel[2] = {!fixed, !fixed};
        for (int32_t c = 0; c < channels; ++c) {
            if (usable) {
                const int32_t part2Start = m_Reservoir.Tell();
                if (!m_Lsf)
                    ReadScaleFactors(c, gr);
                else
                    ReadLsfScaleFactors(c, gr);
                DecodeHuffmanSpectrum(c, gr, values, part2Start);
            } else {
                // A count of 0 makes Requantize write zeros without reading values, which may not
                // be set yet. HybridSynthesis still runs and plays out the overlap of the previous
                // granule.
                m_NonzeroCount[c] = 0;
            }
            Requantize(xr[c], c, gr, values);
        }
        // Needs both channels requantised, since it mixes them line by line and looks for the
        // right channel's highest non-zero line.
        ProcessStereo(gr, lr, xr, k);
        for (int32_t c = 0; c < channels; ++c) {
            ReorderShortBlocks(lr[c], c, gr, hybrid);
            Antialias(c, gr, hybrid);
            // Adds the overlap kept from the last granule and stores the new one, so it must run
            // exactly once per channel and granule, in order.
            HybridSynthesis(c, gr, hybrid);
            // Odd time slots of odd subbands change sign, starting with hybrid[19], to undo the
            // frequency inversion of the polyphase filter bank.
            for (int32_t sb = 1; sb < 32; sb += 2)
                for (int32_t t = 1; t < 18; t += 2)
                    hybrid[18 * sb + t] = -hybrid[18 * sb + t];
            if (fixed) {
                alignas(16) int16_t q14[576];
                SubbandsToQ14(hybrid, q14);
                for (int32_t sb = 0; sb < 32; ++sb)
                    for (int32_t t = 0; t < 18; ++t)
                        fixedIn[t][c][sb] = q14[18 * sb + t];
                // A granule too loud for the 16-bit synthesis goes through the
                // float one instead of saturating.
                floatChannel[c] = SelectFloatSynthesis(c, fixedIn);
            }
            // True for each channel in float mode, and in fixed mode where SelectFloatSynthesis
            // chose it; only then is floatIn filled for the channel.
            if (floatChannel[c]) {
                for (int32_t sb = 0; sb < 32; ++sb)
                    for (int32_t t = 0; t < 18; ++t)
                        floatIn[t][c][sb] = hybrid[18 * sb + t];
            }
        }
        // Each of the 18 time slots takes one value from each of the 32 subbands, which is why the
        // arrays above are turned from subband order to slot order.
        for (int32_t t = 0; t < 18; ++t) {
            SynthesizeLayer3Block(pcm, fixedIn[t], floatIn[t], floatChannel);
            pcm += m_OutputStep;
        }
    }
    return 0;
}
