/*
 * Shows a list of text lines in a window that can be scrolled, dragged, resized and minimized, as
 * a tip or as a notice. The picture is painted into one frame, and m_FirstLine decides which lines
 * it holds. PlaceThumb carries that line to the thumb, OnThumbMoved carries a thumb position back
 * to a line, and both ways of scrolling end in RedrawText. A press stores its point, ticks page
 * from that point while it is held, and the release finishes a press too short for a tick.
 */
#include "windows/server_windows.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "base/tick.h"
#include "graphics/pixel/art.h"
#include "graphics/pixel/fonts.h"
#include "graphics/pixel/gump_art_composition.h"
#include "graphics/pixel/span_routines.h"
#include "gump/button.h"
#include "gump/click_tracker.h"
#include "gump/control_drawing.h"
#include "gump/focus.h"
#include "gump/thumb.h"
#include "gump/toggle_control.h"
#include "net/message_builders.h"
#include "settings/config_values.h"
#include "settings/settings_file.h"

namespace {

constexpr int32_t kTextFont = 6;
constexpr int32_t kTextHue = 0;
constexpr int32_t kLineStep = 14;
constexpr int32_t kMiddlePieces = 1;
constexpr int32_t kTextLeft = 38;
constexpr int32_t kTextTop = 68;
constexpr uint16_t kToggleFont = 9;
constexpr uint16_t kToggleHue = 648;
// Pixels a held press may stray on either axis and still count as a click: 4 is allowed, 5 is a
// drag.
constexpr int32_t kDragSlack = 4;
constexpr const char* kDontShowLabel = "Don't show again";

// Negative widths count as 0. Others go up to a multiple of 8: 250 gives 257 & ~7 = 256, and 256
// stays 256.
int32_t RoundUpTo8(int32_t width) {
    return (std::max(width, 0) + 7) & ~7;
}

} // namespace

CTipsGump::CTipsGump(int32_t x, int32_t y, std::vector<std::string> lines, uint32_t number, bool notice)
    : m_Lines(std::move(lines)), m_Number(number), m_Notice(notice ? 1 : 0) {
    m_TypeName = "tips gump";
    // A notice ignores the position passed in. This has to come before the next two lines, which
    // copy x and y into the restore and minimized positions as well.
    if (m_Notice) {
        x = kNoticeX;
        y = kNoticeY;
    }
    m_X = m_RestoreX = m_MinimizedX = x;
    m_Y = m_RestoreY = m_MinimizedY = y;
    m_Width = RoundUpTo8(GetGumpArtWidth(kTipsBackgroundArt));
    m_Height = kTipsHeight;
    GetGumpArtSize(m_Notice ? kNoticeMinimizedArt : kTipsMinimizedArt, m_MinimizedWidth, m_MinimizedHeight);
    AllocateFrames(1);
    CreateSurface(m_Width, m_Height);
    m_Pitch = m_Width;
    ComputeTextRect();

    // Controls near the lower edge are placed from the window height less the height of the resize
    // art. Resize later shifts them by the change in height instead of working this out again.
    const int32_t h2 = GetGumpArtHeight(kTipsResizeArt);
    m_Thumb = new CThumbGump(256, 72, 1, m_Height - h2 - 56, this, kTipsThumbArt);
    auto add = [this](CButtonGump* button) {
        Attach(button, this, 0);
        return button;
    };
    add(new CButtonGump(137, 0, 0, kPushButton, 0, &CGump::Minimize, kTipsMinimizeArt, kTipsMinimizeArt, 1));
    CButtonGump* resize =
        add(new CButtonGump(137, m_Height - h2 - 3, 0, kPushButton, 0, &CGump::ResizeVerticalCallback,
                            kTipsResizeArt, kTipsResizeArt, 0));
    resize->m_HoverArt = kTipsResizeHoverArt;
    // The arrows only look pressed: a held press in the column below or above the thumb pages.
    add(new CButtonGump(249, 56, 0, kRepeatButton, 0, nullptr, kTipsUpArt, kTipsUpArt, 0));
    add(new CButtonGump(249, m_Height - h2 - 52, 0, kRepeatButton, 0, nullptr, kTipsDownArt, kTipsDownArt,
                        0));
    if (!m_Notice) {
        add(new CButtonGump(251, m_Height - h2 - 24, 0, kPushButton, 0,
                            static_cast<GumpCallback>(&CTipsGump::TipsNextCallback), kTipsNextArt,
                            kTipsNextArt, 0));
        add(new CButtonGump(35, m_Height - h2 - 24, 0, kPushButton, 0,
                            static_cast<GumpCallback>(&CTipsGump::TipsPreviousCallback), kTipsPreviousArt,
                            kTipsPreviousArt, 0));
        // The toggle states the opposite of g_ConfigShowTips, so it starts checked when tips are
        // off. For a notice the pointer stays null.
        m_DontShow =
            new CToggleControlGump(96, m_Height - h2 - 27, 0, kTipsToggleArt, kTipsToggleOnArt, kToggleFont,
                                   kToggleHue, kDontShowLabel, g_ConfigShowTips ? 0 : 1, 0, 0);
        Attach(m_DontShow, this, 0);
    }
    PlaceThumb();
    RedrawText();
}

