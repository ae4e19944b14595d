/*
 * Builds MPEG audio frames bit by bit from layouts that spell out the coding choices. For Layer
 * III, BuildFrame codes the main data first, since the side information has to state the bit
 * lengths, tables and pair counts that come out of it. WriteLayer3Frame joins the two parts into
 * one self-contained frame, while WriteLayer3Stream lets main data reach back into earlier frames
 * and patches main_data_begin afterwards. A spectrum value or scale factor that does not fit makes
 * the whole result empty, not a damaged frame.
 */
#include "tools/make_install/mpeg_frame_writer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "audio/mpeg/mpeg_huffman_tables.h"

// Bits go out most significant first, and bits of value above the given width are dropped
// silently. On an empty writer Put(5, 3) leaves the single byte 0xA0.
void CTestBitWriter::Put(uint32_t value, int32_t bits) {
    for (int32_t i = bits - 1; i >= 0; --i) {
        // Each new byte starts at zero, so only the one bits have to be set.
        if (m_Bits % 8 == 0) m_Bytes.push_back(0);
        if ((value >> i) & 1) m_Bytes.back() |= static_cast<uint8_t>(0x80 >> (m_Bits % 8));
        ++m_Bits;
    }
}

// Never shortens the data. The bit count moves to the end of the last byte, so a later Put starts
// a fresh byte.
void CTestBitWriter::PadTo(size_t bytes) {
    while (m_Bytes.size() < bytes)
        m_Bytes.push_back(0);
    m_Bits = m_Bytes.size() * 8;
}

// The fields add up to exactly 32 bits; WriteLayer3Stream relies on that when it patches the side
// information from byte 4 on.
void PutMpegHeader(CTestBitWriter& w, bool lsf, uint32_t layerBits, bool crc, uint32_t bitrateIndex,
                   int32_t mode, int32_t modeExtension, uint32_t frequency) {
    // sync, version, layer, protection, bitrate, frequency, no padding, private 0
    w.Put(0xFFF, 12);
    w.Put(lsf ? 0 : 1, 1);
    w.Put(layerBits, 2);
    // The protection bit is inverted: 0 announces a check word, which the caller has to write
    // right behind the header.
    w.Put(crc ? 0 : 1, 1);
    w.Put(bitrateIndex, 4);
    w.Put(frequency, 2);
    w.Put(0, 2);
    w.Put(static_cast<uint32_t>(mode), 2);
    w.Put(static_cast<uint32_t>(modeExtension), 2);
    w.Put(0, 4); // copyright, original, emphasis
}

void PutMpeg1Header(CTestBitWriter& w, uint32_t layerBits, bool crc, uint32_t bitrateIndex, int32_t mode,
                    int32_t modeExtension) {
    PutMpegHeader(w, false, layerBits, crc, bitrateIndex, mode, modeExtension);
}

std::vector<uint8_t> WriteLayer1Frame(const SLayer1FrameLayout& layout) {
    CTestBitWriter w;
    // Layer I at 384 kbit/s (bitrate index 12).
    PutMpeg1Header(w, 3, layout.Crc, 12, layout.Mode, layout.ModeExtension);
    if (layout.Crc) w.Put(layout.CrcWord, 16);
    const int32_t channels = layout.Mode == 3 ? 1 : 2;
    // In joint stereo the subbands from bound up share one allocation and one set of sample codes;
    // a mode extension of 1 gives bound 8. The other modes have no shared subbands.
    const int32_t bound = layout.Mode == 1 ? 4 * (layout.ModeExtension + 1) : 32;
    for (int32_t sb = 0; sb < 32; ++sb) {
        if (sb < bound)
            for (int32_t c = 0; c < channels; ++c)
                w.Put(layout.Allocation[sb][c], 4);
        else
            w.Put(layout.Allocation[sb][0], 4);
    }
    // Reads the allocation as it was written above: over the bound channel 1 takes channel 0's,
    // whatever the layout holds for it.
    auto alloc = [&](int32_t sb, int32_t c) {
        return sb < bound ? layout.Allocation[sb][c] : layout.Allocation[sb][0];
    };
    // Scale factors stay separate for each channel even above the bound. A subband with allocation
    // 0 sends neither scale factor nor samples.
    for (int32_t sb = 0; sb < 32; ++sb)
        for (int32_t c = 0; c < channels; ++c)
            if (alloc(sb, c)) w.Put(layout.Scale[sb][c], 6);
    // Twelve rounds of one sample per subband; an allocation of 4 means 5-bit codes.
    for (int32_t b = 0; b < 12; ++b) {
        for (int32_t sb = 0; sb < 32; ++sb) {
            const int32_t readers = sb < bound ? channels : 1;
            for (int32_t c = 0; c < readers; ++c)
                if (alloc(sb, c)) w.Put(layout.Codes[b][sb][c], alloc(sb, c) + 1);
        }
    }
    // 384 kbit/s at 48000 Hz makes 384 bytes per frame. This must be checked before PadTo, which
    // would leave a longer frame as it is.
    if (w.BitCount() > 384 * 8) return {};
    w.PadTo(384);
    return w.Bytes();
}

