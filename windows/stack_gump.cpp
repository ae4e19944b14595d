/*
 * Runs a small window that asks how many items to take from a stack and then picks that many up.
 * The amount lives in m_Amount and, as digits, in m_AmountText; the slider changes it through
 * OnThumbMoved and the keyboard through OnKey, and both redraw the text. OK and Enter end in
 * Confirm, which destroys the window before it touches the item. The item is looked up by serial
 * at that point, because it can vanish or shrink while the window is open.
 */
#include "windows/stack_gump.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "graphics/pixel/art.h"
#include "graphics/pixel/fonts.h"
#include "graphics/pixel/span_routines.h"
#include "gump/button.h"
#include "gump/focus.h"
#include "gump/mouse.h"
#include "gump/thumb.h"
#include "windows/gump_factory.h"
#include "windows/window_func.h"
#include "world/object_updates.h"
#include "world/serial_index.h"
#include "world/world_objects.h"

namespace {

constexpr int32_t kFont = 1;
constexpr uint16_t kHue = 902;
constexpr int32_t kTextX = 29;
constexpr int32_t kCaretX = 30;
constexpr int32_t kTextTop = 42;
constexpr int32_t kSliderX = 28;
constexpr int32_t kSliderY = 16;
constexpr int32_t kSliderEnd = 136;
constexpr int32_t kOkX = 102;
constexpr int32_t kOkY = 37;
constexpr int32_t kBackspace = 8;
constexpr int32_t kEnter = 13;

// The typed digits as a number, built in 64 bits.
int64_t ParseAmount(const char* text) {
    // An empty text gives 0, and reading stops at the first character that is no digit. The text
    // buffer holds at most 15 digits, which fit in 64 bits, so OnKey compares the true number with
    // the maximum.
    int64_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        value = value * 10 + (*text - '0');
    return value;
}

} // namespace

CStackGump::CStackGump(int32_t x, int32_t y, CItem* item) {
    m_TypeName = "stack gump";
    m_X = m_RestoreX = m_MinimizedX = x;
    m_Y = m_RestoreY = m_MinimizedY = y;
    m_ArtId = kStackPickerArt;
    m_Object = item;
    if (item) {
        m_Serial = item->GetSerial();
        // The floor of 1 keeps the slider's range from being empty when the item reports an amount
        // of 0.
        m_Maximum = std::max<int32_t>(item->m_Amount, 1);
        m_Amount = m_Maximum;
        item->m_AmountPicker = this;
    }
    std::snprintf(m_AmountText, sizeof(m_AmountText), "%d", m_Amount);
    int32_t width = 0, height = 0;
    GetGumpArtSize(kStackPickerArt, width, height);
    CreateSurface(width, height);
    m_Slider = new CThumbGump(kSliderX, kSliderY, 0, kSliderEnd, this, kStackThumbArt);
    m_Slider->m_HoverArt = kStackThumbHoverArt;
    m_Slider->SetPosition(m_Amount, m_Maximum);
    m_OkButton =
        new CButtonGump(kOkX, kOkY, 0, kPushButton, 0, static_cast<GumpCallback>(&CStackGump::Confirm),
                        kStackOkArt, kStackOkPressedArt, 0);
    m_OkButton->m_HoverArt = kStackOkHoverArt;
    Attach(m_OkButton, this, 0);
    SetGumpFocus(this);
    Redraw();
}

CStackGump::~CStackGump() {
    m_Slider = nullptr;
    m_OkButton = nullptr;
}

// The item's pointer is cleared only while it still names this picker, so a newer picker of the
// same item stays registered.
void CStackGump::LeaveOwnerLists() {
    // The stack is asked by serial: its memory may hold another object by now.
    if (CItem* item = m_Serial ? FindObjectBySerial(m_Serial) : nullptr; item && item->m_AmountPicker == this)
        item->m_AmountPicker = nullptr;
}

