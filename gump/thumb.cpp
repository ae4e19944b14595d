/*
 * Keeps a scroll thumb inside a box fixed by the constructor and turns its place into scroll
 * numbers for its parent. A press stores the grab point, a drag moves the thumb and reports each
 * real move, and the release reports once more through a different callback. In the other
 * direction SetPosition places the thumb from an index and a count without reporting, so an owner
 * that syncs the thumb to its own scroll gets no call back from here.
 */
#include "gump/thumb.h"

#include <algorithm>

#include "graphics/pixel/art.h"
#include "gump/control_drawing.h"
#include "gump/cursors.h"
#include "gump/focus.h"

CThumbGump::CThumbGump(int32_t x, int32_t y, int32_t vertical, int32_t trackEnd, CGump* owner, int32_t art)
    : m_Vertical(vertical) {
    m_TypeName = "Thumb gump";
    m_ArtId = art;
    m_X = m_RestoreX = m_MinimizedX = x;
    m_Y = m_RestoreY = m_MinimizedY = y;
    int32_t width = 0, height = 0;
    if (art > 0) GetGumpArtSize(static_cast<uint32_t>(art), width, height);
    m_Width = width;
    m_Height = height;
    m_Pitch = width;
    // Across the track minimum and maximum stay equal, which pins that axis in OnMouseDrag. Along
    // it, y 20, trackEnd 120 and a height of 15 give m_MaxY 105; the std::max keeps the maximum
    // from falling below the minimum, as std::clamp requires.
    m_MinX = m_MaxX = x;
    m_MinY = m_MaxY = y;
    if (vertical)
        m_MaxY = std::max(trackEnd - height, y);
    else
        m_MaxX = std::max(trackEnd - width, x);
    if (owner) Attach(this, owner, 0);
}

void CThumbGump::Draw(const Rect& update) {
    if (!m_Visible) return;
    int32_t x = 0, y = 0;
    GetScreenPosition(x, y);
    const int32_t art = m_Hover && m_HoverArt ? m_HoverArt : m_ArtId;
    DrawGumpArtToLayer(art, CopyOpaqueSpan, x, y, update);
}

bool CThumbGump::HitTest(int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < m_Width && y < m_Height;
}

void CThumbGump::OnLeftDown(int32_t x, int32_t y) {
    m_Dragging = 1;
    m_GrabX = x;
    m_GrabY = y;
}

void CThumbGump::Report(bool released) {
    CGump* owner = m_Parent;
    if (!owner || !IsValidObject(owner)) return;
    const int32_t position = m_Vertical ? m_Y - m_MinY : m_X - m_MinX;
    const int32_t extent = m_Vertical ? m_MaxY - m_MinY : m_MaxX - m_MinX;
    if (released)
        owner->OnThumbReleased(position, extent, this);
    else
        owner->OnThumbMoved(position, extent, this);
}

void CThumbGump::OnMouseDrag(int32_t x, int32_t y) {
    if (!m_Dragging) return;
    // x, y are local: the thumb's corner goes to where keeps the grab point under the mouse.
    const int32_t newX = std::clamp(m_X + x - m_GrabX, m_MinX, m_MaxX);
    const int32_t newY = std::clamp(m_Y + y - m_GrabY, m_MinY, m_MaxY);
    // A thumb held against the end of its track reports nothing.
    if (newX == m_X && newY == m_Y) return;
    // Report reads m_X and m_Y, so the move has to come first.
    MoveBy(newX - m_X, newY - m_Y, 1, nullptr, 1);
    Report(false);
}

void CThumbGump::OnLeftUp(int32_t, int32_t) {
    m_Dragging = 0;
    SetMouseCapture(nullptr);
    // Sent even when the thumb did not move, and after the drag and the capture have ended.
    Report(true);
}

void CThumbGump::OnRightDown(int32_t x, int32_t y) {
    if (m_Parent && IsValidObject(m_Parent)) m_Parent->OnRightDown(x + m_X, y + m_Y);
}

void CThumbGump::OnRightUp(int32_t x, int32_t y) {
    if (m_Parent && IsValidObject(m_Parent)) m_Parent->OnRightUp(x + m_X, y + m_Y);
}

void CThumbGump::OnMouseOver(int32_t, int32_t) {
    m_Hover = 1;
    SetCursorType(kNormalCursor);
}

void CThumbGump::OnMouseLeave() {
    m_Hover = 0;
}

void CThumbGump::SetPosition(int32_t index, int32_t count) {
    int32_t& position = m_Vertical ? m_Y : m_X;
    const int32_t smallest = m_Vertical ? m_MinY : m_MinX;
    const int32_t largest = m_Vertical ? m_MaxY : m_MaxX;
    int64_t place = smallest;
    // With a track of 20 to 105, index 5 of 10 gives 20 + 86 * 5 / 10 = 63; index 10 of 10 gives
    // 106, which the clamp brings back to 105. The product is 64-bit so that long lists cannot
    // overflow it.
    if (count != 0) place = smallest + int64_t{largest - smallest + 1} * index / count;
    position = static_cast<int32_t>(std::clamp<int64_t>(place, smallest, largest));
}

void CThumbGump::SetPositionFromTextList() {
    int32_t above = 0, total = 0;
    if (m_Parent && IsValidObject(m_Parent) && (m_Parent->IsTextGump() || m_Parent->IsTextPaneGump()))
        m_Parent->MeasureTextList(above, total);
    // A parent of another kind leaves both numbers 0, which puts the thumb at the start.
    SetPosition(above, total);
}
