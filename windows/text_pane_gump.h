// A small view of the journal inside another window (the mahjong board's middle): the lines
// on a see-through ground, a thumb, a track that scrolls ten lines a click while held, and a
// toggle that follows the newest line again. Its owner gets its right clicks and its hover.
#pragma once

#include <cstdint>

#include "gump/gump.h"

struct JournalLine;
class CButtonGump;
class CThumbGump;

inline constexpr int32_t kTextPaneArt = 2080;
inline constexpr int32_t kTextPaneThumbArt = 9780;
inline constexpr int32_t kTextPaneFollowArt = 2092;
inline constexpr int32_t kTextPaneWidth = 336;
inline constexpr int32_t kTextPaneHeight = 330;

class CTextPaneGump : public CGump {
public:
    // Attached as the owner's newest child at x, y, showing the newest lines.
    CTextPaneGump(CGump* owner, int32_t x, int32_t y);
    ~CTextPaneGump() override;
    // Leaves the list of live panes.
    void LeaveOwnerLists() override;

    void Draw(const Rect& update) override;
    // Text pixels, the children and the scroll track hit; the see-through rest does not.
    bool HitTest(int32_t x, int32_t y) override;
    void OnLeftDown(int32_t x, int32_t y) override;
    void OnLeftUp(int32_t x, int32_t y) override;
    void OnRightUp(int32_t x, int32_t y) override;
    void OnMouseOver(int32_t x, int32_t y) override;
    void OnMouseDrag(int32_t x, int32_t y) override;
    void OnMouseTick() override;
    void OnThumbMoved(int32_t position, int32_t extent, CGump* thumb) override;
    // The width is rounded up to a multiple of 8; the thumb, the follow toggle and the children
    // in the right or bottom half move with the edges.
    void Resize(int32_t width, int32_t height, int32_t flag) override;
    bool IsTextPaneGump() const override { return true; }
    void MeasureTextList(int32_t& above, int32_t& total) const override;

    // Frame 0 cleared, then the lines from the first visible one down to the text area's end.
    void RenderLines();
    // The newest line becomes visible at the bottom, older ones above it while they fit.
    void ScrollToNewest();
    // A press in the track: ten lines toward the side of the thumb the press lies on.
    void TrackClick(int32_t x, int32_t y);
    // The toggle's callback: a click that clears it shows the newest lines again.
    void TextPaneScrollToEndCallback();
    // 0: the view follows the newest line; 1: the player scrolled away.
    int32_t FollowState() const;
    int32_t WrappedHeight(const JournalLine* line) const;

    Rect m_TextArea{};
    CThumbGump* m_Thumb = nullptr;
    CButtonGump* m_Follow = nullptr;
    const JournalLine* m_FirstVisible = nullptr;
    int32_t m_LineOffset = 0;
    int32_t m_MouseDown = 0;
    int32_t m_ClickState = 0;
    uint32_t m_ClickTick = 0;
    int32_t m_HoldTicks = 0;
    // Set by a press until its first scroll step (on a frame tick or on its release).
    int32_t m_ScrollPending = 0;

    // From the heights above the view against all of them.
    void PlaceThumb();

private:
    void ComputeTextArea();
};

// What the journal calls: every pane shows the lines again (following the newest where it
// does), and a line about to go is no pane's first visible one any more.
void RefreshTextPanes();
void TextPanesLineLeaving(const JournalLine* line);
