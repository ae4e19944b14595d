/*
 * Shows the mail store as two scrolling lists, one of messages grouped by correspondent and one of
 * addresses. Each list paints its frame and headings on its own surface and lays child row gumps
 * over it; Redraw is the common path, and where entries are shown it calls Rebuild, which replaces
 * the rows under g_MailStoreLock and sets the scroll range. A press on a row goes to the list,
 * which passes it to the window, and then the row reports its index so that the list changes the
 * selection and redraws. The scroll bar works the same way through m_Scroll. Rows hold only an
 * index into the store, so they are rebuilt rather than updated.
 */
#include "community/mail_list.h"

#include <algorithm>
#include <string>

#include "community/gm_service.h"
#include "community/mail_store.h"
#include "graphics/pixel/art.h"
#include "graphics/pixel/pixel_buffer.h"
#include "graphics/pixel/unicode_fonts.h"
#include "graphics/pixel/unicode_text_style.h"
#include "gump/focus.h"
#include "gump/gump_func.h"
#include "gump/gump_list.h"
#include "gump/mouse.h"
#include "gump/scroll_track.h"

namespace {

constexpr uint32_t kStatusStyle = 4;
constexpr uint32_t kHeaderStyle = 36;
constexpr uint32_t kDateStyle = 2;
constexpr int32_t kTextColour = 1;
// The message cells start this far right of the From column.
constexpr int32_t kMessageIndent = 30;
// Heading texts are filled with spaces up to this many characters.
constexpr size_t kHeaderWidth = 66;

// Stored gump pointers can outlive their gump, so parents, rows and scroll bars are tested with
// this before use.
bool IsLive(const CGump* gump) {
    return gump && IsValidObject(gump);
}

int32_t ScrollBarWidth() {
    // A negative art width counts as 0, so the layout never grows beyond the list's own width.
    return std::max(GetGumpArtWidth(kScrollDownArt), 0);
}

void DrawText(CPixelBuffer& buffer, uint32_t style, const std::u16string& text, int32_t x, int32_t y,
              uint16_t colour) {
    // The text style is shared state. It is saved and put back so that text drawn later elsewhere
    // does not inherit the list's style.
    const CTextStyleState saved = SaveTextStyleState();
    SetTextStyle(style);
    DrawUnicodeText(buffer.Pixels(), buffer.Width(), text.c_str(), x, y, colour,
                    Rect{0, 0, buffer.Width(), buffer.Height()});
    RestoreTextStyleState(saved);
}

// The nine-piece background left of the scroll bar's column.
void DrawBackground(CGump& list) {
    const int32_t width = std::max(list.m_Width - ScrollBarWidth(), 1);
    const int32_t a = kMailListFrameArt;
    list.DrawFrame(0, 0, width, list.m_Height, a, a + 1, a + 2, a + 3, a + 4, a + 5, a + 6, a + 7, a + 8, 0,
                   0, 0);
}

Rect InnerRect(const CGump& list) {
    const int32_t a = kMailListFrameArt;
    // The frame pieces set the margins: piece 3 the left one, piece 1 the top one, piece 7 the
    // bottom one. On the right the area ends at the scroll bar's column. The max calls keep a very
    // small list from giving an inverted rectangle.
    const int32_t left = std::max(GetGumpArtWidth(a + 3), 0), top = std::max(GetGumpArtHeight(a + 1), 0);
    const int32_t bottom = std::max(GetGumpArtHeight(a + 7), 0);
    return Rect{left, top, std::max(list.m_Width - ScrollBarWidth(), left),
                std::max(list.m_Height - bottom, top)};
}

void PlaceScrollBar(CGump& list, CScrollBarGump* bar) {
    if (!IsLive(bar)) return;
    const int32_t top = std::max(GetGumpArtHeight(kMailListFrameArt + 1), 0);
    // A list no taller than twice the top frame piece has no room for the bar, so the bar is
    // hidden and keeps its old layout.
    bar->m_Visible = list.m_Height > 2 * top ? 1 : 0;
    if (bar->m_Visible) bar->Layout(list.m_Width - ScrollBarWidth(), 0, list.m_Height);
}

// The scroll range of content rows under a visible height: whole rows, at least 1.
int32_t ScrollRangeOf(int32_t content, int32_t visible) {
    const int32_t over = content - visible;
    if (over <= 0) return 1;
    // Rounds up, so the last row can be brought wholly into view: content exceeding the view by
    // two and a half rows gives a range of three rows.
    return (over + kMailRowHeight - 1) / kMailRowHeight * kMailRowHeight;
}

int32_t ScrollFromThumb(int32_t position, int32_t count, int32_t range) {
    if (count <= 0) return 0;
    // The product is taken in 64 bits because position times range could overflow 32. The result
    // is cut down to whole rows: a thumb at 50 of 100 over a range of five rows gives two rows,
    // not two and a half.
    const int64_t offset = int64_t{position} * range / count;
    return static_cast<int32_t>(std::clamp<int64_t>(offset / kMailRowHeight * kMailRowHeight, 0, range));
}

CHtmlGump* AddCell(CGump* row, int32_t x, int32_t width, int32_t flags, const std::u16string& text) {
    // Columns set too close together, or in the wrong order, leave no width; such a cell is left
    // out and the caller gets null.
    if (width <= 0) return nullptr;
    auto* cell = new CHtmlGump(row, 0, flags | kHtmlGumpNoScrollBar | kHtmlGumpNoFrame, 0, 1);
    cell->SetRect(x, 0, width, kMailRowHeight);
    cell->SetText(text.c_str(), kTextColour);
    return cell;
}

// The see-through pixels of a row or cell take the list's background under them, so that the
// inverted row shows its text on the inverted background.
void Highlight(CGump* gump, const CPixelBuffer& background, int32_t dx, int32_t dy) {
    CPixelBuffer* buffer = gump->GetFrameBuffer(0);
    if (!buffer) return;
    for (int32_t y = 0; y < buffer->Height(); ++y)
        for (int32_t x = 0; x < buffer->Width(); ++x) {
            // dx and dy are the gump's place on the list, so each pixel finds the background pixel
            // that lies under it.
            const int32_t bx = x + dx, by = y + dy;
            if (buffer->At(x, y) == 0 && bx >= 0 && by >= 0 && bx < background.Width() &&
                by < background.Height())
                buffer->At(x, y) = background.At(bx, by);
        }
    // Inverting must come after the copy: a see-through pixel inverted by itself would turn into
    // the full colour mask instead of the inverted background.
    InvertGumpRect(*buffer, Rect{0, 0, buffer->Width(), buffer->Height()});
}

// Needs a finished row: its cells must have been added, and the list's background must be painted
// already, as Redraw does before it calls Rebuild.
void HighlightRow(CMailRowGump* row) {
    const CGump* list = row->m_Parent;
    const CPixelBuffer* background = list ? list->GetFrameBuffer(0) : nullptr;
    if (!background) return;
    Highlight(row, *background, row->m_X, row->m_Y);
    // A cell's position is relative to its row, so both offsets are added to reach the list's
    // frame.
    for (CGump* cell = row->m_FirstChild; cell && IsValidObject(cell); cell = cell->m_Next)
        Highlight(cell, *background, row->m_X + cell->m_X, row->m_Y + cell->m_Y);
}

std::u16string Number(size_t n) {
    const std::string text = std::to_string(n);
    // Decimal digits are plain ASCII, so widening each character by itself is enough.
    return std::u16string(text.begin(), text.end());
}

std::u16string Padded(const char16_t* text) {
    std::u16string out(text);
    if (out.size() < kHeaderWidth) out.append(kHeaderWidth - out.size(), u' ');
    return out;
}

// Presses, releases and drags on a list reach its window (to raise and drag it).
CGump* WindowOf(const CGump* list) {
    return IsLive(list->m_Parent) ? list->m_Parent : nullptr;
}

} // namespace

