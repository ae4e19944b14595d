// Kx pictures: the two codings of 8 x 8 blocks, the inverse DCT and the conversion of a
// macroblock's samples to pixels.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "audio/kx/kx.h"

namespace {

// ---- module state ---------------------------------------------------------------------------

std::array<int32_t, 64> g_Factors = [] {
    std::array<int32_t, 64> factors{};
    // Factors of 1 let levels through unscaled until KxSetDequantisation is called.
    factors.fill(1);
    return factors;
}();

// The ISO/IEC 11172-2 zigzag order with rows and columns exchanged: blocks are stored column
// by column.
constexpr std::array<int, 64> kZigzag{0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                      12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                      35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                      58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};
// Maps the k-th coded coefficient to its place in storage, 8 * column + row. For k = 1 the zigzag
// gives 1, which is row 0, column 1, so the place is 8; for k = 2 it gives 8, so the place is 1.
constexpr std::array<int, 64> kScan = [] {
    std::array<int, 64> scan{};
    for (int k = 0; k < 64; ++k)
        scan[static_cast<size_t>(k)] =
            8 * (kZigzag[static_cast<size_t>(k)] % 8) + kZigzag[static_cast<size_t>(k)] / 8;
    return scan;
}();

// Levels times factors stay far inside what the inverse DCT can carry in a double and an int.
constexpr int64_t kCoefficientLimit = 1 << 16;

// The factor is looked up by storage position, not by scan order, so a factor table must be laid
// out column by column too. The product is formed in 64 bits and clamped before it is narrowed. k
// must be 0 to 63; both block decoders test it before they call.
void SetCoefficient(int32_t coefficients[64], int k, int64_t level) {
    const int position = kScan[static_cast<size_t>(k)];
    coefficients[position] = static_cast<int32_t>(
        std::clamp(level * g_Factors[static_cast<size_t>(position)], -kCoefficientLimit, kCoefficientLimit));
}

// Flipping the sign bit and subtracting it again moves the upper half of the range below zero.
// With 6 bits, 0x3F becomes 0x1F - 0x20 = -1 and 0x1F stays 31.
int32_t SignExtend(uint32_t value, int bits) {
    const uint32_t sign = 1u << (bits - 1);
    return static_cast<int32_t>((value ^ sign) - sign);
}

// ---- colour tables --------------------------------------------------------------------------

// A pixel is the sum of three table entries, one per component, each already clamped and
// shifted to its place: the component's value (luma plus its chroma offset) picks the entry.
struct ColourTables {
    std::array<int32_t, 128> luma{}, redCr{}, greenCb{}, greenCr{}, blueCb{};
    std::array<uint32_t, 1024> red{}, green{}, blue{};
};
// Keeps table indexes from going negative. The lowest sum is luma 0 with a blue offset of -227,
// giving entry 157; the highest is 255 + 223, giving entry 862. Both lie within the 1024 entries,
// so a change to the coefficients or the bias must keep that true.
constexpr int kClampBias = 384;

// A 7-bit sample is a signed value around mid grey.
int32_t SampleValue(int32_t index) {
    // Indexes 0 to 63 stay as they are and 64 to 127 become -64 to -1.
    return ((index & 0x7F) ^ 0x40) - 0x40;
}

// Does the rounding, clamping and shifting once, so that a pixel later costs table reads and
// additions. Chroma values are doubled to reach the 8-bit scale, and luma is stretched so that -64
// gives 0 and 63 gives 255.
ColourTables BuildTables(KxPixelFormat format) {
    ColourTables tables;
    for (int32_t i = 0; i < 128; ++i) {
        const double v = SampleValue(i) * 2.0;
        tables.luma[static_cast<size_t>(i)] =
            static_cast<int32_t>(std::lround((SampleValue(i) + 64) * 255.0 / 127.0));
        tables.redCr[static_cast<size_t>(i)] = static_cast<int32_t>(std::lround(1.402 * v));
        tables.greenCb[static_cast<size_t>(i)] = static_cast<int32_t>(std::lround(-0.344136 * v));
        tables.greenCr[static_cast<size_t>(i)] = static_cast<int32_t>(std::lround(-0.714136 * v));
        tables.blueCb[static_cast<size_t>(i)] = static_cast<int32_t>(std::lround(1.772 * v));
    }
    for (int32_t i = 0; i < 1024; ++i) {
        // Entries below the bias clamp to 0 and entries more than 255 above it clamp to 255, so
        // the sums in Pixel need no range test of their own.
        const auto c = static_cast<uint32_t>(std::clamp(i - kClampBias, 0, 255));
        switch (format) {
        case KxPixelFormat::kXrgb8888:
            tables.red[static_cast<size_t>(i)] = c << 16;
            tables.green[static_cast<size_t>(i)] = c << 8;
            tables.blue[static_cast<size_t>(i)] = c;
            break;
        case KxPixelFormat::kRgb565:
            // The three fields of a format never overlap, which is why Pixel may add the entries
            // without a carry from one into another.
            tables.red[static_cast<size_t>(i)] = (c >> 3) << 11;
            tables.green[static_cast<size_t>(i)] = (c >> 2) << 5;
            tables.blue[static_cast<size_t>(i)] = c >> 3;
            break;
        case KxPixelFormat::kRgb555:
            tables.red[static_cast<size_t>(i)] = (c >> 3) << 10;
            tables.green[static_cast<size_t>(i)] = (c >> 3) << 5;
            tables.blue[static_cast<size_t>(i)] = c >> 3;
            break;
        }
    }
    return tables;
}

ColourTables g_Colours = BuildTables(KxPixelFormat::kRgb565);

// Samples are masked to 7 bits, so they index the tables as signed values from -64 to 63. In 5-6-5
// form a sample triple of 0, 0, 0 has luma 129 and no chroma offset: 16 << 11, 32 << 5 and 16 add
// up to 0x8410.
uint32_t Pixel(int32_t y, int32_t cb, int32_t cr) {
    const ColourTables& t = g_Colours;
    const int32_t luma = t.luma[static_cast<size_t>(y & 0x7F)];
    const auto at = [](int32_t value) { return static_cast<size_t>(value + kClampBias); };
    return t.red[at(luma + t.redCr[static_cast<size_t>(cr & 0x7F)])] +
           t.green[at(luma + t.greenCb[static_cast<size_t>(cb & 0x7F)] +
                      t.greenCr[static_cast<size_t>(cr & 0x7F)])] +
           t.blue[at(luma + t.blueCb[static_cast<size_t>(cb & 0x7F)])];
}

uint32_t PixelAt(const KxMacroblockSamples& samples, int x, int y) {
    // Four luma samples in a 2 x 2 square share one chroma pair. Pixel x = 5, y = 3 takes luma 53
    // and chroma 1 * 8 + 2 = 10.
    const size_t chroma = static_cast<size_t>((y / 2) * 8 + x / 2);
    return Pixel(samples.y[static_cast<size_t>(y * 16 + x)], samples.cb[chroma], samples.cr[chroma]);
}

// ---- the inverse DCT ------------------------------------------------------------------------

// cos(pi/4) as a 31-bit fraction, and the rotation constants of the odd part.
constexpr double kCos4 = 0x5A82799A / 2147483648.0;
// kC6S2 + kS6 is 0.9238795, the cosine of pi/8; the shared product z5 in the odd part uses that
// sum to save a multiplication.
constexpr double kC6S2 = 0.5411961, kC2S6 = 1.3065630, kS6 = 0.3826834;

// The scale each coefficient takes before the factorised transform, and the 1/8 of two
// 8-point passes.
const std::array<double, 64> kPrescale = [] {
    std::array<double, 8> aan{};
    const double pi = std::acos(-1.0);
    for (int k = 0; k < 8; ++k)
        aan[static_cast<size_t>(k)] = k == 0 ? 1.0 : std::cos(k * pi / 16.0) * std::sqrt(2.0);
    std::array<double, 64> prescale{};
    // Both passes' scales are folded into this one table, which is why only the column pass
    // applies it. Entry 0 is 0.125, so a lone DC coefficient of 8 gives a block of ones.
    for (size_t u = 0; u < 8; ++u)
        for (size_t v = 0; v < 8; ++v)
            prescale[u * 8 + v] = aan[u] * aan[v] / 8.0;
    return prescale;
}();

// One 8-point pass on in[0], in[stride], ... into out[0], out[outStride], ...
template <typename In>
void Idct8(const In* in, size_t stride, const double* scale, size_t scaleStride, double* out,
           size_t outStride) {
    // Every input is read into x before any output is written. A null scale means the input has
    // been scaled already, as in the row pass. The even coefficients make e0 to e3 and the odd
    // ones o4 to o7; the outputs are their sums and differences, mirrored around the middle: 0
    // with 7, 1 with 6, 2 with 5, 3 with 4.
    double x[8];
    for (size_t k = 0; k < 8; ++k)
        x[k] = static_cast<double>(in[k * stride]) * (scale ? scale[k * scaleStride] : 1.0);
    // Even part.
    const double t10 = x[0] + x[4], t11 = x[0] - x[4];
    const double t13 = x[2] + x[6], t12 = (x[2] - x[6]) * (2.0 * kCos4) - t13;
    const double e0 = t10 + t13, e3 = t10 - t13, e1 = t11 + t12, e2 = t11 - t12;
    // Odd part.
    const double z13 = x[5] + x[3], z10 = x[5] - x[3], z11 = x[1] + x[7], z12 = x[1] - x[7];
    const double o7 = z11 + z13, o11 = (z11 - z13) * (2.0 * kCos4);
    const double z5 = (z10 + z12) * (2.0 * (kC6S2 + kS6));
    const double o10 = (2.0 * kC6S2) * z12 - z5, o12 = -(2.0 * kC2S6) * z10 + z5;
    const double o6 = o12 - o7, o5 = o11 - o6, o4 = o10 + o5;
    out[0] = e0 + o7;
    out[7 * outStride] = e0 - o7;
    out[1 * outStride] = e1 + o6;
    out[6 * outStride] = e1 - o6;
    out[2 * outStride] = e2 + o5;
    out[5 * outStride] = e2 - o5;
    out[4 * outStride] = e3 + o4;
    out[3 * outStride] = e3 - o4;
}

// Rounds to the nearest integer the way the double unit does: the value lands in the low
// bits of 1.5 x 2^52.
int64_t RoundToInteger(double value) {
    // The clamp to about 2^30 either side keeps the result within the 32 low bits taken below.
    value = std::clamp(value, -1073741824.0, 1073741823.0);
    const double shifted = value + 6755399441055744.0;
    int64_t bits = 0;
    std::memcpy(&bits, &shifted, sizeof bits);
    // The added constant has 32 zero low bits, so these bits hold the integer in two's complement:
    // -1 shows up as 0xFFFFFFFF. Under the default rounding mode a tie goes to the even neighbour,
    // 2.5 to 2.
    return static_cast<int32_t>(static_cast<uint32_t>(bits));
}

// ---- bit readers ----------------------------------------------------------------------------

// The first coding: bytes read least significant bit first; past the end, zeros.
class ByteBits {
public:
    ByteBits(const uint8_t* bytes, size_t count) : m_Bytes(bytes), m_Count(bytes ? count : 0) {}
    // Loads whole bytes above the m_Valid bits still unread, until n are there. The oldest unread
    // bit is always bit 0 of the buffer. Peeking consumes nothing, so repeated calls return the
    // same bits.
    uint32_t Peek(int n) {
        while (m_Valid < n) {
            const uint64_t next = m_At < m_Count ? m_Bytes[m_At] : 0;
            ++m_At;
            m_Buffer |= next << m_Valid;
            m_Valid += 8;
        }
        return static_cast<uint32_t>(m_Buffer & ((uint64_t{1} << n) - 1));
    }
    void Skip(int n) {
        // Skipping may come without a peek before it; loading first keeps m_Valid from going below
        // zero.
        Peek(n);
        m_Buffer >>= n;
        m_Valid -= n;
    }
    uint32_t Read(int n) {
        const uint32_t value = Peek(n);
        Skip(n);
        return value;
    }

private:
    const uint8_t* m_Bytes;
    size_t m_Count;
    size_t m_At = 0;
    uint64_t m_Buffer = 0;
    int m_Valid = 0;
};

// The second coding: 32-bit words read most significant bit first; past the end, zeros.
struct WordBits {
    const uint32_t* words = nullptr;
    size_t count = 0;
    size_t position = 0;

