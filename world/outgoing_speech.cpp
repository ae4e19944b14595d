#include "world/outgoing_speech.h"

uint16_t g_SpeechHue = 0;
uint16_t g_SpeechFont = 0;
uint16_t g_EmoteHue = 0;
uint16_t g_EmoteFont = 0;
int32_t g_SpamCredit = 0;
uint32_t g_SpamDecayTime = 0;
