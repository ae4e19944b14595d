/*
 * Lets the player choose between a default fighting mode and a slider mode with two values from 0
 * to 100, and sends the choice to the server. The window starts from the shared g_FightingStyle
 * values and keeps edits in its own buttons and sliders until Apply or OK writes them back and
 * sends them. The two mode buttons act as a pair: OnChildChanged keeps one of them on and shows
 * the sliders only in slider mode. Minimized, it draws a second, smaller frame without children,
 * and a double click restores it.
 */
#include "windows/fightingstyle_gump.h"

#include <algorithm>
#include <cstdlib>

#include "base/tick.h"
#include "graphics/pixel/art.h"
#include "gump/button.h"
#include "gump/click_tracker.h"
#include "gump/focus.h"
#include "gump/gump_func.h"
#include "gump/thumb.h"
#include "net/message_builders.h"
#include "world/game_state.h"
#include "world/mobile.h"
#include "world/player.h"

CLivePointer<CGump> g_FightingstyleGump;

namespace {

constexpr int32_t kSliderLeft = 92;
constexpr int32_t kFirstSliderTop = 107;
constexpr int32_t kSecondSliderTop = 150;
constexpr int32_t kSliderTrackEnd = 197;
constexpr int32_t kThumbArt = 2117;
constexpr int32_t kThumbHoverArt = 2118;
constexpr int32_t kValueRange = 100;
constexpr int32_t kDragSlop = 4;

// FightingSliderStepCallback reads these back from m_ReportedId to tell which slider to move and
// which way.
enum ArrowArea : int32_t { kFirstLeft = 1, kFirstRight, kSecondLeft, kSecondRight };

struct ArtButton {
    int32_t x, y, kind, art;
    GumpCallback callback;
};

// In default mode a slider is hidden, not left out, so its value is kept when the player switches
// modes and can still be read by Apply.
CThumbGump* MakeSlider(CGump* owner, int32_t top, uint8_t value, bool visible) {
    auto* slider = new CThumbGump(kSliderLeft, top, 0, kSliderTrackEnd, owner, kThumbArt);
    slider->m_HoverArt = kThumbHoverArt;
    // The server's value may be any byte: the thumb stays on its track.
    slider->SetPosition(std::min<int32_t>(value, kValueRange), kValueRange);
    slider->m_Visible = visible ? 1 : 0;
    return slider;
}

CButtonGump* MakeArrowArea(CGump* owner, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t id) {
    auto* area =
        new CButtonGump(x1, y1, x2, y2, 0, kRepeatButton, 0,
                        static_cast<GumpCallback>(&CFightingstyleGump::FightingSliderStepCallback), 0);
    area->m_ControlId = id;
    area->m_ReportId = 1;
    CGump::Attach(area, owner, 0);
    return area;
}

// Each button uses three arts in a row: 2111 brings 2112 as its second picture and 2113 for
// hovering. A new button needs the same layout in the art.
CButtonGump* MakeArtButton(CGump* owner, const ArtButton& b) {
    auto* button = new CButtonGump(b.x, b.y, 0, b.kind, 0, b.callback, b.art, b.art + 1, 0);
    button->m_HoverArt = b.art + 2;
    CGump::Attach(button, owner, 0);
    return button;
}

} // namespace

// The message also carries the war flag, so the current state is repeated to avoid changing it
// along with the style. Without a player it is sent as 0.
void SendFightingStyle(uint8_t mode, uint8_t firstValue, uint8_t secondValue) {
    uint8_t message[16] = {};
    const uint8_t war = g_Player && g_Player->m_WarMode ? 1 : 0;
    SendWarMode(message, war, mode, firstValue, secondValue);
    SendBuiltMessage(message);
}

