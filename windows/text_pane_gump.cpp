/*
 * Shows a scrolling part of the shared journal list inside another gump. The view is a pair, the
 * first visible line and the number of its rows hidden above the top edge; scrolling changes the
 * pair, then the thumb and frame 0 are brought in line with it. The follow toggle's frame decides
 * whether new lines pull the view to the end. The journal reaches the panes through a list that
 * each one joins when built and leaves in LeaveOwnerLists. Mouse presses either scroll on the
 * track or drag the owner.
 */
#include "windows/text_pane_gump.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "base/tick.h"
#include "graphics/pixel/art.h"
#include "graphics/pixel/fonts.h"
#include "graphics/pixel/hues.h"
#include "graphics/pixel/unicode_fonts.h"
#include "gump/button.h"
#include "gump/click_tracker.h"
#include "gump/focus.h"
#include "gump/gump_func.h"
#include "gump/thumb.h"
#include "windows/journal_gump.h"
#include "windows/mahjong_gump.h"
#include "world/journal.h"

namespace {

constexpr int32_t kMargin = 15;
// The text keeps this far left of the thumb's column.
constexpr int32_t kThumbGap = 5;
// The track is measured from the right edge, both ends included: columns 288 to 311 in a pane 336
// wide.
constexpr int32_t kTrackLeft = 48;
constexpr int32_t kTrackRight = 25;
// A press aims the thumb's top edge this far above the mouse: a press at y 108 aims for 100.
constexpr int32_t kTrackLift = 8;
constexpr int32_t kClickLines = 10;
// A move of 4 pixels is still a click; the fifth, on either axis, starts a drag.
constexpr int32_t kDragSlack = 4;
// Below this a resized pane would have no text area left.
constexpr int32_t kLeastSide = 64;

// The live panes: children of other windows, so the journal cannot find them in the list of
// top-level gumps.
std::vector<CTextPaneGump*>& Panes() {
    // Built on first use, so the list exists whenever the first pane registers, whatever the order
    // of static initialization.
    static std::vector<CTextPaneGump*> panes;
    return panes;
}

} // namespace

CTextPaneGump::CTextPaneGump(CGump* owner, int32_t x, int32_t y) {
    m_TypeName = "text gump";
    m_ArtId = kTextPaneArt;
    // The art names the pane; it has no tooltip of its own.
    m_TooltipId = -1;
    m_X = m_RestoreX = m_MinimizedX = x;
    m_Y = m_RestoreY = m_MinimizedY = y;
    m_Width = m_Pitch = kTextPaneWidth;
    m_Height = kTextPaneHeight;
    // Frame 0 holds the painted lines; frame 1 is the one HitTest reads while the pane is
    // minimized.
    AllocateFrames(2);
    SetFrameBuffer(0, std::make_unique<CPixelBuffer>(kTextPaneWidth, kTextPaneHeight));
    SetFrameBuffer(1, std::make_unique<CPixelBuffer>(kTextPaneWidth, kTextPaneHeight));
    if (owner) Attach(this, owner, 0);
    const int32_t thumbHeight = GetGumpArtHeight(kTextPaneThumbArt);
    m_Thumb = new CThumbGump(302, kMargin, 1, m_Height - thumbHeight, this, kTextPaneThumbArt);
    m_Follow = new CButtonGump(305, m_Height - thumbHeight, 0, kToggleButton, 0,
                               static_cast<GumpCallback>(&CTextPaneGump::TextPaneScrollToEndCallback), 0,
                               kTextPaneFollowArt, 0);
    Attach(m_Follow, this, 0);
    // The order matters from here: the text area needs the thumb's column, wrapping needs the text
    // area, and the thumb's place needs the first visible line.
    ComputeTextArea();
    Panes().push_back(this);
    ScrollToNewest();
    PlaceThumb();
    RenderLines();
}

CTextPaneGump::~CTextPaneGump() {
    m_Thumb = nullptr;
    m_Follow = nullptr;
}

void CTextPaneGump::LeaveOwnerLists() {
    // Out of the list when it ends, also when its window's end waits: the journal's changes in
    // the same call must not reach a pane that ended.
    std::erase(Panes(), this);
}

// One rule for the built and the resized pane: a margin of 15 on the left, top and bottom, and
// the right edge clear of the thumb's column (odd, as the wrapped text expects).
void CTextPaneGump::ComputeTextArea() {
    // With the thumb at 302 the right edge is 297, already odd. Left and right are both inside the
    // area, so its width is 297 - 15 + 1 = 283.
    const int32_t column = m_Thumb ? m_Thumb->m_X : m_Width - kMargin;
    int32_t right = std::max(column - kThumbGap, kMargin + 1);
    if ((right & 1) == 0) --right;
    m_TextArea = Rect{kMargin, kMargin, right, std::max(m_Height - kMargin, kMargin + 1)};
}

