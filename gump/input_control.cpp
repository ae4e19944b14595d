/*
 * Keeps and draws one field of text or a number, with caret, sideways scroll, hover and click
 * state. A template for 8-bit and UTF-16 characters does the editing and layout, while the
 * concrete classes measure and draw with their fonts. A key passes through OnKey to the number or
 * text handler, which edits, redraws and tells the parent. Live fields sit in a global map, so a
 * focus change can redraw them by gump pointer. An 8-bit field can also ask for a player: a double
 * click raises a target cursor, whose callback finds the field through a global.
 */
#include "gump/input_control.h"

#include <algorithm>
#include <cstdio>
#include <type_traits>
#include <unordered_map>

#include "base/tick.h"
#include "graphics/pixel/art.h"
#include "graphics/pixel/hues.h"
#include "gump/click_tracker.h"
#include "gump/control_text.h"
#include "gump/cursors.h"
#include "gump/focus.h"
#include "gump/gump_list.h"
#include "net/message_builders.h"
#include "world/game_state.h"
#include "world/journal.h"
#include "world/world_objects.h"

// Set while the target cursor waits for a player; the callback takes the control from here and
// clears it.
CLivePointer<CInputControlGump> g_MobilePickControl;
// The control whose name request went out last. A later pick replaces it, so one control at a time
// is remembered.
CLivePointer<CInputControlGump> g_MobileNameControl;

namespace {

// Longest text in characters for each character size. SetText cuts at this length, and outside
// number mode SetMaximum never lets the typing limit go beyond it.
constexpr int32_t kCapacity8 = 183;
constexpr int32_t kCapacity16 = 181;
constexpr int32_t kHighlightFrameArt = 3000;

// The live text entries with their redraw, so that focus changes can reach them without
// knowing their kind.
std::unordered_map<CGump*, void (*)(CGump*)>& LiveEntries() {
    // Never destroyed: a gump may go away after static destruction has begun.
    static auto* entries = new std::unordered_map<CGump*, void (*)(CGump*)>;
    return *entries;
}

// Plain ASCII ranges, so the locale plays no part and accented letters do not pass.
template <typename Char> bool IsAlphanumeric(Char ch) {
    return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
}

// The step through uint8_t keeps a char above 127 from being sign-extended: byte 0xE9 becomes
// 0x00E9 in UTF-16, not 0xFFE9.
template <typename Char> std::basic_string<Char> Widen(const char* text) {
    std::basic_string<Char> out;
    for (; *text; ++text)
        out.push_back(static_cast<Char>(static_cast<uint8_t>(*text)));
    return out;
}

template <typename Char> int32_t Length(const Char* text) {
    int32_t n = 0;
    while (text[n])
        ++n;
    return n;
}

} // namespace

// ---- shared behaviour ----

template <typename Char>
CInputControlBase<Char>::CInputControlBase(int32_t capacity, int32_t x, int32_t y, int32_t width,
                                           int32_t height, uint8_t mode, int32_t maximum, uint16_t font,
                                           uint16_t hue, int32_t editable, int32_t centred)
    : m_Editable(editable), m_Centred(centred), m_Mode(mode), m_Font(font), m_Hue(hue), m_Capacity(capacity) {
    m_X = m_RestoreX = m_MinimizedX = x;
    m_Y = m_RestoreY = m_MinimizedY = y;
    // Reads m_Mode and m_Capacity, which the initialiser list has already set.
    SetMaximum(maximum);
    // A number shows at least one digit, so its caret starts behind that digit; a text caret
    // starts at 0.
    m_Caret = mode == kInputNumberMode ? 1 : 0;
    // Room for the longest text at once, so that editing never leaves a copy behind in a
    // freed buffer.
    m_Text.reserve(static_cast<size_t>(std::max(m_Capacity, 0)) + 1);
    CreateSurface(width, height);
    // The lambda remembers the character type that the map's plain CGump pointer has lost, so
    // RedrawTextEntry can reach the right Redraw.
    LiveEntries()[this] = [](CGump* gump) { static_cast<CInputControlBase<Char>*>(gump)->Redraw(); };
}

template <typename Char> CInputControlBase<Char>::~CInputControlBase() {
    // Again for an entry that never ended through a deletion.
    LiveEntries().erase(this);
    WipeText();
}

// Leaves the map before the base class does its own part, so no focus change can redraw an entry
// that is being deleted. Erasing by key does nothing for a missing entry, which lets the
// destructor repeat it.
template <typename Char> void CInputControlBase<Char>::LeaveOwnerLists() {
    LiveEntries().erase(this);
    CGump::LeaveOwnerLists();
}