namespace {

// Long-block scale factor band boundaries by [MPEG-2][frequency code].
constexpr int16_t kLongBands[2][3][23] = {
    {{0, 4, 8, 12, 16, 20, 24, 30, 36, 44, 52, 62, 74, 90, 110, 134, 162, 196, 238, 288, 342, 418, 576},
     {0, 4, 8, 12, 16, 20, 24, 30, 36, 42, 50, 60, 72, 88, 106, 128, 156, 190, 230, 276, 330, 384, 576},
     {0, 4, 8, 12, 16, 20, 24, 30, 36, 44, 54, 66, 82, 102, 126, 156, 194, 240, 296, 364, 448, 550, 576}},
    {{0, 6, 12, 18, 24, 30, 36, 44, 54, 66, 80, 96, 116, 140, 168, 200, 238, 284, 336, 396, 464, 522, 576},
     {0, 6, 12, 18, 24, 30, 36, 44, 54, 66, 80, 96, 114, 136, 162, 194, 232, 278, 332, 394, 464, 540, 576},
     {0, 6, 12, 18, 24, 30, 36, 44, 54, 66, 80, 96, 116, 140, 168, 200, 238, 284, 336, 396, 464, 522, 576}},
};

// Short-block band boundaries by [MPEG-2][frequency code].
constexpr int16_t kShortBands[2][3][14] = {
    {{0, 4, 8, 12, 16, 22, 30, 40, 52, 66, 84, 106, 136, 192},
     {0, 4, 8, 12, 16, 22, 28, 38, 50, 64, 80, 100, 126, 192},
     {0, 4, 8, 12, 16, 22, 30, 42, 58, 78, 104, 138, 180, 192}},
    {{0, 4, 8, 12, 18, 24, 32, 42, 56, 74, 100, 132, 174, 192},
     {0, 4, 8, 12, 18, 26, 36, 48, 62, 80, 104, 136, 180, 192},
     {0, 4, 8, 12, 18, 26, 36, 48, 62, 80, 104, 134, 174, 192}},
};

// Values per axis of each Huffman table; 0 marks the selections without codes (0, 4 and 14).
constexpr int32_t kTableXlen[32] = {0,  2,  3,  3,  0,  4,  4,  6,  6,  6,  8,  8,  8,  16, 0,  16,
                                    16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16};
// Extra bits that follow an escaped value of 15. Selections 16 to 23 share one code table and 24
// to 31 another, so within each group only this width differs.
constexpr int32_t kTableLinbits[32] = {0, 0, 0, 0, 0, 0, 0,  0,  0, 0, 0, 0, 0, 0, 0,  0,
                                       1, 2, 3, 4, 6, 8, 10, 13, 4, 5, 6, 7, 8, 9, 11, 13};

// Gives nullptr for an unlisted id, which PutPair does not check; PutSpectrum calls it only for
// selections whose maximum is above 0.
const SHuffmanCodeTable* CodeTable(int32_t id) {
    for (const SHuffmanCodeTable& t : kHuffmanCodeTables)
        if (t.Id == id) return &t;
    return nullptr;
}

// Table 15 for values up to 15; the linbits tables 24.. for larger ones.
int32_t ChooseTable(int32_t maxValue) {
    // Table 24 reaches 30 and table 25 reaches 46, so a maximum of 40 takes 25. Beyond table 31's
    // 8206 the answer is still 31, and PutSpectrum then rejects the value.
    if (maxValue <= 15) return 15;
    for (int32_t s = 24; s < 32; ++s)
        if (maxValue <= Layer3TableMaximum(s)) return s;
    return 31;
}

// The order is fixed: the code for both values, then x's extra bits and sign, then y's. With table
// 24 the pair (-20, 3) is coded as (15, 3), then 5 in four bits, sign 1, and sign 0 for y.
void PutPair(CTestBitWriter& w, int32_t select, int32_t x, int32_t y) {
    const int32_t linbits = kTableLinbits[select];
    const SHuffmanCodeTable* t = CodeTable(select >= 24 ? 24 : select >= 16 ? 16 : select);
    const int32_t ax = x < 0 ? -x : x, ay = y < 0 ? -y : y;
    const int32_t cx = linbits ? std::min(ax, 15) : ax, cy = linbits ? std::min(ay, 15) : ay;
    const int32_t index = cx * t->Dim + cy;
    w.Put(t->Codes[index], t->Lengths[index]);
    if (linbits && cx == 15) w.Put(static_cast<uint32_t>(ax - 15), linbits);
    if (ax) w.Put(x < 0 ? 1 : 0, 1);
    if (linbits && cy == 15) w.Put(static_cast<uint32_t>(ay - 15), linbits);
    if (ay) w.Put(y < 0 ? 1 : 0, 1);
}

// One count1 quadruple of table A (0) or B (1).
void PutQuad(CTestBitWriter& w, int32_t table, const int32_t* q) {
    // The two count1 tables are kept under ids 32 and 33, behind the 32 big-values selections.
    const SHuffmanCodeTable* t = CodeTable(32 + table);
    // The first value is the highest bit of the index: (1, 0, -1, 0) gives 10. The signs follow
    // the code, for non-zero values only.
    int32_t index = 0;
    for (int32_t k = 0; k < 4; ++k)
        index = index * 2 + (q[k] != 0);
    w.Put(t->Codes[index], t->Lengths[index]);
    for (int32_t k = 0; k < 4; ++k)
        if (q[k]) w.Put(q[k] < 0 ? 1 : 0, 1);
}

// What coding a granule's main data settles and its side information must repeat.
struct SSideEntry {
    int32_t Part23 = 0;
    int32_t BigValues = 0;
    int32_t Tables[3] = {};
    int32_t Preflag = 0;
};

// A value that does not fit writes nothing. Length 0 admits only the value 0 and takes no bits.
bool PutScaleFactor(CTestBitWriter& w, int32_t value, int32_t length) {
    if (value < 0 || value >= (1 << length)) return false;
    w.Put(static_cast<uint32_t>(value), length);
    return true;
}

// Goes on after a misfit and reports it at the end; BuildFrame then throws the partial data away.
bool PutMpeg1ScaleFactors(CTestBitWriter& main, const SLayer3GranuleLayout& g) {
    static const uint8_t kSlen1[16] = {0, 0, 0, 0, 3, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4};
    static const uint8_t kSlen2[16] = {0, 1, 2, 3, 0, 1, 2, 3, 1, 2, 3, 1, 2, 3, 2, 3};
    // Only the low four bits count here, as in the 4-bit field BuildFrame writes. 5 gives lengths
    // 1 and 1, 15 gives 4 and 3.
    const int32_t s1 = kSlen1[g.ScalefacCompress & 15], s2 = kSlen2[g.ScalefacCompress & 15];
    bool fits = true;
    if (g.BlockType == 2) {
        if (g.MixedBlock)
            for (int32_t b = 0; b < 8; ++b)
                fits &= PutScaleFactor(main, g.Long[b], s1);
        for (int32_t b = g.MixedBlock ? 3 : 0; b < 12; ++b)
            for (int32_t w = 0; w < 3; ++w)
                fits &= PutScaleFactor(main, g.Short[w][b], b < 6 ? s1 : s2);
    } else {
        // The top long band, the 22nd, has no scale factor of its own.
        for (int32_t b = 0; b < 21; ++b)
            fits &= PutScaleFactor(main, g.Long[b], b < 11 ? s1 : s2);
    }
    return fits;
}

// Lines the factors up in sending order first, because the bit lengths belong to four partitions
// of that order and not to fixed bands.
bool PutLsfScaleFactors(CTestBitWriter& main, const SLayer3GranuleLayout& g, bool intensity,
                        int32_t* preflag) {
    int32_t lengths[4], row;
    LsfScaleFactorLengths(g.ScalefacCompress, intensity, lengths, &row, preflag);
    const int32_t kind = g.BlockType == 2 ? (g.MixedBlock ? 2 : 1) : 0;
    std::vector<int32_t> list;
    if (kind == 0) list.assign(g.Long, g.Long + 21);
    if (kind == 2) list.assign(g.Long, g.Long + 6);
    for (int32_t b = kind == 2 ? 3 : 0; kind != 0 && b < 12; ++b)
        for (int32_t w = 0; w < 3; ++w)
            list.push_back(g.Short[w][b]);
    // For each kind the partition sizes add up to the list's length (21 long, 36 short, 33 mixed),
    // so each factor is sent once.
    size_t n = 0;
    bool fits = true;
    for (int32_t p = 0; p < 4; ++p)
        for (int32_t i = 0; i < kLsfPartitionSizes[row][kind][p] && n < list.size(); ++i)
            fits &= PutScaleFactor(main, list[n++], lengths[p]);
    return fits;
}

// Huffman data of one granule; false when a value does not fit its table.
bool PutSpectrum(CTestBitWriter& main, const SLayer3GranuleLayout& g, const int16_t* longBands,
                 SSideEntry& side) {
    int32_t last = -1;
    for (int32_t i = 0; i < 576; ++i)
        if (g.Values[i]) last = i;
    const int32_t bigValues = g.BigValues >= 0 ? g.BigValues : (last + 2) / 2;
    const int32_t bigEnd = 2 * bigValues;
    const int32_t quads = last >= bigEnd ? (last - bigEnd) / 4 + 1 : 0;
    if (bigValues > 288 || bigEnd + 4 * quads > 576) return false;
    int32_t maxBig = 0;
    for (int32_t i = 0; i < bigEnd; ++i)
        maxBig = std::max(maxBig, std::abs(g.Values[i]));
    // Where region 1 and region 2 begin. With window switching the stream carries no region
    // counts, so the first border is fixed and region 2 stays empty.
    int32_t region1 = 576, region2 = 576;
    if (g.BlockType != 0) {
        region1 = g.BlockType == 2 ? 36 : longBands[8];
    } else {
        region1 = longBands[std::min(g.Region0Count + 1, 22)];
        region2 = longBands[std::min(g.Region0Count + g.Region1Count + 2, 22)];
    }
    for (int32_t r = 0; r < 3; ++r) {
        // The automatic choice looks at the maximum of all pairs, not of one region; a silent
        // granule takes table 0, which costs no bits.
        side.Tables[r] = g.TableSelect[r] >= 0 ? g.TableSelect[r] : (last < 0 ? 0 : ChooseTable(maxBig));
        if (side.Tables[r] > 31) return false;
    }
    for (int32_t i = 0; i < bigEnd; i += 2) {
        const int32_t select = side.Tables[i < region1 ? 0 : i < region2 ? 1 : 2];
        // A table without codes has a maximum of 0, so it accepts only zero pairs and sends
        // nothing for them.
        const int32_t top = Layer3TableMaximum(select);
        if (std::abs(g.Values[i]) > top || std::abs(g.Values[i + 1]) > top) return false;
        if (top) PutPair(main, select, g.Values[i], g.Values[i + 1]);
    }
    for (int32_t q = 0; q < quads; ++q) {
        const int32_t* v = g.Values + bigEnd + 4 * q;
        for (int32_t k = 0; k < 4; ++k)
            if (std::abs(v[k]) > 1) return false;
        PutQuad(main, g.Count1Table, v);
    }
    side.BigValues = bigValues;
    return true;
}

// Header and side information (main_data_begin 0) and the main data of a
// frame, each whole bytes; Ok false when a value does not fit.
struct SFrameParts {
    // Starts with the 4 header bytes, so main_data_begin sits at byte 4.
    std::vector<uint8_t> Side;
    std::vector<uint8_t> Main;
    bool Ok = false;
};

// Granules follow each other in the main data without byte alignment; only the end of the whole is
// filled up to a byte.
SFrameParts BuildFrame(const SLayer3FrameLayout& layout) {
    const int32_t channels = layout.Mode == 3 ? 1 : 2;
    const int32_t granules = layout.Lsf ? 1 : 2;
    const int16_t* longBands = Layer3LongBands(layout.Lsf, layout.Frequency);
    // Only the right channel's scale factors follow the intensity rules; the left one keeps the
    // normal ones.
    const bool intensity = layout.Mode == 1 && (layout.ModeExtension & 1);
    CTestBitWriter main;
    SSideEntry side[2][2];
    for (int32_t gr = 0; gr < granules; ++gr) {
        for (int32_t c = 0; c < channels; ++c) {
            const SLayer3GranuleLayout& g = layout.Granules[gr][c];
            const size_t start = main.BitCount();
            // For MPEG-2 the scale factor writer replaces this with the derived value.
            side[gr][c].Preflag = g.Preflag;
            const bool fits = layout.Lsf
                                  ? PutLsfScaleFactors(main, g, intensity && c == 1, &side[gr][c].Preflag)
                                  : PutMpeg1ScaleFactors(main, g);
            if (!fits || !PutSpectrum(main, g, longBands, side[gr][c])) return {};
            // Counts scale factors and Huffman data together; the field in the side information
            // has 12 bits, hence the limit of 4095.
            side[gr][c].Part23 = static_cast<int32_t>(main.BitCount() - start);
            if (side[gr][c].Part23 > 4095) return {};
        }
    }
    CTestBitWriter w;
    PutMpegHeader(w, layout.Lsf, 1, false, static_cast<uint32_t>(layout.BitrateIndex), layout.Mode,
                  layout.ModeExtension, static_cast<uint32_t>(layout.Frequency));
    // The private bits, 1 or 2 here and 5 or 3 for MPEG-1, bring the side information to whole
    // bytes: 17 for MPEG-2 stereo, 32 for MPEG-1 stereo.
    if (layout.Lsf) {
        w.Put(0, 8); // main_data_begin
        w.Put(0, channels == 1 ? 1 : 2);
    } else {
        w.Put(0, 9);
        w.Put(0, channels == 1 ? 5 : 3);
        for (int32_t c = 0; c < channels; ++c)
            w.Put(0, 4); // scfsi
    }
    for (int32_t gr = 0; gr < granules; ++gr) {
        for (int32_t c = 0; c < channels; ++c) {
            const SLayer3GranuleLayout& g = layout.Granules[gr][c];
            const SSideEntry& s = side[gr][c];
            w.Put(static_cast<uint32_t>(s.Part23), 12);
            w.Put(static_cast<uint32_t>(s.BigValues), 9);
            w.Put(static_cast<uint32_t>(g.GlobalGain), 8);
            w.Put(static_cast<uint32_t>(g.ScalefacCompress), layout.Lsf ? 9 : 4);
            // Both forms take 22 bits after the switching flag, so the block type does not change
            // the size of the side information.
            if (g.BlockType != 0) {
                w.Put(1, 1);
                w.Put(static_cast<uint32_t>(g.BlockType), 2);
                w.Put(static_cast<uint32_t>(g.MixedBlock), 1);
                w.Put(static_cast<uint32_t>(s.Tables[0]), 5);
                w.Put(static_cast<uint32_t>(s.Tables[1]), 5);
                for (int32_t k = 0; k < 3; ++k)
                    w.Put(static_cast<uint32_t>(g.SubblockGain[k]), 3);
            } else {
                w.Put(0, 1);
                for (int32_t k = 0; k < 3; ++k)
                    w.Put(static_cast<uint32_t>(s.Tables[k]), 5);
                w.Put(static_cast<uint32_t>(g.Region0Count), 4);
                w.Put(static_cast<uint32_t>(g.Region1Count), 3);
            }
            if (!layout.Lsf) w.Put(static_cast<uint32_t>(s.Preflag), 1);
            w.Put(static_cast<uint32_t>(g.ScalefacScale), 1);
            w.Put(static_cast<uint32_t>(g.Count1Table), 1);
        }
    }
    SFrameParts parts;
    parts.Side = w.Bytes();
    parts.Main = main.Bytes();
    parts.Ok = true;
    return parts;
}

} // namespace

