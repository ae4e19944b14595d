/*
 * Shows a character's title and texts on a scroll that can be resized, minimized and scrolled, and
 * lets the player type into their own profile. Typing, scrolling and resizing change the window's
 * state and then call Redraw, which paints the whole scroll into frame 0. The scroll offset and
 * its range depend on the measured text, so Paint may correct the offset and ask for another pass.
 * The edited text is compared with the received one and sent when the window leaves its owner
 * lists.
 */
#include "windows/profile_gump.h"

#include <algorithm>
#include <vector>

#include "base/text_utf16.h"
#include "base/tick.h"
#include "graphics/pixel/art.h"
#include "graphics/pixel/gump_art_composition.h"
#include "graphics/pixel/span_routines.h"
#include "graphics/pixel/unicode_fonts.h"
#include "graphics/pixel/unicode_text_style.h"
#include "gump/button.h"
#include "gump/control_drawing.h"
#include "gump/focus.h"
#include "gump/input_control.h"
#include "gump/thumb.h"
#include "net/message_builders.h"
#include "net/network_poll.h"
#include "platform/double_click.h"
#include "settings/config_values.h"
#include "windows/window_func.h"
#include "world/player.h"

namespace {

constexpr int32_t kProfileFont = 1;
constexpr uint16_t kTitleColour = 2144;
constexpr int32_t kMiddlePieces = 1;
constexpr int32_t kTextLeft = 40;
constexpr int32_t kTitleLeft = 90;
constexpr int32_t kTitleTop = 56;
// Repeats of a repaint whose scroll offset moved: the offset settles after one, never loops.
constexpr int32_t kMostRepaints = 3;
constexpr int32_t kEnter = 13;
constexpr int32_t kBackspace = 8;
constexpr int32_t kTab = 9;
constexpr int32_t kEscape = 27;

// Counts UTF-16 units, not whole characters; a shorter text is copied unchanged.
std::u16string CutField(std::u16string_view text) {
    return std::u16string(text.substr(0, std::min(text.size(), kProfileFieldChars)));
}

// A divider: the left piece at x, the middle piece tiled (lowered by drop) and the right piece
// ending at right.
void DrawProfileDivider(CPixelBuffer& frame, const Rect& clip, int32_t first, int32_t x, int32_t right,
                        int32_t y, int32_t drop) {
    // The three pieces have consecutive art ids: a first of 92 means 92 on the left, 93 in the
    // middle and 94 on the right.
    auto piece = [&](int32_t id, int32_t px, int32_t py, const Rect& area) {
        DrawGumpArtClipped(CopyOpaqueSpan, static_cast<uint32_t>(id), area, px, py, frame.Pixels(),
                           frame.Width(), frame.Height());
    };
    const int32_t leftWidth = GetGumpArtWidth(first), rightWidth = GetGumpArtWidth(first + 2);
    const int32_t middleWidth = GetGumpArtWidth(first + 1);
    const int32_t rightX = right - rightWidth;
    Rect middleClip = clip;
    // The last middle tile may reach past the right piece, so it is cut there. With tiles 30 wide
    // from 60 and the right piece at 200, the tile at 180 shows only 20 pixels.
    middleClip.right = std::min(clip.right, rightX);
    // A middle piece without width would never advance px and the loop would not end.
    if (middleWidth > 0)
        for (int32_t px = x + leftWidth; px < rightX; px += middleWidth)
            piece(first + 1, px, y + drop, middleClip);
    piece(first, x, y, clip);
    piece(first + 2, rightX, y, clip);
}

int32_t WrappedHeight(const std::u16string& text, int32_t wrap) {
    int32_t width = 0, height = 0, baseline = 0;
    MeasureWrappedUnicodeText(text.c_str(), wrap, width, height, baseline);
    // An empty text takes no room whatever the measuring returns, so what follows it moves up.
    return text.empty() ? 0 : height;
}

void DrawCaret(CPixelBuffer& frame, const std::u16string& text, int32_t caret, int32_t wrap, int32_t x,
               int32_t y, uint16_t colour, const Rect& clip) {
    int32_t cx = 0, cy = 0;
    // Measures only the text before the caret, so the underscore lands where the next character
    // would go, wrapped lines included.
    MeasureWrappedUnicodeTextN(caret, text.c_str(), wrap, cx, cy);
    DrawUnicodeText(frame.Pixels(), frame.Width(), u"_", x + cx, y + cy, colour, clip);
}

} // namespace

