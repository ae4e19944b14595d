// The busy flag keeps the cursor timer away while sound voices start or are serviced and
// while the music track changes.
#pragma once

#include <cstdint>

extern uint8_t g_BusyFlag;

void AcquireBusyFlag();
void ReleaseBusyFlag();
// Takes the flag only when it is free, in one step (the cursor timer's way).
bool TryAcquireBusyFlag();
