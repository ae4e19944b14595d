/*
 * Turns colour text from settings into a 15-bit colour with five bits per channel; LoadHues does
 * nothing.
 */
#include "graphics/hues.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <string>

void LoadHues() {}

namespace {
// Characters that are not hex digits count as 0.
int HexDigit(char c) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0;
}
} // namespace

int32_t ParseColorText(std::string_view text) {
    uint32_t r = 0, g = 0, b = 0;
    if (!text.empty() && text[0] == '#') {
        auto digit = [&](size_t i) { return i < text.size() ? HexDigit(text[i]) : 0; };
        r = static_cast<uint32_t>(digit(1) * 16 + digit(2));
        g = static_cast<uint32_t>(digit(3) * 16 + digit(4));
        b = static_cast<uint32_t>(digit(5) * 16 + digit(6));
    } else {
        const std::string copy(text);
        const long long value = std::strtoll(copy.c_str(), nullptr, 10);
        // Negative values are returned as they are, so hue numbers stay distinguishable from
        // colours.
        if (!text.empty() && text[0] == '-')
            return static_cast<int32_t>(value < INT32_MIN ? INT32_MIN : value);
        const uint32_t v = static_cast<uint32_t>(value);
        r = (v >> 16) & 255;
        g = (v >> 8) & 255;
        b = v & 255;
    }
    // Keeps each channel's top five bits: "#FF8040" gives 0x7C00 | 0x200 | 8 = 0x7E08.
    return static_cast<int32_t>(((r & 0xF8) << 7) | ((g & 0xF8) << 2) | (b >> 3));
}
