#include "app/options.h"

uint8_t g_OptionFrameSkipping = 0;
uint8_t g_OptionShowIntroAnim = 1;
uint8_t g_OptionObscenityFilter = 1;
uint8_t g_ConfigClientFirstLaunch = 0;
uint8_t g_ConfigAllowWindowResize = 0;
std::string GetStringOptionValue(const char* name) {
    std::string n = name ? name : "";
    if (n == "GamePlayWindowSize" || n == "FullScreenRes") return "640x480";
    return {};
}
