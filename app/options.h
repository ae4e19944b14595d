// The option tables: named settings with live variables, saved to "qm.cfg".
#pragma once

#include <cstdint>

// Boolean options (live bytes).
extern uint8_t g_OptionSound;
extern uint8_t g_OptionMusic;
extern uint8_t g_OptionFootsteps;
extern uint8_t g_OptionHoldTabForCombat;
extern uint8_t g_OptionObscenityFilter;
extern uint8_t g_OptionFullScreen;
extern uint8_t g_OptionObjectHandles;
// "$" options: their live bytes change only at the next start.
extern uint8_t g_OptionUnicodeSpeech;
extern uint8_t g_OptionMouseThread;
extern uint8_t g_OptionPageFlip;
extern uint8_t g_OptionGDIFullScreen;
extern uint8_t g_OptionUse565;
// String options (live text buffers of 511 characters).
extern char g_OptionFullScreenRes[512];

// Saves "qm.cfg" and the per-character copy.
void SaveCharacterOptions();