// Columns differ in how they split the factors, but each row's sums are 21, 36 and 33 for the
// three kinds.
const uint8_t kLsfPartitionSizes[6][3][4] = {
    {{6, 5, 5, 5}, {9, 9, 9, 9}, {6, 9, 9, 9}},       {{6, 5, 7, 3}, {9, 9, 12, 6}, {6, 9, 12, 6}},
    {{11, 10, 0, 0}, {18, 18, 0, 0}, {15, 18, 0, 0}}, {{7, 7, 7, 0}, {12, 12, 12, 0}, {6, 15, 12, 0}},
    {{6, 6, 6, 3}, {12, 9, 9, 6}, {6, 12, 9, 6}},     {{8, 8, 5, 0}, {15, 12, 9, 0}, {6, 18, 9, 0}},
};

// The code packs the four lengths like digits of mixed bases. Without intensity 237 unpacks to 2,
// 4, 3, 1 in row 0.
void LsfScaleFactorLengths(int32_t scalefacCompress, bool intensity, int32_t lengths[4], int32_t* row,
                           int32_t* preflag) {
    auto set = [lengths](int32_t a, int32_t b, int32_t c, int32_t d) {
        lengths[0] = a;
        lengths[1] = b;
        lengths[2] = c;
        lengths[3] = d;
    };
    *preflag = 0;
    // Bit 0 is the intensity scale and is dropped by the halving: 100 becomes 50, with lengths 1,
    // 2, 2, 0 in row 3. Preflag stays 0 on this path.
    if (intensity) {
        const int32_t c = scalefacCompress / 2;
        if (c < 180) {
            set(c / 36, (c % 36) / 6, c % 6, 0);
            *row = 3;
        } else if (c < 244) {
            set((c - 180) / 16, ((c - 180) % 16) / 4, (c - 180) % 4, 0);
            *row = 4;
        } else {
            set((c - 244) / 3, (c - 244) % 3, 0, 0);
            *row = 5;
        }
        return;
    }
    const int32_t c = scalefacCompress;
    if (c < 400) {
        set(c / 80, (c / 16) % 5, (c % 16) / 4, c % 4);
        *row = 0;
    } else if (c < 500) {
        set((c - 400) / 20, ((c - 400) / 4) % 5, (c - 400) % 4, 0);
        *row = 1;
    } else {
        set((c - 500) / 3, (c - 500) % 3, 0, 0);
        *row = 2;
        *preflag = 1;
    }
}

