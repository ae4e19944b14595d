// Tooltips of gumps and controls: the text of the gump under a resting mouse, shown for
// one repaint at a time once the mouse has stayed on the same gump and text long enough.
#pragma once

#include <cstdint>

#include "base/strings.h"
#include "gump/gump.h"

class CHtmlGump;

extern int32_t g_TooltipFont; // 0 to 2: the "ToolTipFont" option

// The longest tooltip text taken from a table, a string or a gump, in characters.
inline constexpr int32_t kTooltipTextLimit = 2000;

// The text of a tooltip id from the tooltip string tables ("gt_0000" ... "tooltips") or,
// from 500000 on, the localized strings; null when there is none.
const CWideString* LookupTooltipText(int32_t id);

class CTooltipGump : public CGump {
public:
    // Lays the text out about 1.6 times as wide as high and attaches itself at the front.
    CTooltipGump(int32_t x, int32_t y, const CWideString& text);
    bool IsTooltipGump() const override { return true; }
    void OnLeftDown(int32_t x, int32_t y) override { BringToFront(0); }
    void OnRightUp(int32_t x, int32_t y) override;
    void OnMouseLeave() override;

    int32_t m_BackgroundX = 0;
    int32_t m_BackgroundY = 0;
    int32_t m_BackgroundWidth = 0;
    int32_t m_BackgroundHeight = 0;
    // The markup the text view shows.
    CWideString m_Markup;
    // The HTML view that shows it.
    CHtmlGump* m_Html = nullptr;
};

// Step of the repaint: with "UseToolTips" on, the tooltip of the gump under the mouse once
// it rested there more than "ToolTipPreDelay" ms, placed beside the cursor; null otherwise.
// The caller deletes it after drawing.
CGump* ShowTooltipForRepaint();
// Forgets the remembered hover (start-up and tests).
void ResetTooltipState();
// A gump that goes away is no longer the remembered hover.
void ForgetTooltipHover(const CGump* gump);
// Closes the string tables opened for tooltips (they are opened again on first use).
void ForgetTooltipTables();
