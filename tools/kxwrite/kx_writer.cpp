// The Kx encoders: LZ, ADPCM, both picture codings and block pictures.
#include "tools/kxwrite/kx_writer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>

namespace {

// Low byte first, as 0x1234 goes out as 34 12. Bits above the sixteenth are dropped.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
// Low half first, which with Put16 makes the whole value little-endian; negative numbers cast by
// the callers go out in two's complement.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// ---- LZ -------------------------------------------------------------------------------------

// Literals go out in runs of 4 (0xE0 commands) until 0-3 remain to ride on the next command.
void FlushLiterals(std::vector<uint8_t>& out, const uint8_t* data, size_t& from, size_t to) {
    // The caller's position moves along with what is written. For 10 literals a run of 2 goes out
    // as 0xE1 with 8 bytes, and 2 remain. A run is at most 28 groups, 112 bytes, which keeps the
    // command at or below 0xFB; 0xFC and up close the stream in KxPack.
    while (to - from >= 4) {
        const size_t run = std::min<size_t>((to - from) / 4, 28); // 0xE0..0xFB
        out.push_back(static_cast<uint8_t>(0xE0 + run - 1));
        out.insert(out.end(), data + from, data + from + run * 4);
        from += run * 4;
    }
}

// ---- ADPCM ----------------------------------------------------------------------------------

constexpr int32_t kIndexAdjust[8] = {-1, -1, -1, -1, 2, 4, 6, 8};

} // namespace

// Codes the distance from the predictor as a sign bit and three bits worth a step, a half and a
// quarter, then moves predictor and index as a decoder would from the nibble alone, so both sides
// stay in step. With step 16, predictor 0 and sample 20: 20 - 16 leaves 4, the half (8) does not
// fit, the quarter (4) does, so the nibble is 5 and the predictor becomes 2 + 16 + 4 = 22.
uint8_t KxEncodeNibble(int32_t sample, int32_t& predictor, int32_t& index) {
    const int32_t step = KxAdpcmStepSize(index);
    int32_t diff = sample - predictor;
    uint8_t nibble = 0;
    if (diff < 0) {
        nibble = 8;
        diff = -diff;
    }
    // The eighth of a step is added whatever the bits are, which puts the rebuilt value near the
    // middle of its quarter-step band.
    int32_t delta = step >> 3;
    if (diff >= step) {
        nibble |= 4;
        diff -= step;
        delta += step;
    }
    if (diff >= step >> 1) {
        nibble |= 2;
        diff -= step >> 1;
        delta += step >> 1;
    }
    if (diff >= step >> 2) {
        nibble |= 1;
        delta += step >> 2;
    }
    // The predictor is held to the 16-bit range of the samples, and the index to the 89 step
    // sizes. The sign bit is masked off for the table: magnitudes 0 to 3 shrink the step, 4 to 7
    // enlarge it.
    predictor = std::clamp(predictor + ((nibble & 8) ? -delta : delta), -32768, 32767);
    index = std::clamp(index + kIndexAdjust[nibble & 7], 0, 88);
    return nibble;
}