CFightingstyleGump::CFightingstyleGump(int32_t x, int32_t y) {
    m_X = m_RestoreX = x;
    m_Y = m_RestoreY = y;
    g_FightingstyleGump = this;
    m_TypeName = "fightingstyle gump";
    m_ArtId = kFightingstyleArt;
    GetGumpArtSize(kFightingstyleArt, m_Width, m_Height);
    GetGumpArtSize(kFightingstyleMinimizedArt, m_MinimizedWidth, m_MinimizedHeight);
    // Sizes are held to 16 bits because the frame buffers take uint16_t; a width of 65536 would
    // otherwise wrap to 0.
    m_Width = std::clamp(m_Width, 0, 0xFFFF);
    m_Height = std::clamp(m_Height, 0, 0xFFFF);
    m_MinimizedWidth = std::clamp(m_MinimizedWidth, 0, 0xFFFF);
    m_MinimizedHeight = std::clamp(m_MinimizedHeight, 0, 0xFFFF);
    m_Pitch = m_Width;
    AllocateFrames(2);
    // Frame 0 is the full window and frame 1 the minimized one; Draw picks between them by that
    // index.
    const int32_t arts[2] = {kFightingstyleArt, kFightingstyleMinimizedArt};
    const int32_t widths[2] = {m_Width, m_MinimizedWidth}, heights[2] = {m_Height, m_MinimizedHeight};
    for (int32_t n = 0; n < 2; ++n) {
        auto frame = std::make_unique<CPixelBuffer>(static_cast<uint16_t>(widths[n]),
                                                    static_cast<uint16_t>(heights[n]));
        DrawGumpArt(CopySpan, static_cast<uint32_t>(arts[n]), 0, 0, frame->Pixels(), frame->Width(),
                    frame->Height());
        SetFrameBuffer(n, std::move(frame));
    }

    const bool sliderMode = g_FightingStyle == kFightingSliderMode;
    m_FirstSlider = MakeSlider(this, kFirstSliderTop, g_FightingStyleValueA, sliderMode);
    m_SecondSlider = MakeSlider(this, kSecondSliderTop, g_FightingStyleValueB, sliderMode);
    MakeArrowArea(this, 81, 108, 91, 121, kFirstLeft);
    MakeArrowArea(this, 198, 108, 206, 121, kFirstRight);
    MakeArrowArea(this, 81, 150, 91, 164, kSecondLeft);
    MakeArrowArea(this, 198, 150, 206, 164, kSecondRight);
    m_SliderModeButton = MakeArtButton(this, {151, 64, kToggleButton, 2111, nullptr});
    // The two toggles start with opposite frames. OnChildChanged expects this, as it only moves
    // the lit state from one to the other.
    m_SliderModeButton->m_CurrentFrame = sliderMode ? 1 : 0;
    m_DefaultModeButton = MakeArtButton(this, {85, 64, kToggleButton, 2114, nullptr});
    m_DefaultModeButton->m_CurrentFrame = sliderMode ? 0 : 1;
    Attach(
        new CButtonGump(254, 20, 277, 44, 0, kPushButton, 0, static_cast<GumpCallback>(&CGump::Minimize), 0),
        this, 0);
    MakeArtButton(this, {25, 177, kPushButton, 2119, static_cast<GumpCallback>(&CGump::DestroyGumpCallback)});
    MakeArtButton(this, {88, 178, kPushButton, 2122,
                         static_cast<GumpCallback>(&CFightingstyleGump::FightingStyleApplyCallback)});
    MakeArtButton(this, {151, 177, kPushButton, 2125,
                         static_cast<GumpCallback>(&CFightingstyleGump::FightingStyleDefaultCallback)});
    MakeArtButton(this, {213, 177, kPushButton, 2128,
                         static_cast<GumpCallback>(&CFightingstyleGump::FightingStyleOkCallback)});
}

CFightingstyleGump::~CFightingstyleGump() {
    // A newer window may have taken the pointer since, and closing this one must not clear it.
    if (g_FightingstyleGump == this) g_FightingstyleGump = nullptr;
}

// Scales the thumb's offset to 0 to 100, rounding down: on a track of 80 pixels, an offset of 21
// gives 2100 / 80 = 26. A track without length gives 0 and avoids a division by zero.
int32_t CFightingstyleGump::SliderValue(const CThumbGump* slider) {
    if (!slider) return 0;
    const int32_t track = slider->m_MaxX - slider->m_MinX;
    if (track <= 0) return 0;
    return std::clamp((slider->m_X - slider->m_MinX) * kValueRange / track, 0, kValueRange);
}

