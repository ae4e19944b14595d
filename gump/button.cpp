/*
 * Turns mouse events into a callback on the parent window and paints the button into the gump
 * layer from art, prepared surfaces or a cached caption image. Presses and releases set m_Pressed
 * and m_CurrentFrame, and Draw picks the picture from these together with hover and blink. The
 * callback may close the window and this button with it, so members may be touched after
 * RunCallback only when it returned true. The caption variant renders art and text into its own
 * buffer and does so again only when m_DrawnState differs from the state to show.
 */
#include "gump/button.h"

#include <algorithm>

#include "base/cliloc.h"
#include "graphics/pixel/art.h"
#include "graphics/pixel/unicode_fonts.h"
#include "gump/control_drawing.h"
#include "gump/cursors.h"
#include "gump/focus.h"
#include "gump/gump_list.h"

namespace {

// Replaces m_CaptionColor while the button shows its pressed or hover state.
constexpr uint16_t kCaptionHighlight = 0x7FE0;

} // namespace

CButtonGump::CButtonGump(int32_t x, int32_t y, int32_t, int32_t kind, int32_t initialFrame,
                         GumpCallback callback, int32_t normalArt, int32_t pressedArt,
                         int32_t servesMinimized)
    : m_Kind(kind), m_PressedArt(pressedArt), m_ServesMinimized(servesMinimized), m_Callback(callback) {
    m_TypeName = "Button gump";
    m_X = m_RestoreX = m_MinimizedX = x;
    m_Y = m_RestoreY = m_MinimizedY = y;
    m_ArtId = normalArt;
    m_CurrentFrame = initialFrame;
    int32_t width = 0, height = 0;
    // The normal art sets the size; the pressed art is asked only when the normal id is not
    // positive or its lookup fails.
    if (!(normalArt > 0 && GetGumpArtSize(static_cast<uint32_t>(normalArt), width, height)) && pressedArt > 0)
        GetGumpArtSize(static_cast<uint32_t>(pressedArt), width, height);
    m_Width = width;
    m_Height = height;
    m_Pitch = width;
}

CButtonGump::CButtonGump(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t, int32_t kind,
                         int32_t initialFrame, GumpCallback callback, int32_t servesMinimized)
    : m_Kind(kind), m_ServesMinimized(servesMinimized), m_Callback(callback) {
    m_TypeName = "Button gump";
    m_X = m_RestoreX = m_MinimizedX = x1;
    m_Y = m_RestoreY = m_MinimizedY = y1;
    // No art: HitTest then accepts the whole rectangle, as it does for every id of 0 or less.
    m_ArtId = -1;
    m_CurrentFrame = initialFrame;
    m_Width = std::max(x2 - x1, 0);
    // Rounds an odd width up to even, so 31 becomes 32; a reversed rectangle has already become 0.
    m_Width += m_Width & 1;
    m_Height = std::max(y2 - y1, 0);
    m_Pitch = m_Width;
}

// Returns whether the button still exists afterwards. Without a valid parent nothing runs, so the
// answer is true.
bool CButtonGump::RunCallback() {
    CGump* parent = m_Parent;
    if (!parent || !IsValidObject(parent)) return true;
    // The callback may close the window, and a new one may be built where this button lay.
    const CObjectHandle<CGump> self(this);
    // Set before the call so that a callback shared by several buttons can tell which one ran it.
    if (m_ReportId) parent->m_ReportedId = m_ControlId;
    if (m_Callback) (parent->*m_Callback)();
    return IsGumpOpen(self);
}

// Hover art goes before blink art, and blink art before the normal art. Disabling suppresses the
// hover art but not the blink art.
int32_t CButtonGump::CurrentUpArt() const {
    if (m_Hover && m_HoverArt && !m_Disabled) return m_HoverArt;
    if (m_BlinkState && m_BlinkArt) return m_BlinkArt;
    return m_ArtId;
}

