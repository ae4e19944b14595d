// The journal and the system-message area.
#pragma once

#include <cstdint>

// Puts an 8-bit text into the system-message area and the journal.
void ShowSystemMessage(int32_t hue, int32_t font, const char* text);
