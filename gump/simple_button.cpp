/*
 * Holds two flags, pressed and hovered, which the mouse handlers set and CurrentArt turns into one
 * of three art ids. A handler that changes a flag redraws the frame, while Draw ignores the frame
 * and paints the chosen art on the layer. The release clears the pressed state first and calls the
 * receiver last.
 */
#include "gump/simple_button.h"

#include <algorithm>

#include "graphics/pixel/art.h"
#include "gump/control_drawing.h"

CSimpleButtonGump::CSimpleButtonGump(int32_t x, int32_t y, int32_t normalArt, int32_t hoverArt,
                                     int32_t pressedArt, CSimpleButtonReceiver* receiver, int32_t value)
    : m_Receiver(receiver), m_Value(value), m_PressedArt(pressedArt), m_HoverArt(hoverArt),
      m_NormalArt(normalArt) {
    m_TypeName = "Simple button";
    m_X = x;
    m_Y = y;
    int32_t width = 0, height = 0;
    // Negative ids are asked for as 0, and a size of 0 still gives a 1 x 1 surface.
    GetGumpArtSize(static_cast<uint32_t>(std::max(normalArt, 0)), width, height);
    AllocateFrames(1);
    CreateSurface(std::max(width, 1), std::max(height, 1));
    Redraw();
}

// Pressed wins over hovered, so a held button shows its pressed art even with the pointer on it.
int32_t CSimpleButtonGump::CurrentArt() const {
    if (m_Pressed) return m_PressedArt;
    if (m_Hovered) return m_HoverArt;
    return m_NormalArt;
}

void CSimpleButtonGump::Redraw() {
    CPixelBuffer* frame = GetFrameBuffer(0);
    if (!frame) return;
    std::fill(frame->Pixels(), frame->Pixels() + frame->PixelCount(), uint16_t{0});
    DrawGumpArt(CopyOpaqueSpan, static_cast<uint32_t>(std::max(CurrentArt(), 0)), 10, 7, frame->Pixels(),
                frame->Width(), frame->Height());
}

void CSimpleButtonGump::Draw(const Rect& update) {
    if (!m_Visible) return;
    int32_t x = 0, y = 0;
    GetScreenPosition(x, y);
    DrawGumpArtToLayer(CurrentArt(), CopyOpaqueSpan, x, y, update);
}

void CSimpleButtonGump::OnLeftDown(int32_t, int32_t) {
    m_Pressed = 1;
    Redraw();
}

void CSimpleButtonGump::OnLeftUp(int32_t, int32_t) {
    m_Pressed = 0;
    ReleaseGumpCapture();
    Redraw();
    if (m_Receiver) m_Receiver->OnSimpleButton(m_Value);
}

void CSimpleButtonGump::OnMouseOver(int32_t, int32_t) {
    if (m_Hovered) return;
    m_Hovered = 1;
    Redraw();
}

void CSimpleButtonGump::OnMouseLeave() {
    CGump::OnMouseLeave();
    m_Hovered = 0;
    Redraw();
}
