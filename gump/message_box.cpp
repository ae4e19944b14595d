/*
 * Builds, draws and closes the modal notice with its single button. Both constructors store the
 * text and hand over to Build, which takes the keyboard focus, centres the box, paints the frame
 * and attaches the button. Frame 1 keeps the bare background, and RenderText writes the text over
 * a copy of it in frame 0. The button and Enter both end in CloseNoticeBox, while LeaveOwnerLists
 * undoes what Build took from the rest of the client: the cursor and the focus.
 */
#include "gump/message_box.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "base/text_utf16.h"
#include "frontend/frontend_func.h"
#include "graphics/pixel/art.h"
#include "graphics/pixel/unicode_fonts.h"
#include "gump/button.h"
#include "gump/control_text.h"
#include "gump/cursors.h"
#include "gump/focus.h"
#include "gump/gump_list.h"
#include "gump/input_control.h"
#include "net/network_poll.h"
#include "windows/window_func.h"
#include "world/view_size.h"

namespace {

constexpr int32_t kFrameArt = 2600;
constexpr int32_t kInnerFrameArt = 3500;
constexpr size_t kTextLimit = 1023;
constexpr size_t kWideTextLimit = 511;
// Its size places the notice's button.
constexpr int32_t kButtonSizeArt = 1150;
constexpr int32_t kTextHue = 902;
// Not one of the three Unicode fonts, so the first one draws wide notices.
constexpr int32_t kNoticeUnicodeFont = 0;

} // namespace

int32_t g_NoticeFont = 1;

CWaitingGump::CWaitingGump(int32_t, int32_t, const char* text, CGump* owner, int32_t cancelStyle,
                           int32_t large, int32_t logOutOnClose, int32_t wide, int32_t innerFrame)
    : m_Large(large), m_LogOutOnClose(logOutOnClose), m_Owner(owner), m_Wide(wide ? 1 : 0) {
    // The length is bounded before the copy, so at most 1023 bytes are read. A null text leaves
    // m_Text empty.
    if (text) m_Text.assign(text, strnlen(text, kTextLimit));
    // Each byte goes through uint8_t first, so that it is not sign-extended where char is signed:
    // byte 0xE9 becomes U+00E9, not 0xFFE9.
    if (m_Wide)
        for (char c : m_Text)
            m_WideText.push_back(static_cast<char16_t>(static_cast<uint8_t>(c)));
    Build(cancelStyle, innerFrame);
}

CWaitingGump::CWaitingGump(int32_t, int32_t, const char16_t* text, CGump* owner, int32_t cancelStyle,
                           int32_t large, int32_t logOutOnClose, int32_t innerFrame)
    : m_Large(large), m_LogOutOnClose(logOutOnClose), m_Owner(owner), m_Wide(1) {
    for (size_t i = 0; text && text[i] && i < kWideTextLimit; ++i)
        m_WideText.push_back(text[i]);
    Build(cancelStyle, innerFrame);
}