namespace {

// ---- pictures -------------------------------------------------------------------------------

// A signed 7-bit sample of a value 0..255.
int32_t Seven(double value, double scale) {
    // The clamp matters at the top end: a chroma of 127.5 at scale 0.5 is 63.75, rounds to 64 and
    // is held at 63.
    return std::clamp(static_cast<int32_t>(std::lround(value * scale)), -64, 63);
}

// An 8x8 cosine transform by direct summation. The horizontal frequency u picks the row of the
// result and the vertical frequency v the column, so KxScanPosition and the factors must follow
// that layout. A flat block of 63 sums to 4032, and 4032 * 0.5 / 4 gives a DC of 504.
void ForwardDct(const int32_t* samples, size_t pitch, int32_t coefficients[64]) {
    // Built once, on the first call: entry x * 8 + u is the cosine of frequency u at sample x, and
    // serves both directions.
    static const std::array<double, 64> cosines = [] {
        std::array<double, 64> c{};
        const double pi = std::acos(-1.0);
        for (int x = 0; x < 8; ++x)
            for (int u = 0; u < 8; ++u)
                c[static_cast<size_t>(x * 8 + u)] = std::cos((2 * x + 1) * u * pi / 16);
        return c;
    }();
    for (size_t u = 0; u < 8; ++u)
        for (size_t v = 0; v < 8; ++v) {
            double sum = 0;
            for (size_t y = 0; y < 8; ++y)
                for (size_t x = 0; x < 8; ++x)
                    sum += samples[y * pitch + x] * cosines[x * 8 + u] * cosines[y * 8 + v];
            // Frequency 0 is weighted by the root of one half so that the transform is
            // orthonormal.
            const double cu = u ? 1.0 : std::sqrt(0.5), cv = v ? 1.0 : std::sqrt(0.5);
            coefficients[u * 8 + v] = static_cast<int32_t>(std::lround(cu * cv * sum / 4));
        }
}

// The quantised levels of a block in zigzag order (index 0 the DC).
std::array<int32_t, 64> Levels(const int32_t* samples, size_t pitch, const int32_t factors[64],
                               int32_t dcLimit) {
    int32_t coefficients[64];
    ForwardDct(samples, pitch, coefficients);
    std::array<int32_t, 64> levels{};
    // The DC is divided by a fixed 8 and not by its factor, which turns it into the block's mean
    // sample: 504 becomes 63. The limit is 128 for the first coding, which stores 8 bits, and 256
    // for the second.
    levels[0] = std::clamp(static_cast<int32_t>(std::lround(coefficients[0] / 8.0)), -dcLimit, dcLimit - 1);
    for (int k = 1; k < 64; ++k) {
        // k counts in scan order while coefficients and factors are both stored by position, so
        // both take the mapped index.
        const int position = KxScanPosition(k);
        levels[static_cast<size_t>(k)] =
            std::clamp(static_cast<int32_t>(
                           std::lround(static_cast<double>(coefficients[position]) / factors[position])),
                       -255, 255);
    }
    return levels;
}

// The six blocks of a macroblock: their sample rows and pitch.
struct BlockPlace {
    // Points into the caller's samples and owns nothing, so the KxMacroblockSamples must outlive
    // it.
    const int32_t* first;
    size_t pitch;
};
// The 16x16 luma is cut into four 8x8 blocks that share its pitch of 16: offset 8 is the right
// half, 128 is row 8, 136 is row 8 at column 8. The order, luma then cb then cr, is the order in
// the stream.
std::array<BlockPlace, 6> Blocks(const KxMacroblockSamples& s) {
    return {{{s.y, 16}, {s.y + 8, 16}, {s.y + 128, 16}, {s.y + 136, 16}, {s.cb, 8}, {s.cr, 8}}};
}

// Zeros in the first coding, by the shortest commands.
void PutZerosV1(KxLowFirstBits& bits, int zeros) {
    // Each command is 3 bits, with a 5-bit count for the longer runs. Odd runs send (zeros - 1) /
    // 2 and even runs zeros / 2, so 7 zeros are command 5 with 3, and 4 zeros are command 1 with
    // 2. A block has at most 63 zeros, which is 2 * 31 + 1 and so fits one command. A run of 0
    // writes nothing.
    while (zeros > 0) {
        if (zeros == 1) {
            bits.Put(0, 3);
            zeros = 0;
        } else if (zeros == 2) {
            bits.Put(4, 3);
            zeros = 0;
        } else if (zeros % 2) {
            const int n = std::min((zeros - 1) / 2, 31);
            bits.Put(5, 3);
            bits.Put(static_cast<uint32_t>(n), 5);
            zeros -= 2 * n + 1;
        } else {
            const int n = std::min(zeros / 2, 31);
            bits.Put(1, 3);
            bits.Put(static_cast<uint32_t>(n), 5);
            zeros -= 2 * n;
        }
    }
}

// Writes the DC and then covers the other 63 places in full; there is no end mark, so the closing
// zeros must be written too or a reader would run into the next block.
void PutBlockV1(KxLowFirstBits& bits, const std::array<int32_t, 64>& levels) {
    bits.Put(static_cast<uint32_t>(levels[0]) & 0xFF, 8);
    int zeros = 0;
    for (int k = 1; k < 64; ++k) {
        // Levels allows up to 255 either way, but the longest form here has 8 bits.
        const int32_t level = std::clamp(levels[static_cast<size_t>(k)], -128, 127);
        if (level == 0) {
            ++zeros;
            continue;
        }
        PutZerosV1(bits, zeros);
        zeros = 0;
        if (level == 1) {
            bits.Put(2, 3);
        } else if (level == -1) {
            bits.Put(6, 3);
        } else if (level >= -32 && level <= 31) {
            // Low bits 11 mark a short level, a pattern none of the 3-bit commands ends in. Level
            // 5 becomes 5 * 4 + 3 = 0x17.
            bits.Put((static_cast<uint32_t>(level) & 0x3F) << 2 | 3, 8);
        } else {
            // 0xFF would be the short form of -1, but -1 has its own command, so the byte is free
            // to announce a full 8-bit level.
            bits.Put(0xFF, 8);
            bits.Put(static_cast<uint32_t>(level) & 0xFF, 8);
        }
    }
    PutZerosV1(bits, zeros);
}

// Writes the DC as a difference from the predictor and moves the predictor on, so blocks must come
// in stream order. Runs of zeros ride on the next level, and those after the last level are
// dropped, as the end mark implies them.
void PutBlockV2(KxHighFirstBits& bits, const std::array<int32_t, 64>& levels, int32_t& predictor, bool luma) {
    const int32_t diff = levels[0] - predictor;
    predictor = levels[0];
    int size = 0;
    // Counts the bits of the difference. Samples of -64 to 63 keep the DC, their mean, in the same
    // range, so the difference needs at most 7 bits.
    while (size < 8 && (std::abs(diff) >> size) != 0)
        ++size;
    uint32_t code = 0;
    int length = 0;
    KxDcSizeCode(luma, size, code, length);
    bits.Put(code, length);
    // A negative difference is raised by 2^size - 1, which leaves its top bit 0: 5 goes out as
    // 101, and -5 as -5 + 7 = 2, or 010.
    if (size > 0) bits.Put(static_cast<uint32_t>(diff > 0 ? diff : diff + (1 << size) - 1), size);
    int run = 0;
    for (int k = 1; k < 64; ++k) {
        const int32_t level = levels[static_cast<size_t>(k)];
        if (level == 0) {
            ++run;
            continue;
        }
        // Pairs of run and level that have a code take it with a sign bit; the rest are spelled
        // out after the escape.
        if (KxAcCode(run, std::abs(level), code, length)) {
            bits.Put(code, length);
            bits.Put(level < 0 ? 1u : 0u, 1);
        } else {
            bits.Put(1, 6); // escape
            bits.Put(static_cast<uint32_t>(run), 6);
            // Levels within 127 take one byte, which is never 0 or 0x80, so those two values can
            // announce a second byte: 200 goes out as 0 and 200, -200 as 0x80 and 56.
            if (level >= 128) {
                bits.Put(0, 8);
                bits.Put(static_cast<uint32_t>(level), 8);
            } else if (level <= -128) {
                bits.Put(0x80, 8);
                bits.Put(static_cast<uint32_t>(level + 256), 8);
            } else {
                bits.Put(static_cast<uint32_t>(level) & 0xFF, 8);
            }
        }
        run = 0;
    }
    bits.Put(2, 2); // end of block
}

// Compares 16 rows of 48 bytes, 16 pixels of three. Pictures of different sizes count as
// different, so their blocks are coded in full. The macroblock must lie wholly inside the picture.
bool SameMacroblock(const KxRgbPicture& a, const KxRgbPicture& b, int32_t column, int32_t row) {
    if (a.width != b.width || a.height != b.height) return false;
    for (int32_t y = 0; y < 16; ++y) {
        const size_t at = (static_cast<size_t>(row * 16 + y) * static_cast<size_t>(a.width) +
                           static_cast<size_t>(column) * 16) *
                          3;
        if (std::memcmp(&a.rgb[at], &b.rgb[at], 48) != 0) return false;
    }
    return true;
}

} // namespace

