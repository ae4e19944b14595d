/*
 * Shows the journal's linked list of lines in a resizable window. The view is held as the first
 * visible line plus a pixel offset into it; scrolling, thumb moves and resizing all change that
 * pair, and RenderLines then repaints the one frame from it. The frame number of the follow button
 * tells whether new lines pull the view to the end or leave it alone. Heights come from
 * word-wrapping at the text area's width, so that area must be computed before the view is placed,
 * and the thumb is placed after that. The journal itself calls the two functions at the end when
 * its lines change.
 */
#include "windows/journal_gump.h"

#include <algorithm>

#include "base/tick.h"
#include "graphics/pixel/art.h"
#include "graphics/pixel/fonts.h"
#include "graphics/pixel/hues.h"
#include "graphics/pixel/span_routines.h"
#include "graphics/pixel/unicode_fonts.h"
#include "gump/back_buffer.h"
#include "gump/button.h"
#include "gump/click_tracker.h"
#include "gump/control_drawing.h"
#include "gump/drop_down_list.h"
#include "gump/focus.h"
#include "gump/gump_manager.h"
#include "gump/mouse.h"
#include "gump/thumb.h"
#include "windows/text_pane_gump.h"
#include "windows/window_func.h"
#include "world/journal.h"

namespace {

constexpr int32_t kTextLeft = 38;
constexpr int32_t kTextTop = 68;
constexpr int32_t kClickLines = 10;
constexpr int32_t kArrowStep = 6;
// Index of the single colour taken from a hue's table for Unicode lines.
constexpr int32_t kUnicodeTextLevel = 30;

// The vertical three-piece background: the top piece, the middle piece repeated down, and the
// bottom piece the margin above the lower edge; narrower pieces centred under the top one.
void DrawVerticalThreePiece(int32_t first, CPixelBuffer& buffer, int32_t top, int32_t bottomMargin) {
    const int32_t topWidth = GetGumpArtWidth(first);
    auto draw = [&](int32_t id, int32_t y) {
        const int32_t x = (topWidth - GetGumpArtWidth(id)) / 2;
        DrawGumpArt(CopyOpaqueSpan, static_cast<uint32_t>(id), x, y, buffer.Pixels(), buffer.Width(),
                    buffer.Height());
    };
    // The bottom piece is drawn last because the final middle piece may run past bottomTop, and
    // the bottom piece then paints over the overlap.
    const int32_t bottomTop = buffer.Height() - bottomMargin - GetGumpArtHeight(first + 2);
    draw(first, top);
    // At least 1, since a piece of height 0 would keep the loop below from ever advancing.
    const int32_t middle = std::max(GetGumpArtHeight(first + 1), 1);
    for (int32_t y = top + GetGumpArtHeight(first); y < bottomTop; y += middle)
        draw(first + 1, y);
    draw(first + 2, bottomTop);
}

} // namespace

