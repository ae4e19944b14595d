#include "art_fixtures.h"

#include <cstring>

#include "graphics/hues.h"

void AppendU16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void AppendU32(std::vector<uint8_t>& out, uint32_t value) {
    AppendU16(out, static_cast<uint16_t>(value));
    AppendU16(out, static_cast<uint16_t>(value >> 16));
}

std::vector<uint8_t> MakeStaticArt(int32_t width, int32_t height, const std::vector<uint16_t>& pixels) {
    std::vector<uint8_t> rows; // the runs, offsets counted in words from their start
    std::vector<uint16_t> offsets;
    for (int32_t y = 0; y < height; ++y) {
        offsets.push_back(static_cast<uint16_t>(rows.size() / 2));
        int32_t x = 0, column = 0;
        while (x < width) {
            while (x < width && pixels[y * width + x] == 0) ++x;
            if (x >= width) break;
            const int32_t start = x;
            while (x < width && pixels[y * width + x] != 0) ++x;
            AppendU16(rows, static_cast<uint16_t>(start - column));
            AppendU16(rows, static_cast<uint16_t>(x - start));
            for (int32_t i = start; i < x; ++i) AppendU16(rows, pixels[y * width + i]);
            column = x;
        }
        AppendU32(rows, 0); // skip 0, count 0: end of row
    }
    std::vector<uint8_t> out;
    AppendU32(out, 0x1234); // header word, unread
    AppendU16(out, static_cast<uint16_t>(width));
    AppendU16(out, static_cast<uint16_t>(height));
    for (uint16_t offset : offsets) AppendU16(out, offset);
    out.insert(out.end(), rows.begin(), rows.end());
    return out;
}

std::vector<uint8_t> MakeLandArt(const std::function<uint16_t(int32_t x, int32_t y)>& colour) {
    std::vector<uint8_t> out;
    for (int32_t k = 0; k < 44; ++k) {
        const int32_t count = k < 22 ? 2 * (k + 1) : 2 * (44 - k);
        const int32_t first = k < 22 ? 21 - k : k - 22;
        for (int32_t i = 0; i < count; ++i) AppendU16(out, colour(first + i, k));
    }
    return out;
}

CGumpArtFixture MakeGumpArt(int32_t width, int32_t height, const std::vector<uint16_t>& pixels) {
    CGumpArtFixture fixture;
    fixture.width = width;
    fixture.height = height;
    std::vector<uint32_t> words(static_cast<size_t>(height)); // the row offsets, filled below
    for (int32_t y = 0; y < height; ++y) {
        words[y] = static_cast<uint32_t>(words.size());
        for (int32_t x = 0; x < width;) {
            const uint16_t colour = pixels[y * width + x];
            int32_t n = 1;
            while (x + n < width && pixels[y * width + x + n] == colour && n < 0x7FFF) ++n;
            words.push_back(static_cast<uint32_t>(n) << 16 | colour);
            x += n;
        }
    }
    for (uint32_t word : words) AppendU32(fixture.bytes, word);
    return fixture;
}

std::vector<uint8_t> MakeHuesFile(
    const std::function<void(int32_t hue, uint16_t* colours, uint16_t& start, uint16_t& end, char* name)>& fill) {
    std::vector<uint8_t> out;
    for (int32_t i = 0; i < kHueCount; ++i) {
        if (i % kHueGroupSize == 0) AppendU32(out, 0xCAFE0000u + static_cast<uint32_t>(i));
        uint16_t colours[32] = {};
        uint16_t start = 0, end = 0;
        char name[20] = {};
        fill(i, colours, start, end, name);
        for (uint16_t c : colours) AppendU16(out, c);
        AppendU16(out, start);
        AppendU16(out, end);
        out.insert(out.end(), name, name + sizeof name);
    }
    return out;
}

uint16_t FixtureHueColour(int32_t hue, int32_t level) {
    // Red from the level, green and blue from the hue number.
    const uint16_t r = static_cast<uint16_t>(level);
    const uint16_t g = static_cast<uint16_t>((hue * 7) & 31);
    const uint16_t b = static_cast<uint16_t>((hue * 13 + 1) & 31);
    return static_cast<uint16_t>(r << 10 | g << 5 | (b ? b : 1));
}

void LoadFixtureHues() {
    std::memset(g_HueTable, 0, sizeof g_HueTable);
    LoadHuesFromBytes(MakeHuesFile([](int32_t hue, uint16_t* colours, uint16_t& start, uint16_t& end, char*) {
        for (int32_t k = 0; k < 32; ++k) colours[k] = FixtureHueColour(hue, k);
        start = colours[0];
        end = colours[31];
    }));
}
