/*
 * Defines the option and setting bytes with their starting values, which code including the header
 * can read or write directly. String options have no variable here; they are answered by name from
 * fixed text.
 */
#include "app/options.h"

uint8_t g_OptionFrameSkipping = 0;
uint8_t g_OptionShowIntroAnim = 1;
uint8_t g_OptionObscenityFilter = 1;
uint8_t g_OptionSound = 1;
uint8_t g_OptionMusic = 1;
uint8_t g_OptionFootsteps = 1;
uint8_t g_OptionHoldTabForCombat = 1;
uint8_t g_OptionFullScreen = 0;
uint8_t g_OptionObjectHandles = 1;
uint8_t g_OptionUnicodeSpeech = 0;
uint8_t g_OptionMouseThread = 1;
uint8_t g_OptionPageFlip = 1;
uint8_t g_OptionGDIFullScreen = 0;
uint8_t g_OptionUse565 = 0;
uint8_t g_OptionTreeCanopies = 0;
uint8_t g_OptionColoredLighting = 1;
uint8_t g_OptionUseCircleTrans = 0;
uint8_t g_ConfigClientFirstLaunch = 0;
uint8_t g_ConfigAllowWindowResize = 0;
uint8_t g_ConfigRuntimeDebugMsg = 0;
uint8_t g_ConfigCensorFlesh = 0;

std::string GetStringOptionValue(const char* name) {
    // A null name counts as empty, and a name that is not listed gives an empty string.
    std::string n = name ? name : "";
    if (n == "GamePlayWindowSize" || n == "FullScreenRes") return "640x480";
    return {};
}

void SaveCharacterOptions() {}
