#include "base/text_search.h"

#include "base/text_utf16.h"

#include <algorithm>
#include <array>

namespace {

struct CFoldPair {
    char16_t from;
    char16_t to;
};

// Code-page 437 letters that reach the client unconverted, mapped onto their
// Latin-1 forms so they match either spelling.
constexpr CFoldPair kFoldPairs[] = {
    {0x80, 0xC7}, {0x81, 0xFC}, {0x82, 0xE9}, {0x83, 0xE3}, {0x84, 0xE4}, {0x85, 0xE0}, {0x87, 0xE7},
    {0x88, 0xEA}, {0x89, 0xEB}, {0x8A, 0xE8}, {0x8B, 0xEF}, {0x8C, 0xEE}, {0x8E, 0xC4}, {0x90, 0xEB},
    {0x93, 0xF4}, {0x94, 0xF6}, {0x96, 0xFB}, {0x97, 0xF9}, {0x99, 0xD6}, {0x9A, 0xDC}, {0, 0},
};

// Shift tables of the search, rebuilt on every call: one bad-character entry per
// folded character code (256 KiB, too large for the stack), one good-suffix
// entry per number of matched characters.
std::array<int32_t, 0x10000> g_BadCharShift;
std::array<int32_t, kMaxSearchPatternLength> g_GoodSuffixShift;

} // namespace

char16_t FoldWideCharCase(char16_t c) {
    for (const CFoldPair* pair = kFoldPairs; pair->from; ++pair) {
        if (pair->from == c) {
            c = pair->to;
            break;
        }
    }
    // The multiplication sign U+00D7 sits among the Latin-1 capitals but has no
    // lower-case partner.
    if ((c >= 0x41 && c <= 0x5A) || (c >= 0xC0 && c <= 0xDD && c != 0xD7))
        return static_cast<char16_t>(c + 0x20);
    // Latin Extended-A pairs capital and small letter as even and odd code,
    // except from U+0139 to U+0148, where the capital is odd. U+0138 and U+0149
    // have no partner.
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x176)) return static_cast<char16_t>(c | 1);
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17D)) return static_cast<char16_t>((c + 1) & ~1);
    return c;
}

int32_t SearchWideTextNoCase(const char16_t* pattern, const char16_t* text) {
    const int32_t m = WideTextLength(pattern);
    if (m == 0) return 0;
    // The good-suffix table has one entry per pattern position.
    if (m > kMaxSearchPatternLength) return -1;
    const int32_t n = WideTextLength(text);
    if (m > n) return -1;

    char16_t folded[kMaxSearchPatternLength];
    for (int32_t i = 0; i < m; ++i)
        folded[i] = FoldWideCharCase(pattern[i]);

    g_BadCharShift.fill(m);
    for (int32_t i = 0; i < m; ++i)
        g_BadCharShift[folded[i]] = m - 1 - i;

    // For j matched end characters: the smallest shift under which the pattern
    // agrees with itself on the matched characters that still overlap and, where
    // the mismatched position still overlaps, differs there.
    g_GoodSuffixShift[0] = 1;
    for (int32_t j = 1; j < m; ++j) {
        int32_t shift = 1;
        for (; shift < m; ++shift) {
            bool agrees = true;
            for (int32_t k = m - j; k < m && agrees; ++k)
                agrees = k - shift < 0 || folded[k - shift] == folded[k];
            const int32_t before = m - 1 - j;
            if (agrees && (before - shift < 0 || folded[before - shift] != folded[before])) break;
        }
        g_GoodSuffixShift[j] = shift;
    }

    int32_t p = m - 1;
    while (p < n) {
        int32_t j = 0;
        while (j < m && folded[m - 1 - j] == FoldWideCharCase(text[p - j]))
            ++j;
        if (j == m) return p - (m - 1);
        const char16_t c = FoldWideCharCase(text[p - j]);
        p = std::max(p + g_BadCharShift[c] - j, p + g_GoodSuffixShift[j]);
    }
    return -1;
}