    // Zeros past the end let Peek fetch a following word without a bounds test at the last real
    // one.
    uint32_t Word(size_t index) const { return index < count ? words[index] : 0u; }
    uint32_t Peek(int n) const {
        // Without this the shift below would be by 64, which is undefined.
        if (n == 0) return 0;
        const size_t index = position / 32;
        // Two words are enough for up to 32 bits at any start: the latest start is bit 31, and 31
        // + 32 is 63.
        const uint64_t pair = (uint64_t{Word(index)} << 32) | Word(index + 1);
        return static_cast<uint32_t>((pair << (position % 32)) >> (64 - n));
    }
    // The position may still move past the last bit by less than two words or so before it stops,
    // and KxDecodeMacroblocksV2's caller relies on that: with 2 words, a one-bit read at 64 leaves
    // 65, which shows the overrun.
    void Skip(int n) {
        // Far past the end every read is zero anyway; the position stops growing there.
        if (position / 32 <= count) position += static_cast<size_t>(n);
    }
    uint32_t Read(int n) {
        const uint32_t value = Peek(n);
        Skip(n);
        return value;
    }
};
// Shared by everything in the second coding, so one stream is read at a time. It points at the
// caller's words and does not own them.
WordBits g_Words;

// ---- the second coding's code tables --------------------------------------------------------

struct Code {
    // The code as text, first bit first. Both the lookup tables and the code queries at the end
    // are built from these strings, so an edit here changes the two together. The level is a
    // magnitude; the sign is a separate bit.
    const char* bits;
    int8_t run;
    int16_t level;
};

// Table B.12 (luminance DC sizes) and B.13 (chrominance DC sizes), by size.
constexpr std::array<const char*, 9> kLumaDcSizes{"100",  "00",    "01",     "101",    "110",
                                                  "1110", "11110", "111110", "1111110"};
constexpr std::array<const char*, 9> kChromaDcSizes{"00",    "01",     "10",      "110",     "1110",
                                                    "11110", "111110", "1111110", "11111110"};

// Table B.14, the form for coefficients after the first; each code is followed by its sign bit.
constexpr Code kAcCodes[] = {
    {"11", 0, 1},
    {"011", 1, 1},
    {"0100", 0, 2},
    {"0101", 2, 1},
    {"00101", 0, 3},
    {"00111", 3, 1},
    {"00110", 4, 1},
    {"000110", 1, 2},
    {"000111", 5, 1},
    {"000101", 6, 1},
    {"000100", 7, 1},
    {"0000110", 0, 4},
    {"0000100", 2, 2},
    {"0000111", 8, 1},
    {"0000101", 9, 1},
    {"00100110", 0, 5},
    {"00100001", 0, 6},
    {"00100101", 1, 3},
    {"00100100", 3, 2},
    {"00100111", 10, 1},
    {"00100011", 11, 1},
    {"00100010", 12, 1},
    {"00100000", 13, 1},
    {"0000001010", 0, 7},
    {"0000001100", 1, 4},
    {"0000001011", 2, 3},
    {"0000001111", 4, 2},
    {"0000001001", 5, 2},
    {"0000001110", 14, 1},
    {"0000001101", 15, 1},
    {"0000001000", 16, 1},
    {"000000011101", 0, 8},
    {"000000011000", 0, 9},
    {"000000010011", 0, 10},
    {"000000010000", 0, 11},
    {"000000011011", 1, 5},
    {"000000010100", 2, 4},
    {"000000011100", 3, 3},
    {"000000010010", 4, 3},
    {"000000011110", 6, 2},
    {"000000010101", 7, 2},
    {"000000010001", 8, 2},
    {"000000011111", 17, 1},
    {"000000011010", 18, 1},
    {"000000011001", 19, 1},
    {"000000010111", 20, 1},
    {"000000010110", 21, 1},
    {"0000000011010", 0, 12},
    {"0000000011001", 0, 13},
    {"0000000011000", 0, 14},
    {"0000000010111", 0, 15},
    {"0000000010110", 1, 6},
    {"0000000010101", 1, 7},
    {"0000000010100", 2, 5},
    {"0000000010011", 3, 4},
    {"0000000010010", 5, 3},
    {"0000000010001", 9, 2},
    {"0000000010000", 10, 2},
    {"0000000011111", 22, 1},
    {"0000000011110", 23, 1},
    {"0000000011101", 24, 1},
    {"0000000011100", 25, 1},
    {"0000000011011", 26, 1},
    {"00000000011111", 0, 16},
    {"00000000011110", 0, 17},
    {"00000000011101", 0, 18},
    {"00000000011100", 0, 19},
    {"00000000011011", 0, 20},
    {"00000000011010", 0, 21},
    {"00000000011001", 0, 22},
    {"00000000011000", 0, 23},
    {"00000000010111", 0, 24},
    {"00000000010110", 0, 25},
    {"00000000010101", 0, 26},
    {"00000000010100", 0, 27},
    {"00000000010011", 0, 28},
    {"00000000010010", 0, 29},
    {"00000000010001", 0, 30},
    {"00000000010000", 0, 31},
    {"000000000011000", 0, 32},
    {"000000000010111", 0, 33},
    {"000000000010110", 0, 34},
    {"000000000010101", 0, 35},
    {"000000000010100", 0, 36},
    {"000000000010011", 0, 37},
    {"000000000010010", 0, 38},
    {"000000000010001", 0, 39},
    {"000000000010000", 0, 40},
    {"000000000011111", 1, 8},
    {"000000000011110", 1, 9},
    {"000000000011101", 1, 10},
    {"000000000011100", 1, 11},
    {"000000000011011", 1, 12},
    {"000000000011010", 1, 13},
    {"000000000011001", 1, 14},
    {"0000000000010011", 1, 15},
    {"0000000000010010", 1, 16},
    {"0000000000010001", 1, 17},
    {"0000000000010000", 1, 18},
    {"0000000000010100", 6, 3},
    {"0000000000011010", 11, 2},
    {"0000000000011001", 12, 2},
    {"0000000000011000", 13, 2},
    {"0000000000010111", 14, 2},
    {"0000000000010110", 15, 2},
    {"0000000000010101", 16, 2},
    {"0000000000011111", 27, 1},
    {"0000000000011110", 28, 1},
    {"0000000000011101", 29, 1},
    {"0000000000011100", 30, 1},
    {"0000000000011011", 31, 1},
};

// Every 16-bit prefix resolved at once: its code's length, run and level. Length 0 marks a
// prefix no code begins, which ends the block as a broken one.
struct AcEntry {
    uint8_t length;
    int8_t run;
    int16_t level;
};
// Both marks are negative, and the magnitudes in the code table are positive, so they cannot be
// taken for a level.
enum : int16_t { kEndOfBlock = -1, kEscape = -2 };

// Makes a table indexed by the next width bits, with the size in the low four bits of an entry and
// the code length in the high four. The longest entry is 0x88, which leaves 0xFF free to mark a
// prefix without a code.
template <size_t N> std::vector<uint8_t> SizeLookup(const std::array<const char*, N>& codes, int width) {
    std::vector<uint8_t> lookup(size_t{1} << width, 0xFF);
    for (size_t size = 0; size < N; ++size) {
        const int length = static_cast<int>(std::strlen(codes[size]));
        uint32_t code = 0;
        for (int i = 0; i < length; ++i)
            code = code << 1 | static_cast<uint32_t>(codes[size][i] - '0');
        // A short code owns each index that begins with it. Luma size 3 is 101, so with 7 bits it
        // fills indexes 80 to 95 with 0x33.
        const uint32_t first = code << (width - length), last = first + (1u << (width - length));
        for (uint32_t v = first; v < last; ++v)
            lookup[v] = static_cast<uint8_t>(size | length << 4);
    }
    return lookup;
}

struct CodeTables {
    std::vector<uint8_t> lumaDc = SizeLookup(kLumaDcSizes, 7);
    std::vector<uint8_t> chromaDc = SizeLookup(kChromaDcSizes, 8);
    std::vector<AcEntry> ac = [] {
        std::vector<AcEntry> lookup(size_t{1} << 16, AcEntry{0, 0, 0});
        auto add = [&](const char* bits, int8_t run, int16_t level) {
            const int length = static_cast<int>(std::strlen(bits));
            uint32_t code = 0;
            for (int i = 0; i < length; ++i)
                code = code << 1 | static_cast<uint32_t>(bits[i] - '0');
            const uint32_t first = code << (16 - length), last = first + (1u << (16 - length));
            for (uint32_t v = first; v < last; ++v)
                lookup[v] = AcEntry{static_cast<uint8_t>(length), run, level};
        };
        for (const Code& code : kAcCodes)
            add(code.bits, code.run, code.level);
        // The two marks go into the same table as the levels, so a single 16-bit peek tells all
        // cases apart.
        add("10", 0, kEndOfBlock);
        add("000001", 0, kEscape);
        return lookup;
    }();
};
const CodeTables& Tables() {
    // Built on the first call and kept, so later blocks pay for a lookup alone.
    static const CodeTables tables;
    return tables;
}

// ---- decoding -------------------------------------------------------------------------------

void DecodeBlockV1(ByteBits& bits, int32_t coefficients[64]) {
    std::memset(coefficients, 0, 64 * sizeof(int32_t));
    coefficients[0] = static_cast<int32_t>(std::clamp(int64_t{SignExtend(bits.Read(8), 8)} * g_Factors[0],
                                                      -kCoefficientLimit, kCoefficientLimit));
    int k = 1;
    while (k <= 63) {
        const uint32_t command = bits.Peek(3);
        // Just two bits mark a level here, so the test comes before the three-bit skip. The byte
        // read holds those two bits and a 6-bit level above them: 0x17 gives 5.
        if ((command & 3) == 3) {
            int32_t level = SignExtend(bits.Read(8) >> 2, 6);
            // A 6-bit -1 is free to announce a full 8-bit level, because -1 has its own short
            // command, 6.
            if (level == -1) level = SignExtend(bits.Read(8), 8);
            SetCoefficient(coefficients, k++, level);
            continue;
        }
        bits.Skip(3);
        switch (command) {
        case 0:
            k += 1;
            break;
        case 4:
            k += 2;
            break;
        case 2:
            SetCoefficient(coefficients, k++, 1);
            break;
        case 6:
            SetCoefficient(coefficients, k++, -1);
            break;
        case 1:
            // Even skips come from command 1 and odd ones from command 5, so five bits reach up to
            // 63 places. The loop condition catches a k that runs past the block.
            k += 2 * static_cast<int>(bits.Read(5));
            break;
        default:
            k += 2 * static_cast<int>(bits.Read(5)) + 1;
            break; // 5
        }
    }
}

int32_t DecodeDcDifference(bool luma) {
    const CodeTables& tables = Tables();
    const uint8_t entry = luma ? tables.lumaDc[g_Words.Peek(7)] : tables.chromaDc[g_Words.Peek(8)];
    if (entry == 0xFF) {
        // No size begins so (only all ones): the block has no difference.
        g_Words.Skip(luma ? 7 : 8);
        return 0;
    }
    g_Words.Skip(entry >> 4);
    const int size = entry & 15;
    if (size == 0) return 0;
    const uint32_t v = g_Words.Read(size);
    // A leading 1 marks a positive difference and a leading 0 a negative one. With size 3, bits
    // 101 give 5 and bits 010 give 2 - 7 = -5.
    return (v >> (size - 1)) ? static_cast<int32_t>(v) : static_cast<int32_t>(v) - ((1 << size) - 1);
}

void DecodeBlockV2(int32_t& predictor, bool luma, int32_t coefficients[64]) {
    std::memset(coefficients, 0, 64 * sizeof(int32_t));
    // The predictor is the caller's and carries over to the next block of its component, so blocks
    // must be decoded in stream order. The undone scaling matters too: it holds the level before
    // the factor is applied.
    predictor = std::clamp(predictor + DecodeDcDifference(luma), -32768, 32767);
    coefficients[0] = static_cast<int32_t>(
        std::clamp(int64_t{predictor} * g_Factors[0], -kCoefficientLimit, kCoefficientLimit));
    const std::vector<AcEntry>& ac = Tables().ac;
    int k = 1;
    while (k <= 63) {
        const AcEntry entry = ac[g_Words.Peek(16)];
        // A broken prefix consumes 16 bits and ends the block like the regular end mark; the
        // coefficients set so far stay.
        if (entry.length == 0 || entry.level == kEndOfBlock) {
            g_Words.Skip(entry.length ? entry.length : 16);
            return;
        }
        g_Words.Skip(entry.length);
        int run = entry.run;
        int32_t level = entry.level;
        if (level == kEscape) {
            run = static_cast<int>(g_Words.Read(6));
            // An escaped level brings its own sign, so no sign bit follows. One byte covers the
            // small levels; 0 and 0x80 announce a second byte: 0x00 0x90 is 144 and 0x80 0x70 is
            // 112 - 256 = -144.
            const uint32_t first = g_Words.Read(8);
            if (first == 0)
                level = static_cast<int32_t>(g_Words.Read(8));
            else if (first == 0x80)
                level = static_cast<int32_t>(g_Words.Read(8)) - 256;
            else
                level = first > 0x80 ? static_cast<int32_t>(first) - 256 : static_cast<int32_t>(first);
        } else if (g_Words.Read(1)) {
            level = -level;
        }
        k += run;
        // The run has to be tested before the store, since it can carry k beyond the scan table.
        if (k > 63) return;
        SetCoefficient(coefficients, k++, level);
    }
}

// Block b (0..5) of a macroblock: the four luminance quarters, then Cb and Cr.
void PlaceBlock(int b, const int32_t block[64], KxMacroblockSamples& samples) {
    if (b < 4) {
        // Block 3 goes to left 8, top 8, so its first row lands at sample 8 * 16 + 8 = 136.
        const int left = (b & 1) * 8, top = (b >> 1) * 8;
        for (int y = 0; y < 8; ++y)
            std::memcpy(&samples.y[static_cast<size_t>((top + y) * 16 + left)], &block[y * 8],
                        8 * sizeof(int32_t));
    } else {
        std::memcpy(b == 4 ? samples.cb : samples.cr, block, 64 * sizeof(int32_t));
    }
}

// Shared by the 32-bit and 16-bit entry points, which differ in how store narrows a pixel. A false
// return speaks of the destination alone; short input decodes as zeros and still returns true.
template <typename Pixel, typename Store>
bool DecodeV1(const uint8_t* bytes, size_t byteCount, Pixel* destination, size_t pitch,
              size_t destinationPixels, Store store) {
    if (!destination || pitch < 16 || 15 * pitch + 16 > destinationPixels) return false;
    KxMacroblockSamples samples;
    KxDecodeMacroblockV1Samples(bytes, byteCount, samples);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            destination[static_cast<size_t>(y) * pitch + static_cast<size_t>(x)] =
                store(PixelAt(samples, x, y));
    return true;
}

} // namespace