// Growing the string to its capacity first brings back into range the characters left behind by a
// longer earlier text, so the fill overwrites them too. Clearing keeps the buffer, and with it the
// room reserved by the constructor.
template <typename Char> void CInputControlBase<Char>::WipeText() {
    m_Text.resize(m_Text.capacity());
    std::fill(m_Text.begin(), m_Text.end(), Char{});
    m_Text.clear();
}

// Takes the size from the art, with one extra row. Art of 100 x 20 gives a surface of 100 x 21;
// with width 150 it is 150 x 21 and the background is drawn stretched. Without art the height is
// 1.
template <typename Char> void CInputControlBase<Char>::SizeFromArt(int32_t art, int32_t width) {
    int32_t artWidth = 0, artHeight = 0;
    if (art > 0) GetGumpArtSize(static_cast<uint32_t>(art), artWidth, artHeight);
    if (width != 0) {
        artWidth = width;
        m_StretchBackground = 1;
    }
    CreateSurface(artWidth, artHeight + 1);
}

// In number mode the maximum is the largest value, otherwise the largest length. 500 stays 500 for
// a number but becomes 183 for 8-bit text. A negative maximum becomes 0, which stops typing of
// text altogether.
template <typename Char> void CInputControlBase<Char>::SetMaximum(int32_t maximum) {
    m_Maximum = m_Mode == kInputNumberMode ? std::max(maximum, 0) : std::clamp(maximum, 0, m_Capacity);
}

// The old text is wiped before the new one is read, so text must not point into m_Text. Null
// empties the field. The cut is at m_Capacity, not at m_Maximum, and caret and scroll are pulled
// back into the new length. Nothing is redrawn or reported; the caller follows with Changed or
// Redraw where that is needed.
template <typename Char> void CInputControlBase<Char>::SetText(const Char* text) {
    WipeText();
    for (int32_t i = 0; text && text[i] && i < m_Capacity; ++i)
        m_Text.push_back(text[i]);
    m_Caret = std::min(m_Caret, Length());
    m_Scroll = std::min(m_Scroll, std::max(Length() - 1, 0));
}

template <typename Char> bool CInputControlBase<Char>::IsFocused() const {
    return g_FocusGump == this;
}

// What is drawn and measured in place of m_Text. A password gives one star for each character, so
// caret and scroll indexes fit both strings; in number mode m_Text plays no part.
template <typename Char> typename CInputControlBase<Char>::Text CInputControlBase<Char>::ShownText() const {
    if (m_Mode == kInputNumberMode) return Widen<Char>(std::to_string(m_Number).c_str());
    if (m_Password) return Text(m_Text.size(), static_cast<Char>('*'));
    return m_Text;
}

// Length of the decimal text, so 0 counts as one digit.
template <typename Char> int32_t CInputControlBase<Char>::DigitCount() const {
    return static_cast<int32_t>(std::to_string(m_Number).size());
}

template <typename Char> void CInputControlBase<Char>::OnLeftDown(int32_t x, int32_t y) {
    // The parent's handlers may close this gump. The handle lets the code find that out after such
    // a call and leave without touching a member.
    const CObjectHandle<CGump> self(this);
    if (m_Parent && IsValidObject(m_Parent)) {
        m_Parent->BringToFront(0);
        m_Parent->OnChildFocus(this);
        if (!IsGumpOpen(self)) return;
    }
    if (m_Editable && !m_Inactive) {
        if (g_FocusGump != this) SetGumpFocus(this);
        // A press in a number puts the caret behind the last digit wherever it lands, since digits
        // are added and removed at the end.
        if (m_Mode == kInputNumberMode) {
            m_Caret = DigitCount();
        } else {
            const Text shown = ShownText();
            if (m_Wrap) {
                m_Caret = WrappedIndexAt(shown.c_str(), m_Width - 6, x - 1, y);
            } else {
                // The characters scrolled out on the left are added back: with m_Scroll 5 and
                // three characters fitting before the press, the caret goes to 8.
                const int32_t scroll = std::clamp(m_Scroll, 0, Length());
                m_Caret = scroll + CountFitting(shown.c_str() + scroll, x - 1);
            }
            m_Caret = std::clamp(m_Caret, 0, Length());
        }
        // Also needed when the focus was here already, because the press may have moved the caret.
        Redraw();
    } else if (m_Mode == kInputSelectionMode && !m_Inactive && m_Parent && IsValidObject(m_Parent)) {
        // A selection field that cannot be edited acts on the press, not on the release.
        m_Parent->OnChildActivate(this);
        if (!IsGumpOpen(self)) return;
    }
    m_MouseDown = 1;
    // Counts presses for the double click, which OnLeftUp carries out when the count stands at 2.
    RecordPress(m_ClickState, m_ClickTime, g_TickSource());
    m_GrabX = x;
    m_GrabY = y;
}