CProfileGump::CProfileGump(uint32_t serial, bool own, std::string_view title, std::u16string_view first,
                           std::u16string_view second) {
    m_TypeName = "profile gump";
    m_ArtId = kProfileBackgroundArt;
    m_Own = own ? 1 : 0;
    m_Serial = m_ObjectSerial = serial;
    m_X = m_RestoreX = m_MinimizedX = kProfileX;
    m_Y = m_RestoreY = m_MinimizedY = kProfileY;
    m_Width = GetGumpArtWidth(kProfileBackgroundArt);
    m_Height = kProfileHeight;
    GetGumpArtSize(kProfileMinimizedArt, m_MinimizedWidth, m_MinimizedHeight);
    AllocateFrames(1);
    CreateSurface(m_Width, m_Height);
    m_Pitch = m_Width;

    // The title is cut before widening, so an overlong one is not converted in full.
    m_Title = CutField(WidenString(title.substr(0, std::min(title.size(), kProfileFieldChars))));
    m_FirstText = m_FirstCopy = CutField(first);
    m_SecondText = m_SecondReceived = CutField(second);
    // Typing starts at the end of the text, and the caret must lie between 0 and its length.
    m_Caret = static_cast<int32_t>(ActiveText().size());

    const int32_t resizeHeight = GetGumpArtHeight(kProfileResizeArt);
    m_Slider = new CThumbGump(256, 72, 1, m_Height - resizeHeight - 56, this, kProfileThumbArt);
    Attach(new CButtonGump(137, 0, 0, kPushButton, 0, &CGump::Minimize, kProfileMinimizeArt,
                           kProfileMinimizeArt, 0),
           this, 0);
    auto* resize = new CButtonGump(137, m_Height - resizeHeight - 3, 0, kPushButton, 0,
                                   &CGump::ResizeVerticalCallback, kProfileResizeArt, kProfileResizeArt, 0);
    resize->m_HoverArt = kProfileResizeHoverArt;
    Attach(resize, this, 0);
    Redraw();
}

CProfileGump::~CProfileGump() {
    m_Slider = nullptr;
}

void CProfileGump::LeaveOwnerLists() {
    // Sent when the window ends, not when its memory goes: a profile asked for again in the same
    // call is then answered with the text just sent.
    if (m_Own && m_SecondText != m_SecondReceived && g_GameConnection) {
        // Two bytes for each UTF-16 unit and 16 more for the rest of the message.
        std::vector<uint8_t> message(16 + 2 * m_SecondText.size());
        SendProfileUpdate(message.data(), m_Serial, ActiveText());
        SendBuiltMessage(message.data());
    }
}

void CProfileGump::Redraw() {
    ++m_RedrawCount;
    const int32_t font = GetUnicodeFont();
    // The font is global state that measuring and drawing share, so it is set for all the passes
    // and the caller's font is put back afterwards.
    SetUnicodeFont(kProfileFont);
    for (int32_t pass = 0; pass < kMostRepaints && Paint(); ++pass) {
    }
    SetUnicodeFont(font);
}