void CWaitingGump::Build(int32_t cancelStyle, int32_t innerFrame) {
    m_TypeName = "waiting gump";
    m_ArtId = kFrameArt;
    // Recorded before the focus moves, or LeaveOwnerLists would have nothing to give the keys back
    // to.
    m_PreviousFocus = g_FocusGump;
    if (g_FocusGump != this) {
        ReleaseGumpFocus();
        g_FocusGump = this;
        RefreshSpeechEntry();
    }
    int32_t artWidth = 0, artHeight = 0;
    GetGumpArtSize(kFrameArt, artWidth, artHeight);
    // Two border pieces plus the inside: with a corner piece 40 pixels wide, a small box is 40 * 2
    // + 115 = 195 wide and a large one 400.
    const int32_t width = m_Large ? artWidth * 2 + 320 : artWidth * 2 + 115;
    const int32_t height = m_Large ? artHeight * 2 + 200 : artHeight * 2 + 33;
    if (g_GameViewActive) {
        m_X = GetViewHalfWidth() - width / 2;
        m_Y = GetViewHalfHeight() - height / 2;
    } else {
        // Outside the game view the box is centred on the fixed point (320, 240).
        m_X = 320 - width / 2;
        m_Y = 240 - height / 2;
    }
    m_RestoreX = m_MinimizedX = m_X;
    m_RestoreY = m_MinimizedY = m_Y;
    AllocateFrames(2);
    m_Width = width;
    m_Height = height;
    m_Pitch = width;
    // The buffer takes 16-bit sizes. Without the clamp a width of 65540 would wrap to 4, and a
    // negative one to a large number.
    const auto size = [&] {
        return std::make_unique<CPixelBuffer>(static_cast<uint16_t>(std::clamp(width, 0, 0xFFFF)),
                                              static_cast<uint16_t>(std::clamp(height, 0, 0xFFFF)));
    };
    SetFrameBuffer(0, size());
    SetFrameBuffer(1, size());
    DrawFrame(0, 0, width, height, kFrameArt, kFrameArt + 1, kFrameArt + 2, kFrameArt + 3, kFrameArt + 4,
              kFrameArt + 5, kFrameArt + 6, kFrameArt + 7, kFrameArt + 8, 1, 0, 0);
    if (innerFrame) {
        const int32_t a = kInnerFrameArt;
        // The inner frame reaches 15 pixels past the inside area on each side, hence 320 + 30 =
        // 350 and 200 + 30 = 230 for the large box, 145 and 63 for the small one. It is drawn
        // before the copy to frame 1, so it belongs to the background.
        DrawFrame(artWidth - 15, artHeight - 15, m_Large ? 350 : 145, m_Large ? 230 : 63, a, a + 1, a + 2,
                  a + 3, a + 4, a + 5, a + 6, a + 7, a + 8, 1, 0, 0);
    }
    // Frame 1 keeps the background alone; frame 0 gets the text over it.
    if (CPixelBuffer* background = GetFrameBuffer(1)) *background = *GetFrameBuffer(0);
    RenderText();
    int32_t buttonWidth = 0, buttonHeight = 0;
    GetGumpArtSize(kButtonSizeArt, buttonWidth, buttonHeight);
    const int32_t normal = cancelStyle ? 1150 : 1153, pressed = cancelStyle ? 1152 : 1155,
                  hover = cancelStyle ? 1151 : 1154;
    // Centred, with its top two button heights above the lower edge, which leaves one button
    // height free below it. Both styles are placed by the size of the same art.
    auto* button =
        new CButtonGump((width - buttonWidth) / 2, height - 2 * buttonHeight, 0, kPushButton, 0,
                        static_cast<GumpCallback>(&CWaitingGump::CloseNoticeBox), normal, pressed, 0);
    button->m_HoverArt = hover;
    Attach(button, this, 0);
    if (m_Large && cancelStyle) {
        BeginBusyCursor();
        SetCursorType(kNormalCursor);
        // Remembers that this notice began the busy cursor, so that LeaveOwnerLists ends it once
        // and only for a notice that began it.
        m_BusyCursor = 1;
    }
}

void CWaitingGump::RenderText() {
    CPixelBuffer* frame = GetFrameBuffer(0);
    const CPixelBuffer* background = GetFrameBuffer(1);
    if (!frame || !background) return;
    *frame = *background;
    // The boxes are as wide as their wrap widths: 44 + 312 = 356 and 44 + 115 = 159.
    Rect box = m_Large ? Rect{44, 44, 356, 244} : Rect{44, 44, 159, 77};
    int32_t wrapWidth = m_Large ? 312 : 115;
    if (m_Large) {
        // The large box's text keeps inside the frame's border and above the button, whatever
        // the frame's art measures: a long line or a long text otherwise ran over the border
        // and under the button.
        int32_t artWidth = 0, artHeight = 0, buttonWidth = 0, buttonHeight = 0;
        GetGumpArtSize(kFrameArt, artWidth, artHeight);
        GetGumpArtSize(kButtonSizeArt, buttonWidth, buttonHeight);
        // With a border piece 30 wide the box is 380 wide, so right becomes min(356, 350) = 350
        // and the lines wrap at 306. The outer max keeps at least one pixel of width.
        box.right = std::max(box.left + 1, std::min(box.right, m_Width - artWidth));
        box.bottom = std::max(box.top + 1, std::min(box.bottom, m_Height - 2 * buttonHeight));
        wrapWidth = std::min(wrapWidth, box.right - box.left);
    }
    if (m_Wide) {
        // The notice's own Unicode font for this call; font, space width and text mode come back.
        const int32_t font = GetUnicodeFont();
        const int32_t spaceWidth = GetSpaceWidth();
        const uint8_t mode = GetUnicodeTextMode();
        SetUnicodeFont(kNoticeUnicodeFont);
        // The drawing call gets bare pixels and a row width, so the clip is also cut to the
        // frame's own size.
        const Rect clip = IntersectRect(box, Rect{0, 0, frame->Width(), frame->Height()});
        if (!clip.IsEmpty())
            DrawUnicodeTextWrapped(frame->Pixels(), wrapWidth, frame->Width(), m_WideText.c_str(), box.left,
                                   box.top, 1, clip, false);
        SetUnicodeFont(font);
        SetSpaceWidth(spaceWidth);
        SetUnicodeTextMode(mode);
        return;
    }
    DrawWrappedFontText(*frame, box, m_Large ? g_NoticeFont : 1, kTextHue, m_Text.c_str(), wrapWidth);
}

