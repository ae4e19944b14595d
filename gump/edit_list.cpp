/*
 * Keeps a column of editable text rows over a background picture, for 8-bit and UTF-16 text. The
 * template does the bookkeeping, while the two list classes supply each row's place and make the
 * row control. Row positions are stored relative to the first visible row, so scrolling or
 * removing shifts the rows themselves and then works out again which of them show. Edits come in
 * through OnChildChanged, which may add or remove a row, and are passed on to the parent.
 */
#include "gump/edit_list.h"

#include <algorithm>
#include <cstdlib>

#include "base/tick.h"
#include "graphics/pixel/art.h"
#include "gump/button.h"
#include "gump/click_tracker.h"
#include "gump/focus.h"
#include "gump/gump_list.h"

namespace {

constexpr int32_t kUpArt = 2435;
constexpr int32_t kDownArt = 2437;
constexpr uint16_t kRowHue = 902;
constexpr int32_t kRowFont = 1;
constexpr int32_t kDragDistance = 4;
// Rows above this line of the list scroll it up when they take the focus.
constexpr int32_t kFocusScrollTop = 8;

// In order: row width, row height, y of the first row, the separator art's offset from the
// background art, and the extra height of the separator clip.
constexpr CEditListGeometry kAnsiGeometry{136, 17, 3, 1, 9};
constexpr CEditListGeometry kUnicodeGeometry{136, 29, 7, -1, 13};

// Specialised by character type, so the shared OnChildChanged can pass a literal that suits either
// kind of row.
template <typename Char> const Char* NewRowText(int32_t newEntry);
template <> const char* NewRowText<char>(int32_t newEntry) {
    return newEntry ? "(new)" : "";
}
template <> const char16_t* NewRowText<char16_t>(int32_t newEntry) {
    return newEntry ? u"(new)" : u"";
}

} // namespace

template <typename Row>
CEditListBase<Row>::CEditListBase(int32_t x, int32_t y, int32_t backgroundArt, int32_t mostRows,
                                  const CEditListGeometry& geometry)
    : m_MostRows(std::max(mostRows, 0)), m_BackgroundArt(backgroundArt), m_Geometry(geometry) {
    m_X = m_RestoreX = m_MinimizedX = x;
    m_Y = m_RestoreY = m_MinimizedY = y;
    int32_t width = 0, height = 0;
    GetGumpArtSize(static_cast<uint32_t>(backgroundArt), width, height);
    // At least 1 by 1, even when the art has no size. The arrows below are placed from m_Width and
    // m_Height, so the surface comes first.
    CreateSurface(std::max(width, 1), std::max(height, 1));
    m_UpButton = new CButtonGump(m_Width - 14, 8, 0, kRepeatButton, 0,
                                 static_cast<GumpCallback>(&CEditListBase::ScrollLineUp), kUpArt, kUpArt, 0);
    m_UpButton->m_HoverArt = kUpArt + 1;
    m_UpButton->m_Visible = 0;
    Attach(m_UpButton, this, 0);
    m_DownButton =
        new CButtonGump(m_Width - 14, m_Height - 20, 0, kRepeatButton, 0,
                        static_cast<GumpCallback>(&CEditListBase::ScrollLineDown), kDownArt, kDownArt, 0);
    m_DownButton->m_HoverArt = kDownArt + 1;
    m_DownButton->m_Visible = 0;
    Attach(m_DownButton, this, 0);
    DrawBackground();
}

template <typename Row> CEditListBase<Row>::~CEditListBase() {
    // The rows are children: the base deletes them; the list only forgets them first.
    m_Rows.clear();
    m_Selected = nullptr;
}

template <typename Row> int32_t CEditListBase<Row>::IndexOf(const CGump* row) const {
    // Only pointers are compared, so a child that is not a row, such as an arrow button, gives -1.
    const auto found = std::find(m_Rows.begin(), m_Rows.end(), row);
    return found == m_Rows.end() ? -1 : static_cast<int32_t>(found - m_Rows.begin());
}

template <typename Row> bool CEditListBase<Row>::Fits(const Row* row) const {
    // A row shows only when it lies wholly inside. In a list 100 high, a 17-high row at 73 ends at
    // 90 and shows; one at 88 ends at 105 and is hidden.
    return row->m_Y >= m_Geometry.topY && row->m_Y + row->m_Height <= m_Height;
}

