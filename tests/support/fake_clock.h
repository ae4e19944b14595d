// A settable millisecond clock installed as the tick source for one test.
#pragma once

#include <cstdint>

#include "base/tick.h"

class CFakeClock {
public:
    CFakeClock() {
        s_Now = 0;
        SetTickSource(&Now);
    }
    ~CFakeClock() { SetTickSource(nullptr); }
    void Set(uint32_t ms) { s_Now = ms; }
    void Advance(uint32_t ms) { s_Now += ms; }
    static uint32_t Now() { return s_Now; }

private:
    static inline uint32_t s_Now = 0;
};
