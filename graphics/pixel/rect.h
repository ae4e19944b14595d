// Rectangles of drawing and dirty areas.
#pragma once

#include <cstdint>

// Signed 32-bit edges; right and bottom are exclusive.
struct Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    bool IsEmpty() const { return left >= right || top >= bottom; }
};

// True when the two rectangles overlap.
inline bool RectsIntersect(const Rect& a, const Rect& b) {
    return b.left < a.right && a.left < b.right && b.top < a.bottom && a.top < b.bottom;
}

// The smallest rectangle holding both.
inline Rect BoundingRect(const Rect& a, const Rect& b) {
    return Rect{a.left < b.left ? a.left : b.left, a.top < b.top ? a.top : b.top,
                a.right > b.right ? a.right : b.right, a.bottom > b.bottom ? a.bottom : b.bottom};
}

// Grows box to hold rect; empty rectangles hold nothing (an empty box takes rect as it is).
inline void JoinRect(Rect& box, const Rect& rect) {
    if (rect.IsEmpty()) return;
    box = box.IsEmpty() ? rect : BoundingRect(box, rect);
}

// The part two rectangles share (empty when they do not overlap).
inline Rect IntersectRect(const Rect& a, const Rect& b) {
    return Rect{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
                a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
}
