// The speech entry line: the text the player types into the game view.
#pragma once

#include <cstdint>
#include <string>

// Set while the game view is up (entered from the login screens).
extern int32_t g_GameViewActive;

class CSpeechEntry {
public:
    // True when the key is consumed; false lets the window go on with it.
    bool OnKeyDown(uint32_t key, uint32_t flags);
    // One typed character that no gump took.
    void HandleChar(int32_t character);

    std::u16string m_Line;
};

extern CSpeechEntry* g_SpeechEntry;

// The help-request command of the menu.
void SendHelpRequest();
