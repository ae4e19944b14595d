/*
 * Draws the rows of the options window and turns presses on them into new values. A row reads its
 * option when it is built, changes its own m_Value on clicks and resets, and writes the option
 * back in Apply, so the option tables keep the old value until then. Draw and Click both get the
 * row's top from the window and work out inner positions from Height(), so their offsets must
 * change together. Text is measured and drawn under a COptionTextScope, which lends the global
 * font state to the row. A colour row gets its value later: Click opens a hue picker and leaves
 * the row in g_OptionsHueItem, and OnOptionsHueChosen delivers the answer.
 */
#include "windows/option_items.h"

#include <algorithm>

#include "base/ascii_case.h"
#include "base/reports.h"
#include "base/text_utf16.h"
#include "graphics/pixel/art.h"
#include "graphics/pixel/hues.h"
#include "graphics/pixel/span_routines.h"
#include "graphics/pixel/unicode_fonts.h"
#include "graphics/pixel/unicode_text_style.h"
#include "gump/gump.h"
#include "settings/options.h"
#include "windows/options_gump.h"
#include "windows/picker_gumps.h"

// Shared by the colour rows: while it is set, a press on a swatch opens no second picker.
CLivePointer<CHueGump> g_OptionsHuePicker;
// Does not own the row. It is set and cleared together with g_OptionsHuePicker, and the window
// clears it in LeaveOwnerLists so that it does not outlast the row.
COptionColor* g_OptionsHueItem = nullptr;

namespace {

// Click tests presses against the off art whichever state shows, so the two box arts need the same
// size.
constexpr int32_t kCheckboxOffArt = 210;
constexpr int32_t kCheckboxOnArt = 211;
constexpr int32_t kSwatchArt = 212;
constexpr int32_t kSliderLeftArt = 213;
constexpr int32_t kSliderMiddleArt = 214;
constexpr int32_t kSliderRightArt = 215;
constexpr int32_t kSliderKnobArt = 216;
constexpr int32_t kChoiceOffArt = 208;
constexpr int32_t kChoiceOnArt = 209;
// The colour of a hue that stands for it in swatches.
constexpr int32_t kHueSwatchLevel = 16;

// The swatch colour of hue number h. The game draws hue h from record h - 1 of the hue
// table, and so does the hue picker's swatch for h: a row shows, and a colour row takes, what
// the picker showed, not the next record's colour.
uint16_t HueSwatchColour(int32_t hue) {
    // Hue 5 reads record 4. Hue 0 and negative numbers have no record before them and share record
    // 0 with hue 1.
    return HueColors(static_cast<uint32_t>(hue > 0 ? hue - 1 : 0))[kHueSwatchLevel];
}

// The see-through pixels of a row's art keep the window's paper under them: copied, they would
// punch holes through which whatever lies behind the window shows.
void DrawArt(CPixelBuffer& buffer, int32_t art, int32_t x, int32_t y, const Rect& clip) {
    DrawGumpArtClipped(CopyOpaqueSpan, static_cast<uint32_t>(art), clip, x, y, buffer.Pixels(),
                       buffer.Width(), buffer.Height());
}

// Tests the art's rectangle, not its pixels, so see-through parts count as inside. The right and
// bottom edges are outside: art 20 wide at left 70 covers x 70 to 89. Art without a size is never
// hit.
bool InsideArt(int32_t art, int32_t left, int32_t top, int32_t x, int32_t y) {
    int32_t width = 0, height = 0;
    if (!GetGumpArtSize(static_cast<uint32_t>(art), width, height)) return false;
    return x >= left && y >= top && x < left + width && y < top + height;
}

// Radio choices match their option through this, so "Low" in the directive finds "low" in the
// option. Equal sizes are checked first because the loop indexes both texts with one counter.
bool SameNoCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t n = 0; n < a.size(); ++n)
        if (ToLowerAscii(a[n]) != ToLowerAscii(b[n])) return false;
    return true;
}