// Packs pairs of 32-bit values into one 64-bit word. The casts through uint32_t keep a negative id
// such as -1 from spreading its sign into the upper half.
uint64_t CButtonGump::DrawnState() const {
    uint64_t hash = MixDrawnState(0, (uint64_t{static_cast<uint32_t>(CurrentUpArt())} << 32) |
                                         static_cast<uint32_t>(m_PressedArt));
    hash = MixDrawnState(hash, (uint64_t{static_cast<uint32_t>(m_Disabled)} << 32) |
                                   static_cast<uint32_t>(m_DrawSurface));
    hash = MixDrawnState(hash, static_cast<uint32_t>(m_ServesMinimized));
    return MixDrawnBuffer(MixDrawnBuffer(hash, m_Surfaces[0].get()), m_Surfaces[1].get());
}

void CButtonGump::Draw(const Rect& update) {
    if (!m_Visible) return;
    // A minimized window hides its buttons except those marked as serving the minimized form.
    if (!m_ServesMinimized && m_Parent && m_Parent->m_Minimized) return;
    int32_t x = 0, y = 0;
    GetScreenPosition(x, y);
    if (!RectsIntersect(Rect{x, y, x + m_Width, y + m_Height}, update)) return;
    if (m_DrawSurface) {
        const int32_t frame = m_CurrentFrame == 1 ? 1 : 0;
        if (m_Surfaces[frame]) DrawBufferToLayer(*m_Surfaces[frame], x, y, update);
        return;
    }
    SpanRoutine span = CopyOpaqueSpan;
    if (m_Disabled) {
        // The hue is handed over in a global, so it must be set before the span routine runs.
        g_DrawHue = kDisabledButtonHue;
        span = OpaqueHueSpan;
    }
    if (m_CurrentFrame == 1) {
        DrawGumpArtToLayer(m_PressedArt, span, x, y, update);
        return;
    }
    DrawGumpArtToLayer(CurrentUpArt(), span, x, y, update);
}

// Takes coordinates relative to the button. The pixel test reads m_ArtId even while hover or
// pressed art is shown, so the clickable shape does not change with the state.
bool CButtonGump::HitTest(int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height) return false;
    if (!m_PixelExactHit || m_DrawSurface || m_ArtId <= 0) return true;
    return GetGumpArtPixel(static_cast<uint32_t>(m_ArtId), x, y) != 0;
}

void CButtonGump::OnLeftDown(int32_t, int32_t) {
    if (m_Parent && IsValidObject(m_Parent) && !m_Parent->IsTextPaneGump()) m_Parent->BringToFront(0);
    // The parent is checked again because BringToFront ran in between.
    if (m_Parent && IsValidObject(m_Parent)) m_Parent->m_RepeatCounter = 0;
    // A disabled button still records the press, so its release is not taken elsewhere.
    m_Pressed = 1;
    if (m_Disabled) return;
    if (m_Kind == kPushButton) {
        m_CurrentFrame = 1;
    } else if (m_Kind == kRepeatButton) {
        m_CurrentFrame = 1;
        // A repeat button acts on the press itself; if the callback closed it, the countdown must
        // not be written.
        if (!RunCallback()) return;
        m_RepeatCountdown = 5;
    }
}

void CButtonGump::OnLeftUp(int32_t, int32_t) {
    m_Pressed = 0;
    // Capture is released before the callback can run, while this button surely still exists.
    SetMouseCapture(nullptr);
    if (m_Disabled) return;
    if (m_Kind == kPushButton) {
        m_CurrentFrame = 0;
        // The result can be ignored because no member is used after it.
        RunCallback();
    } else if (m_Kind == kToggleButton) {
        // A toggle flips on release and keeps its frame; the parent hears of the change only if
        // the button survived the callback.
        m_CurrentFrame = m_CurrentFrame == 0 ? 1 : 0;
        if (!RunCallback()) return;
        if (m_Parent && IsValidObject(m_Parent)) m_Parent->OnChildChanged(this);
    } else {
        // A repeat button already ran its callback while held, so the release only restores the up
        // frame.
        m_CurrentFrame = 0;
    }
}