void CStackGump::Redraw() {
    CPixelBuffer* frame = GetFrameBuffer(0);
    if (!frame) return;
    std::fill_n(frame->Pixels(), frame->PixelCount(), uint16_t{0});
    DrawGumpArt(CopySpan, kStackPickerArt, 0, 0, frame->Pixels(), frame->Width(), frame->Height());
    const Rect clip{0, 0, frame->Width(), frame->Height()};
    int32_t width = 0, height = 0, baseline = 0;
    MeasureFontText(kFont, m_AmountText, width, height, baseline);
    if (m_AmountText[0])
        DrawFontText(kTextX, baseline + kTextTop, kFont, kHue, m_AmountText, frame->Pixels(), frame->Width(),
                     clip);
    if (g_FocusGump != this) return;
    if (!m_AmountText[0]) {
        // With no digits left, the baseline comes from a sample text and the width is set to 0, so
        // the caret stands at the start of the line.
        MeasureFontText(kFont, "Aq", width, height, baseline);
        width = 0;
    }
    DrawFontText(kCaretX + width, baseline + kTextTop, kFont, kHue, "_", frame->Pixels(), frame->Width(),
                 clip);
}

void CStackGump::SetAmount(int32_t amount) {
    m_Amount = amount;
    std::snprintf(m_AmountText, sizeof(m_AmountText), "%d", m_Amount);
}

void CStackGump::OnLeftDown(int32_t x, int32_t y) {
    StartGumpDrag(x, y);
    SetGumpFocus(this);
    Redraw();
}

void CStackGump::OnThumbMoved(int32_t position, int32_t extent, CGump*) {
    if (extent <= 0) return;
    // Rounds down: position 50 of extent 100 with a stack of 7 gives 350 / 100 = 3. The product is
    // formed in 64 bits so that a large stack cannot overflow it.
    SetAmount(static_cast<int32_t>(int64_t{position} * m_Maximum / extent));
    Redraw();
}

void CStackGump::OnKey(int32_t key) {
    if (key == kEnter) {
        Confirm();
        return;
    }
    const bool digit = key >= '0' && key <= '9';
    if (key != kBackspace && !digit) return;
    if (!m_Typed) {
        // The first accepted key wipes the prefilled amount, so typing 5 over 60 gives 5 and not
        // 605.
        m_Typed = 1;
        m_AmountText[0] = 0;
    }
    const size_t length = std::strlen(m_AmountText);
    if (key == kBackspace) {
        if (length) m_AmountText[length - 1] = 0;
    } else if ((key != '0' || length != 0) && length + 1 < sizeof(m_AmountText)) {
        // With a maximum of 60, typing 6 and then 1 makes 61, and the 1 is removed again. A
        // leading zero is refused, and one byte stays free for the terminator.
        m_AmountText[length] = static_cast<char>(key);
        m_AmountText[length + 1] = 0;
        // A digit that takes the number past the stack goes again.
        if (ParseAmount(m_AmountText) > m_Maximum) m_AmountText[length] = 0;
    }
    m_Amount = static_cast<int32_t>(ParseAmount(m_AmountText));
    Redraw();
    if (m_Slider) m_Slider->SetPosition(m_Amount, m_Maximum);
}

void CStackGump::Confirm() {
    // The members are copied first because the picker deletes itself next; from then on only these
    // locals may be used, and OnKey returns at once for the same reason.
    const uint32_t serial = m_Serial;
    const int32_t amount = m_Amount;
    delete this;
    CItem* item = serial ? FindObjectBySerial(serial) : nullptr;
    if (!item || amount <= 0) return;
    // The stack may have shrunk while the picker was open.
    const int32_t lifted = std::min<int32_t>(amount, item->m_Amount);
    if (lifted > 0) PickUpItem(item, static_cast<uint16_t>(lifted));
}

// ---- what the world model and the framework call ---------------------------------------

void OpenAmountPicker(CItem* item) {
    CGump* picker = OpenGumpByArt(item, 49, nullptr, 0, 0);
    if (!picker || !picker->IsStackGump()) return;
    // Grabbed by its middle and given the mouse capture, the picker follows the pointer until the
    // button is released.
    picker->m_GrabX = picker->m_Width / 2;
    picker->m_GrabY = picker->m_Height / 2;
    picker->m_Dragging = 1;
    SetMouseCapture(picker);
}

void RedrawStackGump(CGump* gump) {
    if (gump && IsValidObject(gump) && gump->IsStackGump()) static_cast<CStackGump*>(gump)->Redraw();
}