// Each byte becomes the code unit of the same number. The step through uint8_t matters where char
// is signed: byte 0xE9 would otherwise widen to 0xFFE9 instead of 0x00E9.
std::u16string Widen(const std::string& text) {
    std::u16string wide;
    for (char c : text)
        wide.push_back(static_cast<char16_t>(static_cast<uint8_t>(c)));
    return wide;
}

// The line a press falls on among count lines starting at first, 25 pixels apart.
int32_t LineAt(int32_t y, int32_t first, int32_t count) {
    const int32_t offset = y - first;
    const int32_t line = offset < 0 ? 0 : offset / kOptionLineStep;
    return std::clamp(line, 0, std::max(count - 1, 0));
}

} // namespace

// ---- text style -----------------------------------------------------------------

COptionTextScope::COptionTextScope() {
    // Saved before SetUnicodeFont below changes it; taken later, the destructor would give back
    // the row font instead of the caller's.
    const CTextStyleState state = SaveTextStyleState();
    m_Style = state.style;
    m_PreviousStyle = state.previousStyle;
    m_Font = state.font;
    m_PreviousFont = state.previousFont;
    // These two globals are not part of CTextStyleState, so they are kept and restored by hand.
    m_SpaceWidth = g_SpaceWidth;
    m_TextMode = g_UnicodeTextMode;
    SetUnicodeFont(0);
    g_SpaceWidth = 6;
    g_UnicodeTextMode = 0;
}

// Runs on each way out of the block, early returns included, so other text drawing does not
// inherit the row style.
COptionTextScope::~COptionTextScope() {
    RestoreTextStyleState(CTextStyleState{m_Style, m_PreviousStyle, m_Font, m_PreviousFont});
    g_SpaceWidth = m_SpaceWidth;
    g_UnicodeTextMode = m_TextMode;
}

// Empty text measures 0 whatever the font's line height, so a check box without a label is 0 + 1 =
// 1 pixel high.
int32_t MeasureOptionText(const std::u16string& text, int32_t wrapWidth) {
    if (text.empty()) return 0;
    COptionTextScope scope;
    int32_t width = 0, height = 0, baseline = 0;
    MeasureWrappedUnicodeText(text.c_str(), wrapWidth, width, height, baseline);
    return height;
}

void DrawOptionText(CPixelBuffer& buffer, const std::u16string& text, int32_t x, int32_t y, int32_t wrapWidth,
                    const Rect& clip) {
    if (text.empty()) return;
    COptionTextScope scope;
    // Cuts the clip to the buffer: a right edge of 700 becomes 640 in a buffer 640 wide. If
    // nothing is left, the text call is skipped.
    const Rect inside{std::max(clip.left, 0), std::max(clip.top, 0),
                      std::min<int32_t>(clip.right, buffer.Width()),
                      std::min<int32_t>(clip.bottom, buffer.Height())};
    if (inside.left >= inside.right || inside.top >= inside.bottom) return;
    DrawUnicodeTextWrapped(buffer.Pixels(), wrapWidth, buffer.Width(), text.c_str(), x, y,
                           OptionScreenColor(kOptionTextColor), inside, false);
}

uint16_t OptionScreenColor(uint16_t colour) {
    return g_Use565 ? ConvertTo565(colour) : colour;
}

// ---- base -------------------------------------------------------------------------

COptionItem::COptionItem(int32_t page, std::u16string label, std::u16string name, COptionsGump* owner)
    : m_Page(page), m_Label(std::move(label)), m_Name(std::move(name)), m_Owner(owner) {}

// Repaints the whole window at once. Click uses this, while resets go through MarkChanged, so that
// a page of changed rows costs one Render at the end.
void COptionItem::Redraw() {
    if (m_Owner) m_Owner->Render();
}

void COptionItem::MarkChanged() {
    if (m_Owner) m_Owner->m_NeedsRedraw = 1;
}

// ---- check box --------------------------------------------------------------------