// A single press still held when the double-click wait ends becomes a long press. OnLeftUp then
// drops the click count, so the held press cannot be the first half of a double click.
template <typename Char> void CInputControlBase<Char>::OnMouseTick() {
    if (LoneClickWaitOver(m_ClickState, m_ClickTime, g_TickSource()) && m_MouseDown) m_LongPress = 1;
}

template <typename Char> void CInputControlBase<Char>::OnLeftUp(int32_t, int32_t) {
    m_MouseDown = 0;
    if (m_LongPress) {
        m_LongPress = 0;
        m_ClickState = 0;
    } else if (m_ClickState == 2) {
        m_ClickState = 0;
        // The double click goes to the parent, which may close this gump; then the rest is left
        // out.
        const CObjectHandle<CGump> self(this);
        OnDoubleClick();
        if (!IsGumpOpen(self)) return;
    }
    SetMouseCapture(nullptr);
}

template <typename Char> void CInputControlBase<Char>::OnDoubleClick() {
    if (m_Parent && IsValidObject(m_Parent)) m_Parent->OnChildDoubleClick(this);
}

// The capture is given up before the parent is called, and no member is touched afterwards. The
// point is moved into the parent's coordinates: 5 in a control at x 40 is 45 there.
template <typename Char> void CInputControlBase<Char>::OnRightUp(int32_t x, int32_t y) {
    SetMouseCapture(nullptr);
    if (m_Parent && IsValidObject(m_Parent)) m_Parent->OnRightUp(x + m_X, y + m_Y);
}

template <typename Char> void CInputControlBase<Char>::OnMouseOver(int32_t, int32_t) {
    SetCursorType(kNormalCursor);
    // Mouse-over calls repeat while the pointer rests here; the flag limits the redraw to the
    // first one after entering.
    if (!m_Hover) {
        m_Hover = 1;
        if (RedrawsOnHover()) Redraw();
    }
}

template <typename Char> void CInputControlBase<Char>::OnMouseLeave() {
    if (m_Hover) {
        m_Hover = 0;
        if (RedrawsOnHover()) Redraw();
    }
    // Both presses of a double click must come without the pointer leaving in between.
    m_ClickState = 0;
}

// Redraws before telling the parent, so its handler finds value and picture in agreement.
template <typename Char> void CInputControlBase<Char>::Changed() {
    Redraw();
    if (m_Parent && IsValidObject(m_Parent)) m_Parent->OnChildChanged(this);
}

template <typename Char> void CInputControlBase<Char>::OnKey(int32_t key) {
    // An inactive field swallows Tab, Enter and Escape as well, so the parent does not hear of
    // them.
    if (m_Inactive) return;
    CGump* parent = m_Parent && IsValidObject(m_Parent) ? m_Parent : nullptr;
    // Tab (9), Enter (13) and Escape (27) belong to the parent and are never typed, even when
    // there is no parent to take them.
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
    default:
        break;
    }
    if (m_Mode == kInputNumberMode)
        NumberKey(key);
    else
        TextKey(key);
}

template <typename Char> void CInputControlBase<Char>::NumberKey(int32_t key) {
    // Backspace and Delete both drop the last digit, whatever the caret: 123 becomes 12. At 0
    // nothing changes and the parent is not told.
    if (key == 8 || key == kKeyDelete) {
        if (m_Number == 0) return;
        m_Number /= 10;
        if (m_Caret > 1) --m_Caret;
        Changed();
    } else if (key == kKeyEnd) {
        m_Caret = DigitCount();
        Redraw();
    } else if (key >= '0' && key <= '9') {
        // Worked out in 64 bits, because ten times a large 32-bit number would overflow before the
        // comparison. A digit that passes the maximum is refused, not clamped: with maximum 60 and
        // number 6, key 1 would give 61 and is dropped, while key 0 gives 60.
        const int64_t value = int64_t{m_Number} * 10 + (key - '0');
        if (value > m_Maximum) return;
        m_Number = static_cast<int32_t>(value);
        // The first digit typed over 0 replaces it, so the caret must not run ahead: 0 and then 5
        // gives one digit, and the caret stays at 1.
        m_Caret = std::min(m_Caret + 1, DigitCount());
        Changed();
    }
}

