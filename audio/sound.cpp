#include "audio/sound.h"

uint8_t g_SoundEnabled = 1;

void EnableSound(bool on) { g_SoundEnabled = on ? 1 : 0; }
