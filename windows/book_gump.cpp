/*
 * Shows a book as a window of two facing pages, lets a writable one be edited, and exchanges its
 * pages with the server. BuildPages paints art, text, caret and page numbers into frame buffer 0,
 * and Draw only puts that picture on screen, so a change to text, caret or spread shows after the
 * next BuildPages. m_Spread is the even number of the left page and moves in steps of 2; at 0 the
 * left side carries the title and author entries instead of a page. Keys edit the lines in
 * m_Pages, passing overflow on to later pages, and mark the pages they touch as changed.
 * CommitChanges sends the marked pages and a changed header at each page turn and when the window
 * goes.
 */
#include "windows/book_gump.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <tuple>
#include <utility>

#include "audio/audio_func.h"
#include "base/text_utf16.h"
#include "base/text_utf8.h"
#include "base/tick.h"
#include "graphics/pixel/art.h"
#include "graphics/pixel/pixel_buffer.h"
#include "graphics/pixel/span_routines.h"
#include "graphics/pixel/unicode_fonts.h"
#include "graphics/pixel/unicode_text_style.h"
#include "gump/click_tracker.h"
#include "gump/focus.h"
#include "gump/gump_list.h"
#include "gump/input_control.h"
#include "gump/mouse_tracking.h"
#include "net/message_builders.h"
#include "net/network_poll.h"
#include "windows/window_func.h"
#include "world/world_objects.h"

