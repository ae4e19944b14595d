// Option tables and the settings the start-up reads.
#pragma once

#include <cstdint>
#include <string>

// Boolean options (live bytes).
extern uint8_t g_OptionFrameSkipping;
extern uint8_t g_OptionShowIntroAnim;
extern uint8_t g_OptionObscenityFilter;
extern uint8_t g_OptionSound;
extern uint8_t g_OptionMusic;
extern uint8_t g_OptionFootsteps;
extern uint8_t g_OptionHoldTabForCombat;
extern uint8_t g_OptionFullScreen;
extern uint8_t g_OptionObjectHandles;
// "$" options: their live bytes change only at the next start.
extern uint8_t g_OptionUnicodeSpeech;
extern uint8_t g_OptionMouseThread;
extern uint8_t g_OptionPageFlip;
extern uint8_t g_OptionGDIFullScreen;
extern uint8_t g_OptionUse565;
extern uint8_t g_OptionTreeCanopies;
extern uint8_t g_OptionColoredLighting;
extern uint8_t g_OptionUseCircleTrans;

// Settings of "qm.cfg" that are not options.
extern uint8_t g_ConfigClientFirstLaunch;
extern uint8_t g_ConfigAllowWindowResize;
extern uint8_t g_ConfigRuntimeDebugMsg;
extern uint8_t g_ConfigCensorFlesh;

// The text of a string option ("GamePlayWindowSize", ...).
std::string GetStringOptionValue(const char* name);
// Saves "qm.cfg" and the per-character copy.
void SaveCharacterOptions();