// Lays the content out from top to bottom: title, divider, second text, then a divider and the
// first text if there is one. Each position builds on the measured height above it and has the
// scroll offset already taken off. A change of the offset makes the positions used so far stale,
// so the pass stops and returns true.
bool CProfileGump::Paint() {
    CPixelBuffer* frame = GetFrameBuffer(0);
    if (!frame) return false;
    std::fill_n(frame->Pixels(), frame->PixelCount(), uint16_t{0});
    const int32_t resizeHeight = GetGumpArtHeight(kProfileResizeArt);
    DrawVerticalThreePiece(kProfileBackgroundArt, kMiddlePieces, *frame,
                           GetGumpArtHeight(kProfileMinimizeArt) - 1, resizeHeight);

    const Rect bounds{0, 0, frame->Width(), frame->Height()};
    // The intersection with the frame keeps the clip inside the pixel buffer.
    const Rect titleClip = IntersectRect(Rect{kTitleLeft, 60, m_Width - 70, m_Height - 70}, bounds);
    // At least 1, so a narrow scroll never passes a zero or negative wrap width.
    const int32_t titleWrap = std::max(m_Width - 160, 1);
    DrawUnicodeTextWrapped(frame->Pixels(), titleWrap, frame->Width(), m_Title.c_str(), kTitleLeft,
                           kTitleTop - m_ScrollOffset, kTitleColour, titleClip, false);

    const Rect clip = IntersectRect(Rect{kTextLeft, 60, m_Width - 50, m_Height - 70}, bounds);
    const int32_t dividerY = kTitleTop + WrappedHeight(m_Title, titleWrap) - m_ScrollOffset + 30;
    DrawProfileDivider(*frame, clip, kProfileTopDividerArt, kTextLeft, m_Width - 85, dividerY, 0);

    const int32_t wrap = std::max(m_Width - 50 - kTextLeft, 1);
    const bool editingSecond = m_Editing && m_Own;
    const bool editingFirst = m_Editing && !m_Own;
    const int32_t secondY = dividerY + 44;
    const auto secondColour = static_cast<uint16_t>(g_ConfigProfileColor2);
    DrawUnicodeTextWrapped(frame->Pixels(), wrap, frame->Width(), m_SecondText.c_str(), kTextLeft, secondY,
                           secondColour, clip, false);
    int32_t bottom = secondY + WrappedHeight(m_SecondText, wrap);
    if (editingSecond) {
        DrawCaret(*frame, m_SecondText, m_Caret, wrap, kTextLeft, secondY, secondColour, clip);
        // The end of the text being typed stays in view.
        if (bottom > clip.bottom) {
            // Scrolls by just the overshoot. At height 300 the clip ends at 230; a bottom of 250
            // adds 20 to the offset, and the next pass ends the text at 230, which no longer
            // triggers this.
            m_ScrollOffset += bottom - clip.bottom;
            return true;
        }
    }

    if (!m_FirstText.empty()) {
        const int32_t lowerY = bottom;
        DrawProfileDivider(*frame, clip, kProfileLowerDividerArt, kTextLeft, m_Width - 85, lowerY, 9);
        const int32_t firstY = lowerY + 26;
        const auto firstColour = static_cast<uint16_t>(g_ConfigProfileColor1);
        DrawUnicodeTextWrapped(frame->Pixels(), wrap, frame->Width(), m_FirstText.c_str(), kTextLeft, firstY,
                               firstColour, clip, false);
        if (editingFirst) DrawCaret(*frame, m_FirstText, m_Caret, wrap, kTextLeft, firstY, firstColour, clip);
        bottom = firstY + WrappedHeight(m_FirstText, wrap);
    }

    // Adding the offset back gives the content's unscrolled end, so the range does not depend on
    // the current position. An end at 400 in a window 300 high gives a range of 180; scrolled that
    // far, the text ends at 220, ten pixels above the clip's edge.
    m_ScrollRange = std::max(bottom + m_ScrollOffset - m_Height + 80, 0);
    // The content can shrink or the window grow while scrolled down; without this the text would
    // stay scrolled past its new end.
    if (m_ScrollOffset > m_ScrollRange) {
        m_ScrollOffset = m_ScrollRange;
        return true;
    }
    return false;
}

void CProfileGump::Draw(const Rect& update) {
    if (!m_Visible) return;
    if (!m_Minimized) {
        CGump::Draw(update);
        return;
    }
    int32_t x = 0, y = 0;
    GetScreenPosition(x, y);
    DrawGumpArtToLayer(kProfileMinimizedArt, CopyOpaqueSpan, x, y, update);
}

bool CProfileGump::HitTest(int32_t x, int32_t y) {
    if (m_Minimized) return x >= 0 && y >= 0 && x < m_MinimizedWidth && y < m_MinimizedHeight;
    return x >= 0 && y >= 0 && x < m_Width && y < m_Height;
}

// m_ClickState is 1 after a first press and 2 after a second one within the double click time. A
// later press counts as a first one again and restarts the time.
void CProfileGump::OnLeftDown(int32_t x, int32_t y) {
    StartGumpDrag(x, y);
    const uint32_t now = g_TickSource();
    if (m_ClickState == 1 && TickDifference(now, m_ClickTick) <= platform::GetDoubleClickTime()) {
        m_ClickState = 2;
    } else {
        m_ClickState = 1;
        m_ClickTick = now;
    }
}

// A double click restores a minimized window. A single click on the player's own open profile
// takes the keyboard focus and turns the caret on; other profiles never start editing here.
void CProfileGump::OnLeftUp(int32_t, int32_t) {
    m_Dragging = 0;
    if (m_ClickState == 2) {
        m_ClickState = 0;
        if (m_Minimized) Restore();
    } else if (m_Own && !m_Minimized && !m_Editing) {
        ReleaseGumpFocus();
        SetGumpFocus(this);
        m_Editing = 1;
        Redraw();
    }
    ReleaseGumpCapture();
}