template <typename Row> bool CEditListBase<Row>::RowsHiddenBelow() const {
    // Looks at bottom edges only, so rows scrolled off above the top do not count.
    return std::any_of(m_Rows.begin(), m_Rows.end(),
                       [&](const Row* row) { return row->m_Y + row->m_Height > m_Height; });
}

template <typename Row> int32_t CEditListBase<Row>::Step() const {
    // The 8-bit rows move by the separator's height; the UTF-16 rows by their spacing.
    return m_Geometry.separatorArt > 0 ? GetGumpArtHeight(kEditListSeparatorArt) + 1 : m_Geometry.rowHeight;
}

template <typename Row> void CEditListBase<Row>::UpdateArrows() {
    // The list scrolls line by line until its last row stands first: the down arrow shows while
    // a row follows the first visible one, whether or not that row still fits.
    m_UpButton->m_Visible = m_FirstVisible > 0 ? 1 : 0;
    // With 5 rows the down arrow shows while m_FirstVisible is 0 to 3 and goes at 4, where
    // ScrollLineDown stops too.
    m_DownButton->m_Visible = RowCount() > m_FirstVisible + 1 ? 1 : 0;
}

template <typename Row> void CEditListBase<Row>::TellParent() {
    if (m_Parent && IsValidObject(m_Parent)) m_Parent->OnChildChanged(this);
}

template <typename Row> void CEditListBase<Row>::DrawBackground() {
    CPixelBuffer* frame = GetFrameBuffer(0);
    if (!frame) return;
    // The whole picture is painted anew, so separators of rows that are gone do not stay behind.
    std::fill(frame->Pixels(), frame->Pixels() + frame->PixelCount(), uint16_t{0});
    DrawGumpArt(CopySpan, static_cast<uint32_t>(m_BackgroundArt), 0, 0, frame->Pixels(), frame->Width(),
                frame->Height());
    const int32_t rows = RowCount() - m_FirstVisible;
    // Separators reach only as far as there are rows: 3 rows of the 8-bit list give 3 * 17 + 9 =
    // 60 pixels. The count includes rows below the list's edge, hence the limit to the frame
    // height.
    const Rect clip{0, 0, frame->Width(),
                    std::clamp(rows * m_Geometry.rowHeight + m_Geometry.separatorExtra, 0,
                               static_cast<int32_t>(frame->Height()))};
    if (rows > 0)
        DrawGumpArtClipped(CopyOpaqueSpan, static_cast<uint32_t>(m_BackgroundArt + m_Geometry.separatorArt),
                           clip, 0, 0, frame->Pixels(), frame->Width(), frame->Height());
}

template <typename Row> void CEditListBase<Row>::AddEntry(const Char* text, int32_t value) {
    if (RowCount() >= m_MostRows) return;
    // The place counts from the first visible row: with 6 rows and m_FirstVisible 2, the new row
    // gets offset 4.
    Row* row = MakeRow(RowY(RowCount() - m_FirstVisible));
    row->m_Visible = Fits(row) ? 1 : 0;
    Attach(row, this, 0);
    m_Rows.push_back(row);
    row->SetText(text);
    row->m_Number = value;
    row->Redraw();
    UpdateArrows();
    DrawBackground();
}

template <typename Row> void CEditListBase<Row>::MoveRows(size_t from, int32_t dy) {
    for (size_t n = from; n < m_Rows.size(); ++n) {
        Row* row = m_Rows[n];
        row->m_Y += dy;
        row->m_Visible = Fits(row) ? 1 : 0;
    }
}

template <typename Row> void CEditListBase<Row>::RemoveEntry(Row* row) {
    const int32_t index = IndexOf(row);
    if (index < 0) return;
    // Once the row is out of m_Rows, its index names the row that followed it, so MoveRows closes
    // the gap from there. A second call for the same row finds nothing and returns.
    m_Rows.erase(m_Rows.begin() + index);
    if (m_Selected == row) m_Selected = nullptr;
    // The row may be the one whose handler asked: it goes once that handler returned.
    DeleteGumpLater(row);
    MoveRows(static_cast<size_t>(index), -Step());
    m_FirstVisible = std::clamp(m_FirstVisible, 0, std::max(RowCount() - 1, 0));
    m_UpButton->m_Visible = m_FirstVisible > 0 ? 1 : 0;
    // A removal hides the down arrow once nothing is hidden below; only a new row or a scroll
    // shows it again.
    if (!RowsHiddenBelow()) m_DownButton->m_Visible = 0;
    DrawBackground();
    TellParent();
}

