#include "frontend/front_end_controls.h"

#include <algorithm>

#include "base/cliloc.h"
#include "base/memory.h"
#include "base/tick.h"
#include "graphics/pixel/art.h"
#include "graphics/pixel/fonts.h"
#include "gump/focus.h"
#include "gump/input_control.h"
#include "platform/double_click.h"

CFrontEndEntry::CFrontEndEntry(int32_t x, int32_t y, int32_t width, int32_t height, int32_t maxChars,
                               bool editable, bool stars)
    : m_MaxChars(maxChars), m_Editable(editable), m_Stars(stars) {
    m_TypeName = "input control gump";
    m_X = x;
    m_Y = y;
    AllocateFrames(1);
    CreateSurface(width, height);
    m_X = x;
    m_Y = y;
    m_Pitch = width;
    // stand-in: the highlight backgrounds of the standard entry
    Redraw();
}

void CFrontEndEntry::Redraw() {
    CPixelBuffer* frame = GetFrameBuffer(0);
    if (!frame) return;
    std::fill_n(frame->Pixels(), frame->PixelCount(), uint16_t{0});
    std::string shown = m_Stars ? std::string(m_Text.size(), '*') : m_Text;
    if (m_Editable && g_FocusGump == this) shown += '_';
    const int32_t hue = m_Highlighted && m_SelectedHue ? m_SelectedHue : m_Hue;
    DrawLabelInto(*this, m_MarginLeft, m_MarginTop, m_Width - m_MarginLeft, m_Font, hue, shown.c_str());
    if (m_Stars && !m_Text.empty()) WipeBytes(shown.data(), shown.size());
}

void CFrontEndEntry::Draw(const Rect& update) {
    // The caret follows the focus, which other gumps move.
    const bool focused = g_FocusGump == this;
    if (focused != m_DrawnFocused) {
        m_DrawnFocused = focused;
        Redraw();
    }
    CGump::Draw(update);
}

CFrontEndEntry::~CFrontEndEntry() {
    Clear();
}

bool CFrontEndEntry::HitTest(int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < m_Width && y < m_Height;
}

void CFrontEndEntry::OnLeftDown(int32_t, int32_t) {
    const uint32_t now = g_TickSource();
    const bool second = m_PressedBefore && now - m_LastPressTick <= platform::GetDoubleClickTime();
    m_PressedBefore = !second;
    m_LastPressTick = now;
    SetGumpFocus(this);
    CGump* parent = m_Parent;
    if (!parent) return;
    parent->OnChildFocus(this);
    if (second && IsValidObject(parent) && IsValidObject(this)) parent->OnChildDoubleClick(this);
}

void CFrontEndEntry::OnKey(int32_t key) {
    CGump* parent = m_Parent;
    switch (key) {
    case 9:
        if (parent) parent->OnTabKey();
        return;
    case 13:
        if (parent) parent->OnEnterKey();
        return;
    case 27:
        if (parent) parent->OnEscapeKey();
        return;
    case 8:
        if (m_Editable && !m_Text.empty()) {
            m_Text.back() = 0;
            m_Text.pop_back();
            Redraw();
        }
        return;
    default:
        break;
    }
    // Only plain 8-bit text is typed here; the navigation keys (0xE000 and up) move nothing.
    if (!m_Editable || key < 0x20 || key > 0xFF || key == 0x7F) return;
    if (static_cast<int32_t>(m_Text.size()) >= m_MaxChars) return;
    m_Text.push_back(static_cast<char>(key));
    Redraw();
}

void CFrontEndEntry::SetText(const char* text) {
    Clear();
    if (!text) return;
    const size_t limit = static_cast<size_t>(std::max(m_MaxChars, 0));
    for (size_t i = 0; text[i] && i < limit; ++i)
        m_Text.push_back(text[i]);
    Redraw();
}

void CFrontEndEntry::Clear() {
    // The capacity may hold an older, longer text: wipe all of it.
    m_Text.resize(m_Text.capacity());
    if (!m_Text.empty()) WipeBytes(m_Text.data(), m_Text.size());
    m_Text.clear();
    Redraw();
}

void DrawGumpArtInto(CGump& gump, int32_t art, int32_t x, int32_t y) {
    CPixelBuffer* frame = gump.GetFrameBuffer(0);
    if (!frame || art < 0) return;
    DrawGumpArt(CopyOpaqueSpan, static_cast<uint32_t>(art), x, y, frame->Pixels(), frame->Width(),
                frame->Height());
}

void DrawLabelInto(CGump& gump, int32_t x, int32_t y, int32_t width, int32_t font, int32_t hue,
                   const char* text, bool wrap) {
    CPixelBuffer* frame = gump.GetFrameBuffer(0);
    if (!frame || !text || !text[0] || !IsFontLoaded(font)) return;
    int32_t textWidth = 0, textHeight = 0, baseline = 0;
    MeasureFontText(font, "Ag", textWidth, textHeight, baseline);
    const Rect clip{std::max(x, 0), std::max(y, 0), std::min<int32_t>(x + width, frame->Width()),
                    frame->Height()};
    if (clip.IsEmpty()) return;
    if (wrap)
        DrawFontTextWrapped(x, y + baseline, font, hue + 1, text, width, frame->Pixels(), frame->Width(),
                            clip, 0, 0, false);
    else
        DrawFontTextEllipsis(x, y + baseline, font, hue + 1, text, frame->Pixels(), frame->Width(), clip);
}

CUnicodeInputControlGump* MakeUnicodeLabel(int32_t x, int32_t y, int32_t width, uint16_t font, uint16_t hue,
                                           int32_t localizedId) {
    auto* label =
        new CUnicodeInputControlGump(x, y, 0, width, 30, kInputSelectionMode, 30, font, hue, 0, 0, 0);
    const CWideString text = GetLocalizedString(localizedId, 0, 1);
    if (text.GetText()) label->SetText(text.GetText());
    label->m_TooltipId = -1;
    return label;
}