// The toggle's frame is the only store of this state; without a toggle the pane counts as
// following.
int32_t CTextPaneGump::FollowState() const {
    return m_Follow ? m_Follow->m_CurrentFrame : 0;
}

int32_t CTextPaneGump::WrappedHeight(const JournalLine* line) const {
    return JournalLineWrappedHeight(line, m_TextArea.right - m_TextArea.left + 1);
}

void CTextPaneGump::ScrollToNewest() {
    m_FirstVisible = g_JournalNewest;
    m_LineOffset = 0;
    if (!m_FirstVisible) return;
    // Lines go up from the bottom while they fit; the one that does not fit shows its last rows.
    int32_t room = m_TextArea.bottom - m_TextArea.top + 1;
    // In 301 rows with lines of 100 each, three lines fit and leave 1 row; the fourth becomes the
    // first visible with an offset of 99, showing just its last row. A journal that runs out first
    // starts at its oldest line with offset 0.
    for (;;) {
        const int32_t height = WrappedHeight(m_FirstVisible);
        if (height > room) {
            m_LineOffset = height - room;
            return;
        }
        room -= height;
        if (!m_FirstVisible->prev) return;
        m_FirstVisible = m_FirstVisible->prev;
    }
}

void CTextPaneGump::RenderLines() {
    CPixelBuffer* frame = GetFrameBuffer(0);
    if (!frame) return;
    // Zero is the see-through pixel that HitTest lets pass, so clearing also removes the hit area
    // of the old text.
    std::fill_n(frame->Pixels(), frame->PixelCount(), uint16_t{0});
    const Rect clip =
        IntersectRect(Rect{m_TextArea.left, m_TextArea.top, m_TextArea.right + 1, m_TextArea.bottom + 1},
                      Rect{0, 0, frame->Width(), frame->Height()});
    DrawJournalLines(*frame, m_TextArea, clip, m_FirstVisible, m_LineOffset);
}

// For lines of 20, 40 and 30 rows with the second one first visible at offset 5, above is 25 and
// total 90. The first visible line must be in the list, or every line would count as above.
void CTextPaneGump::MeasureTextList(int32_t& above, int32_t& total) const {
    above = total = 0;
    bool before = m_FirstVisible != nullptr;
    for (const JournalLine* line = g_JournalOldest; line; line = line->next) {
        if (line == m_FirstVisible) before = false;
        const int32_t height = WrappedHeight(line);
        if (before) above += height;
        total += height;
    }
    if (m_FirstVisible) above += m_LineOffset;
}

void CTextPaneGump::PlaceThumb() {
    if (m_Thumb) m_Thumb->SetPositionFromTextList();
}

void CTextPaneGump::Draw(const Rect& update) {
    CGump::Draw(update);
}

// Coordinates are relative to the pane, and each child is asked in its own. The frame's bounds are
// checked apart from the pane's because Resize replaces frame 0 only.
bool CTextPaneGump::HitTest(int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height) return false;
    // The track has no pixels of its own, yet its clicks scroll.
    if (x >= m_Width - kTrackLeft && x <= m_Width - kTrackRight && y >= m_TextArea.top &&
        y <= m_TextArea.bottom)
        return true;
    const CPixelBuffer* frame = GetFrameBuffer(m_Minimized ? 1 : 0);
    if (frame && x < frame->Width() && y < frame->Height() && frame->At(x, y) != 0) return true;
    for (CGump* child = m_FirstChild; child && IsValidObject(child); child = child->m_Next)
        if (child->m_Visible && child->HitTest(x - child->m_X, y - child->m_Y)) return true;
    return false;
}

void CTextPaneGump::OnLeftDown(int32_t x, int32_t y) {
    m_GrabX = x;
    m_GrabY = y;
    m_MouseDown = 1;
    m_ScrollPending = 1;
    // Starting at 1 makes the first mouse tick scroll at once; later steps take two ticks each, as
    // the count then restarts from 0.
    m_HoldTicks = 1;
    RecordPress(m_ClickState, m_ClickTick, g_TickSource());
}

