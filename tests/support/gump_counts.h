// Counting the top-level gumps of a test.
#pragma once

#include <cstdint>

#include "gump/gump.h"

// How many top-level gumps the test accepts.
template <typename Accept> int32_t CountGumps(Accept accept) {
    int32_t count = 0;
    for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
        if (accept(gump)) ++count;
    return count;
}
// Every top-level gump.
inline int32_t CountGumps() {
    return CountGumps([](CGump*) { return true; });
}
// The top-level gumps of class T (or one derived from it).
template <typename T> int32_t CountGumpsOf() {
    return CountGumps([](CGump* gump) { return dynamic_cast<T*>(gump) != nullptr; });
}