namespace {

constexpr uint16_t kLineColour = 0xC8C6;
constexpr uint16_t kCaretColour = 0x9821;
constexpr uint16_t kNumberColour = 0xA106;
constexpr int32_t kPageBottom = 210;
constexpr int32_t kNumberY = 202;
constexpr int32_t kKeyPageUp = 0xE021;
constexpr int32_t kKeyPageDown = 0xE022;
constexpr size_t kPageMessageBytes = 8192;

// Window coordinates with right and bottom exclusive. They clip the drawn lines and also decide in
// OnLeftDown which page a press lands on, so changing one changes both.
constexpr Rect kLeftPageRect{38, 32, 195, 211};
constexpr Rect kRightPageRect{224, 32, 381, 211};

// Converts within a limit counted in bytes, not characters, so text outside ASCII reaches it
// sooner. The buffer starts out all zeros and the result is cut at the first zero.
std::string ToUtf8(const std::u16string& text, size_t maxBytes) {
    std::string out(maxBytes + 2, '\0');
    WideToUtf8(out.data(), text.c_str(), static_cast<int32_t>(out.size()));
    out.resize(std::string_view(out.c_str()).size());
    return out;
}

bool Inside(const Rect& r, int32_t x, int32_t y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// Unicode font 1 for the book's measuring and drawing, the caller's font afterwards.
class CBookFont {
public:
    CBookFont() : m_Saved(GetUnicodeFont()) { SetUnicodeFont(1); }
    ~CBookFont() { SetUnicodeFont(m_Saved); }
    CBookFont(const CBookFont&) = delete;
    CBookFont& operator=(const CBookFont&) = delete;

private:
    int32_t m_Saved;
};

} // namespace

CBookGump::CBookGump() {
    m_TypeName = "book gump";
}

CBookGump::CBookGump(int32_t x, int32_t y, int32_t artId, CSceneObject* book, std::u16string title,
                     std::u16string author, uint16_t pageCount, uint8_t writable, uint8_t editable,
                     int32_t kind)
    : m_PageCount(pageCount), m_Writable(writable), m_Editable(editable), m_Kind(kind) {
    m_TypeName = "book gump";
    m_X = m_RestoreX = m_MinimizedX = x;
    m_Y = m_RestoreY = m_MinimizedY = y;
    m_BookArt = artId;
    m_ArtId = -artId;
    m_Object = book;
    // The book keeps a pointer back to its window, so that the window goes when the book leaves
    // the world (deleted by the server above all); the window's going clears it.
    KeepWindowWithObject(this, book);
    int32_t w = 0, h = 0;
    // The clamp keeps the surface at least 1 by 1 even when the art reports a size of 0. The
    // surface has to exist before BuildPages, which returns at once without a frame buffer.
    GetGumpArtSize(static_cast<uint32_t>(artId), w, h);
    CreateSurface(std::clamp(w, 1, 0xFFFF), std::clamp(h, 1, 0xFFFF));
    SetTitleAndAuthor(std::move(title), std::move(author));
    // Both flags are needed before the entries accept typing, the same condition OnKey and
    // OnLeftDown use for the pages.
    const int32_t canEdit = m_Writable && m_Editable ? 1 : 0;
    m_TitleEntry = new CUnicodeInputControlGump(38, 62, 0, 157, 2 * (kLineHeight + 4), kInputTextMode,
                                                static_cast<int32_t>(kTitleChars), 1, 0, canEdit, 0, 0);
    m_TitleEntry->m_Wrap = 1;
    m_TitleEntry->SetText(m_Title.c_str());
    m_AuthorEntry = new CUnicodeInputControlGump(38, 156, 0, 157, kLineHeight + 4, kInputTextMode,
                                                 static_cast<int32_t>(kAuthorChars), 1, 0, canEdit, 0, 0);
    m_AuthorEntry->SetText(m_Author.c_str());
    CGump::Attach(m_TitleEntry, this, 0);
    CGump::Attach(m_AuthorEntry, this, 0);
    m_TitleEntry->Redraw();
    m_AuthorEntry->Redraw();
    BuildPages();
    // Needs m_Object, set above. The pages are still empty at this point; their text comes in
    // later through FillPage, which repaints.
    RequestSpreadPages();
    PlayBookSound();
}

CBookGump::~CBookGump() = default;

void CBookGump::LeaveOwnerLists() {
    // The edits go to the server when the book ends, also inside its own entry point: a book
    // opened again within the same call must not come before them. Nothing is sent while the
    // windows are torn down with the connection.
    if (!g_SuppressDisconnect) CommitChanges();
    if (m_BookArt) PlayBookSound();
}

void (*g_BookSoundHook)(int32_t sound) = nullptr;

void CBookGump::PlayBookSound() {
    if (g_BookSoundHook) g_BookSoundHook(kBookSound);
    PlaySoundEffect(kBookSound, 0, 0, 0, 0, 0);
}

// True only for the book itself, not for its title or author entry, so the page caret is not drawn
// while one of those has the focus.
bool CBookGump::HasFocus() const {
    return g_FocusGump == this;
}

void CBookGump::SetTitleAndAuthor(std::u16string title, std::u16string author) {
    m_Title = std::move(title).substr(0, kTitleChars);
    m_Author = std::move(author).substr(0, kAuthorChars);
}

int32_t CBookGump::PageRecordOf(int32_t page) const {
    // A writable book keeps every page; any other only the two of its open spread.
    if (page < 1 || page > m_PageCount) return -1;
    // In a writable book page 5 is record 4 whatever is open. Otherwise, with m_Spread at 4, pages
    // 4 and 5 are records 0 and 1, and a late answer for page 3 gives -1 and is dropped by
    // FillPage.
    const int32_t record = m_Writable ? page - 1 : page - m_Spread;
    const int32_t records = m_Writable ? m_PageCount : 2;
    return record >= 0 && record < records ? record : -1;
}

// Looks up without creating: null means either a page outside the kept range or one that has no
// record yet. Callers treat both as a page without lines.
const CBookGump::Page* CBookGump::FindPage(int32_t page) const {
    const int32_t record = PageRecordOf(page);
    if (record < 0) return nullptr;
    auto found = m_Pages.find(record);
    return found == m_Pages.end() ? nullptr : &found->second;
}

CBookGump::Page* CBookGump::EditPage(int32_t page) {
    const int32_t record = PageRecordOf(page);
    // The index operator creates an empty record on first use, so null here means only that the
    // page number is out of range.
    return record < 0 ? nullptr : &m_Pages[record];
}

void CBookGump::FillPage(int32_t page, const std::vector<std::u16string>& lines) {
    Page* target = EditPage(page);
    if (!target) return;
    const int32_t count = static_cast<int32_t>(std::min<size_t>(lines.size(), kLinesPerPage));
    // All line slots are written, those past the delivered lines with empty text, so nothing of an
    // earlier fill survives. Excess lines and characters are cut off.
    for (int32_t i = 0; i < kLinesPerPage; ++i)
        target->lines[i] = i < count ? lines[static_cast<size_t>(i)].substr(0, kLineChars) : std::u16string();
    target->lineCount = count;
    // Text that came from outside is not an edit, so CommitChanges must not send it back. This
    // also drops the mark of an edit that was still waiting on this page.
    target->changed = 0;
    // A book that isn't writable got past EditPage only with a page of the open spread, so it
    // always repaints; a writable one repaints only for a visible page.
    if (!m_Writable || page == LeftPageNumber() || page == RightPageNumber()) BuildPages();
}

void CBookGump::RequestSpreadPages() {
    // A writable book asks for nothing here, as its pages are kept rather than fetched again for
    // each spread.
    if (m_Writable || !m_Object || !IsValidObject(m_Object)) return;
    const uint32_t serial = static_cast<const CItem*>(m_Object.Get())->GetSerial();
    for (const int32_t page : {LeftPageNumber(), RightPageNumber()}) {
        // Number 0 stands for a side without a page, such as the left side of the first spread.
        if (page <= 0) continue;
        uint8_t message[16];
        SendBookPageRequest(message, serial, static_cast<uint16_t>(page));
        SendBuiltMessage(message);
    }
}

void CBookGump::CommitChanges() {
    // The object is checked before its serial is read through the cast to CItem. If it is gone or
    // not dynamic, nothing is sent and the changed marks stay set.
    if (!m_Writable || !m_Object || !IsValidObject(m_Object) || !m_Object->IsDynamic()) return;
    const uint32_t serial = static_cast<const CItem*>(m_Object.Get())->GetSerial();
    // One buffer serves the header and all pages in turn. The builders get only its address, not
    // its size, so it must hold the largest page they can write.
    std::vector<uint8_t> message(kPageMessageBytes);
    if (m_HeaderChanged) {
        // The entries hold the text being typed; m_Title and m_Author are brought up to date only
        // here, just before sending.
        if (m_TitleEntry) m_Title = m_TitleEntry->GetText().substr(0, kTitleChars);
        if (m_AuthorEntry) m_Author = m_AuthorEntry->GetText().substr(0, kAuthorChars);
        const std::string title = ToUtf8(m_Title, kTitleChars);
        const std::string author = ToUtf8(m_Author, kAuthorChars);
        if (m_Kind == 1)
            SendBookHeader(message.data(), serial, title, author);
        else
            SendBookHeaderUnicode(message.data(), serial, title, author);
        SendBuiltMessage(message.data());
        m_HeaderChanged = 0;
    }
    for (auto& [record, page] : m_Pages) {
        if (!page.changed) continue;
        // The views point into these strings, so both arrays have to live until SendBookPage has
        // built the message. Each string gets its final text before its view is taken.
        std::array<std::string, kLinesPerPage> utf8;
        std::array<std::string_view, kLinesPerPage> views;
        const int32_t count = std::clamp(page.lineCount, 0, kLinesPerPage);
        for (int32_t i = 0; i < count; ++i) {
            // A UTF-16 unit needs at most 3 bytes in UTF-8, so 4 per unit leaves room for a line
            // of kLineChars units without cutting it.
            utf8[static_cast<size_t>(i)] = ToUtf8(page.lines[i], 4 * kLineChars);
            views[static_cast<size_t>(i)] = utf8[static_cast<size_t>(i)];
        }
        // Only writable books get here, where record 0 is page 1, hence the plus one.
        SendBookPage(message.data(), serial, static_cast<uint16_t>(record + 1),
                     std::span<const std::string_view>(views.data(), static_cast<size_t>(count)));
        SendBuiltMessage(message.data());
        // Clearing the mark makes a repeated call cheap: closing right after a page turn does not
        // send the same page twice.
        page.changed = 0;
    }
}

// ---- drawing ----

void CBookGump::Draw(const Rect& update) {
    if (!m_Visible) return;
    DrawFrameToLayer(update, m_Minimized ? 1 : 0, true);
    if (m_Minimized) return;
    // Runs from the last child back to the first, so the first child is drawn last and ends up on
    // top. A minimized book returned above and shows no entries.
    for (CGump* child = m_LastChild; child && IsValidObject(child); child = child->m_Prev)
        child->Draw(update);
}

// Expects the book's font to be set already, as BuildPages does, because the caret position is
// measured with the current font.
void CBookGump::DrawPage(int32_t page, int32_t left, bool caretHere) {
    CPixelBuffer* frame = GetFrameBuffer(0);
    const Page* record = FindPage(page);
    const Rect& clip = left == kLeftPageX ? kLeftPageRect : kRightPageRect;
    // The page rectangle is cut down to the frame, since the art decides the frame size and may be
    // smaller than the fixed rectangle. With nothing left, the page is skipped.
    Rect cut{std::max(0, clip.left), std::max(0, clip.top), std::min<int32_t>(clip.right, frame->Width()),
             std::min<int32_t>(clip.bottom, frame->Height())};
    if (cut.right <= cut.left || cut.bottom <= cut.top) return;
    const int32_t lineCount = record ? std::clamp(record->lineCount, 0, kLinesPerPage) : 0;
    // A line is drawn only if its full height ends at or above kPageBottom; stored lines beyond
    // that stay in the record but are not shown.
    for (int32_t i = 0; i < lineCount && kTextTop + i * kLineHeight + kLineHeight <= kPageBottom; ++i)
        DrawUnicodeText(frame->Pixels(), frame->Width(), record->lines[i].c_str(), left,
                        kTextTop + i * kLineHeight, kLineColour, cut);
    if (caretHere && HasFocus()) {
        // The caret may stand on the empty line just after the last one. There is no text to
        // measure there, so it is drawn at the left edge.
        const std::u16string* line =
            record && m_CaretLine < lineCount ? &record->lines[m_CaretLine] : nullptr;
        const int32_t x = left + (line ? GetUnicodeTextWidthN(m_CaretColumn, line->c_str()) : 0);
        DrawUnicodeText(frame->Pixels(), frame->Width(), u"_", x, kTextTop + m_CaretLine * kLineHeight + 4,
                        kCaretColour, cut);
    }
}

void CBookGump::BuildPages() {
    CPixelBuffer* frame = GetFrameBuffer(0);
    if (!frame) return;
    const CBookFont font;
    std::fill(frame->Pixels(), frame->Pixels() + static_cast<size_t>(frame->Width()) * frame->Height(), 0);
    const int32_t width = frame->Width(), height = frame->Height();
    DrawGumpArt(CopyOpaqueSpan, static_cast<uint32_t>(m_BookArt), 0, 0, frame->Pixels(), width, height);
    // The turn-back art appears only where PreviousSpread can act, and the turn-forward art below
    // follows NextSpread's own condition. With 7 pages and m_Spread at 6, 6 + 1 is not below 7, so
    // no forward corner is drawn.
    if (m_Spread > 0)
        DrawGumpArt(CopyOpaqueSpan, static_cast<uint32_t>(m_BookArt + 1), 0, 0, frame->Pixels(), width,
                    height);
    if (m_Spread + 1 < m_PageCount)
        DrawGumpArt(CopyOpaqueSpan, static_cast<uint32_t>(m_BookArt + 2),
                    width - GetGumpArtWidth(m_BookArt + 2), 0, frame->Pixels(), width, height);
    const Rect whole{0, 0, width, height};
    if (m_Spread == 0) DrawUnicodeText(frame->Pixels(), width, u"by", 41, 132, kNumberColour, whole);
    if (const int32_t left = LeftPageNumber()) DrawPage(left, kLeftPageX, m_CaretOnLeft != 0);
    if (const int32_t right = RightPageNumber()) DrawPage(right, kRightPageX, m_CaretOnLeft == 0);
    // The numbers sit at the foot of the pages, below the text area: a font whose digits are
    // drawn low would lose them to the page's text rectangle, so only the pages' columns cut them.
    for (const auto& [page, centre, clip] : {std::tuple{LeftPageNumber(), 116, kLeftPageRect},
                                             std::tuple{RightPageNumber(), 302, kRightPageRect}}) {
        if (page <= 0) continue;
        const std::u16string number = WidenString(std::to_string(page));
        const Rect cut{clip.left, clip.top, std::min<int32_t>(clip.right, width), height};
        DrawUnicodeText(frame->Pixels(), width, number.c_str(),
                        centre - GetUnicodeTextWidth(number.c_str()) / 2, kNumberY, kNumberColour, cut);
    }
}

// ---- spreads ----

void CBookGump::ShowSpread() {
    const bool first = m_Spread == 0;
    if (m_TitleEntry) m_TitleEntry->m_Visible = first;
    if (m_AuthorEntry) m_AuthorEntry->m_Visible = first;
    if (!m_Writable) {
        // The two records show the new spread once its pages arrive.
        m_Pages.clear();
        RequestSpreadPages();
    }
    m_CaretLine = m_CaretColumn = 0;
    BuildPages();
}

void CBookGump::NextSpread() {
    // A click on a page corner raises the window even when there is no further spread to turn to.
    BringToFront(0);
    // With 8 pages, m_Spread 6 still turns, since 7 is below 8, and page 8 then stands alone on
    // the left. With 7 pages, 6 is the last spread.
    if (m_Spread + 1 >= m_PageCount) return;
    CommitChanges();
    m_Spread += 2;
    ShowSpread();
    PlayBookSound();
}

void CBookGump::PreviousSpread() {
    BringToFront(0);
    if (m_Spread == 0) return;
    CommitChanges();
    m_Spread -= 2;
    ShowSpread();
    PlayBookSound();
}

// The active corners are as large as the turn-back and turn-forward art, measured from the top
// left and top right of the window. A click elsewhere does nothing.
void CBookGump::OnPageClick(int32_t x, int32_t y) {
    const int32_t backW = GetGumpArtWidth(m_BookArt + 1), backH = GetGumpArtHeight(m_BookArt + 1);
    const int32_t forwardW = GetGumpArtWidth(m_BookArt + 2), forwardH = GetGumpArtHeight(m_BookArt + 2);
    if (x < backW && y < backH)
        PreviousSpread();
    else if (x >= m_Width - forwardW && y < forwardH)
        NextSpread();
}

void CBookGump::OnPageDoubleClick(int32_t x, int32_t y) {
    const int32_t backW = GetGumpArtWidth(m_BookArt + 1), backH = GetGumpArtHeight(m_BookArt + 1);
    const int32_t forwardW = GetGumpArtWidth(m_BookArt + 2), forwardH = GetGumpArtHeight(m_BookArt + 2);
    if (x < backW && y < backH && m_Spread > 0) {
        CommitChanges();
        m_Spread = 0;
    } else if (x >= m_Width - forwardW && y < forwardH) {
        CommitChanges();
        // Clearing the lowest bit gives the even left page of the last spread: 7 pages give 6,
        // with page 7 on the right, and 8 pages give 8.
        m_Spread = m_PageCount & ~1;
    } else {
        return;
    }
    ShowSpread();
    PlayBookSound();
}

// ---- mouse ----

void CBookGump::OnLeftDown(int32_t x, int32_t y) {
    // Read before the release and the raise below, which can change the focus; the last block uses
    // it to give the book back a focus it held before the press.
    const bool hadFocus = HasFocus();
    if (g_FocusGump && (g_FocusGump == m_TitleEntry || g_FocusGump == m_AuthorEntry)) ReleaseGumpFocus();
    BringToFront(0);
    RecordPress(m_ClickState, m_FirstClickTime, g_TickSource());
    m_ButtonDown = 1;
    // The grab point serves both the drag, as the reference for MoveBy, and a single click, which
    // OnMouseTick carries out later at this position.
    m_GrabX = x;
    m_GrabY = y;
    if (m_Writable && m_Editable && !m_Minimized) {
        const CBookFont font;
        const int32_t left = LeftPageNumber(), right = RightPageNumber();
        const bool onLeft = left && Inside(kLeftPageRect, x, y);
        const bool onRight = right && Inside(kRightPageRect, x, y);
        if (onLeft || onRight) {
            SetGumpFocus(this);
            m_CaretOnLeft = onLeft ? 1 : 0;
            const Page* page = FindPage(onLeft ? left : right);
            int32_t lines = page ? page->lineCount : 0;
            if (lines == 1 && page->lines[0].empty()) lines = 0;
            m_CaretLine = std::min((y - kTextTop) / kLineHeight, lines);
            if (!Fits(m_CaretLine + 1)) --m_CaretLine;
            m_CaretLine = std::max(m_CaretLine, 0);
            const std::u16string* line =
                page && m_CaretLine < page->lineCount ? &page->lines[m_CaretLine] : nullptr;
            m_CaretColumn =
                line ? CountFittingUnicodeChars(line->c_str(), x - (onLeft ? kLeftPageX : kRightPageX)) : 0;
            BuildPages();
        }
    }
    if (hadFocus && !g_FocusGump) {
        SetGumpFocus(this);
        BuildPages();
    }
}

void CBookGump::OnMouseTick() {
    // A single press is held back until it can no longer become a double click, so a double click
    // on a corner doesn't turn one page first.
    if (!LoneClickWaitOver(m_ClickState, m_FirstClickTime, g_TickSource())) return;
    // A button still down once the wait is over means a drag. The flag makes OnLeftUp end it
    // without turning a page.
    if (m_ButtonDown)
        m_DragStarted = 1;
    else
        OnPageClick(m_GrabX, m_GrabY);
}

void CBookGump::OnLeftUp(int32_t x, int32_t y) {
    m_ButtonDown = 0;
    if (m_DragStarted) {
        m_DragStarted = 0;
        m_ClickState = 0;
    } else if (m_ClickState == 2) {
        m_ClickState = 0;
        OnPageDoubleClick(x, y);
        // Turning pages sends messages and plays a sound, and the window may be closed by then.
        // After that no member may be touched, not even to release the capture.
        if (!IsGumpOpen(this)) return;
    } else if (m_ClickState == 0) {
        OnPageClick(x, y);
        if (!IsGumpOpen(this)) return;
    }
    ReleaseGumpCapture();
}

void CBookGump::OnMouseDrag(int32_t x, int32_t y) {
    if (m_ButtonDown) MoveBy(x - m_GrabX, y - m_GrabY, 1, nullptr, 1);
}

void CBookGump::OnRightUp(int32_t, int32_t) {
    m_Closing = 1;
    CloseOnRightUp();
}

// ---- editing ----

int32_t CBookGump::BreakIndex(const std::u16string& text) {
    const int32_t at = FindUnicodeLineBreak(text.c_str(), kLineWidth);
    if (at < 0) return -1;
    int32_t index = at + 1;
    if (index < static_cast<int32_t>(text.size()) && text[static_cast<size_t>(index)] == u' ') ++index;
    return index < static_cast<int32_t>(text.size()) ? index : -1;
}

void CBookGump::OnKey(int32_t key) {
    // CaretPage is 0 when the caret's side has no page, as on the left of the first spread; keys
    // are ignored there.
    if (!m_Writable || !m_Editable || m_Minimized || !CaretPage()) return;
    // Needed for the whole call, because wrapping and joining lines measure their widths in this
    // font.
    const CBookFont font;
    switch (key) {
    case 8:
        Backspace();
        break;
    case 13:
        Enter();
        break;
    case kKeyDelete: {
        // Delete is a step to the right followed by Backspace, and does nothing if the caret could
        // not move. At the end of a line this joins the next line on; after the last line
        // Backspace merely puts the caret back, and the text stays as it is.
        const int32_t page = CaretPage(), line = m_CaretLine, column = m_CaretColumn;
        MoveCaret(kKeyRight);
        if (CaretPage() != page || m_CaretLine != line || m_CaretColumn != column) Backspace();
        break;
    }
    case kKeyLeft:
    case kKeyRight:
    case kKeyUp:
    case kKeyDown:
    case kKeyHome:
    case kKeyEnd:
    case kKeyPageUp:
    case kKeyPageDown:
        MoveCaret(key);
        break;
    default:
        // Control codes lie below 32 and the special keys from 0xE000 up, so neither ends up in
        // the text. A character the font has no glyph for is refused as well.
        if (key < 32 || key >= 0xE000 || key > 0xFFFF) return;
        if (!HasUnicodeGlyph(static_cast<char16_t>(key))) return;
        TypeCharacter(static_cast<char16_t>(key));
        break;
    }
    if (IsGumpOpen(this)) BuildPages();
}

void CBookGump::TypeCharacter(char16_t ch) {
    const int32_t number = CaretPage();
    Page* page = EditPage(number);
    if (!page) return;
    // On the empty line after the text, the first character creates that line. The old count is
    // the new line's index: with 3 lines the caret goes to index 3 and the count becomes 4.
    if (m_CaretLine >= page->lineCount) {
        if (page->lineCount >= kLinesPerPage || !Fits(page->lineCount + 1)) return;
        page->lines[page->lineCount].clear();
        m_CaretLine = page->lineCount++;
    }
    std::u16string& line = page->lines[m_CaretLine];
    // A line at its character limit refuses the key before anything changes, so the caret and the
    // changed mark stay as they are.
    if (line.size() >= kLineChars) return;
    m_CaretColumn = std::clamp<int32_t>(m_CaretColumn, 0, static_cast<int32_t>(line.size()));
    line.insert(line.begin() + m_CaretColumn, ch);
    ++m_CaretColumn;
    page->changed = 1;
    WrapFrom(number, m_CaretLine);
}

// Pushes the part that is too wide to the front of the next line, then checks that line in turn,
// across pages if necessary. It ends at the first line that fits. Every pass moves to a later line
// or page, so it can't run forever.
void CBookGump::WrapFrom(int32_t number, int32_t lineIndex) {
    while (number >= 1 && number <= m_PageCount) {
        Page* page = EditPage(number);
        if (!page || lineIndex < 0 || lineIndex >= page->lineCount) return;
        std::u16string& text = page->lines[lineIndex];
        const int32_t at = BreakIndex(text);
        if (at < 0) return;
        std::u16string tail = text.substr(static_cast<size_t>(at));
        text.resize(static_cast<size_t>(at));
        page->changed = 1;
        // Decided before the tail moves: a caret inside the tail goes with it. With a break at 11,
        // column 13 becomes column 2 of the next line.
        const bool caretHere = CaretPage() == number && m_CaretLine == lineIndex && m_CaretColumn >= at;
        const bool lastLine = lineIndex == page->lineCount - 1;
        if (lastLine && (!Fits(page->lineCount + 1) || page->lineCount >= kLinesPerPage)) {
            if (number == LastPage()) {
                // The end of the book: what does not fit is gone.
                if (caretHere) m_CaretColumn = std::max(at - 1, 0);
                return;
            }
            Page* next = EditPage(number + 1);
            if (!next) return;
            // An empty next page gets a first line to receive the tail.
            next->lineCount = std::max(next->lineCount, 1);
            next->lines[0] = (tail + next->lines[0]).substr(0, kLineChars);
            next->changed = 1;
            if (caretHere) {
                m_CaretColumn -= at;
                m_CaretLine = 0;
                // From the left page the caret only crosses to the right one. From the right page
                // the next page is on another spread, so the book has to turn.
                if (m_CaretOnLeft)
                    m_CaretOnLeft = 0;
                else
                    TurnForwardWithCaret();
            }
            ++number;
            lineIndex = 0;
            continue;
        }
        // With 3 lines, the count becomes 4 and the slot at index 3 is emptied, so the tail isn't
        // joined to leftover text.
        if (lastLine) page->lines[++page->lineCount - 1].clear();
        std::u16string& below = page->lines[lineIndex + 1];
        below = (tail + below).substr(0, kLineChars);
        if (caretHere) {
            m_CaretLine = lineIndex + 1;
            m_CaretColumn -= at;
        }
        ++lineIndex;
    }
}

void CBookGump::TurnForwardWithCaret() {
    // NextSpread resets the caret and raises the window, so the column is saved before it and
    // focus, side and line are set after it. It also sends the changed pages, so callers finish
    // editing them first.
    const int32_t column = m_CaretColumn;
    NextSpread();
    SetGumpFocus(this);
    m_CaretOnLeft = 1;
    m_CaretLine = 0;
    m_CaretColumn = column;
}

void CBookGump::Enter() {
    const int32_t number = CaretPage();
    Page* page = EditPage(number);
    if (!page) return;
    if (m_CaretLine >= page->lineCount) {
        // The caret can stand below the text. The slots down to it become real empty lines, so
        // that there is a line to split.
        for (int32_t i = page->lineCount; i <= m_CaretLine && i < kLinesPerPage; ++i)
            page->lines[i].clear();
        page->lineCount = std::min(m_CaretLine + 1, kLinesPerPage);
    }
    const int32_t caretLine = std::min(m_CaretLine, page->lineCount - 1);
    std::u16string& line = page->lines[caretLine];
    const size_t column = std::min<size_t>(static_cast<size_t>(std::max(m_CaretColumn, 0)), line.size());
    std::u16string tail = line.substr(column);
    line.resize(column);
    // The new line goes below the caret; a page of 20 lines loses its last one first.
    const int32_t count = std::min(page->lineCount + 1, kLinesPerPage);
    for (int32_t i = count - 1; i > caretLine + 1; --i)
        page->lines[i] = std::move(page->lines[i - 1]);
    if (caretLine + 1 < kLinesPerPage) page->lines[caretLine + 1] = std::move(tail);
    page->lineCount = count;
    page->changed = 1;
    // Pages that overflow give their last lines to the next page; the last page drops them.
    for (int32_t p = number; p >= 1 && p <= m_PageCount; ++p) {
        Page* over = EditPage(p);
        if (!over || Fits(over->lineCount)) break;
        while (!Fits(over->lineCount)) {
            // The lowest line goes first, and each one is put at the top of the next page, so two
            // overflowing lines keep their order there.
            std::u16string last = std::move(over->lines[over->lineCount - 1]);
            over->lines[--over->lineCount].clear();
            over->changed = 1;
            // On the last page the line is already taken off, so continuing drops it and tests the
            // shorter page again.
            if (p == LastPage()) continue;
            Page* next = EditPage(p + 1);
            if (!next) break;
            const int32_t nextCount = std::min(next->lineCount + 1, kLinesPerPage);
            for (int32_t i = nextCount - 1; i > 0; --i)
                next->lines[i] = std::move(next->lines[i - 1]);
            next->lines[0] = std::move(last);
            next->lineCount = nextCount;
            next->changed = 1;
        }
    }
    m_CaretColumn = 0;
    // Fits takes a number of lines, and the caret's new index caretLine + 1 needs caretLine + 2 of
    // them. If they don't fit, the split-off text has moved to the top of the next page, and the
    // caret follows it.
    if (Fits(caretLine + 2)) {
        m_CaretLine = caretLine + 1;
    } else if (m_CaretOnLeft && RightPageNumber()) {
        m_CaretOnLeft = 0;
        m_CaretLine = 0;
    } else if (!m_CaretOnLeft && m_Spread + 2 <= m_PageCount) {
        TurnForwardWithCaret();
        m_CaretColumn = 0;
    } else {
        m_CaretLine = caretLine;
    }
}

// True means the joined text was too wide and second keeps the rest. False means first took
// everything and second is empty, and the caller then has to remove that line.
bool CBookGump::JoinLines(std::u16string& first, std::u16string& second) {
    std::u16string combined = (first + second).substr(0, kLineChars);
    const int32_t at = BreakIndex(combined);
    if (at < 0) {
        first = std::move(combined);
        second.clear();
        return false;
    }
    first = combined.substr(0, static_cast<size_t>(at));
    second = combined.substr(static_cast<size_t>(at));
    return true;
}

void CBookGump::RemoveLine(int32_t number, int32_t lineIndex) {
    while (number >= 1 && number <= m_PageCount) {
        Page* page = EditPage(number);
        if (!page || lineIndex < 0 || lineIndex >= page->lineCount) return;
        // Must be read before the count changes. Only a page without room for another line draws
        // text up from the next page; on a shorter page the gap is taken to be intended, and the
        // following pages stay as they are.
        const bool wasFull = !Fits(page->lineCount + 1);
        for (int32_t i = lineIndex; i + 1 < page->lineCount; ++i)
            page->lines[i] = std::move(page->lines[i + 1]);
        page->lines[page->lineCount - 1].clear();
        page->changed = 1;
        const Page* next = number < LastPage() ? FindPage(number + 1) : nullptr;
        if (wasFull && next && next->lineCount > 0) {
            // The next page's first line moves up into the freed last line.
            page->lines[page->lineCount - 1] = next->lines[0];
            // The line was copied, not moved, so the next pass removes the original at index 0 of
            // the following page. The chain ends at a page that was not full or has no text after
            // it.
            ++number;
            lineIndex = 0;
            continue;
        }
        --page->lineCount;
        // An empty page is kept as zero lines, not as one empty line, which is what the drawing
        // and caret code expect.
        if (page->lineCount == 1 && page->lines[0].empty()) page->lineCount = 0;
        return;
    }
}

void CBookGump::Backspace() {
    const int32_t number = CaretPage();
    Page* page = EditPage(number);
    if (!page) return;
    // Inside a line only one character goes; text from the lines below is not drawn up to fill the
    // space.
    if (m_CaretColumn > 0 && m_CaretLine < page->lineCount) {
        std::u16string& line = page->lines[m_CaretLine];
        const int32_t column = std::min<int32_t>(m_CaretColumn, static_cast<int32_t>(line.size()));
        if (column > 0) line.erase(static_cast<size_t>(column - 1), 1);
        m_CaretColumn = std::max(column - 1, 0);
        page->changed = 1;
        if (page->lineCount == 1 && page->lines[0].empty()) page->lineCount = 0;
        return;
    }
    if (m_CaretLine > 0) {
        if (m_CaretLine >= page->lineCount) {
            // The caret stood on the empty line after the last one.
            m_CaretLine = page->lineCount > 0 ? page->lineCount - 1 : 0;
            m_CaretColumn = page->lineCount > 0 ? static_cast<int32_t>(page->lines[m_CaretLine].size()) : 0;
            return;
        }
        std::u16string& above = page->lines[m_CaretLine - 1];
        // The old length of the upper line is where the two texts meet, and the caret goes there
        // after the join.
        const int32_t former = static_cast<int32_t>(above.size());
        page->changed = 1;
        if (!JoinLines(above, page->lines[m_CaretLine])) RemoveLine(number, m_CaretLine);
        --m_CaretLine;
        m_CaretColumn = former;
        return;
    }
    if (m_Spread == 0 || number <= 1) return; // nothing before the first page
    Page* previous = EditPage(number - 1);
    if (!previous) return;
    // Joining needs a line to join to, so an empty previous page first gets one empty line.
    if (previous->lineCount == 0) {
        previous->lines[0].clear();
        previous->lineCount = 1;
    }
    const int32_t last = previous->lineCount - 1;
    const int32_t former = static_cast<int32_t>(previous->lines[last].size());
    previous->changed = 1;
    std::u16string& first = page->lines[0];
    if (page->lineCount == 0) first.clear();
    // A page without lines has nothing to remove, even though the join reports its empty first
    // line as used up.
    if (!JoinLines(previous->lines[last], first) && page->lineCount > 0) RemoveLine(number, 0);
    if (m_CaretOnLeft) {
        // PreviousSpread raises the window and resets the caret. The focus is therefore restored
        // afterwards, and line and column are set last, from the values saved before the turn.
        const bool focused = HasFocus();
        PreviousSpread();
        if (focused) SetGumpFocus(this);
        m_CaretOnLeft = 0;
    } else {
        m_CaretOnLeft = 1;
    }
    m_CaretLine = last;
    m_CaretColumn = former;
}

// Brings the column back within the caret's line after a move to a shorter one. On the line after
// the text, or on a page without a record, it becomes 0.
void CBookGump::ClampCaretColumn() {
    const Page* page = FindPage(CaretPage());
    const int32_t length =
        page && m_CaretLine < page->lineCount ? static_cast<int32_t>(page->lines[m_CaretLine].size()) : 0;
    m_CaretColumn = std::clamp(m_CaretColumn, 0, length);
}

// Left and right stay on their page, up and down cross between the two open pages, and only page
// up and page down turn the spread. Lines run from 0 to the line count, the last being the empty
// line after the text, if it fits.
void CBookGump::MoveCaret(int32_t key) {
    const Page* page = FindPage(CaretPage());
    const int32_t lines = page ? page->lineCount : 0;
    auto lengthOf = [&](int32_t line) {
        return page && line < lines ? static_cast<int32_t>(page->lines[line].size()) : 0;
    };
    switch (key) {
    case kKeyLeft:
        if (m_CaretColumn > 0) {
            --m_CaretColumn;
        } else if (m_CaretLine > 0) {
            --m_CaretLine;
            m_CaretColumn = lengthOf(m_CaretLine);
        }
        break;
    case kKeyRight:
        if (m_CaretColumn < lengthOf(m_CaretLine)) {
            ++m_CaretColumn;
        } else if (m_CaretLine < lines && Fits(m_CaretLine + 2)) {
            ++m_CaretLine;
            m_CaretColumn = 0;
        }
        break;
    case kKeyUp:
        if (m_CaretLine > 0) {
            --m_CaretLine;
        } else if (!m_CaretOnLeft && LeftPageNumber()) {
            const Page* left = FindPage(LeftPageNumber());
            const int32_t count = left ? left->lineCount : 0;
            m_CaretOnLeft = 1;
            // Coming from the right page, the caret lands on the empty line after the left page's
            // text, or on its last line when the page is full.
            m_CaretLine = Fits(count + 1) ? count : count - 1;
            m_CaretLine = std::max(m_CaretLine, 0);
        }
        break;
    case kKeyDown:
        if (m_CaretLine < lines && Fits(m_CaretLine + 2)) {
            ++m_CaretLine;
        } else if (m_CaretOnLeft && RightPageNumber()) {
            m_CaretOnLeft = 0;
            m_CaretLine = 0;
        }
        break;
    case kKeyHome:
        m_CaretColumn = 0;
        break;
    case kKeyEnd:
        m_CaretColumn = lengthOf(m_CaretLine);
        break;
    case kKeyPageUp:
        if (m_CaretLine > 0) {
            m_CaretLine = 0;
        } else if (!m_CaretOnLeft && LeftPageNumber()) {
            m_CaretOnLeft = 1;
        } else if (m_CaretOnLeft && m_Spread > 0) {
            const bool focused = HasFocus();
            PreviousSpread();
            if (focused) SetGumpFocus(this);
            m_CaretOnLeft = 0;
            m_CaretLine = 0;
        }
        break;
    case kKeyPageDown: {
        const int32_t last = std::max(lines - 1, 0);
        if (m_CaretLine < last) {
            m_CaretLine = last;
        } else if (m_CaretOnLeft && RightPageNumber()) {
            m_CaretOnLeft = 0;
        } else if (!m_CaretOnLeft && m_Spread + 2 <= m_PageCount) {
            TurnForwardWithCaret();
        } else {
            break;
        }
        // The page may have changed, so it is looked up again; page and lines still describe the
        // one the caret left. The line is then limited to the new page's text.
        const Page* now = FindPage(CaretPage());
        m_CaretLine = std::min(m_CaretLine, now && now->lineCount > 0 ? now->lineCount - 1 : 0);
        break;
    }
    default:
        break;
    }
    ClampCaretColumn();
}

// Returns the first window in the list that shows this object, or null if none does. The type
// check comes first, so the cast applies only to book windows.
CBookGump* FindBookGump(const CSceneObject* book) {
    for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
        if (gump->IsBookGump() && gump->m_Object == book) return static_cast<CBookGump*>(gump);
    return nullptr;
}

void RedrawBookGump(CGump* gump) {
    // Null and other kinds of window are ignored. BuildPages is needed because Draw alone would
    // show the old picture again.
    if (gump && gump->IsBookGump()) static_cast<CBookGump*>(gump)->BuildPages();
}
