/*
 * Judges a possible line break from just the two characters around it. A space before the gap
 * settles the matter at once, a pair without any East Asian character is refused, and what remains
 * is looked up in two lists, one for each side of the gap.
 */
#include "base/text_line_break.h"

#include <algorithm>
#include <iterator>

namespace {

// Characters that may not end a line (opening brackets, quotes, currency signs).
constexpr char16_t kNoLineEnd[] = {
    0x0022, 0x0024, 0x0027, 0x0028, 0x005B, 0x005C, 0x007B, 0x00A3, 0x00A5, 0x3008, 0x300A,
    0x300C, 0x300E, 0x3010, 0x3014, 0xFF04, 0xFF08, 0xFF3B, 0xFF5B, 0xFF62, 0xFFE1, 0xFFE5,
};

// Characters that may not start a line (closing brackets, punctuation, marks).
constexpr char16_t kNoLineStart[] = {
    0x0021, 0x0022, 0x0025, 0x0027, 0x0029, 0x002C, 0x002E, 0x003A, 0x003B, 0x003F, 0x005D, 0x007D, 0x00A2,
    0x00B0, 0x2030, 0x2032, 0x2033, 0x2103, 0x3001, 0x3002, 0x3005, 0x3009, 0x300B, 0x300D, 0x300F, 0x3011,
    0x3015, 0x309B, 0x309C, 0x309D, 0x309E, 0x30FB, 0x30FD, 0x30FE, 0xFF01, 0xFF05, 0xFF09, 0xFF0C, 0xFF0E,
    0xFF1A, 0xFF1B, 0xFF1F, 0xFF3D, 0xFF5D, 0xFF61, 0xFF63, 0xFF64, 0xFF65, 0xFF9E, 0xFF9F, 0xFFE0,
};

bool IsEastAsian(char16_t c) {
    // The full-width forms from U+FF01 on lie outside these ranges, so their list entries count
    // only next to a character inside them.
    return (c >= 0x3000 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF);
}

template <size_t N> bool Contains(const char16_t (&list)[N], char16_t c) {
    return std::find(std::begin(list), std::end(list), c) != std::end(list);
}

} // namespace

bool CanBreakLineBetween(char16_t before, char16_t after) {
    if (before == u' ') return true;
    // One East Asian character is enough: 'A' before U+4E00 may break.
    if (!IsEastAsian(before) && !IsEastAsian(after)) return false;
    if (before == 0 || after == 0) return true;
    if (Contains(kNoLineEnd, before)) return false;
    if (Contains(kNoLineStart, after)) return false;
    return true;
}