COptionCheckbox::COptionCheckbox(int32_t page, std::u16string label, std::u16string name, COptionsGump* owner)
    : COptionItem(page, std::move(label), std::move(name), owner), m_Value(GetBooleanOption(m_Name) ? 1 : 0) {
}

void COptionCheckbox::Draw(CPixelBuffer& buffer, int32_t top, const Rect& clip) {
    DrawArt(buffer, m_Value ? kCheckboxOnArt : kCheckboxOffArt, kOptionRowX, top, clip);
    DrawOptionText(buffer, m_Label, kOptionLabelX, top, kOptionNarrowWrap, clip);
}

void COptionCheckbox::Apply() {
    SetBooleanOption(m_Name, m_Value != 0);
}

// A press on the label leaves the value alone; the box itself must be hit. The answer is false so
// that moving the mouse with the button down does not toggle it again and again.
bool COptionCheckbox::Click(int32_t x, int32_t y, int32_t top) {
    if (InsideArt(kCheckboxOffArt, kOptionRowX, top, x, y)) m_Value = m_Value ? 0 : 1;
    Redraw();
    return false;
}

void COptionCheckbox::ResetToDefault() {
    // Brought to 0 or 1 like m_Value, so the comparison below is between like values.
    const uint8_t value = GetBooleanOptionDefault(m_Name) ? 1 : 0;
    if (value == m_Value) return;
    m_Value = value;
    MarkChanged();
}

// ---- colour or hue ----------------------------------------------------------------

COptionColor::COptionColor(int32_t page, std::u16string label, std::u16string name, COptionsGump* owner,
                           bool isHue)
    : COptionItem(page, std::move(label), std::move(name), owner), m_Value(GetColorOption(m_Name)),
      m_IsHue(isHue ? 1 : 0) {}

// A hue row looks its number up in the hue table; a colour row holds the 15-bit colour itself.
uint16_t COptionColor::SwatchColor() const {
    uint16_t colour = m_IsHue ? HueSwatchColour(m_Value) : static_cast<uint16_t>(m_Value & 0x7FFF);
    // Moves red and green up one bit to make room for the sixth green bit, which stays 0: 0x7FFF
    // becomes 0xFFC0 | 0x1F = 0xFFDF.
    if (g_Use565) colour = static_cast<uint16_t>((colour >> 5) << 6 | (colour & 31));
    // Never the see-through value.
    return static_cast<uint16_t>(colour | 1);
}

void COptionColor::Draw(CPixelBuffer& buffer, int32_t top, const Rect& clip) {
    DrawArt(buffer, kSwatchArt, kOptionRowX, top, clip);
    const CGumpArt art = GetGumpArt(kSwatchArt);
    const uint16_t colour = SwatchColor();
    const int32_t left = std::max({clip.left, 0, kOptionRowX});
    const int32_t right =
        std::min({clip.right, static_cast<int32_t>(buffer.Width()), kOptionRowX + art.width});
    const int32_t upper = std::max({clip.top, 0, top});
    const int32_t lower = std::min({clip.bottom, static_cast<int32_t>(buffer.Height()), top + art.height});
    // The art's zero pixels are the window of the swatch: DrawArt left them untouched, and the
    // colour goes there, inside the art's drawn rim.
    for (int32_t y = upper; y < lower; ++y)
        for (int32_t x = left; x < right; ++x)
            if (GetGumpArtPixel(art, x - kOptionRowX, y - top) == 0) buffer.At(x, y) = colour;
    DrawOptionText(buffer, m_Label, kOptionLabelX, top, kOptionNarrowWrap, clip);
}

void COptionColor::Apply() {
    SetColorOption(m_Name, m_Value);
}