CTipsGump::~CTipsGump() {
    m_Thumb = nullptr;
    m_DontShow = nullptr;
}

void CTipsGump::LeaveOwnerLists() {
    // Written when the window ends: its next or previous button asks for another tip and ends
    // it in the same press, and what follows in that call reads the choice.
    if (!m_Notice) {
        // A toggle that is gone or no longer valid counts as unchecked, which leaves tips switched
        // on.
        const bool dontShow = m_DontShow && IsValidObject(m_DontShow) && m_DontShow->m_Checked;
        g_ConfigShowTips = dontShow ? 0 : 1;
        WriteConfigKey("ShowTips", dontShow ? "no" : "yes");
        // The login asks for a tip by the shared settings, read before the character's own
        // copy: without this the choice would hold only until the program ends.
        WriteGlobalConfigKey(kKeyShowTips, dontShow ? "no" : "yes");
    }
}

// Right and bottom are the last pixels inside, not one past them. Right is kept odd so that, with
// the even left edge of 38, the wrap width is even: a window 288 wide gives right 239 and a wrap
// of 202.
void CTipsGump::ComputeTextRect() {
    int32_t right = m_Width - 49;
    if ((right & 1) == 0) --right;
    m_TextRect = Rect{kTextLeft, kTextTop, right, m_Height - 78};
}

void CTipsGump::PlaceThumb() {
    if (m_Thumb) m_Thumb->SetPosition(m_FirstLine, LastLine());
}

// Repaints from an emptied frame, background first and text last. Draw does not paint text, so a
// change of m_FirstLine or of the size shows only after this has run.
void CTipsGump::RedrawText() {
    CPixelBuffer* frame = GetFrameBuffer(0);
    if (!frame) return;
    std::fill_n(frame->Pixels(), frame->PixelCount(), uint16_t{0});
    const int32_t h = GetGumpArtHeight(kTipsMinimizeArt), h2 = GetGumpArtHeight(kTipsResizeArt);
    DrawVerticalThreePiece(kTipsBackgroundArt, kMiddlePieces, *frame, h - 1, h2);
    auto art = [frame](int32_t id, int32_t x, int32_t y) {
        DrawGumpArt(CopyOpaqueSpan, static_cast<uint32_t>(id), x, y, frame->Pixels(), frame->Width(),
                    frame->Height());
    };
    if (m_Notice)
        art(kNoticeHeadingArt, 112, h + 11);
    else
        art(kTipsHeadingArt, 127, h + 9);
    art(kTipsSeparatorArt, 30, h + 34);
    art(kTipsSeparatorArt, 31, m_Height - h2 - 48);

    const Rect clip =
        IntersectRect(Rect{m_TextRect.left, m_TextRect.top, m_TextRect.right + 1, m_TextRect.bottom + 1},
                      Rect{0, 0, frame->Width(), frame->Height()});
    const int32_t wrap = m_TextRect.right - m_TextRect.left + 1;
    // At height 300 the text rectangle ends at row 222, so lines start at 68, 82 and so on to 222,
    // twelve at most, and the clip cuts what hangs below. A first line past the end draws no text.
    int32_t y = m_TextRect.top;
    for (size_t n = static_cast<size_t>(std::max(m_FirstLine, 0));
         n < m_Lines.size() && y <= m_TextRect.bottom; ++n, y += kLineStep)
        DrawFontTextWrapped(m_TextRect.left, y, kTextFont, kTextHue, m_Lines[n].c_str(), wrap,
                            frame->Pixels(), frame->Width(), clip, 0, 0, false);
}