void InvertGumpRect(CPixelBuffer& buffer, const Rect& rect) {
    const Rect area = IntersectRect(rect, Rect{0, 0, buffer.Width(), buffer.Height()});
    // With five bits per colour the top bit is not part of the colour and stays clear.
    const uint16_t mask = g_Use565 ? 0xFFFF : 0x7FFF;
    for (int32_t y = area.top; y < area.bottom; ++y)
        for (int32_t x = area.left; x < area.right; ++x) {
            const uint16_t inverted = static_cast<uint16_t>(~buffer.At(x, y) & mask);
            // Pixel value 0 means see-through, so a full white, which inverts to 0, is stored as 1
            // and stays visible.
            buffer.At(x, y) = inverted ? inverted : 1;
        }
}

// The index means a message, the first message of a group or an address, depending on m_Kind. The
// list sets the kind after construction for groups (1) and addresses (2); message rows take the
// remaining branch in OnLeftDown.
CMailRowGump::CMailRowGump(CGump* list, int32_t index, int32_t flags)
    : CHtmlGump(list, 0, flags | kHtmlGumpNoScrollBar | kHtmlGumpNoFrame, 0, 1), m_Index(index) {
    m_TypeName = "mail row gump";
}

void CMailRowGump::OnLeftDown(int32_t x, int32_t y) {
    CGump* list = m_Parent;
    if (!IsLive(list)) return;
    // A click can open a message or run the window's code, so the list is followed through a
    // handle and tested again at the end.
    const CObjectHandle<CGump> listHandle(list);
    // Read before the click is passed on, because the calls below may change the capture.
    const bool held = g_CaptureGump == this;
    // The list is rebuilt by the click: this row goes by deferred deletion.
    list->OnLeftDown(x + m_X, y + m_Y);
    // The kind also tells which class the parent is: only address rows have a CMailAddressListGump
    // above them, so a wrong kind would make the cast invalid.
    if (m_Kind == 2) {
        static_cast<CMailAddressListGump*>(list)->ClickEntry(m_Index);
    } else if (m_Kind == 1) {
        static_cast<CMailListGump*>(list)->ClickGroup(m_Index, m_Expanded != 0);
    } else {
        static_cast<CMailListGump*>(list)->ClickMessage(m_Index);
    }
    // The list keeps the press the row leaves behind, so that its release reaches the window;
    // a window left pressed would follow the pointer at the next right press.
    if (held && (!g_CaptureGump || g_CaptureGump == this) && IsValidObject(listHandle))
        SetMouseCapture(listHandle.Get());
}

