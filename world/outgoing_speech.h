// Outgoing speech, the player's speech appearance and the spam credit.
#pragma once

#include <cstdint>

extern uint16_t g_SpeechHue;
extern uint16_t g_SpeechFont;
extern uint16_t g_EmoteHue;
extern uint16_t g_EmoteFont;
extern int32_t g_SpamCredit;
extern uint32_t g_SpamDecayTime;
