/*
 * Keeps a bounded queue of text lines with their measured heights and paints them upward from the
 * newest. The maximum scroll is the sum of the heights minus the list's height, so it is negative
 * while the lines do not fill the list; a scroll equal to it shows the bottom. Code that changes a
 * height must adjust that maximum, then Report to the parent window and Redraw. The last line
 * doubles as an edit field, with a caret that is hidden at -1. In hover mode the list highlights
 * the line under the mouse and reports the one the button is released on.
 */
#include "gump/text_list.h"

#include <algorithm>

#include "base/languages.h"
#include "base/text_utf16.h"
#include "graphics/pixel/art.h"
#include "graphics/pixel/gump_art_composition.h"
#include "graphics/pixel/pixel_buffer.h"
#include "graphics/pixel/unicode_fonts.h"
#include "graphics/pixel/unicode_text_style.h"
#include "gump/focus.h"
#include "gump/gump_list.h"
#include "gump/input_control.h"
#include "gump/mouse.h"
#include "settings/config_values.h"
#include "settings/options.h"

bool g_TextPopupFontActive = false;
CLivePointer<CGMChatTextListGump> g_GMChatTextList;

namespace {

constexpr int32_t kLineHeight = kUnicodeLineHeight;
constexpr uint16_t kCaretColour = 0x7FFF;
constexpr int32_t kTextInset = 2;

// The bits a pixel uses in the current format. The 15-bit format keeps its top bit 0 after an
// inversion, so 0 becomes 0x7FFF there and 0xFFFF in 565.
uint16_t InvertMask() {
    return g_Use565 ? 0xFFFF : 0x7FFF;
}

} // namespace

// Puts the list's font, space width and text mode into the globals for the life of the object. The
// old values are read before the first change and put back by the destructor, so these objects may
// nest, as when AddLine holds one and Redraw makes another. With the popup font active only the
// font changes.
CTextListGump::CTextSettings::CTextSettings(const CTextListGump& list)
    : m_Font(GetUnicodeFont()), m_SpaceWidth(g_SpaceWidth), m_TextMode(g_UnicodeTextMode) {
    if (g_TextPopupFontActive) {
        SetUnicodeFont(1);
        return;
    }
    SetUnicodeFont(std::clamp(g_OptionChatFontNumber, 0, kUnicodeFontCount - 1));
    g_SpaceWidth = list.SpaceWidth();
    g_UnicodeTextMode = list.TextMode();
}

CTextListGump::CTextSettings::~CTextSettings() {
    SetUnicodeFont(m_Font);
    g_SpaceWidth = m_SpaceWidth;
    g_UnicodeTextMode = m_TextMode;
}

int32_t CTextListGump::SpaceWidth() const {
    return g_ConfigChatSpaceWidth;
}

uint8_t CTextListGump::TextMode() const {
    return g_ConfigChatAntiAlias;
}

CTextListGump::CTextListGump(CGump* parent, int32_t wrap, int32_t hover, int32_t maximumLines, int32_t listId,
                             int32_t background)
    : m_ListId(listId), m_Wrap(wrap), m_Hover(hover), m_MaximumLines(std::max(maximumLines, 1)),
      m_Background(background) {
    CreateSurface(1, 1);
    m_MaximumScroll = -m_Height;
    m_Scroll = m_MaximumScroll;
    if (parent) Attach(this, parent, 0);
}

// Measures with whatever font is set, so callers hold a CTextSettings. The 4 is the 2-pixel inset
// on both sides, as in Redraw's wrapping; the lower bound gives an empty line a full row.
int32_t CTextListGump::Measure(const std::u16string& text) const {
    int32_t width = 0, height = 0, baseline = 0;
    if (m_Wrap)
        MeasureWrappedUnicodeText(text.c_str(), m_Width - 4, width, height, baseline);
    else
        MeasureUnicodeText(text.c_str(), width, height, baseline);
    return std::max(height, kLineHeight);
}

void CTextListGump::Report() {
    if (CUnicodeWindowGump* parent = ::AsUnicodeWindow(m_Parent))
        parent->OnContentScrolled(m_Scroll, m_MaximumScroll, m_ListId);
}

