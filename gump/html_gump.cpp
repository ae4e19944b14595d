/*
 * Shows a CHtmlDocument in a gump with an optional frame and scroll bar, and adds a caret,
 * selection, typing, link clicks, moving and resizing. SetRect works out the text rectangle,
 * SetText builds the document, and Layout draws both into the gump's own surface and derives the
 * scroll range from the height Draw returns. Input handlers change the scroll, the caret pair or
 * the first run's text and then call Layout, so the picture is rebuilt rather than patched.
 * Editing touches run 0 alone. Handlers that call out to parents, callbacks or pages hold a handle
 * to this gump and check it before touching members again.
 */
#include "gump/html_gump.h"

#include <algorithm>

#include "community/link_func.h"
#include "graphics/pixel/art.h"
#include "graphics/pixel/pixel_buffer.h"
#include "graphics/pixel/unicode_fonts.h"
#include "graphics/pixel/unicode_text_style.h"
#include "gump/focus.h"
#include "gump/gump_list.h"
#include "gump/html_document.h"
#include "gump/input_control.h"
#include "gump/mouse.h"
#include "world/game_state.h"
#include "world/serial_index.h"
#include "world/world_objects.h"

// One buffer for all these gumps: Shift+Delete fills it and Shift+Insert pastes it, so text can be
// carried from one gump to another.
std::u16string g_HtmlCutBuffer;
// The position is stored when a move ends and the size on each accepted resize step.
// ResetHtmlState repeats these starting values, so the two places must agree.
int32_t g_HtmlGumpLastX = 10;
int32_t g_HtmlGumpLastY = 10;
int32_t g_HtmlGumpLastWidth = 300;
int32_t g_HtmlGumpLastHeight = 170;

namespace {

constexpr int32_t kLineStep = kHtmlLineHeight;

// The art repeated from x0 up to x1 at y (the last copy cut at x1), inside clip.
void TileRow(CPixelBuffer& buffer, int32_t art, int32_t x0, int32_t x1, int32_t y, const Rect& clip) {
    // Art without a width would never advance the loop, hence the early return. With a step of 40
    // from 10 to 100, copies start at 10, 50 and 90, and the area cuts the last one to 10 pixels.
    const int32_t step = GetGumpArtWidth(art);
    if (step <= 0 || x1 <= x0) return;
    const Rect area = IntersectRect(clip, Rect{x0, clip.top, x1, clip.bottom});
    for (int32_t x = x0; x < x1; x += step)
        DrawGumpArtClipped(CopySpan, static_cast<uint32_t>(art), area, x, y, buffer.Pixels(), buffer.Width(),
                           buffer.Height());
}

void DrawPiece(CPixelBuffer& buffer, int32_t art, int32_t x, int32_t y, const Rect& clip) {
    DrawGumpArtClipped(CopySpan, static_cast<uint32_t>(art), clip, x, y, buffer.Pixels(), buffer.Width(),
                       buffer.Height());
}

bool ShiftOnly() {
    return IsShiftHeld() && !IsCtrlHeld() && !IsAltHeld();
}

} // namespace

void ResetHtmlState() {
    g_HtmlCutBuffer.clear();
    g_HtmlGumpLastX = g_HtmlGumpLastY = 10;
    g_HtmlGumpLastWidth = 300;
    g_HtmlGumpLastHeight = 170;
    ResetWebHistory();
}

CHtmlGump::CHtmlGump(CGump* parent, int32_t id, int32_t flags, int32_t tabToParent, int32_t attach)
    : m_Id(id), m_TabToParent(tabToParent), m_Flags(flags) {
    // The nine pieces have consecutive art numbers in reading order: 0 to 2 are the top row, 3 to
    // 5 the middle, 6 to 8 the bottom. One-line gumps take the small set even without the small
    // frame flag.
    const int32_t first = (flags & (kHtmlOneLine | kHtmlGumpSmallFrame)) ? kHtmlSmallFrameArt : kHtmlFrameArt;
    for (int32_t n = 0; n < 9; ++n)
        m_FrameArt[n] = first + n;
    CreateSurface(1, 1);
    if (!(flags & kHtmlGumpNoScrollBar)) m_ScrollBar = new CScrollBarGump(this);
    if (attach && parent) Attach(this, parent, 0);
}