void CTextPaneGump::OnLeftUp(int32_t, int32_t) {
    m_MouseDown = 0;
    // The press point is used, not the release point. A tick that has already scrolled cleared the
    // flag, so a short click does not scroll twice.
    m_HoldTicks = 0;
    // A press on the track released before its first scroll step still scrolls once.
    if (m_ScrollPending) TrackClick(m_GrabX, m_GrabY);
    m_ScrollPending = 0;
    if (m_ClickState == 2) m_ClickState = 0;
    m_Dragging = 0;
    ReleaseGumpCapture();
}

void CTextPaneGump::OnRightUp(int32_t x, int32_t y) {
    ReleaseGumpCapture();
    // The owner expects its own coordinates, so the pane's position is added.
    if (m_Parent && IsValidObject(m_Parent)) m_Parent->OnRightUp(x + m_X, y + m_Y);
}

void CTextPaneGump::OnMouseOver(int32_t x, int32_t y) {
    if (m_Parent && IsValidObject(m_Parent))
        m_Parent->OnMouseOver(x + m_X, y + m_Y);
    else
        CGump::OnMouseOver(x, y);
}

void CTextPaneGump::OnMouseDrag(int32_t x, int32_t y) {
    ResetGameCursor(0);
    if (!m_MouseDown) return;
    // Once set, the drag lasts until the button is released, even if the mouse returns to the
    // press point.
    if (m_ClickState == 1 && (std::abs(x - m_GrabX) > kDragSlack || std::abs(y - m_GrabY) > kDragSlack))
        m_Dragging = 1;
    // The pane holds the board by its middle: the whole window follows, as it does a drag by the
    // board itself.
    if (!m_Dragging || !m_Parent || !IsValidObject(m_Parent)) return;
    if (CMahjongBoardGump* board = GetMahjongBoardGump(); board == m_Parent)
        board->DragBy(x - m_GrabX, y - m_GrabY);
    else
        m_Parent->MoveBy(x - m_GrabX, y - m_GrabY, 1, nullptr, 1);
}

void CTextPaneGump::OnMouseTick() {
    if (m_MouseDown && ++m_HoldTicks >= 2) {
        m_HoldTicks = 0;
        m_ScrollPending = 0;
        TrackClick(m_GrabX, m_GrabY);
    }
    // A press held past the wait for a second click turns into a drag without having passed the
    // slack.
    if (LoneClickWaitOver(m_ClickState, m_ClickTick, g_TickSource()) && m_MouseDown) m_Dragging = 1;
}

void CTextPaneGump::TrackClick(int32_t x, int32_t y) {
    if (x < m_Width - kTrackLeft || x > m_Width - kTrackRight || y < m_TextArea.top ||
        y > m_TextArea.bottom || !g_JournalOldest || !m_Thumb)
        return;
    // Scrolling by hand ends the following, or the next journal change would throw the view back
    // to the newest line.
    if (m_Follow) m_Follow->m_CurrentFrame = 1;
    if (!m_FirstVisible) m_FirstVisible = g_JournalOldest;
    const int32_t target = y - kTrackLift;
    // A target level with the thumb's top counts as toward newer lines.
    const bool older = target < m_Thumb->m_Y;
    if (older) {
        for (int32_t i = 0; i < kClickLines && m_FirstVisible->prev; ++i)
            m_FirstVisible = m_FirstVisible->prev;
        if (!m_FirstVisible->prev) m_LineOffset = 0;
    } else {
        for (int32_t i = 0; i < kClickLines && m_FirstVisible->next; ++i)
            m_FirstVisible = m_FirstVisible->next;
        if (!m_FirstVisible->next) m_LineOffset = std::max(WrappedHeight(m_FirstVisible) - 1, 0);
    }
    // The offset was counted in another line: 25 hidden rows carried to a line of 16 become 15, so
    // at least one row stays visible.
    m_LineOffset = std::clamp(m_LineOffset, 0, std::max(WrappedHeight(m_FirstVisible) - 1, 0));
    PlaceThumb();
    // Ten lines may carry the thumb past the press: it stops there, and the view follows it.
    if (older ? m_Thumb->m_Y < target : m_Thumb->m_Y > target) {
        // With a target of 100 and a thumb carried from 150 up to 80, the thumb is set back to 100
        // and the view is worked out from there, within the thumb's own range.
        m_Thumb->m_Y = std::clamp(target, m_Thumb->m_MinY, m_Thumb->m_MaxY);
        OnThumbMoved(m_Thumb->m_Y - m_Thumb->m_MinY, m_Thumb->m_MaxY - m_Thumb->m_MinY, m_Thumb);
    }
    RenderLines();
}

