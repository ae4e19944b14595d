#include "gump/message_box.h"

#include <algorithm>
#include <cstring>

#include "graphics/pixel/art.h"
#include "graphics/view_size.h"
#include "gump/cursors.h"
#include "gump/focus.h"
#include "net/network_poll.h"
#include "world/speech_entry.h"

namespace {

constexpr int32_t kFrameArt = 2600;
constexpr int32_t kInnerFrameArt = 3500;
constexpr size_t kTextLimit = 1023;
constexpr size_t kWideTextLimit = 511;

} // namespace

CWaitingGump::CWaitingGump(int32_t, int32_t, const char* text, CGump* owner, int32_t cancelStyle,
                           int32_t large, int32_t logOutOnClose, int32_t wide, int32_t innerFrame)
    : m_Large(large), m_LogOutOnClose(logOutOnClose), m_Owner(owner), m_Wide(wide ? 1 : 0) {
    if (text) m_Text.assign(text, strnlen(text, kTextLimit));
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
    m_PreviousFocus = g_FocusGump;
    if (g_FocusGump != this) {
        ReleaseGumpFocus();
        g_FocusGump = this;
        if (g_SpeechEntry) g_SpeechEntry->Refresh();
    }
    int32_t artWidth = 0, artHeight = 0;
    GetGumpArtSize(kFrameArt, artWidth, artHeight);
    const int32_t width = m_Large ? artWidth * 2 + 320 : artWidth * 2 + 115;
    const int32_t height = m_Large ? artHeight * 2 + 200 : artHeight * 2 + 33;
    if (g_GameViewActive) {
        m_X = GetViewHalfWidth() - width / 2;
        m_Y = GetViewHalfHeight() - height / 2;
    } else {
        m_X = 320 - width / 2;
        m_Y = 240 - height / 2;
    }
    m_RestoreX = m_MinimizedX = m_X;
    m_RestoreY = m_MinimizedY = m_Y;
    AllocateFrames(2);
    m_Width = width;
    m_Height = height;
    m_Pitch = width;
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
        DrawFrame(artWidth - 15, artHeight - 15, m_Large ? 350 : 145, m_Large ? 230 : 63, a, a + 1, a + 2,
                  a + 3, a + 4, a + 5, a + 6, a + 7, a + 8, 1, 0, 0);
    }
    // Frame 1 keeps the background alone; frame 0 gets the text over it.
    if (CPixelBuffer* background = GetFrameBuffer(1)) *background = *GetFrameBuffer(0);
    // stand-in: the text is written word-wrapped into frame 0 once the fonts exist
    // stand-in: the OK (or cancel-style) button is attached as a child (CButtonGump)
    if (m_Large && cancelStyle) {
        BeginBusyCursor();
        SetCursorType(kNormalCursor);
        m_BusyCursor = 1;
    }
}

CWaitingGump::~CWaitingGump() {
    if (m_BusyCursor) {
        EndBusyCursor();
        SetCursorType(kNormalCursor);
    }
    if (g_ModalGump == this) g_ModalGump = nullptr;
    CGump* previous = m_PreviousFocus;
    if (previous && IsValidObject(previous) && previous != this) {
        if (g_FocusGump != previous) {
            if (g_FocusGump == this) g_FocusGump = nullptr;
            SetGumpFocus(previous);
        }
        // stand-in: a text entry that gets the focus back redraws its caret
    } else if (g_FocusGump == this) {
        ReleaseGumpFocus();
    }
}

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
    if (key == 13) CloseNoticeBox();
}

void CWaitingGump::CloseNoticeBox() {
    if (m_Owner && IsValidObject(m_Owner)) m_Owner->m_Visible = 1;
    // stand-in: with the log-out flag the client logs out to the start screen
    delete this;
}

void CWaitingGump::ForgetOwner(const CGump* gump) {
    if (m_Owner == gump) m_Owner = nullptr;
    if (m_PreviousFocus == gump) m_PreviousFocus = nullptr;
}

CYesNoGump::CYesNoGump(const char* question, GumpCallback yes, GumpCallback no, CGump* owner)
    : m_Question(question ? question : ""), m_Yes(yes), m_No(no), m_Owner(owner) {
    // stand-in: the yes/no box lays out its question and buttons
}
