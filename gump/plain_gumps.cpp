/*
 * Draws two simple kinds of gump from a frame buffer that their constructors fill once. The first
 * picks its way of drawing on each Draw from its mode fields, so changing those needs no new
 * buffer. The second writes its text into the art at construction, and Draw then only puts the
 * finished surface on screen. Its hit test reads the same buffer, so what was painted also decides
 * where the mouse takes hold.
 */
#include "gump/plain_gumps.h"

#include <algorithm>
#include <cstring>

#include "graphics/pixel/art.h"
#include "gump/back_buffer.h"
#include "gump/control_text.h"
#include "gump/focus.h"
#include "gump/gump_layer.h"
#include "windows/window_func.h"

namespace {

// Clamps before narrowing: a negative size becomes 0 and one above 65535 stops there, where a bare
// cast would wrap.
std::unique_ptr<CPixelBuffer> MakeFrame(int32_t width, int32_t height) {
    return std::make_unique<CPixelBuffer>(static_cast<uint16_t>(std::clamp(width, 0, 0xFFFF)),
                                          static_cast<uint16_t>(std::clamp(height, 0, 0xFFFF)));
}

} // namespace

CDumbGump::CDumbGump(int32_t x, int32_t y, int32_t, int32_t width, int32_t height, int32_t staticArt,
                     const uint16_t* pixels, int32_t gumpArt)
    : m_StaticArt(staticArt) {
    m_TypeName = "dumb gump";
    m_X = m_RestoreX = m_MinimizedX = x;
    m_Y = m_RestoreY = m_MinimizedY = y;
    width = std::clamp(width, 0, 0xFFFF);
    height = std::clamp(height, 0, 0xFFFF);
    m_Width = width;
    m_Height = height;
    m_Pitch = width;
    AllocateFrames(1);
    SetFrameBuffer(0, MakeFrame(width, height));
    CPixelBuffer* frame = GetFrameBuffer(0);
    // The count comes from the clamped frame, and the caller's array must hold at least that many
    // values. Gump art is drawn afterwards and so lands on top of them.
    if (pixels && frame->PixelCount())
        std::memcpy(frame->Pixels(), pixels, frame->PixelCount() * sizeof(uint16_t));
    if (gumpArt != -1)
        DrawGumpArt(CopySpan, static_cast<uint32_t>(gumpArt), 0, 0, frame->Pixels(), width, height);
    m_ArtId = 0;
}

// Takes one of three ways: static art straight into the back buffer, a plain blit to the gump
// layer, or translucent rows. Static art is still clipped to the frame's size, so the width and
// height given at construction limit it too.
void CDumbGump::Draw(const Rect& update) {
    if (!m_Visible) return;
    int32_t x = 0, y = 0;
    GetScreenPosition(x, y);
    const CPixelBuffer* frame = GetFrameBuffer(0);
    if (!frame) return;
    const Rect screen{x, y, x + frame->Width(), y + frame->Height()};
    if (!RectsIntersect(screen, update)) return;
    const Rect clip =
        IntersectRect(IntersectRect(screen, update), Rect{0, 0, g_BackBufferWidth, g_BackBufferHeight});
    if (clip.IsEmpty() || !g_BackBufferBase) return;
    if (m_ArtMode) {
        SetArtTarget(g_BackBufferBase, g_BackBufferWidth, g_BackBufferHeight, g_BackBufferShift);
        DrawArtClipped(CopySpan, GetArtData(static_cast<uint32_t>(m_StaticArt)), clip, x, y);
        return;
    }
    if (!m_Translucent) {
        // Skips the part of the frame that was clipped away: a gump at x 100 with clip.left 110
        // starts reading at column 10 of the row.
        const uint16_t* source =
            frame->Pixels() + static_cast<size_t>(clip.top - y) * frame->Width() + (clip.left - x);
        BlitToGumpLayer(clip, source, frame->Width(), true);
        return;
    }
    // Row by row through the ring shift of the piece being painted.
    const int64_t size = int64_t{g_BackBufferWidth} * g_BackBufferHeight;
    const int32_t count = clip.right - clip.left;
    for (int32_t row = clip.top; row < clip.bottom; ++row) {
        const int64_t start = int64_t{g_BackBufferShift} + int64_t{row} * g_BackBufferWidth + clip.left;
        // A row that would reach outside the buffer is dropped whole, because the span is written
        // without further checks.
        if (start < 0 || start + count > size) continue;
        OpaqueTranslucentSpan(
            g_BackBufferBase + start,
            frame->Pixels() + static_cast<size_t>(row - y) * frame->Width() + (clip.left - x), count);
    }
}

CSignGump::CSignGump(int32_t x, int32_t y, int32_t gumpArt, int32_t, const char* text, CSceneObject* object) {
    m_TypeName = "sign gump";
    m_X = m_RestoreX = m_MinimizedX = x;
    m_Y = m_RestoreY = m_MinimizedY = y;
    // The sign goes when its object leaves the world (the object's windows are released then,
    // signs found by their object): a sign left over a deleted object would show a text the
    // server no longer stands by, and another sign for a new object of the same serial would
    // open beside it.
    m_Object = object;
    m_ArtId = gumpArt;
    int32_t width = 0, height = 0;
    // Without art the size stays 0, the frame has no pixels, and the text below is skipped as
    // well.
    if (gumpArt > 0) GetGumpArtSize(static_cast<uint32_t>(gumpArt), width, height);
    m_Width = width;
    m_Height = height;
    m_Pitch = width;
    AllocateFrames(1);
    SetFrameBuffer(0, MakeFrame(width, height));
    CPixelBuffer* frame = GetFrameBuffer(0);
    if (gumpArt > 0)
        DrawGumpArt(CopyOpaqueSpan, static_cast<uint32_t>(gumpArt), 0, 0, frame->Pixels(), width, height);
    Rect drop{};
    GetContainerDropRect(gumpArt, drop);
    if (text && frame->PixelCount()) {
        // The text box reaches to the art's right and bottom edges, but lines wrap at the drop
        // rectangle's width, counted with both ends: left 20 and right 119 give 100 pixels.
        DrawWrappedFontText(*frame, Rect{drop.left, drop.top, width, height}, 1, 902, text,
                            drop.right - drop.left + 1);
    }
}

void CSignGump::Draw(const Rect& update) {
    if (!m_Visible) return;
    DrawGumpSurface(update);
}

// Takes coordinates relative to the gump. Pixels of value 0 count as a miss, so only the painted
// shape reacts to the mouse. Both the gump's and the frame's size are checked, which keeps At
// inside the buffer even if they differ.
bool CSignGump::HitTest(int32_t x, int32_t y) {
    const CPixelBuffer* frame = GetFrameBuffer(0);
    if (!frame || x < 0 || y < 0 || x >= m_Width || y >= m_Height || x >= frame->Width() ||
        y >= frame->Height())
        return false;
    return frame->At(x, y) != 0;
}

// The capture is released first so that it cannot be left pointing at the deleted gump. The object
// must come from new, and nothing may touch its members after the delete.
void CSignGump::OnRightUp(int32_t, int32_t) {
    SetMouseCapture(nullptr);
    delete this;
}