void CTextListGump::SetRect(int32_t x, int32_t y, int32_t width, int32_t height) {
    m_X = x;
    m_Y = y;
    // The surface comes first, since Relayout measures against the new width and height.
    CreateSurface(std::max(width, 1), std::max(height, 1));
    Relayout();
    Redraw();
}

void CTextListGump::AddLine(const char16_t* text, int32_t colour, int32_t secondColour, int32_t firstSelected,
                            int32_t lastSelected, const char* tag) {
    const CTextSettings settings(*this);
    // Whether the list shows its bottom is decided before the oldest line goes: dropping it may
    // take the maximum below 0, where the scroll stops.
    const bool atBottom = m_Scroll == m_MaximumScroll;
    // A reader who has scrolled up keeps the same lines in place. With ten lines of 20 in a list
    // 60 high the maximum is 140; from a scroll of 100 the drop gives 120 and 80, and a new line
    // of 20 brings the maximum back to 140, so the remaining lines do not move on screen.
    if (LineCount() >= m_MaximumLines && !m_Lines.empty()) {
        const int32_t height = m_Lines.front().height;
        m_MaximumScroll -= height;
        m_Scroll = std::max(m_Scroll - height, 0);
        m_Lines.pop_front();
    }
    CTextLine line;
    line.text = text ? text : u"";
    line.colour = colour;
    line.secondColour = secondColour;
    line.firstSelected = firstSelected;
    line.lastSelected = lastSelected;
    for (int32_t i = 0; tag && i < 3 && tag[i]; ++i)
        line.tag[i] = tag[i];
    line.height = Measure(line.text);
    m_MaximumScroll += line.height;
    if (atBottom) m_Scroll = m_MaximumScroll;
    m_Lines.push_back(std::move(line));
    Report();
    Redraw();
}

// Restyles the first line with exactly this text. The text stays the same, so its height and the
// scroll need no change.
void CTextListGump::UpdateLine(const char16_t* text, int32_t colour, int32_t secondColour,
                               int32_t firstSelected, int32_t lastSelected, const char* tag) {
    const std::u16string_view wanted = text ? text : u"";
    for (CTextLine& line : m_Lines) {
        if (line.text != wanted) continue;
        line.colour = colour;
        line.secondColour = secondColour;
        line.firstSelected = firstSelected;
        line.lastSelected = lastSelected;
        std::fill(std::begin(line.tag), std::end(line.tag), '\0');
        for (int32_t i = 0; tag && i < 3 && tag[i]; ++i)
            line.tag[i] = tag[i];
        Redraw();
        return;
    }
    AddLine(text, colour, secondColour, firstSelected, lastSelected, nullptr);
}

void CTextListGump::RemoveLine(const char16_t* text) {
    const std::u16string_view wanted = text ? text : u"";
    const auto found = std::find_if(m_Lines.begin(), m_Lines.end(),
                                    [&](const CTextLine& line) { return line.text == wanted; });
    if (found == m_Lines.end()) return;
    const int32_t height = found->height;
    // A list at its bottom stays there, as the scroll falls by the same height as the maximum. The
    // comparison must come before the maximum changes.
    if (m_Scroll == m_MaximumScroll) m_Scroll -= height;
    m_MaximumScroll -= height;
    m_Lines.erase(found);
    Report();
    Redraw();
}

void CTextListGump::Clear() {
    for (const CTextLine& line : m_Lines)
        m_MaximumScroll -= line.height;
    m_Lines.clear();
    // The maximum is now minus the list's height, so scroll 0 puts the next line at the top: in a
    // list 100 high a line of 20 makes the maximum -80, and its bottom edge is -80 + 100 - 0 = 20.
    m_Scroll = 0;
    Report();
    Redraw();
}

void CTextListGump::ScrollTo(int32_t position) {
    m_Scroll = position;
    Report();
    Redraw();
}

void CTextListGump::ScrollFromThumb(int32_t position, int32_t range) {
    if (m_MaximumScroll <= 0 || range <= 0) return;
    // Scales the thumb's place to the text: position 30 in a range of 120 with a maximum of 200
    // gives 50. The product is 64-bit so that it cannot overflow before the division.
    m_Scroll = static_cast<int32_t>(int64_t{position} * m_MaximumScroll / range);
    Redraw();
}