// ---- the message list ----

CMailListGump::CMailListGump(CGump* window) {
    m_TypeName = "mail list gump";
    // A one-pixel surface stands in until SetRect gives the list its real size.
    CreateSurface(1, 1);
    m_ScrollBar = new CScrollBarGump(this);
    Attach(this, window, 0);
}

CMailListGump::~CMailListGump() = default;

int32_t CMailListGump::SelectionLow() const {
    // With only a start set, the end is -1 and a plain minimum would give -1, so the start is
    // returned. With nothing selected, low and high are both -1 and match no message.
    return m_SelectionEnd >= 0 ? std::min(m_SelectionStart, m_SelectionEnd) : m_SelectionStart;
}

int32_t CMailListGump::SelectionHigh() const {
    return std::max(m_SelectionStart, m_SelectionEnd);
}

void CMailListGump::SetRect(const Rect& rect, int32_t fromX, int32_t subjectX, int32_t dateX) {
    m_X = rect.left;
    m_Y = rect.top;
    // The size must be set first, since InnerRect and PlaceScrollBar work from the list's width
    // and height.
    CreateSurface(std::max(rect.right - rect.left, 1), std::max(rect.bottom - rect.top, 1));
    m_Inner = InnerRect(*this);
    PlaceScrollBar(*this, m_ScrollBar);
    const CTextStyleState saved = SaveTextStyleState();
    SetTextStyle(kDateStyle);
    // A sample date with trailing spaces, measured in the date style, gives the width of the date
    // column.
    const int32_t dateWidth = GetUnicodeTextWidth(u"12/30/99    ");
    RestoreTextStyleState(saved);
    // A negative column position asks for the default. With an inner area from 10 to 410 and a
    // date width of 80, Subject starts at 170 and Date at 330.
    m_FromX = fromX >= 0 ? fromX : m_Inner.left;
    m_SubjectX = subjectX >= 0 ? subjectX : std::max((m_Inner.left + m_Inner.right - dateWidth) / 2, 1);
    m_DateX = dateX >= 0 ? dateX : std::max(m_Inner.right - dateWidth, 2);
    Redraw();
}