// The tables are global, so the new format holds for all later conversions, whichever stream they
// belong to.
void KxBuildColourTables(KxPixelFormat format) {
    g_Colours = BuildTables(format);
}

// Takes 64 factors in storage order, 8 * column + row. They apply while levels are being decoded,
// so they must be set before a block is read; a null pointer keeps the old ones.
void KxSetDequantisation(const int32_t factors[64]) {
    if (factors) std::copy(factors, factors + 64, g_Factors.begin());
}

int KxScanPosition(int k) {
    return k >= 0 && k < 64 ? kScan[static_cast<size_t>(k)] : 0;
}

// Works along the stored columns: eight neighbouring coefficients are one column's vertical
// frequencies. The result keeps that layout, workspace[8 * column + row], which the row pass
// expects.
void KxIdctColumns(const int32_t coefficients[64], double workspace[64]) {
    for (size_t line = 0; line < 8; ++line) {
        const int32_t* in = coefficients + line * 8;
        double* out = workspace + line * 8;
        bool acZero = true;
        for (size_t k = 1; k < 8; ++k)
            acZero = acZero && in[k] == 0;
        if (acZero) {
            // A line with only its DC value is flat.
            std::fill(out, out + 8, in[0] * kPrescale[line * 8]);
            continue;
        }
        Idct8(in, 1, &kPrescale[line * 8], 1, out, 1);
    }
}

