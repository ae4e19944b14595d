/*
 * Converts between RGB triples and PNG files, with zlib doing the compression and the checksums.
 * WritePng puts a zero filter byte before each row, compresses the rows and wraps them in three
 * chunks. ReadPng walks the chunks, joins the compressed data, unpacks it and undoes the row
 * filters. PixelsToRgb stands apart and prepares 16-bit pixels for the writer.
 */
#include "png_writer.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

void PutU32BE(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(v >> shift));
}

uint32_t GetU32BE(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// The length field counts the data alone, while the checksum covers the type and the data but not
// the length. That is why start is taken after the length is written.
void PutChunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
    PutU32BE(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
    PutU32BE(out, static_cast<uint32_t>(crc));
}

// Picks the neighbour nearest to a + b - c. For a = 50, b = 60, c = 58 the estimate is 52 and the
// distances are 2, 8 and 6, so a wins. Ties go to a, then b; the PNG format fixes this order, and
// another one would decode wrong pixels.
uint8_t Paeth(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
    return static_cast<uint8_t>(pb <= pc ? b : c);
}

} // namespace

bool WritePng(const std::string& path, int32_t width, int32_t height, std::span<const uint8_t> rgb) {
    if (width <= 0 || height <= 0 || rgb.size() != static_cast<size_t>(width) * height * 3) return false;
    std::vector<uint8_t> raw;
    raw.reserve(static_cast<size_t>(height) * (1 + 3 * static_cast<size_t>(width)));
    for (int32_t y = 0; y < height; ++y) {
        raw.push_back(0); // no filter
        const uint8_t* row = rgb.data() + static_cast<size_t>(y) * width * 3;
        raw.insert(raw.end(), row, row + static_cast<size_t>(width) * 3);
    }
    // compressBound gives the largest possible size; compress2 then replaces it with the real one,
    // to which the buffer is cut.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK)
        return false;
    packed.resize(packedSize);

    std::vector<uint8_t> out(kSignature, kSignature + 8), header;
    PutU32BE(header, static_cast<uint32_t>(width));
    PutU32BE(header, static_cast<uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0}); // 8-bit RGB, deflate, no interlace
    PutChunk(out, "IHDR", header);
    PutChunk(out, "IDAT", packed);
    PutChunk(out, "IEND", {});
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    return static_cast<bool>(file);
}

// width and height are set as soon as the header is read, so they may have changed even when the
// result is false. An unknown filter also leaves rgb partly filled.
bool ReadPng(const std::string& path, int32_t& width, int32_t& height, std::vector<uint8_t>& rgb) {
    // read() reports a failed read in the stream's state; a stream iterator would throw.
    std::ifstream file(path, std::ios::binary);
    std::vector<uint8_t> bytes;
    char block[4096];
    // The last, short read fails but still delivers bytes, so the loop tests gcount and not the
    // stream. A file of 10000 bytes arrives as 4096, 4096 and 1808.
    while (file.read(block, sizeof block), file.gcount() > 0)
        bytes.insert(bytes.end(), block, block + file.gcount());
    if (bytes.size() < 8 || std::memcmp(bytes.data(), kSignature, 8) != 0) return false;
    std::vector<uint8_t> packed;
    bool haveHeader = false;
    // Twelve bytes are the smallest chunk: length, type and checksum with no data.
    for (size_t pos = 8; pos + 12 <= bytes.size();) {
        const uint32_t length = GetU32BE(bytes.data() + pos);
        // The loop condition keeps this subtraction from going below zero, and comparing this way
        // avoids an overflow of pos + length.
        if (length > bytes.size() - pos - 12) return false;
        const char* type = reinterpret_cast<const char*>(bytes.data() + pos + 4);
        const uint8_t* data = bytes.data() + pos + 8;
        if (std::memcmp(type, "IHDR", 4) == 0) {
            if (length < 13) return false;
            width = static_cast<int32_t>(GetU32BE(data));
            height = static_cast<int32_t>(GetU32BE(data + 4));
            // Bytes 8, 9 and 12 hold the bit depth, colour type and interlace method. The limit on
            // each side also bounds the buffers allocated below.
            if (data[8] != 8 || data[9] != 2 || data[12] != 0 || width <= 0 || height <= 0 || width > 16384 ||
                height > 16384)
                return false;
            haveHeader = true;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            // The compressed stream may be split over several chunks, so the parts are joined in
            // file order before unpacking.
            packed.insert(packed.end(), data, data + length);
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            break;
        }
        // Steps over the checksum without comparing it; chunks of other types are skipped the same
        // way.
        pos += 12 + length;
    }
    if (!haveHeader) return false;
    const size_t stride = 3 * static_cast<size_t>(width);
    std::vector<uint8_t> raw(static_cast<size_t>(height) * (stride + 1));
    uLongf rawSize = static_cast<uLongf>(raw.size());
    // Data too long for the buffer makes uncompress fail, and data too short shows in rawSize.
    if (uncompress(raw.data(), &rawSize, packed.data(), static_cast<uLong>(packed.size())) != Z_OK ||
        rawSize != raw.size())
        return false;
    rgb.assign(static_cast<size_t>(height) * stride, 0);
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t filter = raw[y * (stride + 1)];
        const uint8_t* in = raw.data() + y * (stride + 1) + 1;
        uint8_t* out = rgb.data() + y * stride;
        const uint8_t* up = y > 0 ? out - stride : nullptr;
        for (size_t i = 0; i < stride; ++i) {
            // Left, above and above-left bytes of the same channel, three bytes being one pixel;
            // those outside the picture count as 0. They come from out, because the filters refer
            // to bytes already restored.
            const int a = i >= 3 ? out[i - 3] : 0, b = up ? up[i] : 0, c = (up && i >= 3) ? up[i - 3] : 0;
            int predictor = 0;
            switch (filter) {
            case 0:
                predictor = 0;
                break;
            case 1:
                predictor = a;
                break;
            case 2:
                predictor = b;
                break;
            case 3:
                predictor = (a + b) / 2;
                break;
            case 4:
                predictor = Paeth(a, b, c);
                break;
            default:
                return false;
            }
            // The sum wraps modulo 256 as the format requires: 200 + 100 gives 44.
            out[i] = static_cast<uint8_t>(in[i] + predictor);
        }
    }
    return true;
}

// Repeats a channel's top bits in the low bits it gains, so that full intensity becomes 255 and
// not 248. The 5-bit value 16 becomes 128 | 4 = 132, and the 6-bit value 32 becomes 128 | 2 = 130.
std::vector<uint8_t> PixelsToRgb(std::span<const uint16_t> pixels, bool is565) {
    std::vector<uint8_t> rgb;
    rgb.reserve(pixels.size() * 3);
    for (uint16_t p : pixels) {
        uint32_t r, g, b;
        if (is565) {
            r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
            g = (g << 2) | (g >> 4);
        } else {
            r = (p >> 10) & 31, g = (p >> 5) & 31, b = p & 31;
            g = (g << 3) | (g >> 2);
        }
        rgb.push_back(static_cast<uint8_t>((r << 3) | (r >> 2)));
        rgb.push_back(static_cast<uint8_t>(g));
        rgb.push_back(static_cast<uint8_t>((b << 3) | (b >> 2)));
    }
    return rgb;
}