void CMailListGump::DropRows() {
    for (auto* rows : {&m_MessageRows, &m_GroupRows, &m_LaterGroupRows}) {
        // Deletion is deferred because a rebuild can be started from a row's own OnLeftDown, which
        // still uses the row afterwards.
        for (CMailRowGump* row : *rows)
            if (IsLive(row)) DeleteGumpLater(row);
        rows->clear();
    }
}

void CMailListGump::Rebuild() {
    // Held for the whole rebuild, because the loops keep references to messages inside the store.
    const std::lock_guard<std::recursive_mutex> lock(g_MailStoreLock);
    DropRows();
    const int32_t count = MailMessageCount();
    // A selection the store no longer holds is dropped.
    if (m_SelectionStart >= count || m_SelectionEnd >= count) m_SelectionStart = m_SelectionEnd = -1;
    // The first row height below the frame belongs to the column headings, so rows start and are
    // clipped one row lower than the inner area.
    const int32_t top = m_Inner.top + kMailRowHeight, bottom = m_Inner.bottom;
    const int32_t rowWidth = m_Inner.right - m_Inner.left;
    int32_t y = m_Inner.top - m_Scroll + kMailRowHeight;
    int32_t content = 0;
    bool afterExpanded = false;
    // Only rows that fit wholly are created; a row cut by the upper or lower edge is left out.
    const auto visible = [&](int32_t rowY) { return rowY >= top && rowY + kMailRowHeight <= bottom; };
    // The limit counts the rows of the three lists together. Beyond it no gumps are made, but the
    // walk goes on so that the content height stays complete.
    const auto full = [&]() {
        return m_MessageRows.size() + m_GroupRows.size() + m_LaterGroupRows.size() >=
               static_cast<size_t>(kMailRowLimit);
    };
    // A group is a run of neighbouring messages, not a search through the store: senders A, A, B,
    // A give three groups. Messages with a recipient name are grouped by that name, the others by
    // sender, and the two sorts never share a group.
    for (int32_t first = 0; first < count;) {
        const CMailMessage& head = *g_MailMessages[static_cast<size_t>(first)];
        const bool byRecipient = !head.toName.empty();
        int32_t end = first + 1;
        while (end < count) {
            const CMailMessage& next = *g_MailMessages[static_cast<size_t>(end)];
            if (byRecipient ? next.toName != head.toName
                            : !next.toName.empty() || next.fromName != head.fromName)
                break;
            ++end;
        }
        const size_t size = static_cast<size_t>(end - first);
        bool allRead = true;
        // A group counts as read only when each of its messages has a positive read value.
        for (int32_t i = first; i < end; ++i)
            if (g_MailMessages[static_cast<size_t>(i)]->read <= 0) allRead = false;
        // Which group is open is not stored by itself: it is the one holding m_SelectionStart, so
        // at most one group is open and clearing the selection closes it.
        const bool expanded = m_SelectionStart >= first && m_SelectionStart < end;
        std::u16string text = Number(size);
        text += size == 1 ? (byRecipient ? u" Message for " : u" Message from ")
                          : (byRecipient ? u" Messages for " : u" Messages from ");
        text += byRecipient ? head.toName : head.fromName;
        if (visible(y) && !full()) {
            auto* row = new CMailRowGump(this, first, allRead ? kMailRowReadFlags : kMailRowUnreadFlags);
            row->m_Kind = 1;
            row->m_Expanded = expanded ? 1 : 0;
            row->m_Read = allRead ? 1 : 0;
            row->SetRect(m_Inner.left, y, std::max(rowWidth, 1), kMailRowHeight);
            row->SetText(text.c_str(), kTextColour);
            (afterExpanded ? m_LaterGroupRows : m_GroupRows).push_back(row);
            // The highlight comes after the text is set, since it works on the pixels of the
            // finished row.
            if (expanded) HighlightRow(row);
        }
        // The position and the content height advance for rows that were not created too;
        // otherwise scrolled-out rows would shift the others and shorten the scroll range.
        y += kMailRowHeight;
        content += kMailRowHeight;
        if (expanded) {
            for (int32_t i = first; i < end; ++i) {
                const CMailMessage& message = *g_MailMessages[static_cast<size_t>(i)];
                if (visible(y) && !full()) {
                    const int32_t flags = message.read > 0 ? kMailRowReadFlags : kMailRowUnreadFlags;
                    auto* row = new CMailRowGump(this, i, flags);
                    row->m_Read = message.read > 0 ? 1 : 0;
                    row->SetRect(m_Inner.left, y, std::max(rowWidth, 1), kMailRowHeight);
                    row->SetText(u"", kTextColour);
                    // Cells are placed relative to the row, which itself starts at the inner left
                    // edge, so that edge is taken off each column position.
                    const int32_t fromX = m_FromX + kMessageIndent - m_Inner.left;
                    const int32_t subjectX = m_SubjectX - m_Inner.left, dateX = m_DateX - m_Inner.left;
                    // Each cell ends where the next column begins, which keeps a long sender or
                    // subject out of its neighbour.
                    AddCell(row, fromX, subjectX - fromX, flags, message.fromName);
                    AddCell(row, subjectX, dateX - subjectX, flags, message.subject);
                    AddCell(row, dateX, rowWidth - dateX, flags, message.date);
                    if (i >= SelectionLow() && i <= SelectionHigh()) HighlightRow(row);
                    m_MessageRows.push_back(row);
                }
                y += kMailRowHeight;
                content += kMailRowHeight;
            }
            afterExpanded = true;
        }
        // Continues behind the group. The end is at least one past the start, so the loop advances
        // each time.
        first = end;
    }
    m_ScrollRange = ScrollRangeOf(content, bottom - top);
}

