/*
 * Builds a vertical scroll track in one frame buffer from a top, a repeated middle and a bottom
 * art, and hands thumb and arrow events on to the parent gump. The constructor only creates the
 * parts, so Resize must follow to give the bar a size and a picture. Resize may run again, and
 * each run replaces the frame buffer.
 */
#include "gump/options_scroll_bar.h"

#include <algorithm>

#include "graphics/pixel/art.h"

namespace {

constexpr int32_t kTrackBottomArt = 255;
constexpr int32_t kTrackMiddleArt = kScrollTrackArt;
constexpr int32_t kTrackTopArt = 257;

} // namespace

COptionsScrollBarGump::COptionsScrollBarGump(CGump* parent) {
    BuildTrack(parent);
}

void COptionsScrollBarGump::Resize(int32_t x, int32_t y, int32_t height) {
    m_X = x;
    m_Y = y;
    int32_t width = 0, artHeight = 0;
    GetGumpArtSize(kTrackTopArt, width, artHeight);
    // Bounded before the casts to uint16_t, where a height of 70000 would wrap to 4464; a width of
    // 0 still gives one column.
    height = std::clamp(height, 1, 0xFFFF);
    width = std::clamp(width, 1, 0xFFFF);
    m_Width = m_Pitch = width;
    m_Height = height;
    SetFrameBuffer(
        0, std::make_unique<CPixelBuffer>(static_cast<uint16_t>(width), static_cast<uint16_t>(height)));
    CPixelBuffer* frame = GetFrameBuffer(0);
    int32_t topWidth = 0, topHeight = 0, middleWidth = 0, middleHeight = 0, bottomWidth = 0, bottomHeight = 0;
    GetGumpArtSize(kTrackTopArt, topWidth, topHeight);
    GetGumpArtSize(kTrackMiddleArt, middleWidth, middleHeight);
    GetGumpArtSize(kTrackBottomArt, bottomWidth, bottomHeight);
    const int32_t bottomY = height - bottomHeight;
    DrawGumpArt(CopySpan, kTrackTopArt, 0, 0, frame->Pixels(), width, height);
    // With a height of 0 the loop's step would be 0 and it would never end.
    if (middleHeight > 0) {
        // The last copy is cut where the bottom piece starts.
        const Rect clip{0, topHeight, width, std::max(bottomY, topHeight)};
        for (int32_t py = topHeight; py < bottomY; py += middleHeight)
            DrawGumpArtClipped(CopySpan, kTrackMiddleArt, clip, 0, py, frame->Pixels(), width, height);
    }
    DrawGumpArt(CopySpan, kTrackBottomArt, 0, bottomY, frame->Pixels(), width, height);
    PlaceArrows(height);
}

// Passes the bar itself instead of the thumb, so the parent can tell which bar moved.
void COptionsScrollBarGump::OnThumbMoved(int32_t position, int32_t extent, CGump*) {
    if (m_Parent && IsValidObject(m_Parent)) m_Parent->OnThumbMoved(position, extent, this);
}

void COptionsScrollBarGump::OnCommand(int32_t) {
    // The window's own commands share these numbers: it reads the arrow (0 up, 1 down) from the
    // bar's reported id instead.
    if (m_Parent && IsValidObject(m_Parent)) m_Parent->OnChildChanged(this);
}
