/*
 * Keeps one arrow window that leads the player to a target tile. ShowPointerGump creates the
 * window on its first call and afterwards moves, shows or hides that same one. Tick then works out
 * place, direction and flash from the target and the player and repaints frame 0. Draw and HitTest
 * both use that frame, so the clickable shape follows the arrow painted last.
 */
#include "windows/pointer_gump.h"

#include <algorithm>

#include "graphics/animating_objects.h"
#include "graphics/pixel/art.h"
#include "graphics/pixel/span_routines.h"
#include "graphics/view_projection.h"
#include "graphics/world_frame.h"
#include "gump/focus.h"
#include "net/message_builders.h"
#include "net/network_poll.h"
#include "windows/window_func.h"
#include "world/player.h"
#include "world/view_size.h"

CLivePointer<CPointerGump> g_PointerGump;

CPointerGump::CPointerGump(int32_t worldX, int32_t worldY, int32_t baseIndex)
    : m_WorldX(worldX), m_WorldY(worldY), m_BaseIndex(baseIndex) {
    m_TypeName = "pointer gump";
    int32_t width = 0, height = 0;
    GetGumpArtSize(kPointerArt, width, height);
    CreateSurface(width, height);
    Repaint(false);
}

CPointerGump::~CPointerGump() {
    if (g_PointerGump == this) g_PointerGump = nullptr;
}

void CPointerGump::Draw(const Rect& update) {
    if (m_Visible && g_GameViewActive) DrawFrameToLayer(update, 0, true);
}

uint64_t CPointerGump::DrawnState() const {
    return g_GameViewActive ? 1 : 0;
}

bool CPointerGump::HitTest(int32_t x, int32_t y) {
    const CPixelBuffer* frame = GetFrameBuffer(0);
    return frame && x >= 0 && y >= 0 && x < frame->Width() && y < frame->Height() && frame->At(x, y) != 0;
}

void CPointerGump::OnLeftUp(int32_t, int32_t) {
    SetMouseCapture(nullptr);
    SendPointerArrowClick(0);
}

void CPointerGump::OnRightUp(int32_t, int32_t) {
    SetMouseCapture(nullptr);
    SendPointerArrowClick(1);
}

void CPointerGump::Tick() {
    bool flash = false;
    // The counter must pass 10, so the eleventh tick flashes and the next one repaints without the
    // hue.
    if (++m_FlashCounter > kPointerFlashPeriod) {
        m_FlashCounter = 0;
        flash = true;
    }
    int32_t x = 0, y = 0;
    TileToScreen(m_WorldX, m_WorldY, x, y);
    if (GetGameAreaGump()) {
        // A target far outside the view leaves the arrow at the game area's edge.
        x = std::max(std::min(x + g_GameAreaOffsetX, g_GameAreaOffsetX + GetViewWidth() - m_Width),
                     g_GameAreaOffsetX);
        y = std::max(std::min(y + g_GameAreaOffsetY, g_GameAreaOffsetY + GetViewHeight() - m_Height),
                     g_GameAreaOffsetY);
    }
    // The outer max wins when the view is smaller than the arrow, which then sits at the view's
    // left or top edge.
    MoveTo(x, y, 1, nullptr, 0);
    int32_t direction = 0;
    if (g_Player) direction = PointAngle256(g_Player->m_X, g_Player->m_Y, m_WorldX, m_WorldY) / 32;
    // The 256 angle steps make eight sectors of 32: angle 70 gives direction 2 and art 4503.
    // Without a player the direction stays 0, art 4501.
    m_Art = direction < 7 ? kPointerArt + direction + 1 : kPointerArt;
    Repaint(flash);
}

void CPointerGump::Repaint(bool flash) {
    CPixelBuffer* frame = GetFrameBuffer(0);
    if (!frame) return;
    // The arts differ in shape, so pixels of the previous arrow would otherwise stay visible and
    // clickable.
    std::fill_n(frame->Pixels(), frame->PixelCount(), uint16_t{0});
    SpanRoutine span = CopyOpaqueSpan;
    if (flash) {
        g_DrawHue = kPointerFlashHue;
        span = OpaqueHueSpan;
    }
    DrawGumpArt(span, static_cast<uint32_t>(m_Art), 0, 0, frame->Pixels(), frame->Width(), frame->Height());
}

void ShowPointerGump(int32_t x, int32_t y, int32_t active) {
    if (!g_PointerGump) {
        g_PointerGump = new CPointerGump(x, y, active);
        CGump::Attach(g_PointerGump, nullptr, 0);
        g_PointerGump->m_Visible = active ? 1 : 0;
        return;
    }
    // Hiding keeps the old target; only an active call stores a new one.
    if (!active) {
        g_PointerGump->m_Visible = 0;
        return;
    }
    g_PointerGump->m_WorldX = x;
    g_PointerGump->m_WorldY = y;
    g_PointerGump->m_Visible = 1;
}
