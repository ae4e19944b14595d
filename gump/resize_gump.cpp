/*
 * Tracks the mouse while a window's corner is dragged and keeps one current size, clamped to the
 * limits and even in width. The constructor fixes the limits, builds the line gumps at their
 * greatest length, does a first drag step at the target's grab point and takes the mouse capture.
 * Each later drag step stores the clamped size and repaints the lines. The release gives that size
 * to the target and destroys the object.
 */
#include "gump/resize_gump.h"

#include <algorithm>

#include "gump/focus.h"
#include "gump/plain_gumps.h"

namespace {

constexpr uint16_t kWhite = 0x7FFF;

// Rounds an odd value up, 7 to 8. The width limits pass through here too, so rounding a clamped
// width cannot carry it past the maximum: a maximum of 201 is kept as 202, and a drag to 201 gives
// 202.
int32_t MakeEven(int32_t value) {
    return value + (value & 1);
}

} // namespace

CResizeGump::CResizeGump(int32_t x, int32_t y, int32_t width, int32_t height, int32_t minWidth,
                         int32_t minHeight, int32_t maxWidth, int32_t maxHeight, CGump* target, int32_t value)
    : m_MinWidth(MakeEven(std::max(minWidth, 2))), m_MinHeight(std::max(minHeight, 2)),
      m_MaxWidth(MakeEven(std::max(maxWidth, 2))), m_MaxHeight(std::max(maxHeight, 2)), m_Target(target),
      m_Value(value) {
    m_TypeName = "resize gump";
    // A window that passes a maximum below its minimum gets the minimum as both.
    m_MaxWidth = std::max(m_MaxWidth, m_MinWidth);
    m_MaxHeight = std::max(m_MaxHeight, m_MinHeight);
    m_X = m_RestoreX = m_MinimizedX = x;
    m_Y = m_RestoreY = m_MinimizedY = y;
    // std::clamp requires a minimum no greater than the maximum, so the limits must be settled
    // before this.
    m_CurrentWidth = MakeEven(std::clamp(width, m_MinWidth, m_MaxWidth));
    m_CurrentHeight = std::clamp(height, m_MinHeight, m_MaxHeight);
    m_PreviousWidth = m_CurrentWidth;
    m_PreviousHeight = m_CurrentHeight;
    m_Width = m_Pitch = m_MaxWidth;
    m_Height = m_MaxHeight;
    // Each line is as long as the largest outline; only its first part is drawn.
    m_Lines[0] = new CDumbGump(0, 0, 0, m_MaxWidth, 2, 0, nullptr, -1);
    m_Lines[1] = new CDumbGump(0, 0, 0, 2, m_MaxHeight, 0, nullptr, -1);
    m_Lines[2] = new CDumbGump(0, 0, 0, m_MaxWidth, 2, 0, nullptr, -1);
    m_Lines[3] = new CDumbGump(0, 0, 0, 2, m_MaxHeight, 0, nullptr, -1);
    for (CDumbGump* line : m_Lines)
        Attach(line, this, 0);
    int32_t grabX = m_CurrentWidth, grabY = m_CurrentHeight;
    if (target && IsValidObject(target)) {
        grabX = target->m_GrabX;
        grabY = target->m_GrabY;
    }
    OnMouseDrag(grabX, grabY);
    SetMouseCapture(this);
}

CResizeGump::~CResizeGump() {
    // The lines go with the children; forget them first.
    for (CDumbGump*& line : m_Lines)
        line = nullptr;
}

void CResizeGump::SaveBackground(const Rect& update) {
    for (CGump* child = m_LastChild; child && IsValidObject(child); child = child->m_Prev)
        child->SaveBackground(update);
}

void CResizeGump::Draw(const Rect& update) {
    for (CGump* child = m_LastChild; child && IsValidObject(child); child = child->m_Prev)
        child->Draw(update);
}

void CResizeGump::OnMouseDrag(int32_t x, int32_t y) {
    m_PreviousWidth = m_CurrentWidth;
    m_PreviousHeight = m_CurrentHeight;
    m_CurrentWidth = MakeEven(std::clamp(x, m_MinWidth, m_MaxWidth));
    m_CurrentHeight = std::clamp(y, m_MinHeight, m_MaxHeight);
    RedrawOutline();
}

void CResizeGump::RedrawOutline() {
    for (CDumbGump* line : m_Lines) {
        if (!line) return;
        CPixelBuffer* buffer = line->GetFrameBuffer(0);
        if (buffer) std::fill(buffer->Pixels(), buffer->Pixels() + buffer->PixelCount(), uint16_t{0});
    }
    // For a 100 x 60 outline the top and bottom lines fill columns 0 to 98 and the side lines rows
    // 0 to 58; the right line then sits at x 98 and the bottom one at y 58.
    const int32_t across = m_CurrentWidth - 1, down = m_CurrentHeight - 1;
    for (int32_t kind = 0; kind < 4; ++kind) {
        CPixelBuffer* buffer = m_Lines[kind]->GetFrameBuffer(0);
        if (!buffer) continue;
        const bool horizontal = kind == 0 || kind == 2;
        for (int32_t row = 0; row < (horizontal ? 2 : down) && row < buffer->Height(); ++row)
            for (int32_t column = 0; column < (horizontal ? across : 2) && column < buffer->Width(); ++column)
                buffer->At(column, row) = kWhite;
    }
    m_Lines[1]->m_X = m_CurrentWidth - 2;
    m_Lines[2]->m_Y = m_CurrentHeight - 2;
}

void CResizeGump::OnLeftUp(int32_t, int32_t) {
    SetMouseCapture(nullptr);
    // The target may have gone during the drag, hence the validity check. No member may be touched
    // after the delete.
    if (m_Target && IsValidObject(m_Target)) m_Target->Resize(m_CurrentWidth, m_CurrentHeight, m_Value);
    delete this;
}