CTextGump::CTextGump(int32_t x, int32_t y) {
    m_TypeName = "text gump";
    m_X = m_RestoreX = m_MinimizedX = x;
    m_Y = m_RestoreY = m_MinimizedY = y;
    // Rounded up to a multiple of 8: an art width of 270 gives 272.
    m_Width = (GetGumpArtWidth(kJournalTopArt) + 7) & ~7;
    m_Height = kJournalLeastHeight;
    m_Pitch = m_Width;
    GetGumpArtSize(kJournalMinimizedArt, m_MinimizedWidth, m_MinimizedHeight);
    AllocateFrames(1);
    CreateSurface(m_Width, m_Height);
    m_Pitch = m_Width;
    ComputeTextArea();

    // The lower controls are placed from the height, less the resize art. Resize moves them by the
    // height difference instead of working out these places again.
    const int32_t h2 = GetGumpArtHeight(kJournalResizeArt);
    m_Thumb = new CThumbGump(256, 72, 1, m_Height - h2 - 56, this, kJournalThumbArt);
    auto add = [this](CButtonGump* button) {
        Attach(button, this, 0);
        return button;
    };
    add(new CButtonGump(137, 0, 0, kPushButton, 0, &CGump::Minimize, kJournalMinimizeArt, kJournalMinimizeArt,
                        1));
    CButtonGump* resize =
        add(new CButtonGump(137, m_Height - h2 - 3, 0, kPushButton, 0, &CGump::ResizeVerticalCallback,
                            kJournalResizeArt, kJournalResizeArt, 0));
    resize->m_HoverArt = kJournalResizeHoverArt;
    // Starts on frame 0, so a new journal follows the newest line. The cast turns a CTextGump
    // member into a CGump callback, which is valid only when it is invoked on a CTextGump.
    m_Follow = add(new CButtonGump(233, m_Height - h2 - 52, 0, kToggleButton, 0,
                                   static_cast<GumpCallback>(&CTextGump::JournalScrollToEndCallback), 0,
                                   kJournalFollowArt, 0));
    add(new CButtonGump(249, 56, 0, kRepeatButton, 0,
                        static_cast<GumpCallback>(&CTextGump::JournalScrollUpCallback), kJournalUpArt,
                        kJournalUpArt, 0));
    add(new CButtonGump(249, m_Height - h2 - 52, 0, kRepeatButton, 0,
                        static_cast<GumpCallback>(&CTextGump::JournalScrollDownCallback), kJournalDownArt,
                        kJournalDownArt, 0));
    ScrollToNewest();
    PlaceThumb();
    RenderLines();
}

// The right edge is made even and counts as part of the area: width 272 gives 217, then 216, so
// text wraps at 216 - 38 + 1 = 179 pixels. Must run again whenever the window's size changes,
// before any line is measured.
void CTextGump::ComputeTextArea() {
    int32_t right = m_Width - 55;
    if (right & 1) --right;
    m_TextArea = Rect{kTextLeft, kTextTop, right, m_Height - 78};
}

// The button's frame is the only record of this state. Without a button the view counts as
// following.
int32_t CTextGump::FollowState() const {
    return m_Follow ? m_Follow->m_CurrentFrame : 0;
}

void CTextGump::SetFollowState(int32_t state) {
    if (m_Follow) m_Follow->m_CurrentFrame = state;
}

// A null line has height 0, and a negative measurement is raised to 0. Scrolling adds up these
// heights, so they must come from the same wrap width that the drawing uses.
int32_t JournalLineWrappedHeight(const JournalLine* line, int32_t wrap) {
    if (!line) return 0;
    int32_t width = 0, height = 0, baseline = 0;
    if (line->isUnicode)
        MeasureWrappedUnicodeText(line->wide.c_str(), wrap, width, height, baseline);
    else
        WrapFontText(kJournalFont, line->text.c_str(), wrap, width, height, baseline, 0);
    return std::max(height, 0);
}

void DrawJournalLines(CPixelBuffer& frame, const Rect& area, const Rect& clip, const JournalLine* first,
                      int32_t lineOffset) {
    const int32_t wrap = area.right - area.left + 1;
    // The first line may start above the area; the clip rectangle cuts off the rows already
    // scrolled past.
    int32_t y = area.top - lineOffset;
    for (const JournalLine* line = first; line && y <= area.bottom; line = line->next) {
        if (line->isUnicode) {
            // Hues count from 1 while the table counts from 0, so hue 5 reads entry 4. Hue 0 would
            // wrap round to a huge index and therefore reads entry 0. The other font takes the hue
            // unchanged.
            const uint16_t colour = HueColors(line->hue ? line->hue - 1u : 0u)[kUnicodeTextLevel];
            DrawUnicodeTextWrapped(frame.Pixels(), wrap, frame.Width(), line->wide.c_str(), area.left, y,
                                   colour, clip, false);
        } else {
            DrawFontTextWrapped(area.left, y, kJournalFont, line->hue, line->text.c_str(), wrap,
                                frame.Pixels(), frame.Width(), clip, 0, 0, false);
        }
        y += JournalLineWrappedHeight(line, wrap);
    }
}

int32_t CTextGump::WrappedHeight(const JournalLine* line) const {
    return JournalLineWrappedHeight(line, m_TextArea.right - m_TextArea.left + 1);
}