void CMailListGump::Redraw() {
    CPixelBuffer* buffer = GetFrameBuffer(0);
    if (!buffer) return;
    // Clearing to 0 makes the surface see-through before the frame is drawn, so nothing of the
    // previous state shows.
    std::fill(buffer->Pixels(), buffer->Pixels() + buffer->PixelCount(), uint16_t{0});
    DrawBackground(*this);
    // Without an open connection the shared status is reset to 0, whatever it was, so the
    // unavailable notice replaces the list.
    if (!g_GMSSock || !g_GMSSock->IsOpen()) g_MessengerStatus = 0;
    const int32_t x = m_FromX + 2, y = m_Inner.top;
    switch (g_MessengerStatus) {
    case 0:
        DropRows();
        DrawText(*buffer, kStatusStyle, u"Quell Messenger not available", x, y, kMailUnavailableColour);
        break;
    case 1:
        DropRows();
        DrawText(*buffer, kStatusStyle, u"Waiting for messages...", x, y, kMailStatusColour);
        break;
    case 3:
        DropRows();
        DrawText(*buffer, kStatusStyle, u"Processing...", x, y, kMailStatusColour);
        break;
    // Rebuild also runs for an empty store: it removes the old rows, drops the selection and
    // resets the scroll range.
    default:
        if (MailMessageCount() == 0) {
            DrawText(*buffer, kStatusStyle, u"You have no messages.", x, y, kTextColour);
        } else {
            DrawText(*buffer, kHeaderStyle, Padded(u"From"), m_FromX + 2, y, kMailStatusColour);
            DrawText(*buffer, kHeaderStyle, Padded(u"Subject"), m_SubjectX + 2, y, kMailStatusColour);
            DrawText(*buffer, kHeaderStyle, Padded(u"Date"), m_DateX + 2, y, kMailStatusColour);
        }
        Rebuild();
        break;
    }
    m_Scroll = std::clamp(m_Scroll, 0, m_ScrollRange);
    if (IsLive(m_ScrollBar)) m_ScrollBar->SetThumbPosition(m_Scroll, m_ScrollRange);
}