void CTextListGump::ScrollByLine(int32_t down) {
    const int32_t wanted = m_Scroll + (down ? kLineHeight : -kLineHeight);
    // The 0 is applied last, so it wins over a negative maximum: a short list at -60 goes to 0,
    // with its first line at the top.
    const int32_t scroll = std::max(std::min(wanted, m_MaximumScroll), 0);
    if (scroll == m_Scroll) return;
    m_Scroll = scroll;
    Report();
    Redraw();
}

void CTextListGump::MoveCaretToEnd() {
    m_Caret = m_Lines.empty() ? 0 : static_cast<int32_t>(m_Lines.back().text.size());
    Redraw();
}

void CTextListGump::SetEditText(const char16_t* text) {
    if (m_Lines.empty()) return;
    m_Lines.back().text = text ? text : u"";
    AppendEditText(nullptr);
}

// A trailing $ works as Enter: "go$" leaves "go", which is submitted through OnKey(13). That case
// does not measure the line, so RelayoutLastLine has to run first. The caret is only pulled back
// when the text has become shorter, and a hidden caret stays at -1.
void CTextListGump::AppendEditText(const char16_t* text) {
    if (m_Lines.empty()) return;
    std::u16string& line = m_Lines.back().text;
    if (text) line += text;
    if (!line.empty() && line.back() == u'$') {
        line.pop_back();
        m_Caret = std::min(m_Caret, static_cast<int32_t>(line.size()));
        RelayoutLastLine();
        OnKey(13);
        return;
    }
    m_Caret = std::min(m_Caret, static_cast<int32_t>(line.size()));
    RelayoutLastLine();
    Redraw();
}

std::u16string CTextListGump::GetEditText() const {
    return m_Lines.empty() ? std::u16string() : m_Lines.back().text;
}

int32_t CTextListGump::GetLastLineHeight() const {
    return m_Lines.empty() ? 0 : m_Lines.back().height;
}

int32_t CTextListGump::GetEditTextWidth() {
    if (m_Lines.empty()) return 0;
    const CTextSettings settings(*this);
    int32_t width = 0, height = 0, baseline = 0;
    MeasureUnicodeText(m_Lines.back().text.c_str(), width, height, baseline);
    return width ? width + 4 : 0;
}

// Walks up from the newest line by the same arithmetic as Redraw, so it finds the line as painted.
// The top is set only on a hit. The pointer leads into m_Lines and must not be kept once that line
// can be removed.
const CTextLine* CTextListGump::LineAtMouse(int32_t& top) {
    int32_t x = 0, y = 0;
    GetMousePosition(x, y);
    ScreenToLocal(x, y);
    if (!HitTest(x, y)) return nullptr;
    int32_t bottom = m_MaximumScroll + m_Height - m_Scroll;
    for (auto line = m_Lines.rbegin(); line != m_Lines.rend(); ++line) {
        const int32_t lineTop = bottom - line->height;
        if (lineTop < m_Height && y >= lineTop && y < bottom) {
            top = lineTop;
            return &*line;
        }
        if (lineTop < 0) return nullptr;
        bottom = lineTop;
    }
    return nullptr;
}

void CTextListGump::Relayout() {
    const CTextSettings settings(*this);
    int32_t total = 0;
    for (CTextLine& line : m_Lines) {
        line.height = Measure(line.text);
        total += line.height;
    }
    m_MaximumScroll = total - m_Height;
    m_Scroll = m_MaximumScroll;
    Report();
}

void CTextListGump::RelayoutLastLine() {
    if (m_Lines.empty()) return;
    const CTextSettings settings(*this);
    CTextLine& line = m_Lines.back();
    const int32_t height = Measure(line.text);
    // Only the difference is added: a line growing from 20 to 40 raises the maximum by 20. The
    // scroll then goes to the bottom, where the edited line is.
    m_MaximumScroll += height - line.height;
    line.height = height;
    m_Scroll = m_MaximumScroll;
    Report();
}