void CTextGump::ScrollToNewest() {
    m_FirstVisible = g_JournalNewest;
    if (!m_FirstVisible) {
        m_LineOffset = 0;
        return;
    }
    int32_t offset = WrappedHeight(m_FirstVisible) - 1;
    int32_t room = m_TextArea.bottom - m_TextArea.top - 4;
    for (;;) {
        if (room >= offset + 1) {
            room -= offset + 1;
            if (!m_FirstVisible->prev) {
                offset = 0;
                break;
            }
            m_FirstVisible = m_FirstVisible->prev;
            offset = WrappedHeight(m_FirstVisible) - 1;
        } else if (room < offset) {
            offset -= room;
            break;
        } else {
            offset = 0;
            break;
        }
    }
    m_LineOffset = std::max(offset, 0);
}

void CTextGump::RenderLines() {
    CPixelBuffer* frame = GetFrameBuffer(0);
    if (!frame) return;
    // Cleared first because the background leaves strips free above and below itself for the
    // minimize and resize buttons.
    std::fill_n(frame->Pixels(), frame->PixelCount(), uint16_t{0});
    const int32_t h = GetGumpArtHeight(kJournalMinimizeArt), h2 = GetGumpArtHeight(kJournalResizeArt);
    DrawVerticalThreePiece(kJournalTopArt, *frame, h, h2);
    auto ornament = [&](int32_t id, int32_t x, int32_t y) {
        DrawGumpArt(CopyOpaqueSpan, static_cast<uint32_t>(id), x, y, frame->Pixels(), frame->Width(),
                    frame->Height());
    };
    ornament(kJournalOrnamentArt, 111, h + 10);
    ornament(kJournalSideArt, 30, h + 34);
    ornament(kJournalSideArt, 31, m_Height - h2 - 48);

    DrawJournalLines(*frame, m_TextArea,
                     IntersectRect(m_TextArea, Rect{0, 0, frame->Width(), frame->Height()}), m_FirstVisible,
                     m_LineOffset);
}

void CTextGump::MeasureTextList(int32_t& above, int32_t& total) const {
    above = total = 0;
    bool before = true;
    for (const JournalLine* line = g_JournalOldest; line; line = line->next) {
        if (line == m_FirstVisible) before = false;
        const int32_t height = WrappedHeight(line);
        if (before) above += height;
        total += height;
    }
    if (m_FirstVisible) above += m_LineOffset;
}

void CTextGump::PlaceThumb() {
    if (m_Thumb) m_Thumb->SetPositionFromTextList();
}

void CTextGump::Draw(const Rect& update) {
    if (!m_Visible) return;
    if (!m_Minimized) {
        CGump::Draw(update);
        return;
    }
    int32_t x = 0, y = 0;
    GetScreenPosition(x, y);
    DrawGumpArtToLayer(kJournalMinimizedArt, CopyOpaqueSpan, x, y, update);
}

bool CTextGump::HitTest(int32_t x, int32_t y) {
    if (!m_Minimized) return CGump::HitTest(x, y) || HitTestChildren(this, x, y);
    // The bounds are tested before the art's pixel is read, and a pixel of 0 does not count as
    // part of the picture.
    return x >= 0 && y >= 0 && x < m_MinimizedWidth && y < m_MinimizedHeight &&
           GetGumpArtPixel(kJournalMinimizedArt, x, y) != 0;
}

void CTextGump::OnLeftDown(int32_t x, int32_t y) {
    m_GrabX = x;
    m_GrabY = y;
    m_ButtonHeld = 1;
    m_ScrollPending = 1;
    // Starting at 1 lets the very first tick reach 2 and scroll at once. The counter then restarts
    // from 0, so a held press scrolls on ticks 1, 3, 5 and so on.
    m_HoldCounter = 1;
    BringToFront(0);
    if (!RecordPress(m_ClickPending, m_ClickTick, g_TickSource())) return;
    // A double click restores the minimized journal; on the open one it does nothing more.
    m_ClickPending = 0;
    if (m_Minimized) {
        // The press has done its work by restoring, so its ticks and its release must not scroll
        // the opened journal too.
        m_ButtonHeld = 0;
        m_ScrollPending = 0;
        Restore();
    }
}

