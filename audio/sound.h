// Sound effects: the voices and the primary buffer.
#pragma once

#include <cstdint>

// On restarts the primary buffer and the ambient sound, off stops them.
void EnableSound(bool on);
extern uint8_t g_SoundEnabled;