// Neither redraws nor reports, so TextKey can use it both for Backspace and to take back a
// character that did not fit.
template <typename Char> void CInputControlBase<Char>::RemoveBeforeCaret() {
    if (m_Caret <= 0 || m_Text.empty()) return;
    const int32_t at = std::min(m_Caret, Length()) - 1;
    m_Text.erase(static_cast<size_t>(at), 1);
    m_Caret = at;
}

template <typename Char> void CInputControlBase<Char>::TextKey(int32_t key) {
    // Home, Left and Right work in kInputTextMode alone; the other modes handled here keep just
    // End, Backspace, Delete and typing.
    const bool textMode = m_Mode == kInputTextMode;
    switch (key) {
    case 8:
        // Leaves before Changed, so the parent is not told of a key that altered nothing.
        if (m_Caret <= 0 || m_Text.empty()) return;
        RemoveBeforeCaret();
        ScrollBackToCaret();
        Changed();
        return;
    case kKeyDelete:
        if (m_Caret >= Length()) return;
        // The caret stays where it is, and the following character moves under it.
        m_Text.erase(static_cast<size_t>(m_Caret), 1);
        ScrollBackToCaret();
        Changed();
        return;
    case kKeyEnd:
        m_Caret = Length();
        ScrollToCaret();
        Redraw();
        return;
    case kKeyHome:
        if (!textMode) return;
        m_Caret = m_Scroll = 0;
        Redraw();
        return;
    case kKeyLeft:
        if (!textMode || m_Caret <= 0) return;
        --m_Caret;
        ScrollBackToCaret();
        Redraw();
        return;
    case kKeyRight:
        if (!textMode || m_Caret >= Length()) return;
        ++m_Caret;
        ScrollToCaret();
        Redraw();
        return;
    default:
        break;
    }
    // Keys without a character, and characters outside the text's unit, are not typed.
    if (key < 32 || key >= 0xE000 || key > static_cast<int32_t>(static_cast<std::make_unsigned_t<Char>>(~0u)))
        return;
    // The range check above keeps the key within the unsigned range of Char, so the cast loses no
    // bits. In 8-bit text 0xE9 may turn negative here, and CanDraw makes it unsigned again for the
    // font lookup.
    const auto ch = static_cast<Char>(key);
    // A character that is filtered out, exceeds the limit or has no glyph is dropped without a
    // redraw or a report.
    if (!PassesFilters(ch) || Length() >= m_Maximum || !CanDraw(ch)) return;
    const int32_t at = std::clamp(m_Caret, 0, Length());
    m_Text.insert(static_cast<size_t>(at), 1, ch);
    m_Caret = at + 1;
    // The character goes in first because Overflows measures the text as it would stand. If it
    // does not fit, taking it out again restores both text and caret, and the parent hears
    // nothing.
    if ((m_Wrap || m_MustFit) && Overflows()) {
        RemoveBeforeCaret();
        return;
    }
    ScrollToCaret();
    Changed();
}

template <typename Char> bool CInputControlBase<Char>::PassesFilters(Char ch) const {
    return !m_AlphanumericOnly || IsAlphanumeric(ch);
}

// Measures with an added underscore, so the caret still has room behind the last character. At
// width 100, a single line with its underscore may take up to 93 pixels; a wrapped text must stay
// lower than the field.
template <typename Char> bool CInputControlBase<Char>::Overflows() const {
    Text shown = ShownText();
    shown.push_back(static_cast<Char>('_'));
    if (m_Wrap) return WrappedHeight(shown.c_str(), m_Width - 6) >= m_Height;
    return TextWidthN(shown.c_str(), static_cast<int32_t>(shown.size())) >= m_Width - 6;
}

// Drops characters on the left until those from the scroll to the caret fit. With width 72 the
// room is 60: ten characters of 8 pixels and the caret at 10 move the scroll to 3, where 56 pixels
// remain. Fields that must fit or that wrap do not scroll. This moves the view forward only;
// ScrollBackToCaret does the reverse.
template <typename Char> void CInputControlBase<Char>::ScrollToCaret() {
    if (m_MustFit || m_Wrap) return;
    const Text shown = ShownText();
    const int32_t room = m_Width - 12;
    m_Scroll = std::clamp(m_Scroll, 0, std::max(Length() - 1, 0));
    while (m_Scroll < m_Caret && m_Scroll < Length() - 1 &&
           TextWidthN(shown.c_str() + m_Scroll, m_Caret - m_Scroll) > room)
        ++m_Scroll;
}

