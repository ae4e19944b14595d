// Press bookkeeping for the windows that tell a single click, a double click and a long press
// apart. A window keeps two fields of its own: the press count (0 no click pending, 1 a first
// press waiting for its second, 2 the second press of a double click, which the window clears
// when it acts on the release) and the tick of the first press.
#pragma once

#include <cstdint>

// Counts a press at now. A press while a first one is waiting is the second of a double click
// and keeps the first press's tick; any other press, also one after a double click the window
// has not cleared, is a new first press timed from now. True for the second press.
bool RecordPress(int32_t& count, uint32_t& firstTick, uint32_t now);

// True when a lone first press has waited longer than the system double-click time by now (read
// on every call); the count is then 0 and the window settles the press: a single click when the
// button is up, a long press when it is still held. A double click waits for its release.
bool LoneClickWaitOver(int32_t& count, uint32_t firstTick, uint32_t now);