// The held button ends with its release: no more scrolling, a window drag stops, and the
// capture goes back (kept, every later click anywhere would come here).
void CTextGump::OnLeftUp(int32_t, int32_t) {
    m_ButtonHeld = 0;
    m_HoldCounter = 0;
    EndGumpDrag();
    // Still pending means that no tick has scrolled for this press. The point of the press is
    // used, not that of the release.
    if (m_ScrollPending && !m_Minimized) ClickScroll(m_GrabX, m_GrabY);
    m_ScrollPending = 0;
}

void CTextGump::OnMouseTick() {
    if (m_ButtonHeld && ++m_HoldCounter >= 2) {
        m_ScrollPending = 0;
        ClickScroll(m_GrabX, m_GrabY);
        m_HoldCounter = 0;
    }
    // The wait is checked first, whether or not the button is held; dragging starts only if it
    // still is.
    if (LoneClickWaitOver(m_ClickPending, m_ClickTick, g_TickSource()) && m_ButtonHeld) m_Dragging = 1;
}

// Only a press in the scroll column counts: with width 272, x from 224 to 247, between the text
// area's top and bottom. The empty journal is turned away here, so the steps below can rely on a
// first visible line.
void CTextGump::ClickScroll(int32_t x, int32_t y) {
    if (x < m_Width - 48 || x > m_Width - 25 || y < m_TextArea.top || y > m_TextArea.bottom ||
        !g_JournalOldest)
        return;
    if (!m_FirstVisible) m_FirstVisible = g_JournalOldest;
    SetFollowState(1);
    const int32_t target = y - 8;
    if (m_Thumb && target < m_Thumb->m_Y) {
        for (int32_t i = 0; i < kClickLines && m_FirstVisible->prev; ++i)
            m_FirstVisible = m_FirstVisible->prev;
        if (!m_FirstVisible->prev) m_LineOffset = 0;
        m_Thumb->m_Y = std::max(target, m_Thumb->m_MinY);
    } else {
        for (int32_t i = 0; i < kClickLines && m_FirstVisible->next; ++i)
            m_FirstVisible = m_FirstVisible->next;
        if (!m_FirstVisible->next) m_LineOffset = std::max(WrappedHeight(m_FirstVisible) - 1, 0);
        if (m_Thumb) m_Thumb->m_Y = std::min(std::max(target, m_Thumb->m_MinY), m_Thumb->m_MaxY);
    }
    // OnThumbMoved picks the first line again from the thumb's new place, so with a thumb that
    // place decides the final view. The lines stepped above stand only when there is no thumb.
    if (m_Thumb) OnThumbMoved(m_Thumb->m_Y - m_Thumb->m_MinY, m_Thumb->m_MaxY - m_Thumb->m_MinY, m_Thumb);
    RenderLines();
}

// Marks the view as scrolled by hand, so that new lines no longer move it. The thumb is not placed
// again, as its position is the input here.
void CTextGump::OnThumbMoved(int32_t position, int32_t extent, CGump*) {
    SetFollowState(1);
    if (!g_JournalOldest) return;
    if (position <= 1) {
        m_FirstVisible = g_JournalOldest;
        m_LineOffset = 0;
    } else if (position >= extent) {
        m_FirstVisible = g_JournalNewest;
        // At the lower end only the last row of the newest line stays in view, at the top of the
        // area.
        m_LineOffset = std::max(WrappedHeight(m_FirstVisible) - 1, 0);
    } else {
        // Heights are summed in full: a line taller than 255 pixels counts whole.
        int64_t sum = 0;
        for (const JournalLine* line = g_JournalOldest; line; line = line->next)
            sum += WrappedHeight(line);
        int64_t target = extent > 0 ? int64_t{position} * sum / extent : 0;
        m_FirstVisible = g_JournalNewest;
        m_LineOffset = 0;
        for (const JournalLine* line = g_JournalOldest; line; line = line->next) {
            const int32_t height = WrappedHeight(line);
            if (target < height) {
                m_FirstVisible = line;
                m_LineOffset = static_cast<int32_t>(target);
                break;
            }
            target -= height;
        }
    }
    RenderLines();
}