template <typename Char> void CInputControlBase<Char>::ScrollBackToCaret() {
    // Jumps eight characters, not one, so that some text before the caret comes into view: with
    // scroll 20, a caret stepping to 19 sets the scroll to 12.
    if (m_Caret < m_Scroll) m_Scroll = std::max(m_Scroll - 8, 0);
}

template <typename Char> void CInputControlBase<Char>::DrawBackground(CPixelBuffer& buffer) {
    // The first state that has art wins: selected, hovered, empty, then inactive. An inactive
    // field under the pointer therefore shows its hover art if it has one. The alternate art is
    // taken even when it is 0, and then no background is drawn.
    int32_t art = m_ArtId;
    if (m_Selected && m_SelectedArt)
        art = m_SelectedArt;
    else if (m_Hover && m_HoverArt)
        art = m_HoverArt;
    else if (m_Text.empty() && m_EmptyArt)
        art = m_EmptyArt;
    else if (m_Inactive)
        art = m_AlternateArt;
    if (m_TransparentBackground || art <= 0) return;
    if (m_StretchBackground)
        DrawThreePieceBarInto(buffer, art, buffer.Width());
    else
        DrawGumpArt(CopyOpaqueSpan, static_cast<uint32_t>(art), 0, 0, buffer.Pixels(), buffer.Width(),
                    buffer.Height());
}

template <typename Char> void CInputControlBase<Char>::Redraw() {
    CPixelBuffer* buffer = GetFrameBuffer(0);
    if (!buffer || buffer->PixelCount() == 0) return;
    // The buffer keeps its last picture, so the old text and caret must be cleared before the new
    // ones are drawn.
    std::fill(buffer->Pixels(), buffer->Pixels() + buffer->PixelCount(), uint16_t{0});
    DrawBackground(*buffer);
    const int32_t left = m_LeftMargin, top = m_TopMargin;
    // Right and bottom are edges, not sizes, so the same margin is left on opposite sides.
    const Rect area{left, top, m_Width - left, m_Height - top};
    const int32_t baseline = top + LineOffset();
    const bool focused = IsFocused();
    const Text shown = ShownText();
    // Clamped against the shown text, because in number mode that length has nothing to do with
    // m_Text.
    const int32_t scroll = std::clamp(m_Scroll, 0, static_cast<int32_t>(shown.size()));
    const Char caret[2] = {static_cast<Char>('_'), 0};
    if (m_Mode == kInputNumberMode) {
        if (focused) {
            DrawLine(*buffer, left, baseline, shown.c_str() + scroll, false, area);
            // The caret's index counted from the first visible character. The width of that many
            // characters gives the caret's x.
            const int32_t upTo = std::clamp(m_Caret - scroll, 0, static_cast<int32_t>(shown.size()) - scroll);
            DrawLine(*buffer, left + TextWidthN(shown.c_str() + scroll, upTo), baseline + 2, caret, true,
                     area);
        } else if (m_Centred) {
            const int32_t width = TextWidthN(shown.c_str(), static_cast<int32_t>(shown.size()));
            DrawLine(*buffer, (m_Width - width) / 2, baseline, shown.c_str(), false, area);
        } else {
            DrawLine(*buffer, left, baseline, shown.c_str(), false, area);
        }
        return;
    }
    // With the focus the text is drawn from the left even in a centred field, so the caret's place
    // follows from the scroll and the text width alone.
    if (focused) {
        if (m_Wrap) {
            DrawWrapped(*buffer, left, baseline, shown.c_str(), m_Width - 6, area);
            int32_t cx = 0, cy = 0;
            // Uses the same wrap width as the text drawn above; another value would put the caret
            // on a different line from its character.
            WrappedPosition(shown.c_str(), std::clamp(m_Caret, 0, Length()), m_Width - 6, cx, cy);
            DrawLine(*buffer, left + cx, baseline + cy, caret, true, area);
        } else {
            DrawLine(*buffer, left, baseline, shown.c_str() + scroll, false, area);
            const int32_t upTo = std::clamp(m_Caret - scroll, 0, static_cast<int32_t>(shown.size()) - scroll);
            DrawLine(*buffer, left + TextWidthN(shown.c_str() + scroll, upTo), baseline, caret, true, area);
        }
        return;
    }
    // A centred password skips this branch and is drawn from the left, without the extra picture.
    if (!m_Password && m_Centred) {
        const int32_t width = TextWidthN(shown.c_str(), static_cast<int32_t>(shown.size()));
        // A text too wide to centre would start left of the margin, so it is drawn from the margin
        // and shortened with an ellipsis.
        if (width > m_Width - 2 * left)
            DrawLineEllipsis(*buffer, left, baseline, shown.c_str(),
                             Rect{left, top, m_Width, m_Height - top});
        else
            DrawLine(*buffer, (m_Width - width) / 2, baseline, shown.c_str(), false, area);
        // Active centred fields carry an extra picture near the right edge, placed according to
        // the background art. With width 120 and left margin 4, it stands at x 105 on art 2445 and
        // at 101 on art 2446.
        if (!m_Inactive) {
            if (m_ArtId == 2445)
                DrawGumpArt(CopyOpaqueSpan, 2437, m_Width - left - 11, top + 2, buffer->Pixels(),
                            buffer->Width(), buffer->Height());
            else if (m_ArtId == 2446)
                DrawGumpArt(CopyOpaqueSpan, 2437, m_Width - left - 15, top + 2, buffer->Pixels(),
                            buffer->Width(), buffer->Height());
            else
                DrawGumpArt(CopyOpaqueSpan, 5009, m_Width - left - 9, 1, buffer->Pixels(), buffer->Width(),
                            buffer->Height());
        }
        return;
    }
    if (m_Wrap)
        DrawWrapped(*buffer, left, baseline, shown.c_str(), m_Width - 6, area);
    else
        DrawLine(*buffer, left, baseline, shown.c_str(), false, area);
}

