/*
 * Paints a check box and its label into one surface and flips the state on a left release. The
 * constructor draws the label once; Redraw repaints just the art area to its left, so the label
 * survives each change of state. The release repaints first and then tells the parent through
 * OnChildChanged. The state fields are public and plain: code that sets m_Checked or m_Disabled
 * directly has to call Redraw for the change to show.
 */
#include "gump/toggle_control.h"

#include <algorithm>

#include "graphics/pixel/art.h"
#include "graphics/pixel/fonts.h"
#include "gump/control_text.h"
#include "gump/cursors.h"
#include "gump/focus.h"

CToggleControlGump::CToggleControlGump(int32_t x, int32_t y, int32_t, int32_t uncheckedArt,
                                       int32_t checkedArt, uint16_t font, uint16_t hue, const char* label,
                                       int32_t checked, int32_t disabledUncheckedArt,
                                       int32_t disabledCheckedArt)
    : m_CheckedArt(checkedArt), m_DisabledUncheckedArt(disabledUncheckedArt),
      m_DisabledCheckedArt(disabledCheckedArt), m_Checked(checked ? 1 : 0) {
    m_TypeName = "ToggleControl gump";
    m_X = m_RestoreX = m_MinimizedX = x;
    m_Y = m_RestoreY = m_MinimizedY = y;
    m_ArtId = uncheckedArt;
    // The unchecked art alone sets the size of the art area; the other arts are clipped to it.
    if (uncheckedArt > 0) GetGumpArtSize(static_cast<uint32_t>(uncheckedArt), m_ArtWidth, m_ArtHeight);
    int32_t labelWidth = 0, labelHeight = 0, baseline = 0;
    if (label) MeasureFontText(font, label, labelWidth, labelHeight, baseline);
    int32_t width = m_ArtWidth + labelWidth + 4;
    // Rounds an odd width up to even: art 21 and label 40 give 65, then 66.
    width += width & 1;
    CPixelBuffer* buffer = CreateSurface(width, m_ArtHeight);
    if (label && buffer && buffer->PixelCount())
        DrawFontLine(*buffer, m_ArtWidth + 4, (m_ArtHeight - labelHeight) / 2 + baseline, font, hue, label,
                     Rect{0, 0, buffer->Width(), buffer->Height()});
    Redraw();
}

void CToggleControlGump::Redraw() {
    CPixelBuffer* buffer = GetFrameBuffer(0);
    if (!buffer) return;
    const int32_t width = std::min<int32_t>(m_ArtWidth, buffer->Width());
    // Cleared first, or pixels of the previous art would remain where the new one does not cover
    // them.
    for (int32_t row = 0; row < buffer->Height(); ++row)
        std::fill_n(buffer->Pixels() + static_cast<size_t>(row) * buffer->Width(), std::max(width, 0),
                    uint16_t{0});
    int32_t art = 0;
    // Hover art comes first, even on a disabled box, but only if one is set for the present
    // checked state; otherwise the choice falls through to the disabled or normal pair.
    if (m_Hover && (m_Checked ? m_HoverCheckedArt : m_HoverUncheckedArt))
        art = m_Checked ? m_HoverCheckedArt : m_HoverUncheckedArt;
    else if (m_Disabled)
        art = m_Checked ? m_DisabledCheckedArt : m_DisabledUncheckedArt;
    else
        art = m_Checked ? m_CheckedArt : m_ArtId;
    if (art > 0)
        DrawGumpArtClipped(CopyOpaqueSpan, static_cast<uint32_t>(art), Rect{0, 0, width, buffer->Height()}, 0,
                           0, buffer->Pixels(), buffer->Width(), buffer->Height());
}

void CToggleControlGump::OnLeftDown(int32_t x, int32_t y) {
    if (m_Parent && IsValidObject(m_Parent)) m_Parent->BringToFront(0);
    m_Pressed = 1;
    m_GrabX = x;
    m_GrabY = y;
}

void CToggleControlGump::OnLeftUp(int32_t, int32_t) {
    m_Pressed = 0;
    // The capture goes back before the disabled test, so a disabled box does not hold on to the
    // mouse.
    SetMouseCapture(nullptr);
    if (m_Disabled) return;
    m_Checked = m_Checked ? 0 : 1;
    Redraw();
    if (m_Parent && IsValidObject(m_Parent)) m_Parent->OnChildChanged(this);
}

void CToggleControlGump::OnRightUp(int32_t x, int32_t y) {
    SetMouseCapture(nullptr);
    // Adding the box's own place turns the local point into the parent's coordinates.
    if (m_Parent && IsValidObject(m_Parent)) m_Parent->OnRightUp(x + m_X, y + m_Y);
}

void CToggleControlGump::OnMouseOver(int32_t, int32_t) {
    // Repaints on entry only, not at every mouse move over the box.
    if (!m_Hover) {
        m_Hover = 1;
        if (m_HoverCheckedArt || m_HoverUncheckedArt) Redraw();
    }
    if (!m_Disabled) SetCursorType(kNormalCursor);
}

void CToggleControlGump::OnMouseLeave() {
    if (!m_Hover) return;
    m_Hover = 0;
    if (m_HoverCheckedArt || m_HoverUncheckedArt) Redraw();
}