bool COptionColor::Click(int32_t x, int32_t y, int32_t top) {
    // One picker serves the colour rows, so a press during an open one keeps it within the screen
    // and changes neither the row nor who gets the answer.
    if (g_OptionsHuePicker) {
        if (IsValidObject(g_OptionsHuePicker)) g_OptionsHuePicker->ClampToScreen();
        return false;
    }
    if (!InsideArt(kSwatchArt, kOptionRowX, top, x, y)) return false;
    auto* picker = new CHueGump(100, 100, 120, 1, "", 3);
    picker->m_Graphic = 4011;
    picker->m_OptionsCallback = 1;
    CGump::Attach(picker, nullptr, 0);
    // From here the row waits; its m_Value stays as it was until OnOptionsHueChosen is called.
    g_OptionsHuePicker = picker;
    g_OptionsHueItem = this;
    picker->Redraw();
    return false;
}

void COptionColor::ResetToDefault() {
    const int32_t value = GetColorOptionDefault(m_Name);
    if (value == m_Value) return;
    m_Value = value;
    MarkChanged();
}

// Takes the picker's answer for the waiting row. Both globals are cleared before anything else, so
// the next press can open a picker even when nothing was chosen (-1) or the row is gone.
void OnOptionsHueChosen(int32_t hue) {
    COptionColor* row = g_OptionsHueItem;
    g_OptionsHueItem = nullptr;
    g_OptionsHuePicker = nullptr;
    if (!row || hue == -1) return;
    // A hue row keeps the number, a colour row the colour it stands for: answer 5 stores 5 in the
    // one and the 15-bit swatch colour of record 4 in the other.
    const int32_t value = row->m_IsHue ? hue : HueSwatchColour(hue) & 0x7FFF;
    if (value == row->m_Value) return;
    row->m_Value = value;
    if (row->m_Owner) row->m_Owner->Render();
}

// ---- font -------------------------------------------------------------------------

COptionUnifont::COptionUnifont(int32_t page, std::u16string label, std::u16string name, COptionsGump* owner)
    : COptionItem(page, std::move(label), std::move(name), owner), m_Value(GetFontOption(m_Name)) {}

void COptionUnifont::Draw(CPixelBuffer& buffer, int32_t top, const Rect& clip) {
    DrawOptionText(buffer, m_Label, kOptionRowX, top, kOptionWideWrap, clip);
    // Height() is the label's height plus 76, so this lands just under the label. With top 80 and
    // a label 20 high, the three lines stand at 100, 125 and 150.
    const int32_t first = top + Height() - 76;
    // The row's x of 70, the art's width and a gap of 6.
    const int32_t textX = GetGumpArtWidth(kChoiceOffArt) + 76;
    for (int32_t line = 0; line < 3; ++line) {
        const int32_t y = first + kOptionLineStep * line;
        DrawArt(buffer, line == m_Value ? kChoiceOnArt : kChoiceOffArt, kOptionRowX, y, clip);
        // Each line shows its own font, so the text is drawn here directly: DrawOptionText would
        // open its own scope and go back to font 0.
        COptionTextScope scope;
        SetUnicodeFont(line);
        const Rect inside{std::max(clip.left, 0), std::max(clip.top, 0),
                          std::min<int32_t>(clip.right, buffer.Width()),
                          std::min<int32_t>(clip.bottom, buffer.Height())};
        if (inside.left < inside.right && inside.top < inside.bottom)
            DrawUnicodeText(buffer.Pixels(), buffer.Width(), u"This Font", textX, y,
                            OptionScreenColor(kOptionTextColor), inside);
    }
}

void COptionUnifont::Apply() {
    SetFontOption(m_Name, m_Value);
}

bool COptionUnifont::Click(int32_t, int32_t y, int32_t top) {
    const int32_t line = LineAt(y, top + Height() - 76, 3);
    if (line != m_Value) {
        m_Value = line;
        Redraw();
    }
    return true;
}

void COptionUnifont::ResetToDefault() {
    const int32_t value = GetFontOptionDefault(m_Name);
    if (value == m_Value) return;
    m_Value = value;
    MarkChanged();
}

// ---- slider -----------------------------------------------------------------------

COptionSlider::COptionSlider(int32_t page, std::u16string label, std::u16string name, COptionsGump* owner,
                             int32_t minimum, int32_t maximum)
    : COptionItem(page, std::move(label), std::move(name), owner), m_Value(GetIntegerOption(m_Name)),
      m_Minimum(minimum), m_Maximum(maximum) {}

