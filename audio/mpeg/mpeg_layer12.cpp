// Layer I and Layer II frame decoders: bit allocations, scale factors and the
// dequantisation of the subband samples, which the float synthesis turns into PCM.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "audio/mpeg/mpeg_decoder.h"

namespace {

struct SAllocEntry {
    // Width of one code in the stream: a grouped code carries three samples, an ungrouped one a
    // single sample.
    int16_t Bits;
    int16_t D; // > 0: grouped with D levels; < 0: ungrouped, -(2^(bits-1) - 1)
};

// Allocation entries of one subband: Entries[0].Bits is the field width nbal.
struct SSubbandAlloc {
    SAllocEntry Entries[16];
};

struct SLayer2Table {
    // Subbands from Limit upward have no bits in the frame and stay silent.
    int32_t Limit;
    SSubbandAlloc Subbands[32];
};

// Three grouped samples of 3, 5 or 9 levels have 27, 125 or 729 combinations, which fit in 5, 7 or
// 10 bits.
SAllocEntry EntryForLevels(int32_t levels) {
    switch (levels) {
    case 3:
        return {5, 3};
    case 5:
        return {7, 5};
    case 9:
        return {10, 9};
    default: {
        int16_t bits = 0;
        // Finds the smallest width with at least levels codes besides the all-ones one. For 15
        // levels that is 4 bits and D = -7, so codes 0 to 14 become -7 to 7.
        while ((1 << bits) - 1 < levels)
            ++bits;
        return {bits, static_cast<int16_t>(-((1 << (bits - 1)) - 1))};
    }
    }
}

// Fills subbands from to to, both included. levels must hold 2^nbal - 1 counts, the first for
// allocation 1.
void FillSubbands(SLayer2Table& table, int32_t from, int32_t to, int32_t nbal, const int32_t* levels) {
    for (int32_t sb = from; sb <= to; ++sb) {
        SSubbandAlloc& alloc = table.Subbands[sb];
        // Index 0 is free for the field width because allocation 0 means that the subband has no
        // samples.
        alloc.Entries[0] = {static_cast<int16_t>(nbal), 0};
        for (int32_t a = 1; a < (1 << nbal); ++a)
            alloc.Entries[a] = EntryForLevels(levels[a - 1]);
    }
}

struct SLayer12Tables {
    float M[27][64];
    uint8_t Group3[32][3];
    uint8_t Group5[128][3];
    uint8_t Group9[1024][3];
    SLayer2Table Alloc[5];