// Greedy LZ packing: at each place it tries the latest earlier occurrence of the next three bytes,
// and writes a copy command when the match is long enough for its distance. Data whose size does
// not fit the 24-bit field gives an empty result, which Frame takes as a sign to store the body
// raw.
std::vector<uint8_t> KxPack(const uint8_t* data, size_t size) {
    if (size > 0xFFFFFF) return {};
    // Two zero bytes, then the size high byte first, unlike the low-first numbers elsewhere in the
    // stream.
    std::vector<uint8_t> out{0, 0, static_cast<uint8_t>(size >> 16), static_cast<uint8_t>(size >> 8),
                             static_cast<uint8_t>(size)};
    std::map<uint32_t, size_t> last; // the latest place of each 3-byte string
    // Bytes from pending up to at are literals still waiting to be written.
    size_t pending = 0, at = 0;
    auto key = [&](size_t i) {
        return uint32_t{data[i]} | uint32_t{data[i + 1]} << 8 | uint32_t{data[i + 2]} << 16;
    };
    while (at + 3 <= size) {
        size_t length = 0, distance = 0;
        const auto found = last.find(key(at));
        // 131072 is the reach of the longest form, whose distance less 1 has 17 bits.
        if (found != last.end() && at - found->second <= 131072) {
            distance = at - found->second;
            const size_t from = found->second;
            // The match may run past at into bytes it produces itself, so a row of equal bytes is
            // copied from distance 1. The cap of 1028 is 5 plus the largest 10-bit count.
            while (at + length < size && length < 1028 && data[from + length] == data[at + length])
                ++length;
        }
        // Recorded after the lookup; done before, the place would find itself at distance 0.
        last[key(at)] = at;
        // The 2-byte form takes 3 bytes; the others need 4 and 5 at their distances.
        const bool shortForm = length >= 3 && distance <= 1024;
        const bool middleForm = length >= 4 && distance <= 16384;
        const bool longForm = length >= 5;
        if (!shortForm && !middleForm && !longForm) {
            ++at;
            continue;
        }
        // Brings the waiting literals down to 0 to 3, the number that the 2-bit field of the copy
        // commands can hold.
        FlushLiterals(out, data, pending, at);
        const auto literals = static_cast<uint32_t>(at - pending);
        const auto d = static_cast<uint32_t>(distance - 1);
        if (shortForm && length <= 10) {
            // One literal, length 5 and distance 300 (d = 0x12B) give 1 | 2 << 2 | 1 << 5 = 0x29,
            // then 0x2B. The top bit stays 0, which marks this form.
            out.push_back(static_cast<uint8_t>(literals | (length - 3) << 2 | (d >> 8) << 5));
            out.push_back(static_cast<uint8_t>(d));
        } else if (middleForm && length <= 67) {
            // Six bits of length keep the first byte in 0x80 to 0xBF, and d fits 14 bits beside
            // the two literal bits.
            out.push_back(static_cast<uint8_t>(0x80 | (length - 4)));
            out.push_back(static_cast<uint8_t>(literals << 6 | d >> 8));
            out.push_back(static_cast<uint8_t>(d));
        } else {
            // The length is at least 5 here, so the subtraction cannot wrap: shorter matches took
            // one of the forms above. The first byte reaches 0xDF at most and stays clear of the
            // literal runs at 0xE0.
            const auto l = static_cast<uint32_t>(length - 5);
            out.push_back(static_cast<uint8_t>(0xC0 | (d >> 16) << 4 | (l >> 8) << 2 | literals));
            out.push_back(static_cast<uint8_t>(d >> 8));
            out.push_back(static_cast<uint8_t>(d));
            out.push_back(static_cast<uint8_t>(l));
        }
        out.insert(out.end(), data + pending, data + at);
        // The places inside the match are recorded as well, so that later matches can start there;
        // the bound keeps key from reading past the end.
        for (size_t i = at + 1; i < at + length && i + 3 <= size; ++i)
            last[key(i)] = i;
        at += length;
        pending = at;
    }
    FlushLiterals(out, data, pending, size);
    // The closing command carries the last 0 to 3 literals in its low bits, and is written even
    // for empty data.
    out.push_back(static_cast<uint8_t>(0xFC | (size - pending)));
    out.insert(out.end(), data + pending, data + size);
    return out;
}