CHtmlGump::~CHtmlGump() {
    // Again for a page that never ended through a deletion; it forgets only itself.
    if (m_GMCallPage) ForgetGMCallPage(this);
    if (m_Document) m_Document->Clear();
}

void CHtmlGump::LeaveOwnerLists() {
    // As the page ends: once it has ended the call's pointer no longer names it, and its menu
    // would stay.
    if (m_GMCallPage) ForgetGMCallPage(this);
    CUnicodeWindowGump::LeaveOwnerLists();
}

// CreateSurface comes first because the rectangles are computed from m_Width and m_Height. The
// left piece's width is also taken off the right side and the top piece's height off the bottom.
// With a width of 300, a left piece of 10 and a bar of 15, the text spans 10 to 275.
void CHtmlGump::SetRect(int32_t x, int32_t y, int32_t width, int32_t height) {
    m_X = x;
    m_Y = y;
    CreateSurface(std::max(width, 1), std::max(height, 1));
    m_TextRect = Rect{0, 0, m_Width, m_Height};
    if (!(m_Flags & kHtmlGumpNoFrame)) {
        const int32_t top = GetGumpArtHeight(m_FrameArt[1]), left = GetGumpArtWidth(m_FrameArt[3]);
        m_TextRect = Rect{left, top, m_Width - left, m_Height - top};
    }
    if (m_ScrollBar) {
        const int32_t bar = GetGumpArtWidth(kScrollDownArt);
        m_TextRect.right -= bar;
        if (m_TextRect.bottom > m_TextRect.top) m_ScrollBar->Layout(m_Width - bar, 0, m_Height);
    }
    Layout();
}

// While the pixels are gone Layout returns at its buffer check, so text, caret and scroll can
// still change; RemakePixels then draws the current state.
void CHtmlGump::ReleasePixels() {
    SetFrameBuffer(0, nullptr);
    if (m_ScrollBar && IsValidObject(m_ScrollBar)) m_ScrollBar->SetFrameBuffer(0, nullptr);
}

void CHtmlGump::RemakePixels() {
    CreateSurface(std::max(m_Width, 1), std::max(m_Height, 1));
    if (m_ScrollBar && IsValidObject(m_ScrollBar)) m_ScrollBar->PaintTrack();
    Layout();
}

// The gump's flag word is handed to the document as it stands, so gump flags and document flags
// share one set of bits. The range of 100 is provisional until Layout measures the content. The
// caret and selection are not reset here.
void CHtmlGump::SetText(const char16_t* text, int32_t colour) {
    m_Document = std::make_unique<CHtmlDocument>(text, m_Flags, colour);
    m_MaximumScroll = 100;
    m_Scroll = 0;
    if (m_ScrollBar) m_ScrollBar->SetThumbPosition(0, 100);
    Layout();
}