void CTipsGump::Draw(const Rect& update) {
    if (!m_Visible) return;
    if (!m_Minimized) {
        CGump::Draw(update);
        return;
    }
    int32_t x = 0, y = 0;
    GetScreenPosition(x, y);
    DrawGumpArtToLayer(m_Notice ? kNoticeMinimizedArt : kTipsMinimizedArt, CopyOpaqueSpan, x, y, update);
}

bool CTipsGump::HitTest(int32_t x, int32_t y) {
    if (m_Minimized) return x >= 0 && y >= 0 && x < m_MinimizedWidth && y < m_MinimizedHeight;
    return x >= 0 && y >= 0 && x < m_Width && y < m_Height;
}

// The press point stays put for paging and for the drag test, while the grab point is what
// OnMouseDrag measures its moves from.
void CTipsGump::OnLeftDown(int32_t x, int32_t y) {
    BringToFront(0);
    m_PressX = m_GrabX = x;
    m_PressY = m_GrabY = y;
    m_MouseDown = 1;
    m_PagePending = 1;
    m_Moved = 0;
    m_FrameCounter = 0;
    RecordPress(m_ClickState, m_ClickTick, g_TickSource());
}

void CTipsGump::OnLeftUp(int32_t, int32_t) {
    m_MouseDown = 0;
    m_Moved = 0;
    // A press in the scroll column released before its first page step still pages once.
    if (m_PagePending && !m_Minimized) PageStep(m_PressX, m_PressY);
    m_PagePending = 0;
    // OnMouseDrag sets the state to 0 once the slack is passed, so letting go after a real drag
    // does not restore a minimized window.
    if (m_ClickState == 2) {
        m_ClickState = 0;
        if (m_Minimized) Restore();
    }
    ReleaseGumpCapture();
}

void CTipsGump::OnMouseDrag(int32_t x, int32_t y) {
    if (!m_MouseDown) return;
    if (std::abs(x - m_PressX) > kDragSlack || std::abs(y - m_PressY) > kDragSlack) {
        m_ClickState = 0;
        m_Moved = 1;
    }
    // The window follows the pointer even inside the slack; the slack only decides whether the
    // press can still be a click.
    MoveBy(x - m_GrabX, y - m_GrabY, 1, nullptr, 1);
}

void CTipsGump::OnMouseTick() {
    // Pages on each second tick of a held press. Clearing m_PagePending tells OnLeftUp that the
    // press has had its step, so the release does not add another.
    if (m_MouseDown && !m_Minimized && ++m_FrameCounter >= 2) {
        m_FrameCounter = 0;
        m_PagePending = 0;
        PageStep(m_PressX, m_PressY);
    }
    if (LoneClickWaitOver(m_ClickState, m_ClickTick, g_TickSource()) && m_MouseDown) m_Moved = 1;
}