// Two channels are interleaved and share a byte, the first in the high nibble; one channel packs
// two samples in time order the same way. Predictors and step indexes are the caller's and carry
// on from call to call. An odd mono count leaves the last low nibble 0, and a stereo sample
// without its partner is left out.
std::vector<uint8_t> KxEncodeAdpcm(const std::vector<int16_t>& samples, int channels, int32_t predictors[2],
                                   int32_t stepIndexes[2]) {
    std::vector<uint8_t> out;
    if (channels == 2) {
        for (size_t i = 0; i + 1 < samples.size(); i += 2)
            out.push_back(
                static_cast<uint8_t>(KxEncodeNibble(samples[i], predictors[0], stepIndexes[0]) << 4 |
                                     KxEncodeNibble(samples[i + 1], predictors[1], stepIndexes[1])));
    } else {
        for (size_t i = 0; i < samples.size(); ++i) {
            const uint8_t nibble = KxEncodeNibble(samples[i], predictors[0], stepIndexes[0]);
            if (i % 2 == 0)
                out.push_back(static_cast<uint8_t>(nibble << 4));
            else
                out.back() |= nibble;
        }
    }
    return out;
}

// Turns one 16x16 square of RGB into full luma and half-size chroma, all in the signed 7-bit
// range. The square must lie inside the picture, since no bound is checked.
KxMacroblockSamples KxSamplesOf(const KxRgbPicture& picture, int32_t column, int32_t row) {
    KxMacroblockSamples s{};
    auto rgb = [&](int32_t x, int32_t y, int c) {
        return static_cast<double>(
            picture.rgb[(static_cast<size_t>(row * 16 + y) * static_cast<size_t>(picture.width) +
                         static_cast<size_t>(column * 16 + x)) *
                            3 +
                        static_cast<size_t>(c)]);
    };
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x) {
            // The weights sum to 1, so luma covers 0 to 255; taking off 127.5 centres it on 0.
            const double luma = 0.299 * rgb(x, y, 0) + 0.587 * rgb(x, y, 1) + 0.114 * rgb(x, y, 2);
            s.y[y * 16 + x] = Seven(luma - 127.5, 127.0 / 255.0);
        }
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x) {
            double cb = 0, cr = 0;
            for (int32_t dy = 0; dy < 2; ++dy)
                for (int32_t dx = 0; dx < 2; ++dx) {
                    const double r = rgb(2 * x + dx, 2 * y + dy, 0), g = rgb(2 * x + dx, 2 * y + dy, 1),
                                 b = rgb(2 * x + dx, 2 * y + dy, 2);
                    // Each set of weights sums to 0, so greys give no chroma and need no centring.
                    // The four pixels are summed here and divided by 4 below.
                    cb += -0.168736 * r - 0.331264 * g + 0.5 * b;
                    cr += 0.5 * r - 0.418688 * g - 0.081312 * b;
                }
            s.cb[y * 8 + x] = Seven(cb / 4, 0.5);
            s.cr[y * 8 + x] = Seven(cr / 4, 0.5);
        }
    return s;
}