// Steps through the workspace eight apart to gather one row across the columns, and writes it row
// by row, which undoes the column layout. The samples come out with 17 fraction bits, so 1.0 is
// 131072.
void KxIdctRowsInner(const double workspace[64], int32_t samples[64]) {
    for (size_t row = 0; row < 8; ++row) {
        double out[8];
        Idct8(workspace + row, 8, nullptr, 0, out, 1);
        for (size_t x = 0; x < 8; ++x)
            samples[row * 8 + x] = static_cast<int32_t>(RoundToInteger(out[x] * 131072.0));
    }
}

void KxIdctRows(const double workspace[64], int32_t samples[64]) {
    KxIdctRowsInner(workspace, samples);
    // Adding half before the shift rounds to nearest with ties upward: 1.5 gives 2 and -1.5 gives
    // -1.
    for (size_t i = 0; i < 64; ++i)
        samples[i] = static_cast<int32_t>((int64_t{samples[i]} + 65536) >> 17);
}

void KxInverseDct(const int32_t coefficients[64], int32_t samples[64]) {
    double workspace[64];
    KxIdctColumns(coefficients, workspace);
    KxIdctRows(workspace, samples);
}

void KxDecodeBlockV1(const uint8_t* bytes, size_t byteCount, int32_t coefficients[64]) {
    ByteBits bits(bytes, byteCount);
    DecodeBlockV1(bits, coefficients);
}