// The member functions are defined in a source file, so both character types must be instantiated
// here for other source files to link against them.
template class CInputControlBase<char>;
template class CInputControlBase<char16_t>;

// ---- 8-bit ----

CInputControlGump::CInputControlGump(int32_t x, int32_t y, int32_t, int32_t width, int32_t height,
                                     uint8_t mode, int32_t maximum, uint16_t font, uint16_t hue,
                                     int32_t editable, int32_t centred, int32_t stretch)
    : CInputControlBase<char>(kCapacity8, x, y, width, height, mode, maximum, font, hue, editable, centred) {
    m_TypeName = "InputControl gump";
    // DrawBackground tests this flag before the stretch flag, so stretch has no effect while the
    // field is transparent.
    m_TransparentBackground = 1;
    m_StretchBackground = stretch;
}

CInputControlGump::CInputControlGump(SizedFromArt, int32_t x, int32_t y, int32_t, int32_t backgroundArt,
                                     int32_t alternateArt, uint8_t mode, int32_t maximum, uint16_t font,
                                     uint16_t hue, int32_t editable, int32_t centred, int32_t width)
    : CInputControlBase<char>(kCapacity8, x, y, 0, 0, mode, maximum, font, hue, editable, centred) {
    m_TypeName = "InputControl gump";
    m_ArtId = backgroundArt;
    m_AlternateArt = alternateArt;
    // The base constructor made a surface of 0 x 0, because the art's size is looked up here; this
    // call replaces it.
    SizeFromArt(backgroundArt, width);
}

// Takes this control out of both globals, so that neither a waiting pick nor a name request still
// points to it.
CInputControlGump::~CInputControlGump() {
    if (g_MobilePickControl == this) g_MobilePickControl = nullptr;
    if (g_MobileNameControl == this) g_MobileNameControl = nullptr;
}

int32_t CInputControlGump::TextWidthN(const char* text, int32_t count) const {
    return FontTextWidthN(m_Font, text, count);
}

bool CInputControlGump::CanDraw(char ch) const {
    return FontCanDraw(m_Font, static_cast<uint8_t>(ch));
}

int32_t CInputControlGump::CountFitting(const char* text, int32_t width) const {
    return FontCountFitting(m_Font, text, width);
}

int32_t CInputControlGump::WrappedHeight(const char* text, int32_t wrapWidth) const {
    return WrappedFontTextHeight(m_Font, text, wrapWidth);
}

void CInputControlGump::WrappedPosition(const char* text, int32_t index, int32_t wrapWidth, int32_t& x,
                                        int32_t& y) const {
    WrappedFontCharPosition(m_Font, text, index, wrapWidth, x, y);
}

int32_t CInputControlGump::WrappedIndexAt(const char* text, int32_t wrapWidth, int32_t x, int32_t y) const {
    return WrappedFontIndexAt(m_Font, text, wrapWidth, x, y);
}

int32_t CInputControlGump::LineOffset() const {
    return FontLineBaseline(m_Font);
}