// The six blocks follow one another in a single bit string without alignment; just the end is
// padded to a whole byte.
std::vector<uint8_t> KxEncodeMacroblockV1(const KxMacroblockSamples& samples, const int32_t factors[64]) {
    KxLowFirstBits bits;
    for (const BlockPlace& block : Blocks(samples))
        PutBlockV1(bits, Levels(block.first, block.pitch, factors, 128));
    return bits.bytes;
}

CKxWriter::CKxWriter(const KxHeader& header) : m_Header(header) {
    // The fields take 22 bytes, low byte first, and the rest up to kKxHeaderBytes is zero. The
    // frame count is the one given by the caller; adding frames does not update it.
    m_Stream.insert(m_Stream.end(), {'K', 'X', 'V', '1'});
    Put16(m_Stream, static_cast<uint32_t>(header.width));
    Put16(m_Stream, static_cast<uint32_t>(header.height));
    Put32(m_Stream, header.frameCount);
    Put16(m_Stream, header.rateNumerator);
    Put16(m_Stream, header.rateDenominator);
    Put32(m_Stream, header.sampleRate);
    m_Stream.push_back(header.channels);
    m_Stream.push_back(header.pictureKind);
    m_Stream.resize(kKxHeaderBytes, 0);
}

// A type byte, the payload size in three bytes, low first, and the payload, whose size must
// therefore stay within 0xFFFFFF.
void CKxWriter::Chunk(uint8_t type, const std::vector<uint8_t>& payload) {
    m_Stream.push_back(type);
    m_Stream.push_back(static_cast<uint8_t>(payload.size()));
    m_Stream.push_back(static_cast<uint8_t>(payload.size() >> 8));
    m_Stream.push_back(static_cast<uint8_t>(payload.size() >> 16));
    m_Stream.insert(m_Stream.end(), payload.begin(), payload.end());
}

