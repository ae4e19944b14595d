#include "world/speech_entry.h"

CSpeechEntry* g_SpeechEntry = nullptr;
uint16_t g_PartyChatHue = 144;
