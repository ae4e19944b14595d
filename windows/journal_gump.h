// The journal window: the journal's lines in their hues with a thumb, scroll arrows and a
// toggle that makes the view follow the newest line.
#pragma once

#include <cstdint>

#include "gump/gump.h"

struct JournalLine;
class CPixelBuffer;

// The journal's lines word-wrapped at the width, as the journal window and the mahjong table's
// pane both show them.
int32_t JournalLineWrappedHeight(const JournalLine* line, int32_t wrap);
// Draws the lines from the first one down into the area's width, the first moved up by the
// offset, clipped to the rectangle.
void DrawJournalLines(CPixelBuffer& frame, const Rect& area, const Rect& clip, const JournalLine* first,
                      int32_t lineOffset);
class CButtonGump;
class CThumbGump;

inline constexpr int32_t kJournalTopArt = 2080;
inline constexpr int32_t kJournalOrnamentArt = 2090;
inline constexpr int32_t kJournalSideArt = 2091;
inline constexpr int32_t kJournalFollowArt = 2092;
inline constexpr int32_t kJournalMinimizeArt = 2093;
inline constexpr int32_t kJournalResizeArt = 2094;
inline constexpr int32_t kJournalResizeHoverArt = 2095;
inline constexpr int32_t kJournalMinimizedArt = 2096;
inline constexpr int32_t kJournalUpArt = 2084;
inline constexpr int32_t kJournalDownArt = 2085;
inline constexpr int32_t kJournalThumbArt = 31;
inline constexpr int32_t kJournalLeastHeight = 300;

class CTextGump : public CGump {
public:
    CTextGump(int32_t x, int32_t y);

    // Minimized, the journal is its small art alone, restored by a double click.
    void Draw(const Rect& update) override;
    // The window's own pixels and its controls: the minimize button stands above the frame's
    // top edge.
    bool HitTest(int32_t x, int32_t y) override;
    void OnLeftDown(int32_t x, int32_t y) override;
    // A press in the scroll column released before its first scroll step still scrolls once.
    void OnLeftUp(int32_t x, int32_t y) override;
    // A right click closes the journal, as it closes the other game windows.
    void OnRightUp(int32_t, int32_t) override { CloseOnRightUp(); }
    // A press held past the double-click time drags the window.
    void OnMouseDrag(int32_t x, int32_t y) override { DragGumpByGrabPoint(x, y); }
    void OnMouseTick() override;
    void OnThumbMoved(int32_t position, int32_t extent, CGump* thumb) override;
    void Resize(int32_t width, int32_t height, int32_t flag) override;
    int32_t GetLeastHeight() const override { return kJournalLeastHeight; }
    bool IsTextGump() const override { return true; }

    // The newest line becomes visible at the bottom, older ones above it while they fit.
    void ScrollToNewest();
    // Background, ornaments and the lines from the first visible one down.
    void RenderLines();
    // A press in the scroll column moves the view ten lines toward the thumb's side.
    void ClickScroll(int32_t x, int32_t y);
    // The wrapped heights above the view (plus the offset) and of all lines, for the thumb.
    void MeasureTextList(int32_t& above, int32_t& total) const override;
    // The line's height word-wrapped at the text area's width.
    int32_t WrappedHeight(const JournalLine* line) const;
    // 0: the view follows the newest line; 1: it stays where the player scrolled.
    int32_t FollowState() const;
    void SetFollowState(int32_t state);

    // Button callbacks: the follow toggle shows the newest lines unless the view is scrolled
    // by hand; the arrows scroll 6 pixels and mark the view as scrolled by hand.
    void JournalScrollToEndCallback();
    void JournalScrollUpCallback();
    void JournalScrollDownCallback();

    Rect m_TextArea{};
    CThumbGump* m_Thumb = nullptr;
    CButtonGump* m_Follow = nullptr;
    const JournalLine* m_FirstVisible = nullptr;
    int32_t m_LineOffset = 0;
    int32_t m_HoldCounter = 0;
    int32_t m_ButtonHeld = 0;
    // Set by a press until its first scroll step (on a frame tick or on its release).
    int32_t m_ScrollPending = 0;
    int32_t m_ClickPending = 0;
    uint32_t m_ClickTick = 0;

    void PlaceThumb();

private:
    void ComputeTextArea();
    void ScrollPixels(int32_t pixels);
};
