// The GM queue's messages: the current call (0xC3) and the count of waiting calls (0xCB).
#pragma once

#include <cstdint>

void HandleGlobalQueueCall(const uint8_t* message);
void HandleGlobalQueueCount(const uint8_t* message);
