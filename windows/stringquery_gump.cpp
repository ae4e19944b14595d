/*
 * Builds the window for one text query from the server and sends the reply. The constructor paints
 * the title and description into the frame, adds a field when the style asks for one, and places
 * the buttons. The buttons and the Enter and Escape keys lead to Answer, which reads the field,
 * sends the reply with the dialog's id and type, and deletes the window. Code that calls one of
 * these paths must therefore not touch the object afterwards.
 */
#include "windows/stringquery_gump.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "graphics/pixel/art.h"
#include "graphics/pixel/fonts.h"
#include "gump/button.h"
#include "gump/focus.h"
#include "gump/input_control.h"
#include "net/message_builders.h"

namespace {

constexpr int32_t kQueryArt = 1140;
constexpr int32_t kEntryArt = 1141;
constexpr int32_t kEntryAlternateArt = 1142;
constexpr int32_t kEntrySelectedArt = 1143;
constexpr int32_t kCancelArt = 1144;
constexpr int32_t kCancelPressedArt = 1145;
constexpr int32_t kCancelHoverArt = 1146;
constexpr int32_t kOkArt = 1147;
constexpr int32_t kOkPressedArt = 1148;
constexpr int32_t kOkHoverArt = 1149;
constexpr int32_t kQueryX = 121;
constexpr int32_t kQueryY = 102;
constexpr int32_t kTextFont = 2;
constexpr int32_t kEntryFont = 1;
constexpr uint16_t kQueryHue = 902;
constexpr int32_t kEnter = 13;
constexpr int32_t kEscape = 27;

} // namespace

CStringqueryGump::CStringqueryGump(uint32_t dialogId, uint16_t dialogType, std::string title, uint8_t cancel,
                                   uint8_t style, uint32_t maximum, std::string description)
    : m_DialogId(dialogId), m_DialogType(dialogType), m_Title(std::move(title)), m_HasCancel(cancel),
      m_InputStyle(style), m_Maximum(maximum), m_Description(std::move(description)) {
    m_TypeName = "Stringquery gump";
    m_X = m_RestoreX = m_MinimizedX = kQueryX;
    m_Y = m_RestoreY = m_MinimizedY = kQueryY;
    int32_t width = 0, height = 0;
    GetGumpArtSize(kQueryArt, width, height);
    CPixelBuffer* frame = CreateSurface(width, height);
    // Art without pixels skips the painting only: the field and the buttons are still built, so
    // the query can be answered.
    if (frame && frame->PixelCount()) {
        DrawGumpArt(CopySpan, kQueryArt, 0, 0, frame->Pixels(), frame->Width(), frame->Height());
        const Rect clip{0, 0, frame->Width(), frame->Height()};
        // Server texts are drawn as they stand.
        DrawFontTextWrapped(60, 50, kTextFont, kQueryHue, m_Title.c_str(), std::max(width - 120, 1),
                            frame->Pixels(), frame->Width(), clip, 0, 0, false);
        DrawFontText(60, 125, kTextFont, kQueryHue, m_Description.c_str(), frame->Pixels(), frame->Width(),
                     clip);
    }
    if (m_InputStyle == kQueryText || m_InputStyle == kQueryNumber) {
        // The server's 32-bit maximum: a text is held to the field's own room, a number to
        // what the field can count.
        const auto limit =
            static_cast<int32_t>(std::min<uint32_t>(maximum, std::numeric_limits<int32_t>::max()));
        // The limit above is capped before its cast: a maximum of 0xFFFFFFFF becomes 2147483647,
        // where a plain cast would give -1.
        m_Entry = new CInputControlGump(kSizedFromArt, 60, 130, 0, kEntryArt, kEntryAlternateArt,
                                        m_InputStyle == kQueryNumber ? kInputNumberMode : kInputTextMode,
                                        limit, kEntryFont, kQueryHue, 1, 0, 0);
        m_Entry->m_SelectedArt = kEntrySelectedArt;
        Attach(m_Entry, this, 0);
        SetGumpFocus(m_Entry);
        m_Entry->Redraw();
    } else {
        SetGumpFocus(this);
    }
    // Only bit 0 counts, so a value of 2 offers no Cancel. With Cancel at 204, OK moves left from
    // 161 to 117 to make room.
    const bool cancelOffered = (m_HasCancel & 1) != 0;
    auto* ok = new CButtonGump(cancelOffered ? 117 : 161, 190, 0, kPushButton, 0,
                               static_cast<GumpCallback>(&CStringqueryGump::StringqueryOkCallback), kOkArt,
                               kOkPressedArt, 0);
    ok->m_HoverArt = kOkHoverArt;
    Attach(ok, this, 0);
    if (cancelOffered) {
        auto* cancelButton =
            new CButtonGump(204, 190, 0, kPushButton, 0,
                            static_cast<GumpCallback>(&CStringqueryGump::StringqueryCancelCallback),
                            kCancelArt, kCancelPressedArt, 0);
        cancelButton->m_HoverArt = kCancelHoverArt;
        Attach(cancelButton, this, 0);
    }
}

// g_ModalGump is cleared only when it names this window, so another modal gump keeps its place and
// no pointer to a deleted window stays behind.
CStringqueryGump::~CStringqueryGump() {
    m_Entry = nullptr;
    if (g_ModalGump == this) g_ModalGump = nullptr;
}

// The field's own mode decides the form, not m_InputStyle. A number field holding 42 gives the
// text "42".
std::string CStringqueryGump::AnswerText() const {
    if (!m_Entry) return {};
    if (m_Entry->m_Mode == kInputNumberMode) return std::to_string(m_Entry->m_Number);
    return m_Entry->GetText();
}

// The builder gets a bare pointer without a size, so the buffer must be large enough beforehand:
// the text plus 16 bytes for the rest of the message, 21 bytes for a text of five. Deleting the
// window has to stay the last step.
void CStringqueryGump::Answer(uint8_t button) {
    const std::string text = AnswerText();
    std::vector<uint8_t> message(text.size() + 16);
    SendTextEntryReply(message.data(), m_DialogId, m_DialogType, button, text);
    SendBuiltMessage(message.data());
    delete this;
}

void CStringqueryGump::StringqueryOkCallback() {
    Answer(1);
}

// Cancel sends the field's content too; the button value 0 is what tells it from OK's 1.
void CStringqueryGump::StringqueryCancelCallback() {
    Answer(0);
}

// With bit 0 clear, Escape does nothing and the window stays open.
void CStringqueryGump::OnEscapeKey() {
    if (m_HasCancel & 1) StringqueryCancelCallback();
}

// Either handler may delete the window, so nothing may use a member after the call.
void CStringqueryGump::OnKey(int32_t key) {
    if (key == kEnter)
        OnEnterKey();
    else if (key == kEscape)
        OnEscapeKey();
}