template <typename Row> void CEditListBase<Row>::ScrollLineUp() {
    if (m_FirstVisible <= 0) return;
    --m_FirstVisible;
    // Showing an earlier row moves all rows down by one step; ScrollLineDown does the reverse.
    MoveRows(0, Step());
    UpdateArrows();
    DrawBackground();
}

template <typename Row> void CEditListBase<Row>::ScrollLineDown() {
    if (m_FirstVisible + 1 >= RowCount()) return;
    ++m_FirstVisible;
    MoveRows(0, -Step());
    UpdateArrows();
    DrawBackground();
}

template <typename Row> void CEditListBase<Row>::ClearSelection() {
    if (!m_Selected || !IsValidObject(m_Selected)) {
        m_Selected = nullptr;
        return;
    }
    if (MarksSelection()) {
        m_Selected->m_Hue = m_SelectedHue;
        m_Selected->Redraw();
    }
}

template <typename Row> void CEditListBase<Row>::OnChildFocus(CGump* child) {
    const int32_t index = IndexOf(child);
    if (index < 0) return;
    // The old mark comes off before the hue is saved. Otherwise, focusing the same row twice would
    // save the selected hue as the row's own.
    ClearSelection();
    m_Selected = m_Rows[static_cast<size_t>(index)];
    m_SelectedHue = m_Selected->m_Hue;
    if (MarksSelection()) {
        m_Selected->m_Hue = kEditListSelectedHue;
        m_Selected->Redraw();
    }
    SetGumpFocus(this);
}

template <typename Row> void CEditListBase<Row>::OnChildChanged(CGump* child) {
    const int32_t index = IndexOf(child);
    if (index >= 0) {
        Row* row = m_Rows[static_cast<size_t>(index)];
        if (row == ReadyRow()) {
            if (!row->GetText().empty()) AddEntry(NewRowText<Char>(m_NewEntry), 0);
        } else if (row->GetText().empty()) {
            // An emptied row other than the ready row is removed. The focus first moves to the row
            // above, or from the top row to the one below, picked before the removal shifts the
            // indexes.
            Row* next =
                index > 0 ? m_Rows[static_cast<size_t>(index - 1)] : m_Rows[static_cast<size_t>(index + 1)];
            SetGumpFocus(next);
            next->OnKey(kKeyEnd);
            // The first place is at y 3 or 7, both under 8, so a neighbour standing there or
            // hidden above brings the list up one line.
            if (next->m_Y < kFocusScrollTop) ScrollLineUp();
            RemoveEntry(row);
            // RemoveEntry has already told the parent; going on would tell it twice.
            return;
        } else if (row->m_Hue != kRowHue) {
            row->m_Hue = kRowHue;
            row->Redraw();
        }
    }
    TellParent();
}

template <typename Row> void CEditListBase<Row>::OnKey(int32_t key) {
    if (key != kKeyDelete || !m_NewEntry) return;
    // The ready row is spared, so Delete leaves the place for a new entry.
    if (m_Selected && IsValidObject(m_Selected) && m_Selected != ReadyRow()) RemoveEntry(m_Selected);
}

template <typename Row> void CEditListBase<Row>::OnTabKey() {
    const int32_t index = IndexOf(g_FocusGump);
    // Tab stops at the last row and does not wrap round.
    if (index < 0 || index + 1 >= RowCount()) return;
    Row* next = m_Rows[static_cast<size_t>(index + 1)];
    SetGumpFocus(next);
    next->Redraw();
    if (next->m_Y + next->m_Height > m_Height) ScrollLineDown();
}

template <typename Row> void CEditListBase<Row>::OnLeftDown(int32_t x, int32_t y) {
    m_PressX = x;
    m_PressY = y;
    m_Pressed = 1;
    BringToFront(0);
    RecordPress(m_ClickState, m_ClickTime, g_TickSource());
}