// Codes outside 0 to 2 are clamped, so the lookup stays inside the table.
const int16_t* Layer3LongBands(bool lsf, int32_t frequency) {
    return kLongBands[lsf ? 1 : 0][std::clamp(frequency, 0, 2)];
}

// Boundaries count lines within one window, so they end at 192, a third of 576.
const int16_t* Layer3ShortBands(bool lsf, int32_t frequency) {
    return kShortBands[lsf ? 1 : 0][std::clamp(frequency, 0, 2)];
}

int32_t Layer3FrameBytes(const SLayer3FrameLayout& layout) {
    static const int32_t kRates[2][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}};
    static const int32_t kBitrates[2][15] = {
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}};
    const int32_t rate = kRates[layout.Lsf ? 1 : 0][std::clamp(layout.Frequency, 0, 2)];
    const int32_t bitrate = kBitrates[layout.Lsf ? 1 : 0][std::clamp(layout.BitrateIndex, 1, 14)];
    // The division rounds down, as no padding byte is announced: 144000 * 320 / 44100 gives 1044.
    // MPEG-2 has half the samples per frame, hence half the factor.
    return (layout.Lsf ? 72000 : 144000) * bitrate / rate;
}

int32_t Layer3TableMaximum(int32_t select) {
    if (select < 0 || select > 31 || kTableXlen[select] == 0) return 0;
    // The escape value 15 plus the largest extra value: table 24 with 4 extra bits reaches 15 + 15
    // = 30. Without extra bits it is the largest index.
    return kTableLinbits[select] ? 15 + (1 << kTableLinbits[select]) - 1 : kTableXlen[select] - 1;
}