void CButtonGump::OnRightDown(int32_t x, int32_t y) {
    // Adding the button's position turns its own coordinates into the parent's.
    if (m_Parent && IsValidObject(m_Parent)) m_Parent->OnRightDown(x + m_X, y + m_Y);
}

void CButtonGump::OnRightUp(int32_t x, int32_t y) {
    if (m_Parent && IsValidObject(m_Parent)) m_Parent->OnRightUp(x + m_X, y + m_Y);
}

void CButtonGump::OnMouseOver(int32_t, int32_t) {
    m_Hover = 1;
    SetCursorType(kNormalCursor);
}

void CButtonGump::OnMouseLeave() {
    m_Hover = 0;
}

void CButtonGump::OnMouseTick() {
    if (m_Kind != kRepeatButton || !m_Pressed || m_Disabled) return;
    // After the press sets 5, five ticks count down to 0 and the sixth runs the callback. The
    // countdown is not restarted, so each further tick while held runs it again.
    if (m_RepeatCountdown > 0) {
        --m_RepeatCountdown;
        return;
    }
    RunCallback();
}

// With periods of 10 and 5, counts 1 to 10 are off and 11 to 16 are on; the count of 16 also
// resets the counter, giving a cycle of 16 ticks.
void CButtonGump::Tick() {
    ++m_BlinkCounter;
    m_BlinkState = 0;
    if (m_BlinkCounter > m_BlinkOffPeriod) {
        m_BlinkState = 1;
        if (m_BlinkCounter > m_BlinkOffPeriod + m_BlinkOnPeriod) m_BlinkCounter = 0;
    }
}

CButtonCaptionGump::CButtonCaptionGump(int32_t x, int32_t y, int32_t unused, int32_t kind,
                                       int32_t initialFrame, GumpCallback callback, int32_t normalArt,
                                       int32_t pressedArt, int32_t servesMinimized)
    : CButtonGump(x, y, unused, kind, initialFrame, callback, normalArt, pressedArt, servesMinimized) {
    m_BlinkOffPeriod = 10;
    m_BlinkOnPeriod = 5;
    // Starting at the end of the off period makes the first tick with a blink art switch the blink
    // on.
    m_BlinkCounter = m_BlinkOffPeriod;
    // The buffer takes 16-bit sizes, so a larger value would be cut by the cast. Without a buffer
    // the button draws nothing.
    if (m_Width > 0 && m_Height > 0 && m_Width <= 0xFFFF && m_Height <= 0xFFFF)
        m_CaptionBuffer =
            std::make_unique<CPixelBuffer>(static_cast<uint16_t>(m_Width), static_cast<uint16_t>(m_Height));
    PlaceCaption();
}

void CButtonCaptionGump::SetCaption(const char16_t* text) {
    m_Caption.Assign(text ? text : u"");
    PlaceCaption();
}

void CButtonCaptionGump::SetCaptionCliloc(int32_t stringId) {
    m_Caption = GetLocalizedString(stringId);
    PlaceCaption();
}

void CButtonCaptionGump::SetCaptionColor(int32_t colour) {
    m_CaptionColor = colour;
    // Draw asks for states 1 to 3, so 0 matches none of them and forces a new rendering.
    m_DrawnState = 0;
}

void CButtonCaptionGump::PlaceCaption() {
    const char16_t* text = m_Caption.GetText();
    int32_t length = 0;
    while (text && text[length])
        ++length;
    const int32_t textWidth = text ? GetUnicodeTextWidthN(length, text) : 0;
    m_CaptionX = std::max((m_Width - textWidth) / 2, 0);
    // Centres a line taken as 16 pixels high, then lifts it by one: height 24 gives half 4 and y
    // 3. Heights under 20 give y 0.
    const int32_t half = (m_Height - 16) / 2;
    m_CaptionY = half < 2 ? 0 : half - 1;
    m_DrawnState = 0;
}