namespace {

// Shared by Draw and Click, so the drawn bar and the range of x that a press is scaled over have
// the same length.
int32_t SliderLength() {
    return GetGumpArtWidth(kSliderLeftArt) + 3 * GetGumpArtWidth(kSliderMiddleArt) +
           GetGumpArtWidth(kSliderRightArt);
}

} // namespace

void COptionSlider::Draw(CPixelBuffer& buffer, int32_t top, const Rect& clip) {
    DrawOptionText(buffer, m_Label, kOptionRowX, top, kOptionWideWrap, clip);
    const int32_t y = top + Height() - 21;
    // Moves along as the pieces are drawn and ends after the bar, where the number goes. Without a
    // range it stays at 70, so the number takes the bar's place.
    int32_t x = kOptionRowX;
    const int32_t length = SliderLength();
    if (HasRange()) {
        DrawArt(buffer, kSliderLeftArt, x, y, clip);
        x += GetGumpArtWidth(kSliderLeftArt);
        for (int n = 0; n < 3; ++n, x += GetGumpArtWidth(kSliderMiddleArt))
            DrawArt(buffer, kSliderMiddleArt, x, y, clip);
        DrawArt(buffer, kSliderRightArt, x, y, clip);
        x += GetGumpArtWidth(kSliderRightArt);
        // In 64 bits, because limits far apart on both sides of zero would overflow 32. HasRange
        // makes it at least 1, so the division below is sound.
        const int64_t span = static_cast<int64_t>(m_Maximum) - m_Minimum;
        // An option value outside the limits puts the knob at the nearer end, while the number
        // beside the bar still shows the real value.
        const int64_t offset = std::clamp<int64_t>(static_cast<int64_t>(m_Value) - m_Minimum, 0, span);
        // The knob travels the bar's length less its own width, so it ends flush with the bar. For
        // range 0 to 100, value 50, bar 200 and knob 20: 50 * 180 / 100 = 90, so x is 160.
        const int32_t knobX =
            kOptionRowX + static_cast<int32_t>(offset * (length - GetGumpArtWidth(kSliderKnobArt)) / span);
        DrawArt(buffer, kSliderKnobArt, knobX, y, clip);
    }
    // Without a range only the label and the value show.
    CWideString number;
    number.AssignNumber(m_Value);
    DrawOptionText(buffer, std::u16string(number.GetText() ? number.GetText() : u""), x + 6, y,
                   kOptionWideWrap, clip);
}

void COptionSlider::Apply() {
    SetIntegerOption(m_Name, m_Value);
}

// Sets the value from x alone. For range 0 to 100 and a bar of 200, x 120 gives 50 * 100 / 200 =
// 25 and x 269 rounds down to 99; the ends come from x at or beyond the bar's edges. The middle
// case needs x inside the bar, so length is above 0 there. True keeps the drag with the row.
bool COptionSlider::Click(int32_t x, int32_t, int32_t) {
    if (!HasRange()) return false;
    const int32_t length = SliderLength();
    int32_t value = m_Maximum;
    if (x <= kOptionRowX)
        value = m_Minimum;
    else if (x < kOptionRowX + length)
        value = static_cast<int32_t>(m_Minimum + (static_cast<int64_t>(m_Maximum) - m_Minimum) *
                                                     (x - kOptionRowX) / length);
    if (value != m_Value) {
        m_Value = value;
        Redraw();
    }
    return true;
}

void COptionSlider::ResetToDefault() {
    const int32_t value = GetIntegerOptionDefault(m_Name);
    if (value == m_Value) return;
    m_Value = value;
    MarkChanged();
}

// ---- radio ------------------------------------------------------------------------