template <typename Row> void CEditListBase<Row>::OnMouseDrag(int32_t x, int32_t y) {
    if (!m_Pressed) return;
    // More than 4 pixels on either axis starts the drag: 4 is still a click, 5 is not. Once begun,
    // it lasts until OnLeftUp.
    if (!m_Dragging && (std::abs(x - m_PressX) > kDragDistance || std::abs(y - m_PressY) > kDragDistance))
        m_Dragging = 1;
    if (m_Dragging && m_Parent && IsValidObject(m_Parent))
        m_Parent->MoveBy(x - m_PressX, y - m_PressY, 1, nullptr, 1);
}

template <typename Row> void CEditListBase<Row>::OnLeftUp(int32_t, int32_t) {
    m_Pressed = m_Dragging = m_ClickState = 0;
    SetMouseCapture(nullptr);
}

template <typename Row> void CEditListBase<Row>::OnRightUp(int32_t, int32_t) {
    if (m_Parent && IsValidObject(m_Parent)) m_Parent->OnRightUp(0, 0);
}

template <typename Row> void CEditListBase<Row>::OnMouseTick() {
    LoneClickWaitOver(m_ClickState, m_ClickTime, g_TickSource());
}

// The template's bodies stand in this source file, so a list over another row type needs its own
// line here to link.
template class CEditListBase<CInputControlGump>;
template class CEditListBase<CUnicodeInputControlGump>;

CEditListGump::CEditListGump(int32_t x, int32_t y, int32_t, int32_t, int32_t backgroundArt, int32_t mostRows)
    : CEditListBase<CInputControlGump>(x, y, backgroundArt, mostRows, kAnsiGeometry) {
    m_TypeName = "edit list gump";
    // MakeRow reads this for each row, so it must be set before the first AddEntry.
    m_NewEntry = 1;
}

int32_t CEditListGump::RowY(int32_t offset) const {
    // The rows meet the background's separators: three of them sit a pixel or two lower.
    const int32_t y = kAnsiGeometry.rowHeight * offset + kAnsiGeometry.topY;
    // Offset 1 gives 17 + 3 = 20 and stays; offset 4 gives 71 and becomes 73. The cases are exact
    // results, so a change to rowHeight or topY needs new ones.
    switch (y) {
    case 37:
        return 38;
    case 54:
        return 55;
    case 71:
        return 73;
    default:
        return y;
    }
}

CInputControlGump* CEditListGump::MakeRow(int32_t y) {
    auto* row =
        new CInputControlGump(m_RowX, y, 0, kAnsiGeometry.rowWidth, kAnsiGeometry.rowHeight, kInputTextMode,
                              m_RowTextLength, kRowFont, kRowHue, m_NewEntry ? 0 : 1, 0, 0);
    row->m_PlayerSelection = m_NewEntry;
    return row;
}

CUnicodeEditListGump::CUnicodeEditListGump(int32_t x, int32_t y, int32_t, int32_t, int32_t backgroundArt,
                                           int32_t mostRows, int32_t rowTextLength)
    : CEditListBase<CUnicodeInputControlGump>(x, y, backgroundArt, mostRows, kUnicodeGeometry) {
    m_TypeName = "unicode edit list gump";
    m_NewEntry = 0;
    m_RowTextLength = rowTextLength;
}

int32_t CUnicodeEditListGump::RowY(int32_t offset) const {
    return kUnicodeGeometry.rowHeight * offset + kUnicodeGeometry.topY;
}

CUnicodeInputControlGump* CUnicodeEditListGump::MakeRow(int32_t y) {
    return new CUnicodeInputControlGump(m_RowX, y, 0, kUnicodeGeometry.rowWidth, kUnicodeGeometry.rowHeight,
                                        kInputTextMode, m_RowTextLength, kRowFont, kRowHue, 1, 0, 0);
}

void CUnicodeEditListGump::AddEntryAnsi(const char* text, int32_t value) {
    std::u16string wide;
    // Going through uint8_t keeps bytes from 0x80 up positive: 0xE9 becomes U+00E9, where a signed
    // char would give 0xFFE9. Null text adds an empty row.
    for (const char* c = text; c && *c; ++c)
        wide.push_back(static_cast<char16_t>(static_cast<uint8_t>(*c)));
    AddEntry(wide.c_str(), value);
}