void CInputControlGump::DrawLine(CPixelBuffer& buffer, int32_t x, int32_t y, const char* text, bool caret,
                                 const Rect& clip) const {
    // The caret keeps its own hue in every mode, while the text follows hover and selection
    // through TextHue.
    DrawFontLine(buffer, x, y, m_Font, caret ? kCaretHue : TextHue(), text, clip);
}

void CInputControlGump::DrawLineEllipsis(CPixelBuffer& buffer, int32_t x, int32_t y, const char* text,
                                         const Rect& clip) const {
    DrawFontLineEllipsis(buffer, x, y, m_Font, TextHue(), text, clip);
}

void CInputControlGump::DrawWrapped(CPixelBuffer& buffer, int32_t x, int32_t y, const char* text,
                                    int32_t wrapWidth, const Rect& clip) const {
    // The wrapped form takes the line's top; y is the first baseline here.
    DrawWrappedFontText(buffer, Rect{x, y - LineOffset(), clip.right, clip.bottom}, m_Font, TextHue(), text,
                        wrapWidth);
}

// Both filters apply. With m_AlphanumericOnly also set, the space, apostrophe, hyphen and full
// stop allowed below are already refused by the base test.
bool CInputControlGump::PassesFilters(char ch) const {
    if (!CInputControlBase<char>::PassesFilters(ch)) return false;
    if (!m_NameCharsOnly) return true;
    return IsAlphanumeric(ch) || ch == ' ' || ch == '\'' || ch == '-' || ch == '.';
}

void CInputControlGump::OnDoubleClick() {
    // A target cursor already up keeps its question; the parent still hears of the click.
    if (m_PlayerSelection && !g_TargetMode) {
        ShowSystemMessage(0, 3, "Select a player.");
        // The target callback receives just the target, so the control that asked has to be kept
        // in a global.
        g_MobilePickControl = this;
        // An object, and no question of flagging the player criminal.
        g_TargetType = 0;
        g_TargetCriminalKind = 0;
        BeginTargetCursor();
        g_TargetCallback = &CInputControlGump::OnPlayerPicked;
    }
    // Comes last because the parent may close this gump in answer.
    CInputControlBase<char>::OnDoubleClick();
}

void CInputControlGump::OnPlayerPicked(CSceneObject* target) {
    // Taken and cleared at once, so a pick is used one time whatever its outcome.
    CInputControlGump* control = g_MobilePickControl;
    g_MobilePickControl = nullptr;
    if (target && IsValidObject(target) && target->IsMobile() && control && IsValidObject(control)) {
        // The serial goes into m_Number and the text becomes a placeholder, so the two differ from
        // here on. The cast keeps all the bits, and the cast back for the request yields the same
        // serial.
        control->m_Number = static_cast<int32_t>(static_cast<const CItem*>(target)->GetSerial());
        control->SetText("(mobile)");
        control->Changed();
        // In place before the name request is sent.
        g_MobileNameControl = control;
        uint8_t request[8];
        SendNameRequest(request, static_cast<uint32_t>(control->m_Number));
        SendBuiltMessage(request);
    } else {
        ShowSystemMessage(0, 3, "Not a mobile.");
    }
    // Cleared only while it is still this function, so a different callback set during the calls
    // above is left alone.
    if (g_TargetCallback == &CInputControlGump::OnPlayerPicked) g_TargetCallback = nullptr;
    EndTargetCursor();
}

CInputControlHighlightGump::CInputControlHighlightGump(int32_t x, int32_t y, int32_t unused, int32_t width,
                                                       int32_t height, uint8_t mode, int32_t maximum,
                                                       uint16_t font, uint16_t hue, int32_t editable,
                                                       int32_t centred, int32_t stretch)
    : CInputControlGump(x, y, unused, width, height, mode, maximum, font, hue, editable, centred, stretch) {
    m_TransparentBackground = 0;
}

// Takes no account of art ids or states: the nine pieces 3000 to 3008 are drawn at the field's
// full size, and hover or selection shows in the text hue alone.
void CInputControlHighlightGump::DrawBackground(CPixelBuffer&) {
    const int32_t a = kHighlightFrameArt;
    DrawFrame(0, 0, m_Width, m_Height, a, a + 1, a + 2, a + 3, a + 4, a + 5, a + 6, a + 7, a + 8, 1, 0, 0);
}