    SLayer12Tables() {
        const double m[27] = {0.0,        -2.0 / 3,   2.0 / 3,     2.0 / 7,     2.0 / 15,    2.0 / 31,
                              2.0 / 63,   2.0 / 127,  2.0 / 255,   2.0 / 511,   2.0 / 1023,  2.0 / 2047,
                              2.0 / 4095, 2.0 / 8191, 2.0 / 16383, 2.0 / 32767, 2.0 / 65535, -4.0 / 5,
                              -2.0 / 5,   2.0 / 5,    4.0 / 5,     -8.0 / 9,    -4.0 / 9,    -2.0 / 9,
                              2.0 / 9,    4.0 / 9,    8.0 / 9};
        for (int k = 0; k < 27; ++k) {
            // Three steps of the scale factor halve the amplitude: index 0 gives 2, index 3 gives
            // 1 and index 6 gives 0.5.
            for (int i = 0; i < 63; ++i)
                M[k][i] = static_cast<float>(m[k] * std::pow(2.0, (3 - i) / 3.0));
            // A 6-bit field can also hold 63, which the formula above does not cover; it yields
            // silence.
            M[k][63] = 0.0f;
        }
        // Digits map to rows of M in rising order of value, least significant digit first in time.
        // Code 5 with 3 levels splits into 2, 1, 0, which are rows 2, 0, 1 and so 2/3, 0, -2/3.
        const uint8_t rows3[3] = {1, 0, 2};
        const uint8_t rows5[5] = {17, 18, 0, 19, 20};
        // Digit d stands for (2d - 8) / 9: row 25 (4/9) before row 2 (6/9).
        const uint8_t rows9[9] = {21, 1, 22, 23, 0, 24, 25, 2, 26};
        // Codes past the last legal one still split into legal digits.
        for (int c = 0; c < 32; ++c)
            for (int d = 0, v = c; d < 3; ++d, v /= 3)
                Group3[c][d] = rows3[v % 3];
        for (int c = 0; c < 128; ++c)
            for (int d = 0, v = c; d < 3; ++d, v /= 5)
                Group5[c][d] = rows5[v % 5];
        for (int c = 0; c < 1024; ++c)
            for (int d = 0, v = c; d < 3; ++d, v /= 9)
                Group9[c][d] = rows9[v % 9];

        // Subbands that no call below fills keep a field width of 0.
        std::memset(Alloc, 0, sizeof(Alloc));
        const int32_t high[15] = {3,    7,    15,   31,   63,    127,   255,  511,
                                  1023, 2047, 4095, 8191, 16383, 32767, 65535};
        const int32_t middle[15] = {3, 5, 7, 9, 15, 31, 63, 127, 255, 511, 1023, 2047, 4095, 8191, 65535};
        const int32_t low[7] = {3, 5, 7, 9, 15, 31, 65535};
        const int32_t top[3] = {3, 5, 65535};
        const int32_t lowRate4[15] = {3,   5,    9,    15,   31,   63,    127,  255,
                                      511, 1023, 2047, 4095, 8191, 16383, 32767};
        const int32_t lowRate3[7] = {3, 5, 9, 15, 31, 63, 127};
        const int32_t lsf4[15] = {3, 5, 7, 9, 15, 31, 63, 127, 255, 511, 1023, 2047, 4095, 8191, 16383};
        const int32_t lsf3[7] = {3, 5, 9, 15, 31, 63, 127};
        const int32_t lsf2[3] = {3, 5, 9};
        // Tables 0 and 1 agree up to subband 22 and differ only in how far the 2-bit fields reach
        // above it.
        for (int t = 0; t < 2; ++t) {
            FillSubbands(Alloc[t], 0, 2, 4, high);
            FillSubbands(Alloc[t], 3, 10, 4, middle);
            FillSubbands(Alloc[t], 11, 22, 3, low);
        }
        FillSubbands(Alloc[0], 23, 26, 2, top);
        Alloc[0].Limit = 27;
        FillSubbands(Alloc[1], 23, 29, 2, top);
        Alloc[1].Limit = 30;
        FillSubbands(Alloc[2], 0, 1, 4, lowRate4);
        FillSubbands(Alloc[2], 2, 7, 3, lowRate3);
        Alloc[2].Limit = 8;
        FillSubbands(Alloc[3], 0, 1, 4, lowRate4);
        FillSubbands(Alloc[3], 2, 11, 3, lowRate3);
        Alloc[3].Limit = 12;
        FillSubbands(Alloc[4], 0, 3, 4, lsf4);
        FillSubbands(Alloc[4], 4, 10, 3, lsf3);
        FillSubbands(Alloc[4], 11, 29, 2, lsf2);
        Alloc[4].Limit = 30;
    }
};

// Built once during static initialisation and only read afterwards; the plans keep pointers into
// it.
const SLayer12Tables s_Tables;

// MPEG-1 table choice by [sample-rate index][2 - channels][bitrate index].
constexpr uint8_t kTableChoice[3][2][16] = {
    {{0, 2, 2, 2, 2, 2, 2, 0, 0, 0, 1, 1, 1, 1, 1, 0}, {0, 2, 2, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0}},
    {{0, 2, 2, 2, 2, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {{0, 3, 3, 3, 3, 3, 3, 0, 0, 0, 1, 1, 1, 1, 1, 0}, {0, 3, 3, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0}},
};

} // namespace

// Twelve blocks of 32 give 384 samples per channel, before any halving of the output rate.
int32_t CMpegAudioDecoder::DecodeLayer1Frame(int16_t* pcm) {
    const int32_t channels = m_Channels;
    // In joint stereo, subbands from the bound on share one allocation and one code per sample. A
    // mode extension of 2 puts the bound at 12; otherwise 32 means that nothing is shared.
    const int32_t bound = channels == 2 && m_Mode == 1 ? 4 * (m_ModeExtension + 1) : 32;
    uint8_t allocation[32][2] = {};
    uint8_t scale[32][2] = {};
    for (int32_t sb = 0; sb < 32; ++sb) {
        if (sb < bound) {
            for (int32_t c = 0; c < channels; ++c)
                allocation[sb][c] = static_cast<uint8_t>(GetFrameBits(4));
        } else {
            allocation[sb][0] = allocation[sb][1] = static_cast<uint8_t>(GetFrameBits(4));
        }
    }
    // Shared subbands still carry one scale factor per channel, so this loop ignores the bound. An
    // unallocated subband has no field here, and reading one would shift everything after it.
    for (int32_t sb = 0; sb < 32; ++sb)
        for (int32_t c = 0; c < channels; ++c)
            if (allocation[sb][c]) scale[sb][c] = static_cast<uint8_t>(GetFrameBits(6));

    float samples[2][32];
    for (int32_t block = 0; block < 12; ++block) {
        for (int32_t sb = 0; sb < 32; ++sb) {
            if (sb < bound) {
                for (int32_t c = 0; c < channels; ++c) {
                    const int32_t a = allocation[sb][c];
                    if (a == 0) {
                        samples[c][sb] = 0.0f;
                        continue;
                    }
                    const int32_t code = static_cast<int32_t>(GetFrameBits(a + 1));
                    // Allocation a means codes of a + 1 bits, centred by 2^a - 1. With a = 3, code
                    // 14 becomes 7 and is scaled by 2/15 to 14/15 before the scale factor.
                    samples[c][sb] =
                        static_cast<float>(code - (1 << a) + 1) * s_Tables.M[a + 1][scale[sb][c]];
                }
            } else {
                // Read once for both channels. The bound is below 32 only with two channels, so
                // writing both is right here.
                const int32_t a = allocation[sb][0];
                const int32_t code = a ? static_cast<int32_t>(GetFrameBits(a + 1)) : 0;
                // The shared sample takes each channel's own scale factor.
                for (int32_t c = 0; c < 2; ++c)
                    samples[c][sb] =
                        a ? static_cast<float>(code - (1 << a) + 1) * s_Tables.M[a + 1][scale[sb][c]] : 0.0f;
            }
        }
        SynthesizeFloat(pcm, samples);
        pcm += m_OutputStep;
    }
    return 0;
}

// What a frame's allocations and scale factors fix for all twelve groups: per
// code read, in the order of the stream, where its values go and what scales them.
struct SLayer2Plan {
    struct SSlot {
        uint8_t Subband, Channel, Users, Bits; // Users 2: from the bound on, both channels
        int16_t D;                             // as SAllocEntry
        uint16_t Mask;                         // grouped: the code's index mask
        const uint8_t (*Digits)[3];            // grouped: the degrouping table
        uint8_t Scale[2][3];                   // per user and part
        float Factor[2][3];                    // ungrouped: M[Bits][scale] per user and part
    };
    int32_t Count = 0;
    // Room for 32 subbands of two channels, one slot per code read.
    SSlot Slots[64];
};

namespace {

// Slots must follow the stream, subband by subband with the channels inside, because replaying the
// plan reads the codes in slot order.
void BuildLayer2Plan(SLayer2Plan& plan, const uint8_t allocations[32][2],
                     const uint8_t scaleFactors[32][2][3], int32_t table, int32_t limit, int32_t bound,
                     int32_t channels) {
    const SLayer2Table& alloc = s_Tables.Alloc[table];
    plan.Count = 0;
    for (int32_t sb = 0; sb < limit; ++sb) {
        // Below the bound each channel reads its own code; from there on a single code serves all
        // channels.
        const int32_t readers = sb < bound ? channels : 1;
        const int32_t users = sb < bound ? 1 : channels;
        for (int32_t c = 0; c < readers; ++c) {
            const int32_t a = allocations[sb][c];
            if (a == 0) continue;
            const SAllocEntry entry = alloc.Subbands[sb].Entries[a];
            SLayer2Plan::SSlot& slot = plan.Slots[plan.Count++];
            slot.Subband = static_cast<uint8_t>(sb);
            slot.Channel = static_cast<uint8_t>(c);
            slot.Users = static_cast<uint8_t>(users);
            slot.Bits = static_cast<uint8_t>(entry.Bits);
            slot.D = entry.D;
            // The mask and digit table matter only when D is positive. The mask keeps the index
            // inside the table of 32, 128 or 1024 rows.
            slot.Mask = entry.D == 3 ? 31 : entry.D == 5 ? 127 : 1023;
            slot.Digits = entry.D == 3 ? s_Tables.Group3 : entry.D == 5 ? s_Tables.Group5 : s_Tables.Group9;
            for (int32_t u = 0; u < users; ++u) {
                for (int32_t part = 0; part < 3; ++part) {
                    const int32_t scale = scaleFactors[sb][c + u][part];
                    slot.Scale[u][part] = static_cast<uint8_t>(scale);
                    // Ungrouped widths reach 16 at most, so they pick their own row. For grouped
                    // entries the factor is filled in but not used, since their digits choose the
                    // rows.
                    slot.Factor[u][part] = s_Tables.M[std::min<int32_t>(entry.Bits, 26)][scale];
                }
            }
        }
    }
}

} // namespace

// Consumes the bits of one group, so it must run once per group in order. part, 0 to 2, selects
// which of the three scale factors applies.
void CMpegAudioDecoder::DequantizeLayer2Planned(const SLayer2Plan& plan, float fractions[3][2][32],
                                                int32_t part) {
    // Values of subbands without a slot are never written: the caller clears them once.
    for (int32_t i = 0; i < plan.Count; ++i) {
        const SLayer2Plan::SSlot& slot = plan.Slots[i];
        const int32_t sb = slot.Subband, c = slot.Channel;
        if (slot.D > 0) {
            const uint8_t* digits = slot.Digits[GetFrameBits(slot.Bits) & slot.Mask];
            for (int32_t u = 0; u < slot.Users; ++u) {
                const int32_t scale = slot.Scale[u][part];
                // The first index is the sample's place in time, so one code feeds three
                // successive synthesis blocks.
                fractions[0][c + u][sb] = s_Tables.M[digits[0]][scale];
                fractions[1][c + u][sb] = s_Tables.M[digits[1]][scale];
                fractions[2][c + u][sb] = s_Tables.M[digits[2]][scale];
            }
            continue;
        }
        // Three codes of at most 16 bits in one read.
        const int32_t bits = slot.Bits;
        // At most 48 bits, within the 57 that one wide read allows. The first code in the stream
        // ends up in the highest bits.
        const uint64_t codes = GetFrameBitsWide(3 * bits);
        const uint64_t mask = (uint64_t{1} << bits) - 1;
        // Nothing lies above the first code, so it needs no mask. With 3 bits and D = -3, codes 0
        // to 6 become -3 to 3.
        const float q0 = static_cast<float>(static_cast<int32_t>(codes >> (2 * bits)) + slot.D);
        const float q1 = static_cast<float>(static_cast<int32_t>((codes >> bits) & mask) + slot.D);
        const float q2 = static_cast<float>(static_cast<int32_t>(codes & mask) + slot.D);
        for (int32_t u = 0; u < slot.Users; ++u) {
            const float m = slot.Factor[u][part];
            fractions[0][c + u][sb] = q0 * m;
            fractions[1][c + u][sb] = q1 * m;
            fractions[2][c + u][sb] = q2 * m;
        }
    }
}

// Does one group on its own, rebuilding the plan and clearing the output each time. It uses the
// limit and bound kept in the decoder, which DecodeLayer2Frame sets, so they must match the table
// passed in.
void CMpegAudioDecoder::DequantizeLayer2Group(const uint8_t allocations[32][2], float fractions[3][2][32],
                                              const uint8_t scaleFactors[32][2][3], int32_t part,
                                              int32_t table) {
    SLayer2Plan plan;
    BuildLayer2Plan(plan, allocations, scaleFactors, table, m_Layer2Limit, m_JointBound, m_Channels);
    std::memset(fractions, 0, sizeof(float) * 3 * 2 * 32);
    DequantizeLayer2Planned(plan, fractions, part);
}

// Twelve groups of three blocks give 1152 samples per channel, before any halving of the output
// rate.
int32_t CMpegAudioDecoder::DecodeLayer2Frame(int16_t* pcm) {
    const int32_t channels = m_Channels;
    int32_t table;
    if (m_Lsf) {
        table = 4;
    } else {
        // Two channels use the first row and mono the second, since mono has the whole bit rate to
        // itself. At sample-rate index 0, bitrate index 7 selects table 0 with 27 subbands for
        // stereo but table 1 with 30 for mono.
        table = kTableChoice[m_SampleRateIndex % 3][2 - channels][m_BitrateIndex & 15];
    }
    const SLayer2Table& alloc = s_Tables.Alloc[table];
    m_Layer2Limit = alloc.Limit;
    m_JointBound = channels == 2 && m_Mode == 1 ? 4 * (m_ModeExtension + 1) : m_Layer2Limit;
    // The bound can exceed a short table: mode extension 3 gives 16, while table 2 ends at 8
    // subbands. Then no subband is shared.
    if (m_JointBound > m_Layer2Limit) m_JointBound = m_Layer2Limit;
    const int32_t limit = m_Layer2Limit, bound = m_JointBound;

    uint8_t allocation[32][2] = {};
    uint8_t scfsi[32][2] = {};
    uint8_t scale[32][2][3] = {};
    for (int32_t sb = 0; sb < limit; ++sb) {
        // The field width varies by subband, from 4 bits at the bottom to 2 at the top of some
        // tables.
        const int32_t nbal = alloc.Subbands[sb].Entries[0].Bits;
        if (sb < bound) {
            for (int32_t c = 0; c < channels; ++c)
                allocation[sb][c] = static_cast<uint8_t>(GetFrameBits(nbal));
        } else {
            allocation[sb][0] = allocation[sb][1] = static_cast<uint8_t>(GetFrameBits(nbal));
        }
    }
    // All selectors come before the first scale factor, so they need a loop of their own. Shared
    // subbands have one per channel too.
    for (int32_t sb = 0; sb < limit; ++sb)
        for (int32_t c = 0; c < channels; ++c)
            if (allocation[sb][c]) scfsi[sb][c] = static_cast<uint8_t>(GetFrameBits(2));
    for (int32_t sb = 0; sb < limit; ++sb) {
        for (int32_t c = 0; c < channels; ++c) {
            if (!allocation[sb][c]) continue;
            uint8_t* s = scale[sb][c];
            // The selector tells which thirds of the frame share a factor: 0 sends three, 1 joins
            // the first two, 2 sends one for all and 3 joins the last two. Every third gets a
            // value, so later steps need not know the selector.
            switch (scfsi[sb][c]) {
            case 0: {
                const uint32_t v = GetFrameBits(18);
                s[0] = static_cast<uint8_t>(v >> 12);
                s[1] = static_cast<uint8_t>((v >> 6) & 63);
                s[2] = static_cast<uint8_t>(v & 63);
                break;
            }
            case 1: {
                const uint32_t v = GetFrameBits(12);
                s[0] = s[1] = static_cast<uint8_t>(v >> 6);
                s[2] = static_cast<uint8_t>(v & 63);
                break;
            }
            case 2:
                s[0] = s[1] = s[2] = static_cast<uint8_t>(GetFrameBits(6));
                break;
            default: {
                const uint32_t v = GetFrameBits(12);
                s[0] = static_cast<uint8_t>(v >> 6);
                s[1] = s[2] = static_cast<uint8_t>(v & 63);
                break;
            }
            }
        }
    }

    SLayer2Plan plan;
    BuildLayer2Plan(plan, allocation, scale, table, limit, bound, channels);
    // Cleared once per frame: the plan writes the same subbands in every group, so the others stay
    // zero.
    float fractions[3][2][32] = {};
    for (int32_t g = 0; g < 12; ++g) {
        // Each scale factor covers four groups: groups 0 to 3 use part 0, 4 to 7 part 1 and 8 to
        // 11 part 2.
        DequantizeLayer2Planned(plan, fractions, g / 4);
        for (int32_t b = 0; b < 3; ++b) {
            // The synthesis carries history from block to block, so the three blocks must go in
            // time order.
            SynthesizeFloat(pcm, fractions[b]);
            pcm += m_OutputStep;
        }
    }
    return 0;
}