// Main data starts right behind the side information, and zero bytes fill the rest of the frame.
std::vector<uint8_t> WriteLayer3Frame(const SLayer3FrameLayout& layout) {
    const SFrameParts parts = BuildFrame(layout);
    const size_t frameBytes = static_cast<size_t>(Layer3FrameBytes(layout));
    if (!parts.Ok || parts.Side.size() + parts.Main.size() > frameBytes) return {};
    std::vector<uint8_t> frame = parts.Side;
    frame.insert(frame.end(), parts.Main.begin(), parts.Main.end());
    frame.resize(frameBytes, 0);
    return frame;
}

// Places all main data in one continuous run first and cuts it into frames only at the end, since
// a later frame may still write into an earlier frame's slot.
std::vector<uint8_t> WriteLayer3Stream(const std::vector<SLayer3FrameLayout>& frames, SReservoirUse* use) {
    std::vector<SFrameParts> parts;
    std::vector<uint8_t> mainStream; // the main data of all frames, slot after slot
    size_t sent = 0;                 // main-data bytes of the slots so far
    size_t dataEnd = 0;              // end of the previous frame's main data
    if (use) *use = {};
    for (const SLayer3FrameLayout& layout : frames) {
        SFrameParts p = BuildFrame(layout);
        const size_t frameBytes = static_cast<size_t>(Layer3FrameBytes(layout));
        if (!p.Ok || p.Side.size() >= frameBytes) return {};
        const size_t slot = frameBytes - p.Side.size();
        const size_t limit = layout.Lsf ? 255 : 511;
        // The 9-bit or 8-bit field limits how far back the data may start. For MPEG-1 with dataEnd
        // 300 and 1000 bytes sent, it starts at 489 and begin is 511.
        const size_t start = std::max(dataEnd, sent > limit ? sent - limit : size_t{0});
        // A frame's main data ends within its own slot.
        if (start + p.Main.size() > sent + slot) return {};
        const uint32_t begin = static_cast<uint32_t>(sent - start);
        // main_data_begin: the bits right behind the 32-bit header.
        const int32_t width = layout.Lsf ? 8 : 9;
        // BuildFrame left these bits zero, so setting the ones is enough. For MPEG-1 a begin of
        // 301 puts 0x96 into byte 4 and the last bit on top of byte 5.
        for (int32_t k = 0; k < width; ++k)
            if ((begin >> (width - 1 - k)) & 1) p.Side[4 + k / 8] |= static_cast<uint8_t>(0x80 >> (k % 8));
        // Grows by the new slot in zeros; bytes that no frame's data covers stay zero as filler.
        mainStream.resize(sent + slot, 0);
        std::copy(p.Main.begin(), p.Main.end(), mainStream.begin() + static_cast<std::ptrdiff_t>(start));
        if (use) {
            use->MaxMainDataBegin = std::max<int32_t>(use->MaxMainDataBegin, static_cast<int32_t>(begin));
            if (start + p.Main.size() <= sent) ++use->FramesWithinEarlierSlots;
        }
        dataEnd = start + p.Main.size();
        sent += slot;
        parts.push_back(std::move(p));
    }
    std::vector<uint8_t> stream;
    size_t at = 0;
    // Each frame gets its own side information and then the next slot of the run, whichever
    // frame's data lies there.
    for (size_t f = 0; f < frames.size(); ++f) {
        const size_t slot = static_cast<size_t>(Layer3FrameBytes(frames[f])) - parts[f].Side.size();
        stream.insert(stream.end(), parts[f].Side.begin(), parts[f].Side.end());
        stream.insert(stream.end(), mainStream.begin() + static_cast<std::ptrdiff_t>(at),
                      mainStream.begin() + static_cast<std::ptrdiff_t>(at + slot));
        at += slot;
    }
    return stream;
}