// The width passed in leaves out the scroll bar's column. The middle piece is tiled over the
// interior too, so a framed gump gets its background repainted here.
void CHtmlGump::DrawFramePieces(CPixelBuffer& buffer, int32_t width) const {
    const int32_t height = m_Height;
    const Rect all{0, 0, width, height};
    const int32_t* art = m_FrameArt;
    const int32_t topHeight = GetGumpArtHeight(art[1]);
    DrawPiece(buffer, art[0], 0, 0, all);
    TileRow(buffer, art[1], GetGumpArtWidth(art[0]), width - GetGumpArtWidth(art[2]), 0, all);
    DrawPiece(buffer, art[2], width - GetGumpArtWidth(art[2]), 0, all);
    const int32_t bottomY = height - topHeight;
    DrawPiece(buffer, art[6], 0, bottomY, all);
    TileRow(buffer, art[7], GetGumpArtWidth(art[6]), width - GetGumpArtWidth(art[8]), bottomY, all);
    DrawPiece(buffer, art[8], width - GetGumpArtWidth(art[8]), bottomY, all);
    // Rows advance by the smallest non-zero height of the three middle pieces, so none leaves a
    // gap; heights of 20, 16 and 20 give a step of 16, and taller pieces are overlapped by the
    // next row. If all are zero the loop would not advance, so it is skipped.
    int32_t step = 0;
    for (const int32_t piece : {art[3], art[4], art[5]}) {
        const int32_t h = GetGumpArtHeight(piece);
        if (h > 0) step = step ? std::min(step, h) : h;
    }
    if (step <= 0) return;
    // The bottom row is already drawn, and this clip keeps the last middle row off it. The max
    // keeps the band from turning inside out when the gump is shorter than two rows.
    const Rect band{0, topHeight, width, std::max(bottomY, topHeight)};
    for (int32_t y = topHeight; y < bottomY; y += step) {
        DrawPiece(buffer, art[3], 0, y, band);
        TileRow(buffer, art[4], GetGumpArtWidth(art[3]), width - GetGumpArtWidth(art[5]), y, band);
        DrawPiece(buffer, art[5], width - GetGumpArtWidth(art[5]), y, band);
    }
}

void CHtmlGump::Layout() {
    CPixelBuffer* buffer = GetFrameBuffer(0);
    if (!buffer) return;
    const int32_t width = m_Width, height = m_Height;
    const int32_t area = m_ScrollBar ? width - GetGumpArtWidth(kScrollDownArt) : width;
    if (!(m_Flags & kHtmlGumpNoFrame)) DrawFramePieces(*buffer, area);
    int32_t content = 0;
    // Draw clears the background only without a frame, because otherwise the clear would wipe the
    // frame's middle just painted. The full surface width is passed as the pitch, and m_TextRect
    // does the clipping.
    if (m_Document)
        content = m_Document->Draw(buffer->Pixels(), width, height, &m_TextRect, m_Scroll, m_Caret,
                                   m_SelectionEnd, (m_Flags & kHtmlGumpNoFrame) != 0);
    // Content 500 high in a rectangle from 10 to 160 gives 500 + 10 - 160 = 350. Content that fits
    // gives 1, so the range handed to the scroll bar stays positive.
    m_MaximumScroll = std::max(content + m_TextRect.top - m_TextRect.bottom, 1);
    SetThumb();
    // Inverts the finished picture, which works only because the text area was redrawn above;
    // inverting twice would restore it. In 15-bit mode the mask keeps the top bit clear, so 0x7FFF
    // becomes 0.
    if (m_Selected) {
        const uint16_t mask = g_Use565 ? 0xFFFF : 0x7FFF;
        const Rect rect = IntersectRect(m_TextRect, Rect{0, 0, width, height});
        for (int32_t y = rect.top; y < rect.bottom; ++y)
            for (int32_t x = rect.left; x < rect.right; ++x)
                buffer->At(x, y) = static_cast<uint16_t>(~buffer->At(x, y) & mask);
    }
}

void CHtmlGump::SetThumb() {
    if (m_ScrollBar) m_ScrollBar->SetThumbPosition(m_Scroll, m_MaximumScroll);
}

// A true result also guarantees that Run(0) exists, which OnKey relies on.
bool CHtmlGump::EditsText() const {
    return m_Document && m_Document->RunCount() > 0 && !(m_Flags & kHtmlNoCaret);
}

int32_t CHtmlGump::TextLength() const {
    return m_Document && m_Document->RunCount() > 0 ? static_cast<int32_t>(m_Document->Run(0).text.size())
                                                    : 0;
}

std::u16string CHtmlGump::GetText() const {
    return m_Document && m_Document->RunCount() > 0 ? m_Document->Run(0).text : std::u16string();
}

