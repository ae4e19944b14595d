#include "graphics/pixel/hues.h"

#include <cstring>
#include <limits>
#include <vector>

#include "base/byte_reader.h"
#include "base/file_manager.h"

CHueEntry g_HueTable[kHueCount];

namespace {

// The whole file: 375 group headers of 4 bytes and 3000 entries.
constexpr size_t kHueFileSize = (kHueCount / kHueGroupSize) * 4 + kHueCount * sizeof(CHueEntry);

int32_t HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

// atoi: leading blanks, a sign, digits up to the first other character.
int64_t DecimalValue(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > std::numeric_limits<int32_t>::max()) value = std::numeric_limits<int32_t>::max();
    }
    return negative ? -value : value;
}

} // namespace

void LoadHuesFromBytes(std::span<const uint8_t> file) {
    CByteReader reader(file);
    // Like a stream: once a read comes up short, every later read finds the end.
    auto read = [&](void* out, size_t count) { return !reader.Overrun() && reader.Bytes(out, count); };
    for (int32_t i = 0; i < kHueCount && !reader.Overrun(); ++i) {
        if (i % kHueGroupSize == 0) reader.Skip(4);
        CHueEntry& hue = g_HueTable[i];
        uint8_t colours[64], start[2], end[2];
        if (read(colours, sizeof colours))
            for (int k = 0; k < 32; ++k)
                hue.colors[k] = LoadU16LE(colours + 2 * k);
        if (read(start, 2)) hue.startColor = LoadU16LE(start);
        if (read(end, 2)) hue.endColor = LoadU16LE(end);
        read(hue.name, sizeof hue.name);
        if (hue.startColor != 0 || hue.endColor != 0)
            for (uint16_t& colour : hue.colors)
                if (colour == 0) colour = 1;
    }
    // 0 is transparent and bit 15 is no colour: neither may come out of a hue.
    for (CHueEntry& hue : g_HueTable)
        for (uint16_t& colour : hue.colors)
            if (colour == 0 || (colour & 0x8000)) colour = 1;
}

void LoadHues() {
    // Bytes past the 3000 entries are never read.
    std::vector<uint8_t> bytes(kHueFileSize);
    bytes.resize(ReadWholeFile("hues.mul", std::span<uint8_t>(bytes)));
    LoadHuesFromBytes(bytes);
}

void ClearHues() {
    std::memset(g_HueTable, 0, sizeof g_HueTable);
}

int32_t ParseColorText(std::string_view text) {
    uint32_t r = 0, g = 0, b = 0;
    if (!text.empty() && text[0] == '#') {
        // Missing digits count as 0, like any other non-digit.
        auto digit = [&](size_t i) { return i < text.size() ? HexDigit(text[i]) : 0; };
        r = static_cast<uint32_t>(digit(1) * 16 + digit(2));
        g = static_cast<uint32_t>(digit(3) * 16 + digit(4));
        b = static_cast<uint32_t>(digit(5) * 16 + digit(6));
    } else if (!text.empty() && text[0] == '-') {
        return static_cast<int32_t>(DecimalValue(text));
    } else {
        const uint32_t v = static_cast<uint32_t>(DecimalValue(text));
        r = (v >> 16) & 255;
        g = (v >> 8) & 255;
        b = v & 255;
    }
    return static_cast<int32_t>(((r & 0xF8) << 7) | ((g & 0xF8) << 2) | (b >> 3));
}
