/*
 * Shows damage as short-lived numbers that rise from an object, turn half transparent and then
 * delete themselves. The constructor draws the text once into a frame; afterwards Reanchor finds
 * the owner's position and Animate turns it into a window position. g_DamageNumbers holds the live
 * numbers newest first, which the stacking in the constructor relies on.
 */
#include "windows/damage_numbers.h"

#include <algorithm>
#include <cstdio>

#include "base/tick.h"
#include "graphics/pixel/fonts.h"
#include "graphics/world_frame.h"
#include "windows/bark_gump.h"
#include "world/mobile.h"
#include "world/player.h"
#include "world/serial_index.h"
#include "world/view_size.h"

std::vector<CDamageNumbersGump*> g_DamageNumbers;

namespace {

constexpr int32_t kWrapWidth = 200;
constexpr int32_t kStackGap = 20;
constexpr int32_t kLargestStackOffset = 100;
// Where a number over an object that is not a mobile starts.
constexpr int32_t kObjectAnchorX = 10;
constexpr int32_t kObjectAnchorY = 400;

} // namespace

CDamageNumbersGump::CDamageNumbersGump(uint32_t serial, int32_t damage, uint16_t hue)
    : m_OwnerSerial(serial), m_Hue(hue) {
    m_TypeName = "DamageNumbers Gump";
    const uint32_t now = g_TickSource();
    m_StartTick = m_LastAnimationTick = now;
    m_FadeTick = now + kDamageNumberFade;
    m_EndTick = now + kDamageNumberLife;
    char text[16];
    std::snprintf(text, sizeof text, "%d", damage);
    m_Text = text;
    int32_t w = 0, h = 0, baseline = 0;
    WrapFontText(m_Font, m_Text.c_str(), kWrapWidth, w, h, baseline, 0);
    w = std::max(w, 1);
    h = std::max(h, 1);
    AllocateFrames(1);
    CPixelBuffer* pixels = CreateSurface(w, h);
    m_Width = m_Pitch = w;
    m_Height = h;
    DrawFontTextWrapped(0, 0, m_Font, m_Hue, m_Text.c_str(), kWrapWidth, pixels->Pixels(), w,
                        Rect{0, 0, w, h}, 0, 0, false);
    Attach(this, nullptr, 0);
    Reanchor();
    Animate();
    g_DamageNumbers.insert(g_DamageNumbers.begin(), this);
    // Entry 0 is this number, so the first match is the owner's latest earlier one, and only that
    // one is compared. With the older at y 100 and this at 110, the offset is 10 and this moves to
    // 120; an offset above 100 is dropped to 0.
    for (size_t i = 1; i < g_DamageNumbers.size(); ++i) {
        const CDamageNumbersGump* older = g_DamageNumbers[i];
        if (older->m_OwnerSerial != m_OwnerSerial) continue;
        if (m_Y < older->m_Y + kStackGap) {
            const int32_t offset = older->m_Y - m_Y + kStackGap;
            m_StackOffset = offset > kLargestStackOffset ? 0 : offset;
            Reanchor();
            Animate();
        }
        break;
    }
}

CDamageNumbersGump::~CDamageNumbersGump() {
    LeaveOwnerLists();
}

void CDamageNumbersGump::LeaveOwnerLists() {
    g_DamageNumbers.erase(std::remove(g_DamageNumbers.begin(), g_DamageNumbers.end(), this),
                          g_DamageNumbers.end());
}

void CDamageNumbersGump::Reanchor() {
    const CItem* owner = FindObjectBySerial(m_OwnerSerial);
    // With the owner gone the last anchor stays, so the number finishes its rise where it was.
    if (!owner) return;
    int32_t x = kObjectAnchorX, y = kObjectAnchorY;
    if (owner->IsMobile()) {
        const Rect& r = owner->m_ScreenRect;
        x = r.left + (r.right - r.left) / 2;
        y = r.top + static_cast<const CMobile*>(owner)->m_EffectMarginY;
    }
    m_AnchorX = x - m_Width / 2 - 10;
    m_AnchorY = y;
}

void CDamageNumbersGump::AnchorToOwner() {
    Reanchor();
    Animate();
}

void CDamageNumbersGump::Animate() {
    const uint32_t now = g_TickSource();
    int32_t x = m_AnchorX - g_ViewScrollX + g_GameAreaOffsetX;
    int32_t y = m_AnchorY - g_ViewScrollY + g_GameAreaOffsetY + m_StackOffset;
    // The rise is kept as a float so that fractions of a pixel add up between calls: 48 ticks at
    // m_Speed 1 give 2 pixels.
    m_Rise += static_cast<float>(now - m_LastAnimationTick) * (1.0f / 24.0f) * m_Speed;
    m_LastAnimationTick = now;
    y -= static_cast<int32_t>(m_Rise);
    const int32_t viewRight = GetViewWidth() - 1, viewBottom = GetViewHeight() - 1;
    // The left and top limits are applied last, so they win when the number is larger than the
    // view.
    if (x + m_Width > viewRight) x = viewRight - m_Width;
    if (x < 0) x = 0;
    y -= m_Height;
    if (y + m_Height > viewBottom) y = viewBottom - m_Height;
    if (y < 0) y = 0;
    m_X = x;
    m_Y = y;
}

void CDamageNumbersGump::Draw(const Rect& update) {
    const uint32_t now = g_TickSource();
    // Unsigned subtraction keeps the age right when the tick counter wraps. After the delete no
    // member may be touched, hence the immediate return.
    if (now - m_StartTick > kDamageNumberLife) {
        delete this;
        return;
    }
    if (!m_Faded && now - m_StartTick > kDamageNumberFade) m_Faded = 1;
    if (m_Visible) DrawFrameToLayer(update, 0, IsTransparent(), m_Faded ? BlendSpan50Screen : nullptr);
}

void ShowDamageNumber(uint32_t serial, int32_t damage) {
    if (damage == 0) return;
    const uint16_t hue = g_Player && g_Player->GetSerial() == serial ? kOwnDamageHue : kOtherDamageHue;
    new CDamageNumbersGump(serial, damage, hue);
}

void FreeDamageNumbers() {
    // The destructor takes the number out of the list, so the front changes with each pass and the
    // loop ends.
    while (!g_DamageNumbers.empty())
        delete g_DamageNumbers.front();
}