// Hover goes before selection here, the reverse of the base class's choice of background art. A
// hue of 0 means none is set, and the next one is tried.
uint16_t CInputControlHighlightGump::TextHue() const {
    if (m_Hover && m_HoverHue) return m_HoverHue;
    if (m_Selected && m_SelectedHue) return m_SelectedHue;
    return m_Hue;
}

// ---- UTF-16 ----

CUnicodeInputControlGump::CUnicodeInputControlGump(int32_t x, int32_t y, int32_t, int32_t width,
                                                   int32_t height, uint8_t mode, int32_t maximum,
                                                   uint16_t font, uint16_t hue, int32_t editable,
                                                   int32_t centred, int32_t stretch)
    : CInputControlBase<char16_t>(kCapacity16, x, y, width, height, mode, maximum, font, hue, editable,
                                  centred),
      m_TextColor(HueColors(hue)[1]) {
    m_TypeName = "UnicodeInputControl gump";
    m_TransparentBackground = 1;
    m_StretchBackground = stretch;
}

CUnicodeInputControlGump::CUnicodeInputControlGump(SizedFromArt, int32_t x, int32_t y, int32_t,
                                                   int32_t backgroundArt, int32_t alternateArt, uint8_t mode,
                                                   int32_t maximum, uint16_t font, uint16_t hue,
                                                   int32_t editable, int32_t centred, int32_t width)
    : CInputControlBase<char16_t>(kCapacity16, x, y, 0, 0, mode, maximum, font, hue, editable, centred),
      m_TextColor(HueColors(hue)[1]) {
    m_TypeName = "UnicodeInputControl gump";
    m_ArtId = backgroundArt;
    m_AlternateArt = alternateArt;
    SizeFromArt(backgroundArt, width);
}

int32_t CUnicodeInputControlGump::TextWidthN(const char16_t* text, int32_t count) const {
    return UnicodeTextWidthN(m_Font, text, count);
}

bool CUnicodeInputControlGump::CanDraw(char16_t ch) const {
    return UnicodeCanDraw(m_Font, ch);
}

int32_t CUnicodeInputControlGump::CountFitting(const char16_t* text, int32_t width) const {
    return UnicodeCountFitting(m_Font, text, width);
}

int32_t CUnicodeInputControlGump::WrappedHeight(const char16_t* text, int32_t wrapWidth) const {
    return WrappedUnicodeTextHeight(m_Font, text, wrapWidth);
}

void CUnicodeInputControlGump::WrappedPosition(const char16_t* text, int32_t index, int32_t wrapWidth,
                                               int32_t& x, int32_t& y) const {
    WrappedUnicodeCharPosition(m_Font, text, index, wrapWidth, x, y);
}

int32_t CUnicodeInputControlGump::WrappedIndexAt(const char16_t* text, int32_t wrapWidth, int32_t x,
                                                 int32_t y) const {
    return WrappedUnicodeIndexAt(m_Font, text, wrapWidth, x, y);
}

void CUnicodeInputControlGump::DrawLine(CPixelBuffer& buffer, int32_t x, int32_t y, const char16_t* text,
                                        bool caret, const Rect& clip) const {
    // Text uses the colour looked up once at construction, so a later change of m_Hue does not
    // reach it. The caret has a colour of its own in number mode only.
    const uint16_t colour = caret && m_Mode == kInputNumberMode ? HueColors(kCaretHue)[1] : m_TextColor;
    DrawUnicodeLine(buffer, x, y, m_Font, text, colour, clip);
}

void CUnicodeInputControlGump::DrawLineEllipsis(CPixelBuffer& buffer, int32_t x, int32_t y,
                                                const char16_t* text, const Rect& clip) const {
    DrawUnicodeLineEllipsis(buffer, x, y, m_Font, text, m_TextColor, clip);
}

void CUnicodeInputControlGump::DrawWrapped(CPixelBuffer& buffer, int32_t x, int32_t y, const char16_t* text,
                                           int32_t wrapWidth, const Rect& clip) const {
    // This call takes no separate wrap width; the lines break at the rectangle's right edge. That
    // edge is therefore x + wrapWidth, not the clip's: x 3 and wrap width 94 give 97. Otherwise
    // the lines would not match those WrappedPosition uses for the caret.
    DrawWrappedUnicodeText(buffer, Rect{x, y, x + wrapWidth, clip.bottom}, m_Font, text, m_TextColor);
}

// The pointer is first used merely as a key, so null or a gump that is no text entry can be passed
// and nothing happens.
void RedrawTextEntry(CGump* gump) {
    const auto found = LiveEntries().find(gump);
    if (found != LiveEntries().end() && IsValidObject(gump)) found->second(gump);
}
