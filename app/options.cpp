#include "app/options.h"

// Live values with their starting values; the tables around them come with the
// option-table work.
uint8_t g_OptionSound = 1;
uint8_t g_OptionMusic = 1;
uint8_t g_OptionFootsteps = 1;
uint8_t g_OptionHoldTabForCombat = 1;
uint8_t g_OptionObscenityFilter = 1;
uint8_t g_OptionFullScreen = 0;
uint8_t g_OptionObjectHandles = 1;
uint8_t g_OptionUnicodeSpeech = 0;
uint8_t g_OptionMouseThread = 1;
uint8_t g_OptionPageFlip = 1;
uint8_t g_OptionGDIFullScreen = 0;
uint8_t g_OptionUse565 = 0;
char g_OptionFullScreenRes[512] = "640x480";

void SaveCharacterOptions() {}