bool CHtmlGump::InTextRect(int32_t x, int32_t y) const {
    return x >= m_TextRect.left && x < m_TextRect.right && y >= m_TextRect.top && y < m_TextRect.bottom;
}

// Works once: the first click, drag or BeginEdit drops the placeholder text, and later calls leave
// what was typed alone. It runs before any hit test so that the index refers to the emptied text.
void CHtmlGump::EmptyPlaceholder() {
    if (!m_Placeholder) return;
    m_Placeholder = 0;
    if (m_Document && m_Document->RunCount() > 0) m_Document->Run(0).text.clear();
}

void CHtmlGump::TakeFocus() {
    ReleaseGumpFocus();
    SetGumpFocus(this);
}

void CHtmlGump::BeginEdit() {
    EmptyPlaceholder();
    m_Caret = m_SelectionEnd = 0;
    Layout();
    TakeFocus();
}

// Follows m_SelectionEnd, the end that moves. The y found already has the scroll taken off, so it
// compares directly with the text rectangle. With a bottom of 160, no bottom margin and the caret
// at 150, 150 - 160 + 18 scrolls down by 8. Call it after Layout, since the clamp uses the range
// computed there.
void CHtmlGump::ScrollToCaret() {
    int32_t x = 0, y = 0;
    if (!m_Document || !m_Document->PointOfCharIndex(m_SelectionEnd, x, y, &m_TextRect, m_Scroll)) return;
    const int32_t before = m_Scroll;
    const int32_t top = m_TextRect.top + m_Document->m_TopMargin;
    if (y < top) {
        m_Scroll -= top - y;
    } else if (y > top) {
        const int32_t below = y + m_Document->m_BottomMargin - m_TextRect.bottom + kLineStep;
        if (below > 0) m_Scroll += below;
    }
    m_Scroll = std::clamp(m_Scroll, 0, std::max(m_MaximumScroll, 0));
    SetThumb();
    // The picture is redrawn only when the scroll changed; every caller laid it out just before.
    if (m_Scroll != before) Layout();
}

// Either end may be the larger: caret 7 and end 3 erase four characters from 3 and leave both at
// 3. Without a document the length is 0, and no two different positions fit in that, so Run(0) is
// not reached. The cut buffer keeps its content when nothing is selected. Redrawing is left to the
// caller.
void CHtmlGump::DeleteSelection(bool copy) {
    const int32_t length = TextLength();
    if (m_Caret == m_SelectionEnd || m_Caret < 0 || m_SelectionEnd < 0 || m_Caret > length ||
        m_SelectionEnd > length)
        return;
    const int32_t low = std::min(m_Caret, m_SelectionEnd), high = std::max(m_Caret, m_SelectionEnd);
    m_Caret = m_SelectionEnd = low;
    std::u16string& text = m_Document->Run(0).text;
    if (copy) g_HtmlCutBuffer = text.substr(static_cast<size_t>(low), static_cast<size_t>(high - low));
    text.erase(static_cast<size_t>(low), static_cast<size_t>(high - low));
}

void CHtmlGump::Insert(const std::u16string& text) {
    if (!EditsText() || m_Caret < 0 || text.empty()) return;
    const int32_t limit = (m_Flags & kHtmlOneLine) ? kHtmlOneLineEditLimit : kHtmlEditLimit;
    const int32_t length = TextLength();
    // Text exactly at the limit still takes one more character, so the longest text is limit + 1.
    // With a limit of 100 and 98 characters, the room is 3.
    if (length > limit) return;
    // A paste never takes the text past the length that typing reaches.
    const size_t room = static_cast<size_t>(limit + 1 - length);
    const std::u16string kept = text.substr(0, std::min(text.size(), room));
    // The caret can lie beyond the text, for instance after SetText brought a shorter one, and
    // inserting past the end of a string throws.
    m_Caret = std::min(m_Caret, length);
    m_Document->Run(0).text.insert(static_cast<size_t>(m_Caret), kept);
    m_Caret += static_cast<int32_t>(kept.size());
    m_SelectionEnd = m_Caret;
}