void KxDecodeBlockV2(int32_t& predictor, bool luma, int32_t coefficients[64]) {
    DecodeBlockV2(predictor, luma, coefficients);
}

void KxDecodeMacroblockV1Samples(const uint8_t* bytes, size_t byteCount, KxMacroblockSamples& samples) {
    // One reader serves all six blocks, because a block may end in the middle of a byte and the
    // next goes on from there.
    ByteBits bits(bytes, byteCount);
    for (int b = 0; b < 6; ++b) {
        int32_t coefficients[64], block[64];
        DecodeBlockV1(bits, coefficients);
        KxInverseDct(coefficients, block);
        PlaceBlock(b, block, samples);
    }
}

bool KxDecodeMacroblockV1To32(const uint8_t* bytes, size_t byteCount, uint32_t* destination, size_t pitch,
                              size_t destinationPixels) {
    return DecodeV1(bytes, byteCount, destination, pitch, destinationPixels, [](uint32_t p) { return p; });
}

bool KxDecodeMacroblockV1To16(const uint8_t* bytes, size_t byteCount, uint16_t* destination, size_t pitch,
                              size_t destinationPixels) {
    return DecodeV1(bytes, byteCount, destination, pitch, destinationPixels,
                    [](uint32_t p) { return static_cast<uint16_t>(p); });
}

