// The window control that shows an HTML document: an optional nine-piece frame, an optional
// vertical scroll bar, scrolling by pixels, links that can be followed, and an editor for
// one-run plain-text documents (caret, selection, a cut buffer and the usual keys). Help pages,
// mail, messenger pages, GM call pages, server-described gumps, shops, item properties, the
// Unicode yes/no box and tooltips embed it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "gump/unicode_window.h"

class CHtmlDocument;

// The gump's own flag bits beside the document flags.
inline constexpr int32_t kHtmlGumpNoScrollBar = 0x4;
inline constexpr int32_t kHtmlGumpNoFrame = 0x80;      // the text fills the gump over the background colour
inline constexpr int32_t kHtmlGumpReportsId = 0x200;   // a press in the text reports the id
inline constexpr int32_t kHtmlGumpSmallFrame = 0x2000; // frame art 3000 to 3008
inline constexpr int32_t kHtmlFrameArt = 3500;
inline constexpr int32_t kHtmlSmallFrameArt = 3000;

// The editor stops inserting past these lengths of the first run.
inline constexpr int32_t kHtmlEditLimit = 30000;
inline constexpr int32_t kHtmlOneLineEditLimit = 100;
// The smallest size a resize drag gives.
inline constexpr int32_t kHtmlGumpMinimumSize = 30;

class CHtmlGump : public CUnicodeWindowGump {
public:
    // A 1 x 1 gump with the frame the flags choose, no caret and a placeholder text; a scroll
    // bar unless kHtmlGumpNoScrollBar; attached to the parent when attach is set. id is
    // reported to the parent as its command (kHtmlGumpReportsId); with tabToParent, Tab goes to
    // the parent instead of inserting spaces.
    CHtmlGump(CGump* parent, int32_t id, int32_t flags, int32_t tabToParent, int32_t attach);
    ~CHtmlGump() override;
    // The GM call page is forgotten as the call's page, and its menu closes.
    void LeaveOwnerLists() override;
    CHtmlGump* AsHtmlGump() override { return this; }

    // Position and size; the text rectangle inside the frame and left of the scroll bar.
    void SetRect(int32_t x, int32_t y, int32_t width, int32_t height);
    // A new document of the text with the gump's flags and the colour; the view at the top.
    void SetText(const char16_t* text, int32_t colour);
    // Draws frame and document and sets the scroll range.
    void Layout();
    // Empties the placeholder text once, puts the caret at the start and takes the focus.
    void BeginEdit();
    // The edited text (the document's first run).
    std::u16string GetText() const;
    CHtmlDocument* Document() const { return m_Document.get(); }
    // Gives up the pixels of the pane and of its scroll bar's track, keeping its size, text,
    // scroll and thumb: a window of many panes holds pixels only for those it can show. The pane
    // still answers presses and scrolls; it draws nothing of its own until RemakePixels.
    void ReleasePixels();
    // The pixels again at the pane's size, the text laid out into them at its scroll.
    void RemakePixels();
    // The picture depends on the scroll also while the pane holds no pixels.
    uint64_t DrawnState() const override { return static_cast<uint32_t>(m_Scroll); }

    void Draw(const Rect& update) override { DrawVisibleGumpTree(update); }
    void OnLeftDown(int32_t x, int32_t y) override;
    void OnLeftUp(int32_t x, int32_t y) override;
    void OnRightDown(int32_t x, int32_t y) override;
    void OnRightUp(int32_t x, int32_t y) override;
    void OnMouseDrag(int32_t x, int32_t y) override;
    void OnMouseTick() override;
    void OnKey(int32_t key) override;
    void OnScrollBarMoved(int32_t position, int32_t range, CGump* bar) override;
    bool OnScrollBarStep(int32_t down, CGump* bar) override;
    void OnContentScrolled(int32_t, int32_t, int32_t) override {}

    int32_t m_Id = 0;
    int32_t m_TabToParent = 0;
    // Layout inverts the text rectangle (mail rows).
    uint8_t m_Selected = 0;
    // The first press, drag or BeginEdit empties the text once.
    uint8_t m_Placeholder = 1;
    uint8_t m_Movable = 0;
    // A press with Shift held resizes.
    uint8_t m_Resizable = 0;
    uint8_t m_Resizing = 0;
    uint8_t m_Moving = 0;
    // Set by the GM call tools on their call page: only there does a press under a target
    // cursor target the call's customer.
    uint8_t m_GMCallPage = 0;
    int32_t m_GrabPointX = 0;
    int32_t m_GrabPointY = 0;
    // At least 1 after a layout.
    int32_t m_MaximumScroll = 1;
    int32_t m_Scroll = 0;
    // Character indexes in the first run; -1 without a caret.
    int32_t m_Caret = -1;
    int32_t m_SelectionEnd = -1;
    int32_t m_FrameArt[9] = {};
    int32_t m_Flags = 0;
    Rect m_TextRect{};
    CScrollBarGump* m_ScrollBar = nullptr;

private:
    bool EditsText() const;
    bool InTextRect(int32_t x, int32_t y) const;
    void EmptyPlaceholder();
    void TakeFocus();
    void SetThumb();
    void ScrollToCaret();
    // The text changes of the editor's keys; the key lays the text out and scrolls afterwards.
    void DeleteSelection(bool copy);
    void Insert(const std::u16string& text);
    void DrawFramePieces(CPixelBuffer& buffer, int32_t width) const;
    int32_t TextLength() const;
    void FollowLinkAt(int32_t x, int32_t y);

    std::unique_ptr<CHtmlDocument> m_Document;
};

// The text of the last cut (empty before the first).
extern std::u16string g_HtmlCutBuffer;
// The place and size of the last moved or resized HTML gump (the GM call page opens there).
extern int32_t g_HtmlGumpLastX;
extern int32_t g_HtmlGumpLastY;
extern int32_t g_HtmlGumpLastWidth;
extern int32_t g_HtmlGumpLastHeight;
// The cut buffer, the last place and size, and the followed-links history as at start.
void ResetHtmlState();