void CTextPaneGump::OnThumbMoved(int32_t position, int32_t extent, CGump*) {
    if (m_Follow) m_Follow->m_CurrentFrame = 1;
    if (!g_JournalOldest) {
        RenderLines();
        return;
    }
    // Positions 0 and 1 both mean the very top. Catching an extent of 0 here also keeps the
    // division below from dividing by zero.
    if (position <= 1 || extent <= 0) {
        m_FirstVisible = g_JournalOldest;
        m_LineOffset = 0;
    } else if (position >= extent) {
        m_FirstVisible = g_JournalNewest;
        m_LineOffset = std::max(WrappedHeight(m_FirstVisible) - 1, 0);
    } else {
        int64_t total = 0;
        for (const JournalLine* line = g_JournalOldest; line; line = line->next)
            total += WrappedHeight(line);
        // Position 50 of 200 over 400 rows gives row 100; with lines of 60 rows that is the second
        // line at offset 40. The product is taken in 64 bits because a long journal could overflow
        // 32.
        int64_t rows = int64_t{position} * total / extent;
        m_FirstVisible = g_JournalNewest;
        m_LineOffset = 0;
        for (const JournalLine* line = g_JournalOldest; line; line = line->next) {
            const int32_t height = WrappedHeight(line);
            if (rows < height) {
                m_FirstVisible = line;
                m_LineOffset = static_cast<int32_t>(rows);
                break;
            }
            rows -= height;
        }
    }
    RenderLines();
}

void CTextPaneGump::TextPaneScrollToEndCallback() {
    // A click that sets the toggle leaves the view where it stands.
    if (FollowState() != 0) return;
    ScrollToNewest();
    PlaceThumb();
    RenderLines();
}

void CTextPaneGump::Resize(int32_t width, int32_t height, int32_t) {
    // The width goes up to the next multiple of 8, 350 to 352. The upper bound is itself such a
    // multiple, so rounding cannot pass it, and both sides fit the 16-bit casts below.
    width = (std::clamp(width, kLeastSide, 0x7FF8) + 7) & ~7;
    height = std::clamp(height, kLeastSide, 0xFFFF);
    // The differences and halves come from the old size, so they must be taken before the members
    // change. From 336 to 352, a child at x 200 moves to 216, while one at 168 or less stays.
    const int32_t dx = width - m_Width, dy = height - m_Height;
    const int32_t halfWidth = m_Width / 2, halfHeight = m_Height / 2;
    for (CGump* child = m_FirstChild; child && IsValidObject(child); child = child->m_Next) {
        if (child == m_Thumb) {
            m_Thumb->m_X += dx;
            m_Thumb->m_MinX += dx;
            m_Thumb->m_MaxX += dx;
            // The thumb's top limit stays and its bottom limit follows the edge; in a pane made
            // too low for that, both limits meet.
            m_Thumb->m_MaxY = std::max(m_Thumb->m_MaxY + dy, m_Thumb->m_MinY);
            m_Thumb->m_Y = std::min(m_Thumb->m_Y, m_Thumb->m_MaxY);
        } else if (child == m_Follow) {
            child->m_X += dx;
            child->m_Y += dy;
        } else {
            if (child->m_X > halfWidth) child->m_X += dx;
            if (child->m_Y > halfHeight) child->m_Y += dy;
        }
    }
    m_Width = m_Pitch = width;
    m_Height = height;
    SetFrameBuffer(
        0, std::make_unique<CPixelBuffer>(static_cast<uint16_t>(width), static_cast<uint16_t>(height)));
    // Runs after the loop, since the right edge of the text is taken from the thumb's new column.
    ComputeTextArea();
    if (FollowState() == 0) ScrollToNewest();
    PlaceThumb();
    RenderLines();
}

void RefreshTextPanes() {
    for (CTextPaneGump* pane : Panes()) {
        if (pane->FollowState() == 0) pane->ScrollToNewest();
        // A pane scrolled away while the journal was empty, or whose last line went, has no first
        // line and starts again at the oldest.
        if (!pane->m_FirstVisible) pane->m_FirstVisible = g_JournalOldest;
        pane->PlaceThumb();
        pane->RenderLines();
    }
}

// Has to run while the line is still linked, as its successor is read here. Nothing is repainted;
// that is left to RefreshTextPanes. The offset belonged to the old line, so the next one starts at
// its first row.
void TextPanesLineLeaving(const JournalLine* line) {
    for (CTextPaneGump* pane : Panes())
        if (pane->m_FirstVisible == line) {
            pane->m_FirstVisible = line->next;
            pane->m_LineOffset = 0;
        }
}