void CMailListGump::ClickMessage(int32_t index) {
    // The index comes from a row built earlier, and the store may have shrunk since then.
    if (index < 0 || index >= MailMessageCount()) return;
    const CObjectHandle<CGump> self(this);
    // Shift alone extends the selection. From 4, a Shift click on 7 selects 4 to 7; a Shift click
    // on 2 then gives 2 to 4, because the old start becomes the end. The start therefore stays the
    // lower index.
    if (IsShiftHeld() && !IsCtrlHeld() && !IsAltHeld() && m_SelectionStart >= 0) {
        if (index < m_SelectionStart) {
            m_SelectionEnd = m_SelectionStart;
            m_SelectionStart = index;
        } else {
            m_SelectionEnd = index;
        }
    } else if (m_SelectionStart == index && (m_SelectionEnd == index || m_SelectionEnd < 0)) {
        // A click on the message that is already the sole selection asks the window to read it.
        // The command may close this list, so the handle is checked before any member is used
        // again.
        if (IsLive(m_Parent)) m_Parent->OnCommand(kMailReadCommand);
        if (!IsGumpOpen(self)) return;
    } else {
        m_SelectionStart = m_SelectionEnd = index;
    }
    Redraw();
}

void CMailListGump::ClickGroup(int32_t firstIndex, bool expanded) {
    if (expanded) {
        m_SelectionStart = m_SelectionEnd = -1;
        Redraw();
        return;
    }
    // Selecting the first message is what opens the group, as Rebuild opens the group holding the
    // selection's start. With Shift held, ClickMessage extends the range instead.
    ClickMessage(firstIndex);
}

void CMailListGump::OnLeftDown(int32_t x, int32_t y) {
    // List coordinates become window coordinates by adding the list's own position. Without a live
    // window the press is dropped.
    if (CGump* window = WindowOf(this)) window->OnLeftDown(x + m_X, y + m_Y);
}

void CMailListGump::OnLeftUp(int32_t x, int32_t y) {
    if (CGump* window = WindowOf(this)) window->OnLeftUp(x + m_X, y + m_Y);
}

void CMailListGump::OnMouseDrag(int32_t x, int32_t y) {
    if (CGump* window = WindowOf(this)) window->OnMouseDrag(x + m_X, y + m_Y);
}

// A right click on the list, or on a row of it, closes the window as it does elsewhere on it.
void CMailListGump::OnRightUp(int32_t x, int32_t y) {
    if (CGump* window = WindowOf(this)) window->OnRightUp(x + m_X, y + m_Y);
}

void CMailListGump::OnKey(int32_t key) {
    if (key == 27) ReleaseGumpFocus();
}

void CMailListGump::OnScrollBarMoved(int32_t position, int32_t range, CGump*) {
    const int32_t scroll = ScrollFromThumb(position, range, m_ScrollRange);
    // Redrawing replaces the rows, so a thumb movement that stays within the same row step ends
    // here.
    if (scroll == m_Scroll) return;
    m_Scroll = scroll;
    Redraw();
}

bool CMailListGump::OnScrollBarStep(int32_t down, CGump*) {
    const int32_t scroll = std::clamp(m_Scroll + (down ? kMailRowHeight : -kMailRowHeight), 0, m_ScrollRange);
    if (scroll != m_Scroll) {
        m_Scroll = scroll;
        Redraw();
    }
    // The step counts as handled even at either end of the range, where nothing moves.
    return true;
}

// ---- the address list ----

CMailAddressListGump::CMailAddressListGump(CGump* window) {
    m_TypeName = "mail address list gump";
    CreateSurface(1, 1);
    m_ScrollBar = new CScrollBarGump(this);
    Attach(this, window, 0);
}

CMailAddressListGump::~CMailAddressListGump() = default;

void CMailAddressListGump::SetRect(const Rect& rect) {
    m_X = rect.left;
    m_Y = rect.top;
    CreateSurface(std::max(rect.right - rect.left, 1), std::max(rect.bottom - rect.top, 1));
    m_Inner = InnerRect(*this);
    PlaceScrollBar(*this, m_ScrollBar);
    Redraw();
}

void CMailAddressListGump::DropRows() {
    // Rows are deleted later for the same reason as in the message list: the clicked row may still
    // be running its handler.
    for (CMailRowGump* row : m_Rows)
        if (IsLive(row)) DeleteGumpLater(row);
    m_Rows.clear();
}