void CTextListGump::Redraw() {
    CPixelBuffer* frame = GetFrameBuffer(0);
    if (!frame) return;
    const CTextSettings settings(*this);
    uint16_t* pixels = frame->Pixels();
    const int32_t width = frame->Width(), height = frame->Height();
    int32_t artWidth = 0, artHeight = 0;
    // A negative background is the id of art to tile and a positive one a 15-bit colour; 0, or art
    // without a size, gives a plain fill of 0.
    if (m_Background < 0 && GetGumpArtSize(static_cast<uint32_t>(-m_Background), artWidth, artHeight) &&
        artWidth > 0) {
        std::fill(pixels, pixels + frame->PixelCount(), uint16_t{0});
        TileGumpArt(static_cast<uint32_t>(-m_Background), *frame);
    } else {
        uint16_t colour = 0;
        if (m_Background > 0) {
            colour = static_cast<uint16_t>(m_Background);
            if (g_Use565) colour = static_cast<uint16_t>((colour >> 5 << 6) | (colour & 0x1F));
        }
        std::fill(pixels, pixels + frame->PixelCount(), colour);
    }
    const Rect clip{kTextInset, 0, std::max(width - kTextInset, kTextInset), height};
    // At the maximum scroll this is the frame's height, with the newest line against the bottom
    // edge. Each pixel scrolled back pushes the lines down by one.
    int32_t bottom = m_MaximumScroll + height - m_Scroll;
    int32_t newestTop = bottom;
    bool newest = true;
    for (auto line = m_Lines.rbegin(); line != m_Lines.rend(); ++line) {
        const int32_t top = bottom - line->height;
        if (newest) newestTop = top, newest = false;
        if (top < height) {
            const auto colour = static_cast<uint16_t>(line->colour);
            const auto second = static_cast<uint16_t>(line->secondColour);
            if (m_Wrap)
                DrawUnicodeTextWrappedSelected(pixels, width - 4, width, line->text.c_str(), kTextInset, top,
                                               colour, clip, second, line->firstSelected, line->lastSelected);
            else
                DrawUnicodeTextSelected(pixels, width, line->text.c_str(), kTextInset, top, colour, clip,
                                        second, line->firstSelected, line->lastSelected);
        }
        // Checked after drawing, so that a line cut by the top edge is still shown; older ones lie
        // wholly above the frame.
        if (top < 0) break;
        bottom = top;
    }
    if (m_Caret != -1 && !m_Lines.empty() && newestTop < height) {
        int32_t x = 0, y = 0;
        MeasureWrappedUnicodeTextN(m_Caret, m_Lines.back().text.c_str(), width - 4, x, y);
        DrawUnicodeText(pixels, width, u"_", x + kTextInset, newestTop + y, kCaretColour,
                        Rect{0, 0, width, height});
    }
    if (m_Hover) {
        int32_t top = 0;
        if (const CTextLine* line = LineAtMouse(top)) {
            const uint16_t mask = InvertMask();
            for (int32_t y = std::max(top, 0); y < std::min(top + line->height, height); ++y)
                for (int32_t x = kTextInset; x < width - kTextInset; ++x) {
                    uint16_t& p =
                        pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
                    p = static_cast<uint16_t>(~p & mask);
                }
        }
    }
}

