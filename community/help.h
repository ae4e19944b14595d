// The help index and help pages.
#pragma once

#include "gump/gump.h"
#include <string>

void InitHelp();

class CContextHelpGump : public CGump {
public:
    ~CContextHelpGump() override;
    // The page text for the window's HTML view.
    void SetText(const std::u16string& text) { m_Text = text; }
    // A "?" link of a help page.
    void FollowLink(const char16_t* target);
    std::u16string m_Text;
};

extern CContextHelpGump* g_ContextHelpGump;

// Fills the text with the HTML of the help page to show first.
void ShowHelpHistoryOrIndex(std::u16string& text);
// F1 and the menu bar's help toggle: an open context help window is kept on screen and
// raised; otherwise one is made with the current help page.
void OpenContextHelp();

#include <cstdint>

// 0xBF sub-command 0x17 from the server, the cursor after the sub-command word.
void HandleHelpRequest(const uint8_t* message, int32_t& cursor);