// Keeps the pointer and starts at bit 0. The words must stay in place until the last read from
// them.
void KxSetBitReader(const uint32_t* words, size_t wordCount) {
    g_Words = WordBits{words, words ? wordCount : 0, 0};
}

size_t KxBitPosition() {
    return g_Words.position;
}

void KxDecodeMacroblockV2(int32_t dcPredictors[3], KxMacroblockSamples& samples) {
    for (int b = 0; b < 6; ++b) {
        int32_t coefficients[64], block[64];
        // The four luma blocks share predictor 0, Cb uses 1 and Cr uses 2. The caller decides when
        // they start again from zero.
        const int component = b < 4 ? 0 : b - 3;
        DecodeBlockV2(dcPredictors[component], b < 4, coefficients);
        KxInverseDct(coefficients, block);
        PlaceBlock(b, block, samples);
    }
}

void KxConvertRow32(const KxMacroblockSamples& samples, int row, uint32_t* destination) {
    if (!destination || row < 0 || row > 15) return;
    for (int x = 0; x < 16; ++x)
        destination[x] = PixelAt(samples, x, row);
}

void KxConvertRow16(const KxMacroblockSamples& samples, int row, uint32_t* destination) {
    if (!destination || row < 0 || row > 15) return;
    // Packs two pixels to a word, the left one in the low half, so a row fills 8 words.
    for (int x = 0; x < 16; x += 2)
        destination[x / 2] = (PixelAt(samples, x, row) & 0xFFFF) | (PixelAt(samples, x + 1, row) & 0xFFFF)
                                                                       << 16;
}