void CProfileGump::OnThumbMoved(int32_t position, int32_t extent, CGump*) {
    // Also guards the division below.
    if (extent <= 0) return;
    // Maps the thumb's place onto the scroll range: position 50 of extent 100 with a range of 180
    // gives offset 90. The product is 64 bits wide so that it cannot overflow.
    const auto offset = static_cast<int32_t>(int64_t{position} * m_ScrollRange / extent);
    if (offset == m_ScrollOffset) return;
    m_ScrollOffset = offset;
    Redraw();
}

void CProfileGump::Resize(int32_t width, int32_t height, int32_t) {
    const int32_t dx = width - m_Width, dy = height - m_Height;
    // Taken from the old size, before any child moves: children past the middle follow the far
    // edge, the others stay by the near one.
    const int32_t halfWidth = m_Width / 2, halfHeight = m_Height / 2;
    for (CGump* child = m_FirstChild; child && IsValidObject(child); child = child->m_Next) {
        if (child == m_Slider) {
            m_Slider->m_X += dx;
            m_Slider->m_MinX += dx;
            m_Slider->m_MaxX += dx;
            // The slider's travel grows or shrinks with the window but never ends above its start,
            // and the thumb is pulled back if the travel now ends above it.
            m_Slider->m_MaxY = std::max(m_Slider->m_MaxY + dy, m_Slider->m_MinY);
            m_Slider->m_Y = std::min(m_Slider->m_Y, m_Slider->m_MaxY);
            continue;
        }
        if (child->m_X > halfWidth) child->m_X += dx;
        if (child->m_Y > halfHeight) child->m_Y += dy;
    }
    m_Height = height;
    // The frame must have the new height before Redraw paints into it.
    AllocateFrames(1);
    CreateSurface(m_Width, m_Height);
    m_Pitch = m_Width;
    Redraw();
}

void CProfileGump::OnKey(int32_t key) {
    std::u16string& text = EditedText();
    const auto length = static_cast<int32_t>(text.size());
    // Keeps the erase and insert positions below within the text.
    m_Caret = std::clamp(m_Caret, 0, length);
    switch (key) {
    case kBackspace:
        if (m_Caret == 0) return;
        // The caret steps back first, so it then indexes the character to remove.
        --m_Caret;
        text.erase(static_cast<size_t>(m_Caret), 1);
        break;
    case kTab:
        return;
    // Gives up the focus only; the text typed so far is kept.
    case kEscape:
        ReleaseGumpFocus();
        return;
    case kKeyEnd:
    case kKeyDown:
        m_Caret = length;
        break;
    case kKeyHome:
    case kKeyUp:
        m_Caret = 0;
        break;
    case kKeyLeft:
        if (m_Caret > 0) --m_Caret;
        break;
    case kKeyRight:
        if (m_Caret < length) ++m_Caret;
        break;
    case kKeyDelete:
        if (m_Caret >= length) return;
        text.erase(static_cast<size_t>(m_Caret), 1);
        break;
    default: {
        if (key <= 0 || key > 0xFFFF) return;
        const auto ch = static_cast<char16_t>(key);
        // Enter is stored as character 13 and is let through without a glyph; other characters
        // need one in the font.
        if (key != kEnter && !HasUnicodeGlyph(ch)) return;
        // A received text may hold up to 1023 characters. Beyond the typing limit it can still be
        // shortened, but nothing is added until it is under 511.
        if (text.size() >= kProfileEditChars) return;
        text.insert(static_cast<size_t>(m_Caret), 1, ch);
        ++m_Caret;
        break;
    }
    }
    Redraw();
}

// With the flag cleared, Paint also stops pulling the end of the text into view.
void CProfileGump::EndEditing() {
    m_Editing = 0;
    Redraw();
}

void ShowCharacterProfile(uint32_t serial, std::string_view title, std::u16string_view first,
                          std::u16string_view second) {
    for (CGump* gump = g_GumpListHead; gump && IsValidObject(gump); gump = gump->m_Next) {
        // One window for each serial: the title and texts passed for an open profile are dropped.
        if (!gump->IsProfileGump() || static_cast<CProfileGump*>(gump)->m_Serial != serial) continue;
        // The open window keeps what it shows (and what is being typed).
        gump->ClampToScreen();
        return;
    }
    // A player serial of 0 matches no profile, so serial 0 never opens the editable form.
    const bool own = g_PlayerSerial != 0 && serial == g_PlayerSerial;
    CGump::Attach(new CProfileGump(serial, own, title, first, second), nullptr, 0);
}

void EndProfileGumpEditing(CGump* gump) {
    // The check must come before the cast, because the caller may pass any gump or null.
    if (gump && gump->IsProfileGump()) static_cast<CProfileGump*>(gump)->EndEditing();
}
