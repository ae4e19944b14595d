// Rectangles handed to the drawing routines: right and bottom are exclusive.
#pragma once

#include <algorithm>
#include <cstdint>

struct CRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    bool IsEmpty() const { return left >= right || top >= bottom; }
};

inline CRect IntersectRect(const CRect& a, const CRect& b) {
    return CRect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                 std::min(a.bottom, b.bottom)};
}

// True when the two rectangles overlap.
inline bool RectsIntersect(const CRect& a, const CRect& b) {
    return b.left < a.right && a.left < b.right && b.top < a.bottom && a.top < b.bottom;
}
