// The scrolling list of UTF-16 text lines of the Unicode windows (chat panes, the text popup,
// drop-down lists). Lines are word-wrapped or not, keep their colours and a selection, and the
// newest line can serve as an edit line with a caret; a full list reuses its oldest line. The
// list tells its owner of every change of its scroll state (OnContentScrolled).
#pragma once

#include "base/memory.h"
#include <cstdint>
#include <deque>
#include <string>

#include "gump/unicode_window.h"

struct CTextLine {
    std::u16string text;
    int32_t colour = 0;
    // The colour of the selected characters, first to last (-1, -1: none).
    int32_t secondColour = 0;
    int32_t firstSelected = -1;
    int32_t lastSelected = -1;
    // The measured height, at least one line.
    int32_t height = 18;
    // The language code of a chat line: three characters.
    char tag[4] = {};
};

// Typing stops when the edit line holds this many characters.
inline constexpr int32_t kEditLineLimit = 1022;

class CTextListGump : public CUnicodeWindowGump {
public:
    // Empty, no caret, 1 x 1, attached to the parent. A maximum of 0 or less counts as 1.
    // background: -n tiles gump art n, 0 or more is a solid 15-bit colour.
    CTextListGump(CGump* parent, int32_t wrap, int32_t hover, int32_t maximumLines, int32_t listId,
                  int32_t background);

    // A new buffer of at least 1 x 1, every line measured again, the view at the bottom.
    void SetRect(int32_t x, int32_t y, int32_t width, int32_t height);
    // The line becomes the newest; a list at its bottom stays there. tag: its first three
    // characters (null: none).
    void AddLine(const char16_t* text, int32_t colour, int32_t secondColour, int32_t firstSelected,
                 int32_t lastSelected, const char* tag);
    // The first line with this exact text takes the colours, selection and tag; without one
    // the text is added (no tag).
    void UpdateLine(const char16_t* text, int32_t colour, int32_t secondColour, int32_t firstSelected,
                    int32_t lastSelected, const char* tag);
    // The first line with this exact text goes.
    void RemoveLine(const char16_t* text);
    void Clear();
    // The scroll as given, reported and drawn.
    void ScrollTo(int32_t position);
    // position of range along the scroll (drawn, not reported).
    void ScrollFromThumb(int32_t position, int32_t range);
    // One line (18 pixels) up or down, inside [0, maximum]; reported only when it moved.
    void ScrollByLine(int32_t down);
    void MoveCaretToEnd();
    // Replace or extend the newest line's text; a text ending in "$" submits the line without
    // the "$" as Enter would.
    void SetEditText(const char16_t* text);
    void AppendEditText(const char16_t* text);
    std::u16string GetEditText() const;
    int32_t GetLastLineHeight() const;
    // The newest line's unwrapped width plus 4, or 0 for an empty one.
    int32_t GetEditTextWidth();
    // The line under the mouse (null for none) and its top.
    const CTextLine* LineAtMouse(int32_t& top);
    // Every line measured again at the width; the view at the bottom; reported.
    void Relayout();
    // The newest line measured again; the view at the bottom; reported (not drawn).
    void RelayoutLastLine();
    void Redraw();

    // Keys of the edit line (the newest line).
    void OnKey(int32_t key) override;
    void CommitEdit() override;
    void OnLeftDown(int32_t x, int32_t y) override;
    void OnLeftUp(int32_t x, int32_t y) override;
    void OnRightUp(int32_t x, int32_t y) override;
    void OnMouseDrag(int32_t x, int32_t y) override;
    void OnMouseOver(int32_t x, int32_t y) override;
    void OnMouseLeave() override;
    void OnMouseTick() override;

    int32_t LineCount() const { return static_cast<int32_t>(m_Lines.size()); }
    // Line n, 0 the oldest.
    const CTextLine& Line(int32_t n) const { return m_Lines[static_cast<size_t>(n)]; }

    int32_t m_ListId = 0;
    int32_t m_Wrap = 0;
    int32_t m_Hover = 0;
    int32_t m_MaximumLines = 1;
    // Total height of the lines less the list's height (negative while they are shorter).
    int32_t m_MaximumScroll = 0;
    // Pixels from the content's top; equal to the maximum when the list shows its bottom.
    int32_t m_Scroll = 0;
    // In the newest line; -1 without a caret.
    int32_t m_Caret = -1;
    int32_t m_Background = 0;

protected:
    // The font, space width and text mode the list measures and draws with, chosen for the
    // time of one measure or draw.
    class CTextSettings {
    public:
        explicit CTextSettings(const CTextListGump& list);
        ~CTextSettings();
        CTextSettings(const CTextSettings&) = delete;
        CTextSettings& operator=(const CTextSettings&) = delete;

    private:
        int32_t m_Font;
        int32_t m_SpaceWidth;
        uint8_t m_TextMode;
    };
    // The chat settings; the GM chat copy keeps a space of 6 and no text mode.
    virtual int32_t SpaceWidth() const;
    virtual uint8_t TextMode() const;

private:
    int32_t Measure(const std::u16string& text) const;
    void Report();
    // The parent (null for none) with the point turned into its coordinates.
    CGump* ParentPoint(int32_t& x, int32_t& y) const;

    std::deque<CTextLine> m_Lines; // oldest first
};

// The GM chat window's copy: space width 6 and no text mode whatever the settings say.
class CGMChatTextListGump : public CTextListGump {
public:
    using CTextListGump::CTextListGump;
    bool IsUnicodeWindowGump() const override { return false; }
    bool IsGMChatWindowGump() const override { return true; }
    CWideString GetTooltipText(int32_t x, int32_t y) override { return CGump::GetTooltipText(x, y); }

protected:
    int32_t SpaceWidth() const override { return 6; }
    uint8_t TextMode() const override { return 0; }
};

// Set while the text popup builds or scrolls its list: the list then draws in Unicode font 1.
extern bool g_TextPopupFontActive;

// The GM chat window's text list while the window is open (the window sets it), else null.
extern CLivePointer<CGMChatTextListGump> g_GMChatTextList;
// The translation callback of the GM chat window: "name: text" (the name alone with ": ",
// or the text alone, nothing when both are empty) becomes a line of the GM chat list in the
// "ChatColorText" colour, tagged with the client's language.
void OnGMChatTranslated(int32_t requestId, int32_t unused, const char16_t* name, const char16_t* text);