// The second payload byte tells whether the body is packed. An empty result of KxPack leaves the
// flag 0 and the body as it was.
void CKxWriter::Frame(uint8_t kind, std::vector<uint8_t> body, bool pack) {
    std::vector<uint8_t> payload{kind, 0};
    if (pack) {
        const std::vector<uint8_t> packed = KxPack(body.data(), body.size());
        if (!packed.empty()) {
            payload[1] = 1;
            body = packed;
        }
    }
    payload.insert(payload.end(), body.begin(), body.end());
    Chunk('F', payload);
}

void CKxWriter::AddSound(const std::vector<int16_t>& samples) {
    const int channels = m_Header.channels == 2 ? 2 : 1;
    std::vector<uint8_t> payload;
    // The chunk opens with its first sound frame and, for each channel, the predictor and step
    // index as they stand before coding. They must be written ahead of KxEncodeAdpcm, which moves
    // them; with them a reader can start decoding at this chunk.
    Put32(payload, m_SoundFrames);
    for (int c = 0; c < channels; ++c) {
        Put16(payload, static_cast<uint32_t>(m_Predictors[c]) & 0xFFFF);
        payload.push_back(static_cast<uint8_t>(m_Steps[c]));
    }
    const std::vector<uint8_t> bytes = KxEncodeAdpcm(samples, channels, m_Predictors, m_Steps);
    payload.insert(payload.end(), bytes.begin(), bytes.end());
    m_SoundFrames += static_cast<uint32_t>(samples.size() / static_cast<size_t>(channels));
    Chunk('S', payload);
}

