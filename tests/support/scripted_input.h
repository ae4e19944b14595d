// Scripted input events for tests that drive the main window's event handling.
#pragma once

#include <cstdint>

#include "platform/window.h"

// A mouse event at x, y of the main window (button 1 is the left one).
inline platform::Event MouseEvent(platform::EventKind kind, int32_t x, int32_t y, uint32_t button = 1) {
    platform::Event event;
    event.kind = kind;
    event.x = x;
    event.y = y;
    event.button = button;
    return event;
}
