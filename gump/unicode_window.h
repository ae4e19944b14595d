// The Unicode window family: windows and controls that draw UTF-16 text (chat, party chat,
// mail, messenger and GM chat windows, the text popup and the HTML gump). Besides CGump's
// operations they share eight through which controls report to the window that owns them.
// This header holds the family's base and two of its controls: the border panel (a strip of
// tiled gump art) and the vertical scroll bar; the text list and the drop-down list have
// headers of their own.
#pragma once

#include <cstdint>

#include "gump/scroll_track.h"

class CScrollBarGump;
class CTextListGump;

class CUnicodeWindowGump : public CGump {
public:
    CUnicodeWindowGump* AsUnicodeWindow() override { return this; }
    bool IsUnicodeWindowGump() const override { return true; }
    // Pixel value 0 is drawn like any other.
    bool IsTransparent() const override { return false; }
    // With a parent, the parent's tooltip (unless the control has an id of its own, which
    // gives none); without one, the text of the gump art.
    CWideString GetTooltipText(int32_t x, int32_t y) override;

    // A control reports a chosen line; by default the report goes up to the parent with this
    // control as the sender, until a window handles it.
    virtual void OnChildNotify(const char16_t* text, CGump* sender);
    // A text list's scroll position, its largest position and its id changed.
    virtual void OnContentScrolled(int32_t position, int32_t maximum, int32_t listId) {}
    // Enter on an edit line; true accepts the line.
    virtual bool OnSubmitLine(const char16_t* text, CGump* sender) { return true; }
    // A scroll bar's thumb was dragged to position of range.
    virtual void OnScrollBarMoved(int32_t position, int32_t range, CGump* bar) {}
    // A scroll bar's arrow fired (down: 1 for the lower one).
    virtual bool OnScrollBarStep(int32_t down, CGump* bar) { return true; }
    virtual void OnPromptCancelled(CGump* prompt) {}
    virtual void OnPromptResult(CGump* prompt, const char16_t* second, const char16_t* first) {}
    // The control lost the keyboard focus.
    virtual void CommitEdit() {}
    // A drop-down list of the window is being destroyed: a window with two can tell which.
    virtual void OnDropDownClosed(CGump* list) { OnChoiceClosed(); }
    // A window split by a divider: the size its divider resize starts from (false: none).
    virtual bool GetDividerStart(int32_t& width, int32_t& height) const { return false; }
};

// The Unicode window a gump is, or null (also for null).
CUnicodeWindowGump* AsUnicodeWindow(CGump* gump);

// A strip of one gump art tiled along its length. Presses, releases, right releases, drags
// and ticks go on to the parent, so a window is dragged or closed through its borders.
class CBorderPanelGump : public CUnicodeWindowGump {
public:
    // 1 x 1, attached to the parent.
    explicit CBorderPanelGump(CGump* parent);

    // At (x, y) with the art's size, its height (vertical) or width replaced by length, the
    // art tiled from 0 along it (the last tile cut).
    void SetStrip(bool vertical, int32_t art, int32_t x, int32_t y, int32_t length);

    void OnLeftDown(int32_t x, int32_t y) override;
    void OnLeftUp(int32_t x, int32_t y) override;
    void OnRightUp(int32_t x, int32_t y) override;
    void OnMouseDrag(int32_t x, int32_t y) override;
    void OnMouseTick() override;
};

// The GM chat window's copy: the same strip with the base tooltip.
class CGMChatBorderPanelGump : public CBorderPanelGump {
public:
    using CBorderPanelGump::CBorderPanelGump;
    bool IsUnicodeWindowGump() const override { return false; }
    bool IsGMChatWindowGump() const override { return true; }
    CWideString GetTooltipText(int32_t x, int32_t y) override { return CGump::GetTooltipText(x, y); }
};

// The vertical scroll bar of the Unicode windows: arrows 250/251 (command 0) and 252/253
// (command 1), the thumb 254, the track 256 tiled. An arrow becomes the parent's
// OnScrollBarStep, a dragged thumb its OnScrollBarMoved.
class CScrollBarGump : public CScrollTrackGump<CUnicodeWindowGump> {
public:
    // Attaches itself to the parent.
    explicit CScrollBarGump(CGump* parent);

    // At (x, y), as wide as the track art, height high, the down arrow at the bottom and a new
    // thumb between the arrows.
    void Layout(int32_t x, int32_t y, int32_t height);
    // The track's pixels again at the bar's size, for a window that gave them up (the arrows
    // and the thumb are left as they are).
    void PaintTrack();
    // The thumb at index of count (count 0 counts as 1).
    void SetThumbPosition(int32_t index, int32_t count);

    void OnRightUp(int32_t x, int32_t y) override;
    void OnMouseDrag(int32_t x, int32_t y) override;
    void OnCommand(int32_t id) override;
    void OnThumbMoved(int32_t position, int32_t extent, CGump* thumb) override;

protected:
    // Columns the bar has beyond the track art (left at 0).
    virtual int32_t ExtraWidth() const { return 0; }
};

// The GM chat window's copy: two pixels wider, with the base tooltip.
class CGMChatScrollBarGump : public CScrollBarGump {
public:
    using CScrollBarGump::CScrollBarGump;
    bool IsUnicodeWindowGump() const override { return false; }
    bool IsGMChatWindowGump() const override { return true; }
    CWideString GetTooltipText(int32_t x, int32_t y) override { return CGump::GetTooltipText(x, y); }

protected:
    int32_t ExtraWidth() const override { return 2; }
};

// Arts of the bordered lists (the drop-down list and the text popup).
inline constexpr int32_t kBorderTopArt = 2700;  // the top and bottom strips
inline constexpr int32_t kBorderSideArt = 2701; // the left and right strips

// A window of width x height framed by four panels (art 2700 at the top and bottom, 2701 at
// the sides), the scroll bar just inside the left border, and the text list beside it,
// scrolled to its top.
void LayoutBorderedList(CBorderPanelGump* const panels[4], CScrollBarGump* bar, CTextListGump* list,
                        int32_t width, int32_t height);
