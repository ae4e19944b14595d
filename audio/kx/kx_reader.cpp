// Reading a Kx stream frame by frame.
#include "audio/kx/kx_reader.h"

#include <algorithm>
#include <cstring>

namespace {

// The default intra matrix of ISO/IEC 11172-2, row by row.
constexpr uint8_t kIntraMatrix[64] = {8,  16, 19, 22, 26, 27, 29, 34, 16, 16, 22, 24, 27, 29, 34, 37,
                                      19, 22, 26, 27, 29, 34, 34, 38, 22, 22, 26, 27, 29, 34, 37, 40,
                                      22, 26, 27, 29, 32, 35, 40, 48, 26, 27, 29, 32, 35, 40, 48, 58,
                                      26, 27, 29, 34, 38, 46, 56, 69, 27, 29, 35, 38, 46, 56, 69, 83};

// These loaders build the value from single bytes, low byte first, so neither alignment nor the
// machine's byte order matters. They test no bounds; the callers do so first.
uint32_t Load16(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8;
}
uint32_t Load24(const uint8_t* p) {
    return Load16(p) | uint32_t{p[2]} << 16;
}
uint32_t Load32(const uint8_t* p) {
    return Load24(p) | uint32_t{p[3]} << 24;
}

// Uses the same field layouts as the colour tables in the picture code, so palette pictures and
// macroblock pictures give the same pixel format.
uint32_t PackRgb(KxPixelFormat format, uint32_t r, uint32_t g, uint32_t b) {
    switch (format) {
    case KxPixelFormat::kRgb565:
        return (r >> 3) << 11 | (g >> 2) << 5 | b >> 3;
    case KxPixelFormat::kRgb555:
        return (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
    default:
        return r << 16 | g << 8 | b;
    }
}

} // namespace

// The matrix is written row by row and the factors are stored column by column, hence the
// exchanged indexes. With q = 2, row 0, column 2 gives 2 * 19 / 8 = 4, stored at 16.
void KxFactorsForQuantiser(int q, int32_t factors[64]) {
    q = std::clamp(q, 1, 31);
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            factors[8 * c + r] = std::max(1, q * kIntraMatrix[8 * r + c] / 8);
    // The DC factor ignores q. The inverse DCT scales DC by 1/8, so 8 makes a DC level equal to
    // the flat sample value it produces.
    factors[0] = 8;
}

// Also closes the stream: once m_Ended is set, NextFrame returns false without reading on.
// Returning false itself lets callers fail in one statement.
bool CKxReader::Fail(const std::string& why) {
    m_Error = why;
    m_Ended = true;
    return false;
}

bool CKxReader::Open(const uint8_t* data, size_t size, KxPixelFormat format) {
    *this = CKxReader();
    // The stream is not copied, so the caller's bytes must outlive the reader's use of them.
    m_Data = data;
    m_Size = data ? size : 0;
    m_Format = format;
    // The size test comes first and keeps the compare from touching null or short data.
    if (m_Size < kKxHeaderBytes || std::memcmp(data, "KXV1", 4) != 0) return Fail("not a Kx stream");
    KxHeader& h = m_Header;
    h.width = static_cast<int32_t>(Load16(data + 4));
    h.height = static_cast<int32_t>(Load16(data + 6));
    h.frameCount = Load32(data + 8);
    h.rateNumerator = static_cast<uint16_t>(Load16(data + 12));
    h.rateDenominator = static_cast<uint16_t>(Load16(data + 14));
    h.sampleRate = Load32(data + 16);
    h.channels = data[20];
    h.pictureKind = data[21];
    // Multiples of 16 mean the picture divides evenly into macroblocks and into 4 x 4 blocks, so
    // the decoders need no partial ones.
    auto side = [](int32_t v) { return v >= 16 && v <= kKxMaxSide && v % 16 == 0; };
    if (!side(h.width) || !side(h.height)) return Fail("bad picture size");
    if (h.frameCount < 1 || h.frameCount > kKxMaxFrames) return Fail("bad frame count");
    if (h.rateNumerator < 1 || h.rateNumerator > 1000 || h.rateDenominator < 1 || h.rateDenominator > 1000)
        return Fail("bad frame rate");
    const bool sound = h.sampleRate != 0;
    if (sound && (h.sampleRate < 4000 || h.sampleRate > 48000 || h.channels < 1 || h.channels > 2))
        return Fail("bad sound format");
    if (!sound && h.channels != 0) return Fail("bad sound format");
    if (h.pictureKind != 1 && h.pictureKind != 2) return Fail("bad picture kind");
    m_At = kKxHeaderBytes;
    const size_t pixels = static_cast<size_t>(h.width) * static_cast<size_t>(h.height);
    m_Picture.assign(pixels, 0);
    // Only palette pictures need index planes. They start at zero, so the first frame's motion
    // copies read defined bytes.
    if (h.pictureKind == 2) {
        m_Indexes.assign(pixels, 0);
        m_Previous.assign(pixels, 0);
    }
    KxBuildColourTables(format);
    m_Error.clear();
    m_Ended = false;
    return true;
}

bool CKxReader::NextFrame(std::vector<int16_t>& sound) {
    while (!m_Ended && m_Frames < m_Header.frameCount) {
        // m_At never passes m_Size: it starts after a header known to fit and moves on by lengths
        // checked below, so these subtractions cannot wrap.
        if (m_Size - m_At < 4) return Fail("");
        const uint8_t type = m_Data[m_At];
        const size_t length = Load24(m_Data + m_At + 1);
        if (length > m_Size - m_At - 4) return Fail("a chunk passes the end of the stream");
        const uint8_t* payload = m_Data + m_At + 4;
        // Moves past the chunk before decoding it, so the next call starts at the following chunk
        // however much of the payload was used.
        m_At += 4 + length;
        switch (type) {
        case 'S':
            // Sound is appended and the loop goes on, so one call returns the sound of all chunks
            // met before its frame.
            if (!DecodeSound(payload, length, sound)) return false;
            break;
        case 'F':
            if (!DecodeFrame(payload, length)) return false;
            ++m_Frames;
            return true;
        case 'E':
            return Fail("");
        default:
            return Fail("unknown chunk type");
        }
    }
    return false;
}

bool CKxReader::DecodeSound(const uint8_t* payload, size_t length, std::vector<int16_t>& sound) {
    const size_t channels = m_Header.channels;
    if (channels == 0) return Fail("sound in a stream without sound");
    // Four bytes that are not read here, then three per channel: a 16-bit predictor and a step
    // index. Since each chunk brings its own state, none is carried from one chunk to the next.
    const size_t head = 4 + 3 * channels;
    if (length < head) return Fail("a short sound chunk");
    const uint8_t* state = payload + 4;
    const size_t bytes = length - head;
    const size_t at = sound.size();
    if (channels == 1) {
        int32_t predictor = static_cast<int16_t>(Load16(state));
        int32_t step = state[2];
        if (step > 88) return Fail("a bad step index");
        // Each byte holds two 4-bit samples, so 100 bytes add 200 samples after those already
        // there.
        sound.resize(at + bytes * 2);
        KxDecodeAdpcmMono(0, payload + head, bytes, sound.data() + at, bytes * 2, predictor, step);
    } else {
        if (state[2] > 88 || state[5] > 88) return Fail("a bad step index");
        // The first channel's state goes in the low half of each word and the second's in the high
        // half.
        uint32_t predictors = Load16(state) | Load16(state + 3) << 16;
        uint32_t steps = uint32_t{state[2]} | uint32_t{state[5]} << 16;
        sound.resize(at + bytes * 2);
        KxDecodeAdpcmStereo(payload + head, sound.data() + at, bytes, predictors, steps);
    }
    return true;
}

bool CKxReader::DecodeFrame(const uint8_t* payload, size_t length) {
    if (length < 2) return Fail("a short frame");
    const uint8_t kind = payload[0], flags = payload[1];
    const uint8_t* body = payload + 2;
    size_t bodyLength = length - 2;
    if (flags & 1) {
        // Bounds the memory a stream can ask for, as the packed size field alone can claim almost
        // 16 MB. A 320 x 240 picture allows 76800 * 2 + 65536 = 219136 bytes.
        const size_t room = m_Picture.size() * 2 + 65536;
        // The first call asks for the size, the second unpacks. A header too short to read gives
        // size 0, and the length test in the frame's decoder then rejects the empty body.
        const size_t size = KxDecompress(body, bodyLength, nullptr, 0, false);
        if (size > room) return Fail("a packed frame too large");
        m_Unpacked.resize(size);
        if (KxDecompress(body, bodyLength, m_Unpacked.data(), size, true) != size)
            return Fail("a broken packed frame");
        body = m_Unpacked.data();
        bodyLength = size;
    }
    const bool macroblocks = m_Header.pictureKind == 1;
    if (kind == 1 && macroblocks) return DecodeMacroblocksV1(body, bodyLength);
    if (kind == 2 && macroblocks) return DecodeMacroblocksV2(body, bodyLength);
    if (kind == 3 && !macroblocks) return DecodeBlockPicture(body, bodyLength);
    return Fail("a frame of the wrong kind");
}

// Column and row count macroblocks. At width 320, column 2 of row 1 starts at pixel 1 * 16 * 320 +
// 32 = 5152.
void CKxReader::PutMacroblock(const KxMacroblockSamples& samples, int32_t column, int32_t row) {
    const size_t width = static_cast<size_t>(m_Header.width);
    uint32_t* first =
        m_Picture.data() + static_cast<size_t>(row) * 16 * width + static_cast<size_t>(column) * 16;
    for (int y = 0; y < 16; ++y)
        KxConvertRow32(samples, y, first + static_cast<size_t>(y) * width);
}

bool CKxReader::DecodeMacroblocksV1(const uint8_t* body, size_t length) {
    if (length < 1) return Fail("a short frame");
    int32_t factors[64];
    // One quantiser serves the whole frame here, so the factors are set once before the first
    // macroblock.
    KxFactorsForQuantiser(body[0], factors);
    KxSetDequantisation(factors);
    size_t at = 1;
    KxMacroblockSamples samples;
    for (int32_t row = 0; row < m_Header.height / 16; ++row)
        for (int32_t column = 0; column < m_Header.width / 16; ++column) {
            if (length - at < 2) return Fail("a frame with too few macroblocks");
            const size_t size = Load16(body + at);
            at += 2;
            if (size > length - at) return Fail("a macroblock passes the end of its frame");
            // An empty macroblock keeps its pixels from the frame before, since m_Picture is not
            // cleared between frames.
            if (size == 0) continue;
            KxDecodeMacroblockV1Samples(body + at, size, samples);
            PutMacroblock(samples, column, row);
            // Advances by the stored size, not by the bits decoded, so each macroblock starts on
            // its own byte and cannot shift the ones after it.
            at += size;
        }
    return true;
}

bool CKxReader::DecodeMacroblocksV2(const uint8_t* body, size_t length) {
    if (length < 2) return Fail("a short frame");
    const int quantiser = body[0];
    // The words live in a member because the shared bit reader keeps a pointer to them. Bytes
    // after the last whole word are dropped.
    m_Words.resize((length - 2) / 4);
    for (size_t i = 0; i < m_Words.size(); ++i)
        m_Words[i] = Load32(body + 2 + 4 * i);
    KxSetBitReader(m_Words.data(), m_Words.size());
    // Prediction starts afresh with each frame; a skipped macroblock leaves the predictors as they
    // were.
    int32_t predictors[3] = {0, 0, 0};
    int32_t factors[64];
    KxMacroblockSamples samples;
    for (int32_t row = 0; row < m_Header.height / 16; ++row)
        for (int32_t column = 0; column < m_Header.width / 16; ++column) {
            int32_t step = 0, spare = 0;
            if (!KxReadBlockHeader(step, spare)) continue;
            // The factors must be in place before the macroblock is decoded, since levels are
            // scaled as they are read. A quantiser of 28 with a step of 5 is held at 31.
            KxFactorsForQuantiser(std::min(31, quantiser + step), factors);
            KxSetDequantisation(factors);
            KxDecodeMacroblockV2(predictors, samples);
            PutMacroblock(samples, column, row);
        }
    // Reads past the end give zeros without an error, so the position is what reveals a short
    // frame, after its macroblocks have been drawn.
    if (KxBitPosition() > m_Words.size() * 32) return Fail("a frame cut short");
    return true;
}

bool CKxReader::DecodeBlockPicture(const uint8_t* body, size_t length) {
    size_t at = 0;
    // at never exceeds length, so the subtraction cannot wrap. Each test below also covers the
    // count byte or bytes that follow its block.
    auto need = [&](size_t n) { return n <= length - at; };
    if (!need(768 + 1)) return Fail("a short block picture");
    const uint8_t* palette = body;
    at += 768;
    const uint32_t motionCount = body[at++];
    if (!need(4 * size_t{motionCount} + 2)) return Fail("a short block picture");
    std::vector<int32_t> offsets(motionCount);
    for (uint32_t i = 0; i < motionCount; ++i)
        offsets[i] = static_cast<int32_t>(Load32(body + at + 4 * i));
    at += 4 * size_t{motionCount};
    const size_t entries = Load16(body + at);
    at += 2;
    // Motion offsets and codebook entries share one index range, which must fit in a byte.
    if (entries > 256 - motionCount || !need(16 * entries + 1)) return Fail("a bad codebook");
    const uint8_t* codebook = body + at;
    at += 16 * entries;
    const uint32_t bits = body[at++];
    // At most 8 bits per index, so the narrowing to bytes below loses nothing.
    if (bits < 1 || bits > 8) return Fail("a bad index width");
    const size_t blocksPerRow = static_cast<size_t>(m_Header.width) / 4,
                 blockRows = static_cast<size_t>(m_Header.height) / 4;
    std::vector<uint32_t> fields(blocksPerRow * blockRows);
    // A 320 x 240 picture has 80 * 60 = 4800 blocks, 3000 bytes at 5 bits each. Indexes past the
    // end of the body read as 0.
    KxUnpackBits(fields.data(), fields.size(), body + at, length - at, bits);
    std::vector<uint8_t> indexes(fields.size());
    for (size_t i = 0; i < fields.size(); ++i)
        indexes[i] = static_cast<uint8_t>(fields[i]);
    // Keeps the last picture as the source for motion and starts the new one as a copy of it. The
    // swap alone would leave the picture before that in m_Indexes, and blocks that KxCopyBlocks
    // skips would show it.
    m_Previous.swap(m_Indexes);
    m_Indexes = m_Previous;
    const KxBlockCopy copy{indexes.data(),    indexes.size(),
                           m_Previous.data(), m_Previous.size(),
                           motionCount,       offsets.data(),
                           offsets.size(),    codebook,
                           entries,           static_cast<size_t>(m_Header.width),
                           blocksPerRow,      blockRows};
    KxCopyBlocks(copy, {m_Indexes.data(), m_Indexes.size()});
    // The whole picture is coloured again, not just the changed blocks, because each frame brings
    // its own palette. An index is a byte, so the last read is at 3 * 255 + 2 = 767, within the
    // 768 palette bytes.
    for (size_t i = 0; i < m_Indexes.size(); ++i) {
        const uint8_t* rgb = palette + 3 * size_t{m_Indexes[i]};
        m_Picture[i] = PackRgb(m_Format, rgb[0], rgb[1], rgb[2]);
    }
    return true;
}
