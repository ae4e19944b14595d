#include "world/speech_entry.h"

CSpeechEntry* g_SpeechEntry = nullptr;