// Escape drops focus and caret even where the text can't be edited. The other cases change only
// text and positions and break to the shared end, where Layout must precede ScrollToCaret so that
// the scroll range matches the new text.
void CHtmlGump::OnKey(int32_t key) {
    if (key == 27) {
        ReleaseGumpFocus();
        m_Caret = m_SelectionEnd = -1;
        Layout();
        return;
    }
    if (!EditsText()) return;
    const bool shift = ShiftOnly();
    const int32_t length = TextLength();
    const bool selection = m_Caret != m_SelectionEnd && m_Caret >= 0 && m_SelectionEnd >= 0;
    switch (key) {
    case 13:
        if (m_Flags & (kHtmlOneLine | kHtmlNoCaret)) break;
        DeleteSelection(false);
        Insert(u"\n");
        break;
    case 9:
        if (m_TabToParent) {
            // Returns at once, so this gump is neither edited nor redrawn after its parent has
            // handled the key.
            if (m_Parent && IsValidObject(m_Parent)) m_Parent->OnTabKey();
            return;
        }
        DeleteSelection(false);
        Insert(u"    ");
        break;
    case 8:
        if (selection) {
            DeleteSelection(false);
        } else if (m_Caret > 0 && m_Caret <= length) {
            // The decrement moves the caret and yields the index to erase: from caret 3, character
            // 2 goes and the caret stands at 2.
            m_SelectionEnd = --m_Caret;
            m_Document->Run(0).text.erase(static_cast<size_t>(m_Caret), 1);
        }
        break;
    case kKeyDelete:
        if (selection)
            DeleteSelection(shift);
        else if (m_Caret >= 0 && m_Caret < length)
            m_Document->Run(0).text.erase(static_cast<size_t>(m_Caret), 1);
        break;
    case kKeyInsert:
        if (!shift) break;
        DeleteSelection(false);
        Insert(g_HtmlCutBuffer);
        break;
    case kKeyLeft:
        // With Shift only m_SelectionEnd moves and m_Caret stays as the fixed end. Without it both
        // meet beside the caret, so caret 5 with end 9 becomes 4 and 4.
        if (shift)
            m_SelectionEnd = std::max(m_SelectionEnd - 1, 0);
        else if (m_Caret > 0)
            m_SelectionEnd = --m_Caret;
        else
            m_SelectionEnd = 0;
        break;
    case kKeyRight:
        if (shift)
            m_SelectionEnd = std::min(m_SelectionEnd + 1, length);
        else if (m_Caret < length)
            m_SelectionEnd = ++m_Caret;
        else
            m_SelectionEnd = m_Caret;
        break;
    case kKeyUp:
    case kKeyDown: {
        if (m_Flags & (kHtmlOneLine | kHtmlNoCaret)) break;
        int32_t x = 0, y = 0;
        // Moves by pixels rather than by counting characters: the point of the current position is
        // shifted one line height and hit-tested again, which keeps the column by x. Both calls
        // need the same rectangle and scroll. If no character is found, the selection collapses to
        // the caret.
        if (!m_Document->PointOfCharIndex(shift ? m_SelectionEnd : m_Caret, x, y, &m_TextRect, m_Scroll))
            break;
        y += key == kKeyUp ? -kLineStep : kLineStep;
        const int32_t index = m_Document->CharIndexAtPoint(x, y, &m_TextRect, m_Scroll);
        if (index >= 0 && index <= length) {
            if (shift)
                m_SelectionEnd = index;
            else
                m_Caret = m_SelectionEnd = index;
        } else {
            m_SelectionEnd = m_Caret;
        }
        break;
    }
    case kKeyHome:
    case kKeyEnd: {
        // These go to the ends of the whole text, not of the current line.
        const int32_t to = key == kKeyHome ? 0 : length;
        m_SelectionEnd = to;
        if (!shift) m_Caret = to;
        break;
    }
    default: {
        if (key < 32 || key >= 0xE000) break;
        // The glyph lookup depends on the shared text style, so the run's style is set for the
        // test and the former one put back. The test comes before DeleteSelection, so a character
        // the font lacks does not destroy the selection.
        const CTextStyleState saved = SaveTextStyleState();
        SetTextStyle(m_Document->Run(0).style);
        const bool drawable = HasUnicodeGlyph(static_cast<char16_t>(key));
        RestoreTextStyleState(saved);
        if (!drawable) break;
        DeleteSelection(false);
        Insert(std::u16string(1, static_cast<char16_t>(key)));
        break;
    }
    }
    Layout();
    ScrollToCaret();
}

