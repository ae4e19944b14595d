// Handlers of the messages that create, update and delete world objects.
// Each takes one whole message, id first.
#pragma once

#include <cstdint>

// Message 0x1A.
void HandleWorldItem(const uint8_t* message);
// Message 0xBF: the sub-command word first.
void HandleGeneralInfo(const uint8_t* message);