COptionRadio::COptionRadio(int32_t page, std::u16string label, std::u16string name, COptionsGump* owner,
                           const std::u16string& directive)
    : COptionItem(page, std::move(label), std::move(name), owner) {
    // Cuts the choices out of the bracket: in "#RADIO[a|b|c]%Name" the brackets are at 6 and 12,
    // which leaves the 5 characters "a|b|c". Without a closing bracket the rest of the text
    // counts.
    const size_t open = directive.find(u'[');
    if (open != std::u16string::npos) {
        const size_t close = directive.find(u']', open + 1);
        const std::u16string inside = directive.substr(
            open + 1, close == std::u16string::npos ? std::u16string::npos : close - open - 1);
        size_t start = 0;
        int32_t pieces = 0;
        // Each bar ends a piece, and the last piece runs to the end. Empty pieces count too:
        // "a||b" gives three choices and "[]" one empty one. Pieces past the limit are counted for
        // the report but not stored.
        while (true) {
            const size_t bar = inside.find(u'|', start);
            const std::u16string piece =
                inside.substr(start, bar == std::u16string::npos ? bar : bar - start);
            if (m_ChoiceCount < kOptionRadioChoiceLimit) m_Choices[m_ChoiceCount++] = piece;
            ++pieces;
            if (bar == std::u16string::npos) break;
            start = bar + 1;
        }
        // Static, so one report is made for the whole run, however many rows are too long.
        static bool s_Told = false;
        if (pieces > kOptionRadioChoiceLimit && !s_Told) {
            s_Told = true;
            ReportMessage("An options row offers more than %d choices; the rest are left out.",
                          kOptionRadioChoiceLimit);
        }
    }
    // Reads m_Name, since name was moved from in the initializer list.
    m_Value = Widen(GetStringOption(m_Name));
    bool found = false;
    for (int32_t n = 0; n < m_ChoiceCount && !found; ++n)
        found = SameNoCase(m_Choices[n], m_Value);
    // A value that matches no choice gives way to the first one, which the next Apply then writes
    // to the option.
    if (!found) m_Value = m_ChoiceCount > 0 ? m_Choices[0] : std::u16string();
}

// Three choices under a label 20 high make 20 + 75 + 1 = 96. Draw and Click take the last two
// terms off again to find the first choice line.
int32_t COptionRadio::Height() {
    return LabelHeight(kOptionNarrowWrap) + kOptionLineStep * m_ChoiceCount + 1;
}

void COptionRadio::Draw(CPixelBuffer& buffer, int32_t top, const Rect& clip) {
    DrawOptionText(buffer, m_Label, kOptionRowX, top, kOptionWideWrap, clip);
    const int32_t first = top + Height() - kOptionLineStep * m_ChoiceCount - 1;
    const int32_t textX = GetGumpArtWidth(kChoiceOffArt) + 76;
    for (int32_t n = 0; n < m_ChoiceCount; ++n) {
        const int32_t y = first + kOptionLineStep * n;
        DrawArt(buffer, SameNoCase(m_Choices[n], m_Value) ? kChoiceOnArt : kChoiceOffArt, kOptionRowX, y,
                clip);
        DrawOptionText(buffer, m_Choices[n], textX, y, kOptionWideWrap, clip);
    }
}

void COptionRadio::Apply() {
    SetStringOption(m_Name, m_Value);
}

bool COptionRadio::Click(int32_t, int32_t y, int32_t top) {
    // Without choices there is no line to pick, and m_Choices must not be read for one.
    if (m_ChoiceCount <= 0) return false;
    const int32_t line = LineAt(y, top + Height() - kOptionLineStep * m_ChoiceCount - 1, m_ChoiceCount);
    if (!SameNoCase(m_Choices[line], m_Value)) {
        // Takes the spelling of the directive, which may differ in letter case from what the
        // option held.
        m_Value = m_Choices[line];
        Redraw();
    }
    return true;
}

void COptionRadio::ResetToDefault() {
    const std::u16string value = Widen(GetStringOptionDefault(m_Name));
    if (SameNoCase(value, m_Value)) return;
    m_Value = value;
    MarkChanged();
}
