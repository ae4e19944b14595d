// The speech entry line.
#pragma once

#include <cstdint>

class CSpeechEntry {
public:
    virtual ~CSpeechEntry() = default;
};
extern CSpeechEntry* g_SpeechEntry;

extern uint16_t g_PartyChatHue; // hue of party chat lines