// States are 1 for normal, 2 for hover or blink and 3 for pressed. Pressed text sits 2 pixels
// lower, to move with the button.
void CButtonCaptionGump::Render(int32_t state) {
    m_DrawnState = state;
    if (!m_CaptionBuffer) return;
    CPixelBuffer& buffer = *m_CaptionBuffer;
    // Clearing first keeps pixels of the previous art or caption from showing through.
    std::fill(buffer.Pixels(), buffer.Pixels() + buffer.PixelCount(), uint16_t{0});
    int32_t art = m_ArtId, colour = m_CaptionColor, dy = 0;
    if (state == 3) {
        art = m_PressedArt;
        colour = kCaptionHighlight;
        dy = 2;
    } else if (state == 2) {
        art = m_HoverArt;
        colour = kCaptionHighlight;
    }
    SpanRoutine span = CopyOpaqueSpan;
    if (m_Disabled) {
        g_DrawHue = kDisabledButtonHue;
        span = OpaqueHueSpan;
    }
    if (art > 0)
        DrawGumpArt(span, static_cast<uint32_t>(art), 0, 0, buffer.Pixels(), buffer.Width(), buffer.Height());
    if (const char16_t* text = m_Caption.GetText())
        DrawUnicodeText(buffer.Pixels(), buffer.Width(), text, m_CaptionX, m_CaptionY + dy,
                        static_cast<uint16_t>(colour), Rect{0, 0, buffer.Width(), buffer.Height()});
}

// The caption text is not mixed in itself: changing it sets m_DrawnState to 0, which alters the
// input here even before the buffer is rendered again.
uint64_t CButtonCaptionGump::DrawnState() const {
    uint64_t hash =
        MixDrawnState(CButtonGump::DrawnState(),
                      (uint64_t{static_cast<uint32_t>(m_Hover)} << 32) | static_cast<uint32_t>(m_BlinkState));
    hash = MixDrawnState(hash, (uint64_t{static_cast<uint32_t>(m_HoverArt)} << 32) |
                                   static_cast<uint32_t>(m_DrawnState));
    return MixDrawnBuffer(hash, m_CaptionBuffer.get());
}

void CButtonCaptionGump::Draw(const Rect& update) {
    if (!m_Visible) return;
    if (!m_ServesMinimized && m_Parent && m_Parent->m_Minimized) return;
    int32_t state = 1;
    if (m_CurrentFrame == 1)
        state = 3;
    else if ((m_Hover || m_BlinkState) && m_HoverArt)
        state = 2;
    if (state != m_DrawnState) Render(state);
    if (!m_CaptionBuffer) return;
    int32_t x = 0, y = 0;
    GetScreenPosition(x, y);
    DrawBufferToLayer(*m_CaptionBuffer, x, y, update);
}

// Here m_BlinkArt only switches blinking on. The counter restarts at each change, so with 10 and 5
// the off phase lasts 11 ticks and the on phase 6.
void CButtonCaptionGump::Tick() {
    if (!m_BlinkArt) {
        // Holding the counter at the off period lets the blink begin on the first tick after a
        // blink art is set.
        m_BlinkCounter = m_BlinkOffPeriod;
        m_BlinkState = 0;
        return;
    }
    ++m_BlinkCounter;
    if (!m_BlinkState) {
        if (m_BlinkCounter > m_BlinkOffPeriod) {
            m_BlinkState = 1;
            m_BlinkCounter = 0;
        }
    } else if (m_BlinkCounter > m_BlinkOnPeriod) {
        m_BlinkState = 0;
        m_BlinkCounter = 0;
    }
}
