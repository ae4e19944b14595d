/*
 * Each constructor builds its box completely (centred surface, frame art, text, any buttons) and
 * attaches it at top level last. The modal boxes enter themselves in g_ModalGump and leave it when
 * destroyed, so deleting such a box is what ends its hold on the input. Nothing here deletes a
 * box: that is left to the button callbacks or to the creator.
 */
#include "gump/yes_no_box.h"

#include <algorithm>

#include "graphics/pixel/art.h"
#include "graphics/pixel/unicode_fonts.h"
#include "gump/back_buffer.h"
#include "gump/button.h"
#include "gump/control_text.h"
#include "gump/focus.h"
#include "gump/html_document.h"
#include "gump/html_gump.h"

namespace {

constexpr int32_t kBoxArt = 2070;
constexpr int32_t kOkArt = 2074;
constexpr int32_t kCancelArt = 2071;
constexpr int32_t kUnicodeFrameArt = 5054;
constexpr int32_t kPanelArt = 3500;
constexpr int32_t kTextHue = 902;
constexpr int32_t kUnicodeTextColour = 1;

// Null gives an empty string, and at most 4096 characters are kept. The box owns this copy, so the
// caller's buffer need not outlive the constructor.
std::u16string CopyWide(const char16_t* text) {
    std::u16string copy;
    for (size_t i = 0; text && text[i] && i < 4096; ++i)
        copy.push_back(text[i]);
    return copy;
}

// In the current Unicode font and colour 1, wrapped at the box's width.
void DrawWideText(CPixelBuffer& buffer, const Rect& box, const char16_t* text) {
    // Only the drawing is clipped; wrapping still uses the full box width, so a box that reaches
    // past the buffer keeps its line breaks.
    const Rect clip = IntersectRect(box, Rect{0, 0, buffer.Width(), buffer.Height()});
    if (clip.IsEmpty()) return;
    DrawUnicodeTextWrapped(buffer.Pixels(), box.right - box.left, buffer.Width(), text, box.left, box.top, 1,
                           clip, false);
}

} // namespace

void CDialogBoxGump::OnLeftDown(int32_t x, int32_t y) {
    m_Dragging = 1;
    m_GrabX = x;
    m_GrabY = y;
}

// Also creates the surface, so it must run before GetFrameBuffer is drawn on. The halves are
// rounded separately: a back buffer 801 wide and a box 375 wide give 400 - 187 = 213. A box larger
// than the back buffer gets a negative position.
void CDialogBoxGump::PlaceCentred(int32_t width, int32_t height) {
    width = std::clamp(width, 0, 0xFFFF);
    height = std::clamp(height, 0, 0xFFFF);
    m_X = m_RestoreX = m_MinimizedX = g_BackBufferWidth / 2 - width / 2;
    m_Y = m_RestoreY = m_MinimizedY = g_BackBufferHeight / 2 - height / 2;
    CreateSurface(width, height);
}

CYesNoGump::CYesNoGump(const char* question, GumpCallback yes, GumpCallback no, CGump* owner)
    : m_Question(question ? question : "") {
    m_TypeName = "YesNo gump";
    m_Owner = owner;
    g_ModalGump = this;
    m_ArtId = kBoxArt;
    int32_t width = 0, height = 0;
    GetGumpArtSize(kBoxArt, width, height);
    PlaceCentred(width, height);
    CPixelBuffer* frame = GetFrameBuffer(0);
    DrawGumpArt(CopySpan, kBoxArt, 0, 0, frame->Pixels(), frame->Width(), frame->Height());
    // The wrap width 115 equals the rectangle's width, 148 - 33; change them together.
    DrawWrappedFontText(*frame, Rect{33, 30, 148, 63}, 1, kTextHue, m_Question.c_str(), 115);
    Attach(new CButtonGump(100, 75, 0, kPushButton, 0, yes, kOkArt, kOkArt + 1, 0), this, 0);
    // Attach with 0 puts the new child in front, so m_FirstChild is the button just made. Another
    // child attached in between would break this cast.
    static_cast<CButtonGump*>(m_FirstChild)->m_HoverArt = kOkArt + 2;
    Attach(new CButtonGump(37, 75, 0, kPushButton, 0, no, kCancelArt, kCancelArt + 1, 0), this, 0);
    static_cast<CButtonGump*>(m_FirstChild)->m_HoverArt = kCancelArt + 2;
    Attach(this, nullptr, 0);
}

CYesNoGump::~CYesNoGump() {
    // A box opened later may have taken the pointer over; destroying the older one must not clear
    // it.
    if (g_ModalGump == this) g_ModalGump = nullptr;
}

CYesNoUnicodeGump::CYesNoUnicodeGump(const char16_t* text, GumpCallback button, CGump* owner)
    : m_Text(CopyWide(text)) {
    m_TypeName = "YesNo gump";
    m_Owner = owner;
    PlaceCentred(400, 300);
    m_X = g_BackBufferWidth / 2 - 200;
    m_Y = g_BackBufferHeight / 2 - 150;
    // Takes the first of nine consecutive arts: 5054 stands for 5054 to 5062, 3500 for 3500 to
    // 3508.
    const auto nine = [this](int32_t x, int32_t y, int32_t width, int32_t height, int32_t a) {
        DrawFrame(x, y, width, height, a, a + 1, a + 2, a + 3, a + 4, a + 5, a + 6, a + 7, a + 8, 1, 0, 0);
    };
    nine(0, 0, 400, 300, kUnicodeFrameArt);
    nine(10, 10, 380, 250, kPanelArt);
    // The message in a read-only view over the panel, scrolled when it is long.
    m_View = new CHtmlGump(this, 0, kHtmlGumpNoFrame | kHtmlNoCaret, 0, 1);
    m_View->SetText(m_Text.c_str(), kUnicodeTextColour);
    m_View->SetRect(25, 30, 350, 200);
    auto* ok = new CButtonGump(0, 0, 0, kPushButton, 0, button, kOkArt, kOkArt + 1, 0);
    ok->m_HoverArt = kOkArt + 2;
    // The button's size is known only once it exists, so it is made at (0, 0) and moved. With a
    // size of 60 x 20 it lands at (170, 270), below the panel, which ends at 260.
    ok->m_X = (400 - ok->m_Width) / 2;
    ok->m_Y = 300 - 10 - ok->m_Height;
    Attach(ok, this, 0);
    Attach(this, nullptr, 0);
}

CYesNoUnicodeGump::~CYesNoUnicodeGump() {
    if (g_ModalGump == this) g_ModalGump = nullptr;
}

CIGRSaveGump::CIGRSaveGump(const char16_t* text, CGump* owner) : m_Text(CopyWide(text)) {
    m_TypeName = "IGRSave gump";
    m_Owner = owner;
    g_ModalGump = this;
    m_ArtId = kBoxArt;
    int32_t width = 0, height = 0;
    GetGumpArtSize(kBoxArt, width, height);
    PlaceCentred(width, height);
    CPixelBuffer* frame = GetFrameBuffer(0);
    DrawGumpArt(CopySpan, kBoxArt, 0, 0, frame->Pixels(), frame->Width(), frame->Height());
    // The margins are 33 at the sides and 30 above and below; a frame no wider than 66 leaves an
    // empty rectangle, and no text is drawn.
    DrawWideText(*frame, Rect{33, 30, width - 33, height - 30}, m_Text.c_str());
    Attach(this, nullptr, 0);
}

CIGRSaveGump::~CIGRSaveGump() {
    if (g_ModalGump == this) g_ModalGump = nullptr;
}
