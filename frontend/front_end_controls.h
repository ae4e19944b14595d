// The selectable row the character list still uses (it can also take typing), and the
// drawing helpers of the login screens. The row keeps the behaviour the list relies on
// (Tab, Enter and Escape reported to the parent, focus and double click reported to the
// parent).
#pragma once

#include <cstdint>
#include <string>

#include "gump/gump.h"

// stand-in: the standard text entry (CInputControlHighlightGump) replaces this one
class CFrontEndEntry : public CGump {
public:
    // An entry of width x height at x, y inside its parent; maxChars typed characters at
    // most; a selectable row takes no typing.
    CFrontEndEntry(int32_t x, int32_t y, int32_t width, int32_t height, int32_t maxChars, bool editable,
                   bool stars);
    // The text is wiped before its memory goes back.
    ~CFrontEndEntry() override;

    bool HitTest(int32_t x, int32_t y) override;
    void OnLeftDown(int32_t x, int32_t y) override;
    void OnKey(int32_t key) override;
    bool IsInputControlGump() const override { return true; }
    bool IsGameAreaRelative() const override { return true; }

    const std::string& GetText() const { return m_Text; }
    // Cut to the entry's limit.
    void SetText(const char* text);
    // Wipes and empties the text.
    void Clear();
    // Draws the text (stars for a password) in the hue of its state, with the caret while
    // the entry has the focus.
    void Redraw();
    void Draw(const Rect& update) override;

    int32_t m_Font = 5;
    int32_t m_Hue = 847;
    int32_t m_HoverHue = 0;
    int32_t m_SelectedHue = 0;
    int32_t m_MarginLeft = 7;
    int32_t m_MarginTop = 0;

    int32_t m_MaxChars = 0;
    bool m_Editable = true;
    bool m_Stars = false;
    // The highlight of a focused entry, or the selected mark of a row.
    bool m_Highlighted = false;
    // Set by the parent as it likes (the row's slot key, the chosen value).
    int32_t m_Value = 0;

private:
    std::string m_Text;
    bool m_DrawnFocused = false;
    uint32_t m_LastPressTick = 0;
    bool m_PressedBefore = false;
};

// The art of a gump art id drawn opaque-pixel into frame 0 of a gump at x, y.
void DrawGumpArtInto(CGump& gump, int32_t art, int32_t x, int32_t y);
// A label: one line of 8-bit text in a bitmap font and hue into frame 0 of a gump, its top
// at y, cut at x + width with three dots; wrapped at width when wrap is set.
void DrawLabelInto(CGump& gump, int32_t x, int32_t y, int32_t width, int32_t font, int32_t hue,
                   const char* text, bool wrap = false);
class CUnicodeInputControlGump;
// A Unicode label of the login screens: a non-editable text control of width x 30 at x, y
// holding at most 30 characters of a localized string in a Unicode font and hue.
CUnicodeInputControlGump* MakeUnicodeLabel(int32_t x, int32_t y, int32_t width, uint16_t font, uint16_t hue,
                                           int32_t localizedId);
