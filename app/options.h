// Option tables and the settings the start-up reads.
#pragma once

#include <cstdint>
#include <string>

extern uint8_t g_OptionFrameSkipping;
extern uint8_t g_OptionShowIntroAnim;
extern uint8_t g_OptionObscenityFilter;
extern uint8_t g_ConfigClientFirstLaunch;
extern uint8_t g_ConfigAllowWindowResize;
// The text of a string option ("GamePlayWindowSize", ...).
std::string GetStringOptionValue(const char* name);