void CTextListGump::OnKey(int32_t key) {
    if (m_Lines.empty()) return;
    std::u16string* text = &m_Lines.back().text;
    const auto length = static_cast<int32_t>(text->size());
    // Turns a hidden caret of -1 into 0, so a key that edits after CommitEdit works from the start
    // of the line.
    m_Caret = std::clamp(m_Caret, 0, length);
    switch (key) {
    case 8:
        if (m_Caret <= 0) break;
        // Backspace is a step left and then Delete: in "abc" with the caret at 2 it moves to 1 and
        // the b is erased.
        --m_Caret;
        [[fallthrough]];
    case kKeyDelete:
        if (m_Caret < static_cast<int32_t>(text->size())) {
            text->erase(static_cast<size_t>(m_Caret), 1);
            RelayoutLastLine();
        }
        break;
    case 9:
        break;
    case 13: {
        CUnicodeWindowGump* parent = ::AsUnicodeWindow(m_Parent);
        // The parent may change the lines or close this list while it handles the text, so the
        // text is copied and a handle tells afterwards whether the list is still open. A false
        // answer leaves the line as it is; otherwise a new empty line in the same colours becomes
        // the edit line.
        const std::u16string submitted = *text;
        const CObjectHandle<CGump> self(this);
        if (parent && !parent->OnSubmitLine(submitted.c_str(), this)) break;
        if (!IsGumpOpen(self) || m_Lines.empty()) return;
        const CTextLine last = m_Lines.back();
        m_Caret = 0;
        AddLine(u"", last.colour, last.secondColour, last.firstSelected, last.lastSelected, nullptr);
        return;
    }
    case 27:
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
    default: {
        if (key <= 0 || key > 0xFFFF || key >= 0xE000) break;
        const auto ch = static_cast<char16_t>(key);
        // The settings are in force before the glyph test, so that it is asked with the list's own
        // font selected.
        const CTextSettings settings(*this);
        if (!HasUnicodeGlyph(ch) || length >= kEditLineLimit) break;
        text->insert(static_cast<size_t>(m_Caret), 1, ch);
        ++m_Caret;
        RelayoutLastLine();
        break;
    }
    }
    Redraw();
}

void CTextListGump::CommitEdit() {
    m_Caret = -1;
    Redraw();
}

// Converts the point in place, from list to screen to parent, for the handlers that pass mouse
// input on. Without a live parent the point is left as it was.
CGump* CTextListGump::ParentPoint(int32_t& x, int32_t& y) const {
    if (!m_Parent || !IsValidObject(m_Parent)) return nullptr;
    LocalToScreen(x, y);
    m_Parent->ScreenToLocal(x, y);
    return m_Parent;
}

void CTextListGump::OnLeftDown(int32_t x, int32_t y) {
    if (m_Hover) return;
    if (CGump* parent = ParentPoint(x, y)) parent->OnLeftDown(x, y);
}

void CTextListGump::OnLeftUp(int32_t x, int32_t y) {
    if (!m_Hover) {
        if (CGump* parent = ParentPoint(x, y)) parent->OnLeftUp(x, y);
        return;
    }
    SetMouseCapture(nullptr);
    int32_t top = 0;
    const CTextLine* line = LineAtMouse(top);
    if (!line) return;
    // The owner may close the list on the report.
    const std::u16string chosen = line->text;
    if (CUnicodeWindowGump* parent = ::AsUnicodeWindow(m_Parent)) parent->OnChildNotify(chosen.c_str(), this);
}

void CTextListGump::OnRightUp(int32_t x, int32_t y) {
    if (CGump* parent = ParentPoint(x, y)) parent->OnRightUp(x, y);
}

void CTextListGump::OnMouseDrag(int32_t x, int32_t y) {
    // Redraw looks up the mouse position itself, so a repaint is enough to move the highlight.
    if (m_Hover)
        Redraw();
    else if (CGump* parent = ParentPoint(x, y))
        parent->OnMouseDrag(x, y);
}

void CTextListGump::OnMouseOver(int32_t x, int32_t y) {
    CGump::OnMouseOver(x, y);
    if (m_Hover) Redraw();
}

void CTextListGump::OnMouseLeave() {
    CGump::OnMouseLeave();
    if (m_Hover) Redraw();
}

void CTextListGump::OnMouseTick() {
    if (m_Parent && IsValidObject(m_Parent)) m_Parent->OnMouseTick();
}

// Adds one chat line, "GM" and "hi" giving "GM: hi"; a null name leaves out the prefix. Nothing is
// added without a live list or when both strings are empty.
void OnGMChatTranslated(int32_t, int32_t, const char16_t* name, const char16_t* text) {
    CGMChatTextListGump* list = g_GMChatTextList;
    if (!list || !IsValidObject(list)) return;
    const std::u16string_view who = name ? name : u"";
    const std::u16string_view what = text ? text : u"";
    if (who.empty() && what.empty()) return;
    std::u16string line;
    if (name) {
        line = who;
        line += u": ";
    }
    line += what;
    list->AddLine(line.c_str(), g_OptionChatColorText, 0, -1, -1, GetLanguageCode());
}
