// The speech entry line.
#pragma once

#include <cstdint>
#include <string>

class CSpeechEntry {
public:
    virtual ~CSpeechEntry() = default;
    // True when the key is consumed; false lets the window go on with it.
    bool OnKeyDown(uint32_t key, uint32_t flags);
    // One typed character that no gump took.
    void HandleChar(int32_t character);
    // Redraws the line after the keyboard focus moved.
    void Refresh();

    std::u16string m_Line;
};
extern CSpeechEntry* g_SpeechEntry;

extern uint16_t g_PartyChatHue; // hue of party chat lines
// The help-request command of the menu.
void SendHelpRequest();