void CFightingstyleGump::Draw(const Rect& update) {
    if (!m_Visible) return;
    DrawFrameToLayer(update, m_Minimized ? 1 : 0, true);
    if (m_Minimized) return;
    // Drawn from last to first, so the first child ends up on top.
    for (CGump* child = m_LastChild; child && IsValidObject(child); child = child->m_Prev)
        child->Draw(update);
}

void CFightingstyleGump::OnLeftDown(int32_t x, int32_t y) {
    BringToFront(0);
    m_GrabX = x;
    m_GrabY = y;
    m_ButtonDown = 1;
    RecordPress(m_ClickState, m_FirstClickTime, g_TickSource());
}

void CFightingstyleGump::OnMouseTick() {
    // The wait is evaluated first, so it is checked on ticks with the button up as well. A press
    // held past it counts as a move, and its release is no click.
    if (LoneClickWaitOver(m_ClickState, m_FirstClickTime, g_TickSource()) && m_ButtonDown) m_PressMoved = 1;
}

void CFightingstyleGump::OnMouseDrag(int32_t x, int32_t y) {
    ResetGameCursor(0);
    // An offset of 4 pixels still counts as a click and 5 does not. This decides only the click;
    // the window follows the mouse either way.
    if (m_ButtonDown && m_ClickState != 0 &&
        (std::abs(x - m_GrabX) > kDragSlop || std::abs(y - m_GrabY) > kDragSlop)) {
        m_PressMoved = 1;
        m_ClickState = 0;
    }
    if (m_ButtonDown) MoveBy(x - m_GrabX, y - m_GrabY, 1, nullptr, 1);
}

void CFightingstyleGump::OnLeftUp(int32_t, int32_t) {
    m_ButtonDown = 0;
    if (m_PressMoved) {
        m_PressMoved = 0;
        m_ClickState = 0;
    } else if (m_ClickState == 2) {
        m_ClickState = 0;
        if (m_Minimized) Restore();
    }
    SetMouseCapture(nullptr);
}

void CFightingstyleGump::OnChildChanged(CGump* child) {
    // A mode toggle cannot be switched off by clicking it.
    if (child && child->IsButtonGump() && child->m_CurrentFrame == 0) {
        child->m_CurrentFrame = 1;
        return;
    }
    for (CGump* other = m_FirstChild; other && IsValidObject(other); other = other->m_Next)
        if (other != child && other->IsButtonGump()) other->m_CurrentFrame = 0;
    const int32_t visible = m_SliderModeButton && m_SliderModeButton->m_CurrentFrame == 1 ? 1 : 0;
    if (m_FirstSlider) m_FirstSlider->m_Visible = visible;
    if (m_SecondSlider) m_SecondSlider->m_Visible = visible;
}

void CFightingstyleGump::FightingStyleApplyCallback() {
    g_FightingStyle = m_SliderModeButton && m_SliderModeButton->m_CurrentFrame == 1 ? 1 : 0;
    g_FightingStyleValueA = static_cast<uint8_t>(SliderValue(m_FirstSlider));
    g_FightingStyleValueB = static_cast<uint8_t>(SliderValue(m_SecondSlider));
    SendFightingStyle(g_FightingStyle, g_FightingStyleValueA, g_FightingStyleValueB);
}

void CFightingstyleGump::FightingStyleOkCallback() {
    FightingStyleApplyCallback();
    delete this;
}

void CFightingstyleGump::FightingStyleDefaultCallback() {
    if (!m_DefaultModeButton) return;
    m_DefaultModeButton->m_CurrentFrame = 1;
    OnChildChanged(m_DefaultModeButton);
}

void CFightingstyleGump::FightingSliderStepCallback() {
    const int32_t id = m_ReportedId;
    CThumbGump* slider = id == kFirstLeft || id == kFirstRight ? m_FirstSlider : m_SecondSlider;
    if (!slider || !slider->m_Visible) return;
    if (id == kFirstLeft || id == kSecondLeft) {
        if (slider->m_X > slider->m_MinX) --slider->m_X;
    } else if (slider->m_X < slider->m_MaxX) {
        ++slider->m_X;
    }
}