void CKxWriter::AddMacroblockFrame(const KxRgbPicture& picture, int coding, int quantiser, bool pack,
                                   const KxRgbPicture* previous) {
    int32_t factors[64];
    KxFactorsForQuantiser(quantiser, factors);
    std::vector<uint8_t> body{static_cast<uint8_t>(quantiser)};
    // Whole macroblocks only: a width of 100 gives 6 columns, and the last 4 pixels are not coded.
    const int32_t columns = picture.width / 16, rows = picture.height / 16;
    if (coding == 1) {
        for (int32_t row = 0; row < rows; ++row)
            for (int32_t column = 0; column < columns; ++column) {
                if (previous && SameMacroblock(picture, *previous, column, row)) {
                    // Length 0 means the macroblock is unchanged. A coded one cannot be mistaken
                    // for it, as its six DC values alone take 6 bytes.
                    Put16(body, 0);
                    continue;
                }
                const std::vector<uint8_t> bytes =
                    KxEncodeMacroblockV1(KxSamplesOf(picture, column, row), factors);
                Put16(body, static_cast<uint32_t>(bytes.size()));
                body.insert(body.end(), bytes.begin(), bytes.end());
            }
        Frame(1, body, pack);
        return;
    }
    body.push_back(0);
    KxHighFirstBits bits;
    // One DC predictor for each component, starting from 0 in each frame; repeated macroblocks
    // leave them as they are.
    int32_t predictors[3] = {0, 0, 0};
    for (int32_t row = 0; row < rows; ++row)
        for (int32_t column = 0; column < columns; ++column) {
            if (previous && SameMacroblock(picture, *previous, column, row)) {
                bits.Put(0, 1);
                continue;
            }
            bits.Put(0b10, 2);
            bits.Put(0, 8); // no quantiser step, spare bits
            const KxMacroblockSamples samples = KxSamplesOf(picture, column, row);
            const std::array<BlockPlace, 6> blocks = Blocks(samples);
            for (size_t b = 0; b < 6; ++b) {
                // Blocks 0 to 3 are luma and share predictor 0; block 4 uses 1 and block 5 uses 2.
                const size_t component = b < 4 ? 0 : b - 3;
                PutBlockV2(bits, Levels(blocks[b].first, blocks[b].pitch, factors, 256),
                           predictors[component], b < 4);
            }
        }
    // Bits fill each word from the top, but the word itself is stored low byte first.
    for (uint32_t word : bits.words)
        Put32(body, word);
    Frame(2, body, pack);
}