// The mouse lookups ask g_ModalGump first, so it must not keep pointing at a deleted notice.
CWaitingGump::~CWaitingGump() {
    if (g_ModalGump == this) g_ModalGump = nullptr;
}

void CWaitingGump::LeaveOwnerLists() {
    // As the notice ends, not when its memory goes after the press that ended it: a screen or a
    // notice its OK opens within the same call takes the keys after this gives them back, and
    // keeps them.
    if (std::exchange(m_BusyCursor, 0)) {
        EndBusyCursor();
        SetCursorType(kNormalCursor);
    }
    // Taking the pointer out makes a second call harmless: it finds no focus to restore.
    CGump* previous = std::exchange(m_PreviousFocus, nullptr);
    if (previous && IsValidObject(previous) && previous != this) {
        if (g_FocusGump != previous) {
            if (g_FocusGump == this) g_FocusGump = nullptr;
            SetGumpFocus(previous);
        }
        RedrawTextEntry(previous);
    } else if (g_FocusGump == this) {
        // With nobody to give the keys to, they are released, but only while this notice still
        // holds them.
        ReleaseGumpFocus();
    }
    CGump::LeaveOwnerLists();
}

// A large notice claims every point, so nothing behind it can be hit while it is modal. A small
// one is hit only on its drawn pixels, where 0 counts as empty.
bool CWaitingGump::HitTest(int32_t x, int32_t y) {
    if (m_Large) return true;
    const CPixelBuffer* frame = GetFrameBuffer(0);
    if (!frame || x < 0 || y < 0 || x >= frame->Width() || y >= frame->Height()) return false;
    return frame->At(x, y) != 0;
}

void CWaitingGump::OnLeftDown(int32_t x, int32_t y) {
    if (g_ModalGump != this) BringToFront(0);
    m_Dragging = 1;
    m_GrabX = x;
    m_GrabY = y;
}

void CWaitingGump::OnMouseDrag(int32_t x, int32_t y) {
    if (!m_Large) DragGumpByGrabPoint(x, y);
}

void CWaitingGump::OnKey(int32_t key) {
    // The notice may be deleted by this call, so nothing that uses a member may follow it.
    if (key == 13) CloseNoticeBox();
}

void CWaitingGump::CloseNoticeBox() {
    if (m_Owner && IsValidObject(m_Owner)) m_Owner->m_Visible = 1;
    ForgetLoginNotice(this);
    if (m_LogOutOnClose) {
        // The logout closes every game window; this one, whose button or key is still being
        // handled, goes once that is over.
        DeleteGumpLater(this);
        LogoutToMainMenu();
        return;
    }
    // Must stay the last step, since no member may be touched afterwards.
    delete this;
}

void CWaitingGump::ForgetOwner(const CGump* gump) {
    // Two separate checks, because one gump can be both the owner and the former focus.
    if (m_Owner == gump) m_Owner = nullptr;
    if (m_PreviousFocus == gump) m_PreviousFocus = nullptr;
}