// The cases are tried in order and some end the click: resizing first, then a pending target on a
// GM call page, then moving. Only a gump that isn't movable goes on to place the caret, report its
// id and pass the click to its parent.
void CHtmlGump::OnLeftDown(int32_t x, int32_t y) {
    m_GrabPointX = x;
    m_GrabPointY = y;
    if (m_Resizable && IsShiftHeld()) {
        m_Resizing = 1;
        return;
    }
    // The target callback and the parent's command can close this gump, so the handle is tested
    // after each before members are used.
    const CObjectHandle<CGump> self(this);
    // Only the GM call page targets the call's customer; any other page is plain text.
    if (m_GMCallPage && g_TargetMode && g_TargetCallback)
        if (CSceneObject* customer = FindObjectBySerial(GetGMCallCustomerSerial()))
            g_TargetCallback(customer);
    if (!IsGumpOpen(self)) return;
    if (m_Movable) {
        m_Moving = 1;
        return;
    }
    if (!(m_Flags & kHtmlNoCaret) && InTextRect(x, y)) {
        EmptyPlaceholder();
        if (m_Document) {
            const int32_t index = m_Document->CharIndexAtPoint(x, y, &m_TextRect, m_Scroll);
            if (index != -1) m_Caret = m_SelectionEnd = index;
        }
        Layout();
        TakeFocus();
    }
    const CObjectHandle<CGump> parent = m_Parent && IsValidObject(m_Parent) ? m_Parent : nullptr;
    if ((m_Flags & kHtmlGumpReportsId) && InTextRect(x, y) && parent) {
        parent->m_ReportedId = m_Id;
        parent->OnCommand(m_Id);
        if (!IsGumpOpen(self)) return;
    }
    // Points are relative to this gump; adding its position turns them into the parent's
    // coordinates.
    if (parent && IsValidObject(parent)) parent->OnLeftDown(x + m_X, y + m_Y);
}

void CHtmlGump::OnMouseDrag(int32_t x, int32_t y) {
    // Pressing or releasing Shift in mid-drag switches between resizing and moving without a new
    // click.
    if (m_Resizing && !IsShiftHeld()) {
        m_Resizing = 0;
        m_Moving = 1;
    } else if (m_Moving && m_Resizable && IsShiftHeld()) {
        m_Moving = 0;
        m_Resizing = 1;
    }
    if (m_Moving) {
        // The grab point stays fixed here, because x and y are relative to the gump and it moves
        // along under the pointer.
        MoveBy(x - m_GrabPointX, y - m_GrabPointY, 1, nullptr, 1);
    } else if (m_Resizing) {
        const int32_t width = m_Width + x - m_GrabPointX, height = m_Height + y - m_GrabPointY;
        if (width >= kHtmlGumpMinimumSize && height >= kHtmlGumpMinimumSize) {
            SetRect(m_X, m_Y, width, height);
            // In a resize the origin stays put, so the grab point must follow. Grabbed at 290 and
            // dragged to 300, the gump widens by 10; with the old grab point the next event at 300
            // would add 10 again. A size below the minimum changes neither.
            m_GrabPointX = x;
            m_GrabPointY = y;
            g_HtmlGumpLastWidth = width;
            g_HtmlGumpLastHeight = height;
        }
    } else if (!(m_Flags & kHtmlNoCaret) && InTextRect(x, y)) {
        EmptyPlaceholder();
        if (m_Document) {
            const int32_t index = m_Document->CharIndexAtPoint(x, y, &m_TextRect, m_Scroll);
            // m_Caret stays where the press put it while the other end follows the pointer, which
            // makes the selection.
            if (index >= 0 && m_Caret >= 0) m_SelectionEnd = index;
        }
        Layout();
        if (g_FocusGump != this) TakeFocus();
    }
    if (m_Parent && IsValidObject(m_Parent)) m_Parent->OnMouseDrag(x + m_X, y + m_Y);
}