void CMailAddressListGump::Rebuild() {
    const std::lock_guard<std::recursive_mutex> lock(g_MailStoreLock);
    DropRows();
    const int32_t count = MailAddressCount();
    // An entry index past the end of the store clears the selection; one still in range is kept,
    // even if another address has moved there.
    if (m_Selected >= count) m_Selected = -1;
    const int32_t width = std::max(m_Inner.right - m_Inner.left, 1);
    // There is no heading line here, so rows begin directly at the inner top edge.
    int32_t y = m_Inner.top - m_Scroll;
    for (int32_t i = 0; i < count; ++i, y += kMailRowHeight) {
        // Rows above the view are passed over rather than ending the loop, since later ones may
        // still be visible.
        if (y < m_Inner.top || y + kMailRowHeight > m_Inner.bottom) continue;
        if (m_Rows.size() >= static_cast<size_t>(kMailRowLimit)) break;
        const CMailAddress& entry = *g_MailAddresses[static_cast<size_t>(i)];
        std::u16string text = entry.name;
        // The description follows the name in brackets, but a marked entry shows its name alone.
        if (!entry.description.empty() && !entry.marked) text += u" (" + entry.description + u")";
        auto* row = new CMailRowGump(this, i, kMailRowReadFlags);
        row->m_Kind = 2;
        row->SetRect(m_Inner.left, y, width, kMailRowHeight);
        row->SetText(text.c_str(), kTextColour);
        if (i == m_Selected) HighlightRow(row);
        m_Rows.push_back(row);
    }
    // The range comes from the number of addresses, not from the rows created, so skipped rows and
    // the row limit do not shorten it.
    m_ScrollRange = ScrollRangeOf(count * kMailRowHeight, m_Inner.bottom - m_Inner.top);
}

void CMailAddressListGump::Redraw() {
    CPixelBuffer* buffer = GetFrameBuffer(0);
    if (!buffer) return;
    std::fill(buffer->Pixels(), buffer->Pixels() + buffer->PixelCount(), uint16_t{0});
    DrawBackground(*this);
    // Runs after the background is drawn, because highlighting the selected row copies pixels from
    // this surface.
    Rebuild();
    m_Scroll = std::clamp(m_Scroll, 0, m_ScrollRange);
    if (IsLive(m_ScrollBar)) m_ScrollBar->SetThumbPosition(m_Scroll, m_ScrollRange);
}

void CMailAddressListGump::ClickEntry(int32_t index) {
    if (index < 0 || index >= MailAddressCount()) return;
    // A second click on the same entry keeps it selected; unlike a message, an address has no
    // action on a repeated click.
    m_Selected = index;
    Redraw();
    // The window's buttons follow the selection.
    if (IsLive(m_Parent)) m_Parent->OnChildChanged(this);
}

void CMailAddressListGump::OnLeftDown(int32_t x, int32_t y) {
    if (CGump* window = WindowOf(this)) window->OnLeftDown(x + m_X, y + m_Y);
}

void CMailAddressListGump::OnLeftUp(int32_t x, int32_t y) {
    if (CGump* window = WindowOf(this)) window->OnLeftUp(x + m_X, y + m_Y);
}

void CMailAddressListGump::OnMouseDrag(int32_t x, int32_t y) {
    if (CGump* window = WindowOf(this)) window->OnMouseDrag(x + m_X, y + m_Y);
}

void CMailAddressListGump::OnRightUp(int32_t x, int32_t y) {
    if (CGump* window = WindowOf(this)) window->OnRightUp(x + m_X, y + m_Y);
}

void CMailAddressListGump::OnKey(int32_t key) {
    if (key == 27) ReleaseGumpFocus();
}

void CMailAddressListGump::OnScrollBarMoved(int32_t position, int32_t range, CGump*) {
    // The thumb position is converted to whole rows, so the rows keep their alignment with the top
    // edge while dragging.
    const int32_t scroll = ScrollFromThumb(position, range, m_ScrollRange);
    if (scroll == m_Scroll) return;
    m_Scroll = scroll;
    Redraw();
}

bool CMailAddressListGump::OnScrollBarStep(int32_t down, CGump*) {
    const int32_t scroll = std::clamp(m_Scroll + (down ? kMailRowHeight : -kMailRowHeight), 0, m_ScrollRange);
    if (scroll != m_Scroll) {
        m_Scroll = scroll;
        Redraw();
    }
    return true;
}
