/*
 * Four strips of tiled gump art frame the game view and serve as handles for moving it inside the
 * window. Each strip is reached through a global slot that its destructor empties, so the layout
 * code can fill gaps and rebuild without tracking deletions elsewhere. A left press stores a grab
 * point, each drag event turns the mouse position into a clamped change of the shared view offset,
 * and the release ends the drag.
 */
#include "windows/game_area_edges.h"

#include <algorithm>

#include "graphics/pixel/art.h"
#include "graphics/pixel/gump_art_composition.h"
#include "graphics/view_func.h"
#include "gump/back_buffer.h"
#include "gump/focus.h"
#include "settings/config_values.h"
#include "windows/game_area.h"
#include "world/view_size.h"

CLivePointer<CGameAreaEdgeGump> g_GameAreaEdgeTop;
CLivePointer<CGameAreaEdgeGump> g_GameAreaEdgeBottom;
CLivePointer<CGameAreaEdgeGump> g_GameAreaEdgeLeft;
CLivePointer<CGameAreaEdgeGump> g_GameAreaEdgeRight;

namespace {

constexpr int32_t kAcrossArt = 2700;
constexpr int32_t kDownArt = 2701;

CLivePointer<CGameAreaEdgeGump>* EdgeSlot(int32_t edge) {
    // The order must match the kEdge constants, which are used as indexes here and as the bounds
    // of the loops below.
    static CLivePointer<CGameAreaEdgeGump>* const kSlots[4] = {&g_GameAreaEdgeTop, &g_GameAreaEdgeBottom,
                                                               &g_GameAreaEdgeLeft, &g_GameAreaEdgeRight};
    return edge >= 0 && edge < 4 ? kSlots[edge] : nullptr;
}

// The strip in the slot (a strip deleted with the other gumps has emptied its slot).
CGameAreaEdgeGump* LiveEdge(int32_t edge) {
    CLivePointer<CGameAreaEdgeGump>* slot = EdgeSlot(edge);
    return slot ? *slot : nullptr;
}

// How far the area may move along one axis: the area (size) stays inside the window (window)
// and its offset never goes below 0, also when it is larger than the window.
int32_t ClampMove(int32_t wanted, int32_t offset, int32_t size, int32_t window) {
    // View 800, offset 100, window 1000: a wish of 150 is cut to 100. With a view of 1200 at
    // offset 0 the cut gives -200, and the last line raises it to 0.
    int32_t d = wanted;
    if (size + offset + d > window) d = window - offset - size;
    return std::max(d, -offset);
}

} // namespace

CGameAreaEdgeGump::CGameAreaEdgeGump() {
    m_TypeName = "GameAreaEdgeGump";
    // The one frame must exist before Build puts its buffer into it.
    AllocateFrames(1);
}

CGameAreaEdgeGump::~CGameAreaEdgeGump() {
    for (int32_t edge = kEdgeTop; edge <= kEdgeRight; ++edge)
        if (*EdgeSlot(edge) == this) *EdgeSlot(edge) = nullptr;
}

void CGameAreaEdgeGump::Build(int32_t edge) {
    const int32_t viewWidth = GetViewWidth(), viewHeight = GetViewHeight();
    int32_t aw = 0, ah = 0, bw = 0, bh = 0;
    GetGumpArtSize(kAcrossArt, aw, ah);
    GetGumpArtSize(kDownArt, bw, bh);
    const bool across = edge == kEdgeTop || edge == kEdgeBottom;
    // With a view of 800 by 600, side art 5 wide and top art 4 high, the top strip is 810 by 4 at
    // (-5, -4), covering both corners, and the right one is 5 by 600 at (800, 0).
    int32_t width = across ? viewWidth + 2 * bw : bw;
    int32_t height = across ? ah : viewHeight;
    // The pixel buffer takes 16-bit sizes, so a larger value would wrap in the casts below.
    width = std::clamp(width, 0, 0xFFFF);
    height = std::clamp(height, 0, 0xFFFF);
    m_X = edge == kEdgeRight ? viewWidth : -bw;
    m_Y = edge == kEdgeTop ? -ah : edge == kEdgeBottom ? viewHeight : 0;
    m_Width = m_Pitch = width;
    m_Height = height;
    auto buffer = std::make_unique<CPixelBuffer>(static_cast<uint16_t>(width), static_cast<uint16_t>(height));
    // Art without a size gives an empty buffer and nothing to tile.
    if (width > 0 && height > 0)
        TileGumpArtRect(0, 0, width, height, across ? kAcrossArt : kDownArt, *buffer, false);
    SetFrameBuffer(0, std::move(buffer));
}

void CGameAreaEdgeGump::OnLeftDown(int32_t x, int32_t y) {
    m_EdgeGrabX = x - g_GameAreaOffsetX;
    m_EdgeGrabY = y - g_GameAreaOffsetY;
    m_EdgeDragging = 1;
}

void CGameAreaEdgeGump::OnRightDown(int32_t x, int32_t y) {
    m_EdgeGrabX = x - g_GameAreaOffsetX;
    m_EdgeGrabY = y - g_GameAreaOffsetY;
    // A right press stops a running drag, as OnMouseDrag ignores moves while this is 0.
    m_EdgeDragging = 0;
}

void CGameAreaEdgeGump::OnMouseDrag(int32_t x, int32_t y) {
    if (!m_EdgeDragging) return;
    // A press at 10 with offset 100 stores -90; a drag to 30 then asks for 20. If the new offset
    // would fall below 0, the wish is cut to reach exactly 0.
    const int32_t wantX = x - m_EdgeGrabX < 0 ? -g_GameAreaOffsetX : x - g_GameAreaOffsetX - m_EdgeGrabX;
    const int32_t wantY = y - m_EdgeGrabY < 0 ? -g_GameAreaOffsetY : y - g_GameAreaOffsetY - m_EdgeGrabY;
    const int32_t dx = ClampMove(wantX, g_GameAreaOffsetX, GetViewWidth(), g_BackBufferWidth);
    const int32_t dy = ClampMove(wantY, g_GameAreaOffsetY, GetViewHeight(), g_BackBufferHeight);
    if (dx == 0 && dy == 0) return;
    // Grab point and offset change by opposite amounts, so their sum stays the press position and
    // the next event is measured from there.
    m_EdgeGrabX -= dx;
    m_EdgeGrabY -= dy;
    g_GameAreaOffsetX += dx;
    g_GameAreaOffsetY += dy;
    RepaintAll();
}

void CGameAreaEdgeGump::OnLeftUp(int32_t, int32_t) {
    m_EdgeDragging = 0;
    EndGumpDrag();
}

void CreateGameAreaEdges() {
    for (int32_t edge = kEdgeTop; edge <= kEdgeRight; ++edge) {
        if (LiveEdge(edge)) continue;
        auto* strip = new CGameAreaEdgeGump();
        strip->Build(edge);
        CGump::Attach(strip, nullptr, 0);
        *EdgeSlot(edge) = strip;
    }
}

void RebuildGameAreaEdges() {
    ++g_GameAreaEdgeLayouts;
    if (!g_ConfigAllowWindowResize) {
        for (int32_t edge = kEdgeTop; edge <= kEdgeRight; ++edge)
            delete LiveEdge(edge);
        return;
    }
    // Missing strips are made first; then all are built again, since those that already existed
    // still have the size of the former view.
    CreateGameAreaEdges();
    for (int32_t edge = kEdgeTop; edge <= kEdgeRight; ++edge)
        if (CGameAreaEdgeGump* strip = LiveEdge(edge)) strip->Build(edge);
}