void CHtmlGump::FollowLinkAt(int32_t x, int32_t y) {
    std::u16string url;
    const int32_t result = m_Document->ActivateLinkAt(x, y, url);
    // The url is tested before the result because an anchor's y can equal kLinkUrl or
    // kLinkInternalUrl: 0 with an empty url means scroll to the top. The caller must ensure that
    // m_Document exists.
    if (!url.empty()) {
        m_Caret = m_SelectionEnd = -1;
        const CObjectHandle<CGump> self(this);
        if (result == kLinkInternalUrl)
            SendGMServiceWideText(1, url.c_str());
        else
            OpenLinkedWebPage(url.c_str());
        if (IsGumpOpen(self)) Layout();
    } else if (result != kLinkNone) {
        // An anchor near the end can't be brought to the top: y 900 with a range of 350 scrolls to
        // 350.
        m_Scroll = std::min(result, m_MaximumScroll);
        SetThumb();
        Layout();
    }
}

void CHtmlGump::OnLeftUp(int32_t x, int32_t y) {
    SetMouseCapture(nullptr);
    if (m_Moving) {
        g_HtmlGumpLastX = m_X;
        g_HtmlGumpLastY = m_Y;
    }
    // Cleared before the link is followed, since that can close the gump and the function then
    // returns.
    m_Moving = m_Resizing = 0;
    const CObjectHandle<CGump> self(this);
    if (m_Document && !(m_Flags & (kHtmlPlainText | kHtmlNoLinks))) FollowLinkAt(x, y);
    if (!IsGumpOpen(self)) return;
    if (m_Parent && IsValidObject(m_Parent)) m_Parent->OnLeftUp(x + m_X, y + m_Y);
}

void CHtmlGump::OnRightDown(int32_t x, int32_t y) {
    if (m_GMCallPage) ShowGMCallMenu(this, x, y);
}

void CHtmlGump::OnRightUp(int32_t x, int32_t y) {
    // Gives up the capture only if this gump holds it, unlike the left button's release.
    if (g_CaptureGump == this) SetMouseCapture(nullptr);
    if (m_Parent && IsValidObject(m_Parent)) m_Parent->OnRightUp(x + m_X, y + m_Y);
}

void CHtmlGump::OnMouseTick() {
    if (m_Parent && IsValidObject(m_Parent)) m_Parent->OnMouseTick();
}

void CHtmlGump::OnScrollBarMoved(int32_t position, int32_t range, CGump*) {
    if (m_MaximumScroll <= 0 || range <= 0) return;
    // Rescales the bar's position to the document's range: 50 of 100 with a maximum of 350 gives
    // 175. The product is formed in 64 bits so that it can't overflow, and the check above rules
    // out division by zero.
    m_Scroll =
        std::clamp(static_cast<int32_t>(int64_t{position} * m_MaximumScroll / range), 0, m_MaximumScroll);
    SetThumb();
    Layout();
}

bool CHtmlGump::OnScrollBarStep(int32_t down, CGump*) {
    // Steps one text line and stops at the ends: from 340 with a maximum of 350 it goes to 350. At
    // an end nothing is redrawn, but the result is still true.
    const int32_t scroll =
        std::clamp(m_Scroll + (down ? kLineStep : -kLineStep), 0, std::max(m_MaximumScroll, 0));
    if (scroll != m_Scroll) {
        m_Scroll = scroll;
        SetThumb();
        Layout();
    }
    return true;
}