void CTextGump::ScrollPixels(int32_t pixels) {
    SetFollowState(1);
    if (!m_FirstVisible) m_FirstVisible = g_JournalOldest;
    if (!m_FirstVisible) return;
    if (pixels < 0) {
        m_LineOffset += pixels;
        while (m_LineOffset < 0) {
            if (!m_FirstVisible->prev) {
                m_LineOffset = 0;
                break;
            }
            m_FirstVisible = m_FirstVisible->prev;
            m_LineOffset += WrappedHeight(m_FirstVisible);
        }
    } else {
        m_LineOffset += pixels;
        while (m_LineOffset >= WrappedHeight(m_FirstVisible)) {
            if (!m_FirstVisible->next) {
                m_LineOffset = std::max(WrappedHeight(m_FirstVisible) - 1, 0);
                break;
            }
            m_LineOffset -= WrappedHeight(m_FirstVisible);
            m_FirstVisible = m_FirstVisible->next;
        }
    }
    PlaceThumb();
    RenderLines();
}

void CTextGump::JournalScrollToEndCallback() {
    // In state 1 the view stays where it is; only a return to state 0 jumps to the end.
    if (FollowState() != 0) return;
    ScrollToNewest();
    PlaceThumb();
    RenderLines();
}

void CTextGump::JournalScrollUpCallback() {
    ScrollPixels(-kArrowStep);
}

void CTextGump::JournalScrollDownCallback() {
    ScrollPixels(kArrowStep);
}

// The width is ignored and the height is kept at 300 or more. The difference and the half height
// come from the old height, so m_Height may change only after the children are moved.
void CTextGump::Resize(int32_t, int32_t height, int32_t) {
    height = std::max(height, kJournalLeastHeight);
    const int32_t dy = height - m_Height;
    const int32_t halfHeight = m_Height / 2;
    for (CGump* child = m_FirstChild; child && IsValidObject(child); child = child->m_Next) {
        if (child == m_Thumb) {
            // The thumb's range is stretched rather than shifted, and the thumb is pulled back
            // inside it when the window shrinks.
            m_Thumb->m_MaxY = std::max(m_Thumb->m_MaxY + dy, m_Thumb->m_MinY);
            m_Thumb->m_Y = std::min(m_Thumb->m_Y, m_Thumb->m_MaxY);
        } else if (child == m_Follow || child->m_Y > halfHeight) {
            child->m_Y += dy;
        }
    }
    m_Height = height;
    AllocateFrames(1);
    CreateSurface(m_Width, m_Height);
    m_Pitch = m_Width;
    ComputeTextArea();
    // A following view is fitted again to the new room; one scrolled by hand keeps its first line.
    if (FollowState() == 0) ScrollToNewest();
    PlaceThumb();
    RenderLines();
}

// ---- what the journal calls -------------------------------------------------------------

void RefreshJournalWindows() {
    for (CGump* gump = g_GumpListHead; gump && IsValidObject(gump); gump = gump->m_Next) {
        if (!gump->IsTextGump()) continue;
        auto* journal = static_cast<CTextGump*>(gump);
        if (journal->FollowState() == 0) journal->ScrollToNewest();
        // A view scrolled by hand in an empty journal has no first line, so it takes the oldest
        // one once there is one.
        if (!journal->m_FirstVisible) journal->m_FirstVisible = g_JournalOldest;
        journal->PlaceThumb();
        journal->RenderLines();
    }
    RefreshTextPanes();
}

// Must be called while the line is still readable, since its next pointer is used. The windows
// keep plain pointers into the list and would otherwise point at a removed line. If the line was
// the last, the view becomes null until RefreshJournalWindows or a scroll fills it.
void JournalLineLeaving(const JournalLine* line) {
    for (CGump* gump = g_GumpListHead; gump && IsValidObject(gump); gump = gump->m_Next) {
        if (!gump->IsTextGump()) continue;
        auto* journal = static_cast<CTextGump*>(gump);
        if (journal->m_FirstVisible == line) journal->m_FirstVisible = line->next;
    }
    TextPanesLineLeaving(line);
}
