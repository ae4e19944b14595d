// The speech entry line.
#pragma once

class CSpeechEntry {
public:
    virtual ~CSpeechEntry() = default;
};
extern CSpeechEntry* g_SpeechEntry;
