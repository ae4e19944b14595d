#include "windows/dice_gump.h"

#include <algorithm>

#include "graphics/pixel/art.h"
#include "gump/focus.h"
#include "world/game_state.h"

namespace {

// However many dice an owner asks for, a row stays within a 16-bit frame.
constexpr int32_t kMaxDice = 64;

} // namespace

CDiceGump::CDiceGump(int32_t x, int32_t y, int32_t count) : CIconGump(x, y) {
    m_TypeName = "dice gump";
    m_RollCallback = RollDice;
    m_DieCount = std::clamp(count, 0, kMaxDice);
    int32_t faceWidth = 0, faceHeight = 0;
    GetGumpArtSize(kDieFaceArt, faceWidth, faceHeight);
    faceWidth = std::clamp(faceWidth, 0, 0xFFFF / kMaxDice);
    faceHeight = std::clamp(faceHeight, 0, 0xFFFF);
    m_Width = (m_DieCount * faceWidth + 7) & ~7;
    m_Pitch = m_Width;
    m_Height = faceHeight;
    SetFrameBuffer(
        0, std::make_unique<CPixelBuffer>(static_cast<uint16_t>(m_Width), static_cast<uint16_t>(m_Height)));
    m_DieValues.assign(static_cast<size_t>(m_DieCount), 1);
    DrawFaces();
}

void CDiceGump::DrawFaces() {
    CPixelBuffer* frame = GetFrameBuffer(0);
    if (!frame) return;
    const int32_t faceWidth = std::max(GetGumpArtWidth(kDieFaceArt), 0);
    for (int32_t i = 0; i < m_DieCount; ++i)
        DrawGumpArt(CopyOpaqueSpan,
                    static_cast<uint32_t>(kDieFaceArt - 1 + m_DieValues[static_cast<size_t>(i)]),
                    i * faceWidth, 0, frame->Pixels(), frame->Width(), frame->Height());
}

void CDiceGump::SetDie(int32_t index, int32_t value, bool redraw) {
    if (index < 0 || index >= m_DieCount || value < 1 || value > 6) return;
    m_DieValues[static_cast<size_t>(index)] = value;
    if (redraw) DrawFaces();
}

void CDiceGump::OnRightUp(int32_t, int32_t) {
    SetMouseCapture(nullptr);
    BringToFront(0);
}

void CDiceGump::OnMouseDrag(int32_t x, int32_t y) {
    if (!m_MouseDown || (x == m_GrabX && y == m_GrabY)) return;
    // Dice on a window keep to it: its coordinates are not the screen's, so the screen's edge
    // must not pull them (a press low on a tall window moved them before).
    MoveBy(x - m_GrabX, y - m_GrabY, 1, nullptr, m_Parent ? 0 : 1);
    ClampToParent();
}

void CDiceGump::Activate() {
    BringToFront(0);
    if (m_RollCallback) m_RollCallback(this);
}

void RollDice(CDiceGump* dice) {
    for (int32_t& value : dice->m_DieValues)
        value = RandomBelow(6) + 1;
    dice->DrawFaces();
}
