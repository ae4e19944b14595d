/*
 * Runs the shared mouse handling of small desktop icons and paints the spell, skill and ability
 * kinds. A press is recorded in the click state, the mouse tick may turn it into a long press, and
 * the release decides whether Activate runs. Each kind supplies its own Activate and sizes its
 * surface in its constructor before painting. Spell and ability icons have the highlight painted
 * into their pixels, so RefreshArt must run again whenever that state changes.
 */
#include "windows/icon_gump.h"

#include <algorithm>
#include <string>

#include "base/text_utf16.h"
#include "base/tick.h"
#include "graphics/pixel/art.h"
#include "graphics/pixel/span_routines.h"
#include "graphics/pixel/unicode_fonts.h"
#include "gump/click_tracker.h"
#include "gump/focus.h"
#include "gump/gump_list.h"
#include "windows/window_func.h"
#include "world/skill_use.h"
#include "world/spells.h"
#include "world/weapon_abilities.h"

namespace {

// Draws gump art id over the whole buffer, fully hued when hue is not 0.
void DrawIconArt(CPixelBuffer* buffer, int32_t art, int32_t hue) {
    if (!buffer) return;
    // Cleared before the art number is tested, so an icon without art ends up blank instead of
    // keeping its old picture.
    std::fill(buffer->Pixels(), buffer->Pixels() + buffer->PixelCount(), uint16_t{0});
    if (art <= 0) return;
    SpanRoutine span = CopyOpaqueSpan;
    if (hue) {
        g_DrawHue = hue;
        span = OpaqueHueSpan;
    }
    DrawGumpArt(span, static_cast<uint32_t>(art), 0, 0, buffer->Pixels(), buffer->Width(), buffer->Height());
}

} // namespace

CIconGump::CIconGump(int32_t x, int32_t y) : CGump(x, y, 0, nullptr, 1, 0, 0) {}

void CIconGump::Draw(const Rect& update) {
    DrawGumpSurface(update);
}

// The whole rectangle counts, including pixels where the art is empty.
bool CIconGump::HitTest(int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < m_Width && y < m_Height;
}

void CIconGump::OnLeftDown(int32_t x, int32_t y) {
    m_GrabX = x;
    m_GrabY = y;
    BringToFront(0);
    m_MouseDown = 1;
    RecordPress(m_ClickState, m_ClickTime, g_TickSource());
}

// Only a press that is still held becomes a long press; a single click released in time does not.
void CIconGump::OnMouseTick() {
    if (LoneClickWaitOver(m_ClickState, m_ClickTime, g_TickSource()) && m_MouseDown) m_LongPress = 1;
}

void CIconGump::OnLeftUp(int32_t, int32_t) {
    m_MouseDown = 0;
    // A long press is tested first and clears the click state, so its release neither activates
    // the icon nor counts as the first half of a double click.
    if (m_LongPress) {
        m_LongPress = 0;
        m_ClickState = 0;
    } else if (m_ClickState == 2) {
        m_ClickState = 0;
        // Activate may close this very icon. The handle tells whether it is still open, and if
        // not, no member is touched again.
        const CObjectHandle<CGump> self(this);
        Activate();
        if (!IsGumpOpen(self)) return;
    }
    SetMouseCapture(nullptr);
}

void CIconGump::OnRightUp(int32_t, int32_t) {
    SetMouseCapture(nullptr);
    delete this;
}

// Any held press moves the icon; m_LongPress is not consulted. The grab point stays fixed because
// the coordinates are local and the icon moves along with the pointer.
void CIconGump::OnMouseDrag(int32_t x, int32_t y) {
    if (!m_MouseDown) return;
    MoveBy(x - m_GrabX, y - m_GrabY, 1, nullptr, 1);
}

CSpelliconGump::CSpelliconGump(int32_t x, int32_t y, int32_t spell) : CIconGump(x, y) {
    m_TypeName = "spellicon gump";
    m_Id = spell;
    m_ArtId = GetSpellIconGumpIdLarge(spell);
    int32_t width = 0, height = 0;
    if (m_ArtId > 0) GetGumpArtSize(static_cast<uint32_t>(m_ArtId), width, height);
    CreateSurface(width, height);
    const int32_t text = GetSpellClilocId(spell);
    // Without a text number the tooltip keeps the value it had.
    if (text != 0) m_TooltipId = text;
    RefreshArt();
}

void CSpelliconGump::Activate() {
    CastSpell(m_Id, 0, true);
}

void CSpelliconGump::RefreshArt() {
    DrawIconArt(GetFrameBuffer(0), m_ArtId, IsSpellHighlighted(m_Id) ? kIconHighlightHue : 0);
}

CSkilliconGump::CSkilliconGump(int32_t x, int32_t y, int32_t skill) : CIconGump(x, y) {
    m_TypeName = "skillicon gump";
    m_Id = skill;
    int32_t width = 0, height = 0;
    // Art 2241 serves only as a measure: the icon is twice its width and the same height, filled
    // with a frame.
    GetGumpArtSize(2241, width, height);
    CreateSurface(width * 2, height);
    DrawFrame(0, 0, m_Width, m_Height, 9400, 9401, 9402, 9403, 9404, 9405, 9406, 9407, 9408, 0, 0, 0);
    const char* name = GetSkillNameAt(skill);
    CPixelBuffer* buffer = GetFrameBuffer(0);
    // The text area loses 6 pixels of width and 10 of height to its borders, so smaller icons
    // would have an empty or inverted clip rectangle.
    if (name && buffer && m_Width > 6 && m_Height > 10) {
        const std::u16string text = WidenString(name);
        const Rect clip{2, 4, m_Width - 4, m_Height - 6};
        DrawUnicodeTextWrapped(buffer->Pixels(), clip.right - clip.left, m_Pitch, text.c_str(), clip.left,
                               clip.top, 0x7FFF, clip, true);
    }
}

void CSkilliconGump::Activate() {
    // A number from the desktop file that names no skill is never sent.
    if (!GetSkillNameAt(m_Id)) return;
    UseSkill(m_Id, true);
}

CAbilityiconGump::CAbilityiconGump(int32_t x, int32_t y, int32_t which) : CIconGump(x, y) {
    m_TypeName = "abilityicon gump";
    // Every value other than 1 counts as the secondary ability.
    m_Id = which == 1 ? 1 : 2;
    int32_t width = 0, height = 0;
    GetGumpArtSize(static_cast<uint32_t>(GetAbilityIconGumpId(1)), width, height);
    // The width is rounded up to a multiple of 8, so 44 becomes 48. The size comes from the first
    // ability's icon and stays when another weapon changes the art.
    CreateSurface((width + 7) / 8 * 8, height);
    RefreshArt();
}

// Asked anew on each call, so a double click selects the ability of the weapon held at that
// moment, even if the picture has not been refreshed.
int32_t CAbilityiconGump::GetAbility() const {
    return m_Id == 1 ? GetPrimaryAbility() : GetSecondaryAbility();
}

void CAbilityiconGump::Activate() {
    SelectAbility(GetAbility());
}

void CAbilityiconGump::RefreshArt() {
    const int32_t ability = GetAbility();
    m_ArtId = m_Id == 1 ? GetPrimaryAbilityIconGumpId() : GetSecondaryAbilityIconGumpId();
    const int32_t text = GetAbilityNameClilocId(ability);
    if (text != 0) m_TooltipId = text;
    DrawIconArt(GetFrameBuffer(0), m_ArtId, ability == g_SelectedAbility ? kIconHighlightHue : 0);
}