void CTipsGump::PageStep(int32_t x, int32_t y) {
    if (x < m_Width - 48 || x > m_Width - 25 || y < m_TextRect.top || y > m_TextRect.bottom ||
        m_Lines.empty())
        return;
    // The thumb comes to rest with its top 8 pixels above the press point.
    const int32_t target = y - 8;
    const bool back = m_Thumb && target < m_Thumb->m_Y;
    m_FirstLine =
        back ? std::max(m_FirstLine - kTipsPageLines, 0) : std::min(m_FirstLine + kTipsPageLines, LastLine());
    if (m_Thumb) {
        PlaceThumb();
        // A full page may carry the thumb beyond the target. It is then put on the target and the
        // first line is taken from there, so a held press settles at the pointer instead of
        // jumping back and forth around it.
        const bool passed = back ? m_Thumb->m_Y < target : m_Thumb->m_Y > target;
        if (passed) {
            // The inner max keeps the upper bound from falling below the lower one, which
            // std::clamp does not allow.
            m_Thumb->m_Y = std::clamp(target, m_Thumb->m_MinY, std::max(m_Thumb->m_MaxY, m_Thumb->m_MinY));
            OnThumbMoved(m_Thumb->m_Y - m_Thumb->m_MinY, m_Thumb->m_MaxY - m_Thumb->m_MinY, m_Thumb);
            return;
        }
    }
    RedrawText();
}

void CTipsGump::OnThumbMoved(int32_t position, int32_t range, CGump*) {
    const auto count = static_cast<int32_t>(m_Lines.size());
    if (position <= 1 || range <= 0)
        m_FirstLine = 0;
    else if (position >= range)
        m_FirstLine = LastLine();
    else
        m_FirstLine = std::min(static_cast<int32_t>(int64_t{position} * count / range), LastLine());
    RedrawText();
}

void CTipsGump::Resize(int32_t width, int32_t height, int32_t) {
    width = RoundUpTo8(width);
    const int32_t dx = width - m_Width, dy = height - m_Height;
    // Halves of the old size: children beyond them move with the right or bottom edge, and the
    // others keep their place.
    const int32_t halfWidth = m_Width / 2, halfHeight = m_Height / 2;
    for (CGump* child = m_FirstChild; child && IsValidObject(child); child = child->m_Next) {
        if (child->IsThumbGump()) {
            auto* thumb = static_cast<CThumbGump*>(child);
            thumb->m_X += dx;
            thumb->m_MinX += dx;
            thumb->m_MaxX += dx;
            // The top of the thumb's travel stays fixed and only its end follows the height, never
            // above the top. The thumb itself is pulled up if the end has passed it.
            thumb->m_MaxY = std::max(thumb->m_MaxY + dy, thumb->m_MinY);
            thumb->m_Y = std::min(thumb->m_Y, thumb->m_MaxY);
            continue;
        }
        if (child->m_X > halfWidth) child->m_X += dx;
        if (child->m_Y > halfHeight) child->m_Y += dy;
    }
    m_Width = width;
    m_Height = height;
    // The frame must have the new size before the text is laid out and painted again;
    // ComputeTextRect reads the new width and height, so it follows them.
    AllocateFrames(1);
    CreateSurface(m_Width, m_Height);
    m_Pitch = m_Width;
    ComputeTextRect();
    PlaceThumb();
    RedrawText();
}

// The request carries g_ConfigLastTip, cut to 16 bits, and not this window's m_Number. The object
// is gone on return, so neither this method nor the button callbacks may touch a member
// afterwards.
void CTipsGump::RequestTip(uint8_t next) {
    uint8_t message[8];
    SendTipRequest(message, static_cast<uint16_t>(g_ConfigLastTip), next);
    SendBuiltMessage(message);
    SetMouseCapture(nullptr);
    delete this;
}

void CTipsGump::TipsNextCallback() {
    RequestTip(1);
}

void CTipsGump::TipsPreviousCallback() {
    RequestTip(0);
}
