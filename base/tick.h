// The one millisecond tick source every module reads time through.
#pragma once

#include <cstdint>

using TickSourceFn = uint32_t (*)();
extern TickSourceFn g_TickSource;

// Ticks elapsed from then to now, modulo 2^32.
inline uint32_t TickDifference(uint32_t now, uint32_t then) {
    return now - then;
}

// Tests install a fake clock; nullptr restores the system tick.
void SetTickSource(TickSourceFn source);