// The reverse of the DC lookup, giving the code right-aligned with its first bit highest: luma
// size 3 is code 5, length 3. Sizes outside 0 to 8 are clamped.
void KxDcSizeCode(bool luma, int size, uint32_t& code, int& length) {
    size = std::clamp(size, 0, 8);
    const char* bits =
        luma ? kLumaDcSizes[static_cast<size_t>(size)] : kChromaDcSizes[static_cast<size_t>(size)];
    length = static_cast<int>(std::strlen(bits));
    code = 0;
    for (int i = 0; i < length; ++i)
        code = code << 1 | static_cast<uint32_t>(bits[i] - '0');
}

// Finds the code for a run and a magnitude, without the sign bit that must follow it: run 0,
// magnitude 2 is code 4, length 4. On false the outputs are untouched, and the pair has no code of
// its own in the table.
bool KxAcCode(int run, int magnitude, uint32_t& code, int& length) {
    for (const Code& entry : kAcCodes) {
        if (entry.run != run || entry.level != magnitude) continue;
        length = static_cast<int>(std::strlen(entry.bits));
        code = 0;
        for (int i = 0; i < length; ++i)
            code = code << 1 | static_cast<uint32_t>(entry.bits[i] - '0');
        return true;
    }
    return false;
}

bool KxReadBlockHeader(int32_t& first, int32_t& second) {
    // A 0 bit stands alone, so a macroblock without data costs one bit and leaves the outputs
    // unset. Otherwise the header takes ten bits in all.
    if (!g_Words.Read(1)) return false;
    g_Words.Skip(1);
    first = static_cast<int32_t>(g_Words.Read(4));
    second = static_cast<int32_t>(g_Words.Read(4));
    return true;
}