// Codes 4x4 blocks of palette indexes: each becomes a field that names either a motion offset into
// the previous frame or a codebook entry. The palette must hold 768 bytes, 256 colours of three.
void CKxWriter::AddBlockFrame(const std::vector<uint8_t>& indexes, const uint8_t* palette, bool pack) {
    const auto width = static_cast<size_t>(m_Header.width), height = static_cast<size_t>(m_Header.height);
    std::vector<uint8_t> body(palette, palette + 768);
    // Motion: the block where it was, or one block or one pixel away.
    const auto w = static_cast<int32_t>(width);
    // The first frame has nothing to move from and relies on the codebook alone. Offset 0 comes
    // first, so an unchanged block gets field 0.
    const std::vector<int32_t> offsets = m_PreviousIndexes.empty()
                                             ? std::vector<int32_t>{}
                                             : std::vector<int32_t>{0, 4, -4, 4 * w, -4 * w, 1, -1, w, -w};
    auto blockAt = [&](const std::vector<uint8_t>& frame, int64_t first, std::array<uint8_t, 16>& block) {
        // Tests the linear range of the frame: in an 8x8 frame of 64 indexes the last valid start
        // is 64 - 28 = 36, the corner of the last block.
        if (first < 0 || first + 3 * w + 4 > static_cast<int64_t>(frame.size())) return false;
        for (size_t r = 0; r < 4; ++r)
            std::memcpy(&block[r * 4], &frame[static_cast<size_t>(first) + r * width], 4);
        return true;
    };
    std::vector<std::array<uint8_t, 16>> codebook;
    std::vector<uint8_t> chosen;
    // What the reader will hold: a full codebook makes some blocks approximate, and the next
    // frame's motion must start from those.
    std::vector<uint8_t> decoded = indexes;
    // Offsets and codebook share 256 field values, which leaves 247 entries beside nine offsets
    // and 256 without them.
    const size_t room = 256 - offsets.size();
    for (size_t by = 0; by < height / 4; ++by)
        for (size_t bx = 0; bx < width / 4; ++bx) {
            const auto place = static_cast<int64_t>(by * 4 * width + bx * 4);
            std::array<uint8_t, 16> block{}, candidate{};
            blockAt(indexes, place, block);
            bool found = false;
            for (size_t i = 0; i < offsets.size() && !found; ++i)
                if (blockAt(m_PreviousIndexes, place + offsets[i], candidate) && candidate == block) {
                    chosen.push_back(static_cast<uint8_t>(i));
                    found = true;
                }
            if (found) continue;
            auto same = std::find(codebook.begin(), codebook.end(), block);
            // insert may move the vector's storage, so the iterator it returns is the one to keep.
            if (same == codebook.end() && codebook.size() < room)
                same = codebook.insert(codebook.end(), block);
            if (same == codebook.end()) {
                // The codebook is full: the nearest entry stands in.
                size_t best = 0, bestCost = SIZE_MAX;
                // The cost is the sum of differences between palette indexes, not colours, and a
                // tie keeps the earlier entry. The codebook is full here, so there is an entry to
                // find.
                for (size_t e = 0; e < codebook.size(); ++e) {
                    size_t cost = 0;
                    for (size_t p = 0; p < 16; ++p)
                        cost += static_cast<size_t>(std::abs(codebook[e][p] - block[p]));
                    if (cost < bestCost) bestCost = cost, best = e;
                }
                same = codebook.begin() + static_cast<std::ptrdiff_t>(best);
                for (size_t r = 0; r < 4; ++r)
                    std::memcpy(&decoded[static_cast<size_t>(place) + r * width], &(*same)[r * 4], 4);
            }
            // Codebook fields start after the offsets: with nine offsets entry 0 is field 9.
            chosen.push_back(
                static_cast<uint8_t>(offsets.size() + static_cast<size_t>(same - codebook.begin())));
        }
    body.push_back(static_cast<uint8_t>(offsets.size()));
    for (int32_t offset : offsets)
        Put32(body, static_cast<uint32_t>(offset));
    Put16(body, static_cast<uint32_t>(codebook.size()));
    for (const auto& entry : codebook)
        body.insert(body.end(), entry.begin(), entry.end());
    int bits = 1;
    // The smallest width that can number the fields: 9 offsets and 20 entries make 29, which needs
    // 5 bits. The total never passes 256, so 8 bits suffice.
    while (bits < 8 && (size_t{1} << bits) < offsets.size() + codebook.size())
        ++bits;
    body.push_back(static_cast<uint8_t>(bits));
    KxLowFirstBits fields;
    for (uint8_t index : chosen)
        fields.Put(index, bits);
    body.insert(body.end(), fields.bytes.begin(), fields.bytes.end());
    m_PreviousIndexes = decoded;
    Frame(3, body, pack);
}

// Adds the empty end chunk and returns a copy of the stream. A second call would add another, so
// it belongs once, after the last frame.
std::vector<uint8_t> CKxWriter::Finish() {
    Chunk('E', {});
    return m_Stream;
}

// Fills each byte from its lowest bit. The count runs on between calls, so fields cross byte
// borders: 5 in 3 bits and then 3 in 5 bits share the byte 0x1D.
void KxLowFirstBits::Put(uint32_t value, int n) {
    for (int i = 0; i < n; ++i, ++bits) {
        if (bits % 8 == 0) bytes.push_back(0);
        if ((value >> i) & 1) bytes.back() |= static_cast<uint8_t>(1u << (bits % 8));
    }
}

// Fills 32-bit words from the top, the highest bit of the value first: 0b10 in 2 bits makes an
// empty stream 0x80000000.
void KxHighFirstBits::Put(uint32_t value, int n) {
    for (int i = n - 1; i >= 0; --i, ++bits) {
        if (bits % 32 == 0) words.push_back(0);
        if ((value >> i) & 1) words.back() |= 1u << (31 - bits % 32);
    }
}

// Takes a code as text, one bit a character up to the terminating zero; a character other than '1'
// counts as 0.
void KxHighFirstBits::Code(const char* code) {
    for (; *code; ++code)
        Put(*code == '1' ? 1u : 0u, 1);
}
