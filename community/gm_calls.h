// The game-master call queue tools.
#pragma once

#include <cstdint>

// The subject of the call being shown (message 0xC3 or its menu); 0 when none.
extern uint32_t g_GMCallSubjectSerial;
