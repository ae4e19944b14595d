/*
 * Pop-up lists of value and name rows that fill in an 8-bit text field. A caller adds the rows and
 * then opens the box for a field, which draws it, attaches it and gives it the mouse capture. From
 * there drags move the highlight, ticks scroll, and a button event commits the highlighted row.
 * Committing copies the row's value and name into the field, tells the field's parent and ends the
 * box. The sized variant reuses this flow with a given size, a frame without margins and a commit
 * on the press.
 */
#include "gump/list_box.h"

#include <algorithm>

#include "graphics/pixel/art.h"
#include "graphics/pixel/gump_art_composition.h"
#include "gump/control_text.h"
#include "gump/focus.h"
#include "gump/gump_entry.h"
#include "gump/gump_list.h"
#include "gump/input_control.h"
#include "gump/mouse.h"

namespace {

constexpr int32_t kHighlightHue = 33;
// Distance of the scroll arrows from the box's right edge, in pixels.
constexpr int32_t kArrowInset = 12;

} // namespace

// A positive visibleRows makes the box scroll; zero or less makes it show every row. The height
// covers just the top and bottom art pieces here, because AddRow adds the height of the rows. The
// box stays hidden until OpenListBoxForField.
CListBoxControlGump::CListBoxControlGump(int32_t x, int32_t y, int32_t backgroundArt, int32_t, int32_t,
                                         int32_t font, int32_t hue, int32_t visibleRows)
    : m_Scrolling(visibleRows > 0 ? 1 : 0), m_VisibleRows(std::max(visibleRows, 0)),
      m_BackgroundArt(backgroundArt), m_Font(static_cast<uint16_t>(font)), m_Hue(static_cast<uint16_t>(hue)) {
    m_TypeName = "ListBoxControl gump";
    m_X = m_RestoreX = m_MinimizedX = x;
    m_Y = m_RestoreY = m_MinimizedY = y;
    m_Width = m_Pitch = GetGumpArtWidth(backgroundArt);
    m_Height = GetGumpArtHeight(backgroundArt) + GetGumpArtHeight(backgroundArt + 4);
    AllocateFrames(1);
    m_Visible = 0;
}

int32_t CListBoxControlGump::ShownRows() const {
    return m_Scrolling ? std::min(m_VisibleRows, m_RowCount) : m_RowCount;
}

// Returns false and changes nothing once kListBoxRowLimit rows are held. A null name becomes an
// empty one, and a long name is cut to kListBoxNameLength.
bool CListBoxControlGump::AddRow(int32_t value, const char* name) {
    if (m_RowCount >= kListBoxRowLimit) return false;
    std::string kept = name ? name : "";
    if (kept.size() > static_cast<size_t>(kListBoxNameLength)) kept.resize(kListBoxNameLength);
    m_Values[m_RowCount] = value;
    m_Names[m_RowCount] = kept;
    ++m_RowCount;
    // The count already includes the new row, so with 5 visible rows the fifth still adds height
    // and the sixth does not.
    if (!m_Scrolling || m_RowCount <= m_VisibleRows) m_Height += kListBoxRowHeight;
    if (m_Y < 0) m_Y = 0;
    const int32_t width = FontTextWidthN(m_Font, kept.c_str(), static_cast<int32_t>(kept.size()));
    // Widening moves the box left by half the growth, so its centre stays put. At width 100, a
    // name 120 wide gives a growth of 32: the width becomes 132 and the box moves 16 to the left.
    if (width > m_Width - 12) {
        const int32_t growth = width + 12 - m_Width;
        m_Width = m_Pitch = width + 12;
        m_X -= growth / 2;
    }
    return true;
}

void CListBoxControlGump::SetOwner(CInputControlGump* owner) {
    m_Owner = owner && IsValidObject(owner) ? owner : nullptr;
}

// Without an owner there is no field to fill, so the box ends too.
void CListBoxControlGump::ForgetOwner() {
    m_Owner = nullptr;
    DeleteGumpLater(this);
}

void ForgetListBoxOwner(const CGump* owner) {
    if (!owner) return;
    // A box that lets go of its owner ends, and an ended window leaves the list at once: the
    // walk goes on from the one after it, read first.
    for (CGump *gump = g_GumpListHead, *next = nullptr; gump && IsValidObject(gump); gump = next) {
        next = gump->m_Next;
        // The type check is what makes the downcast below valid, since the list holds gumps of
        // other kinds.
        if (gump != owner && gump->IsListBoxControlGump()) {
            auto* box = static_cast<CListBoxControlGump*>(gump);
            if (box->GetOwner() == owner) box->ForgetOwner();
        }
    }
}

void CListBoxControlGump::DrawBackground(CPixelBuffer& buffer) const {
    DrawVerticalThreePiece(static_cast<uint32_t>(m_BackgroundArt), buffer);
}

void CListBoxControlGump::DrawRows(int32_t) {
    // One row or all: the whole box is drawn again, which shows the same.
    CPixelBuffer* frame = GetFrameBuffer(0);
    // AddRow can change the box's size after a frame was made, so a frame of another size is
    // replaced before drawing.
    if (!frame || frame->Width() != m_Width || frame->Height() != m_Height) {
        const int32_t width = m_Width, height = m_Height;
        frame = CreateSurface(width, height);
    }
    if (!frame) return;
    std::fill(frame->Pixels(), frame->Pixels() + frame->PixelCount(), uint16_t{0});
    DrawBackground(*frame);
    const int32_t top = GetGumpArtHeight(m_BackgroundArt);
    const int32_t bottomPiece = GetGumpArtHeight(m_BackgroundArt + 4);
    // Half the width left over by the middle art, plus 6. With a box 200 wide and middle art 180
    // wide, that is 10 + 6 = 16. OnMouseDrag repeats this sum, and the two must agree or the
    // highlight will not match the row under the pointer.
    const int32_t margin = (m_Width - GetGumpArtWidth(m_BackgroundArt + 1)) / 2 + 6;
    const int32_t shown = ShownRows();
    const Rect textArea{margin, top, m_Width - margin, m_Height - bottomPiece};
    // The highlighted row is an index into all rows, not a screen position, so scrolling can take
    // it out of view; then no bar is drawn.
    if (m_HighlightedRow >= m_FirstVisibleRow && m_HighlightedRow < m_FirstVisibleRow + shown)
        DrawHighlightBar(margin, top + (m_HighlightedRow - m_FirstVisibleRow) * kListBoxRowHeight,
                         textArea.right - textArea.left, kListBoxHighlightArt, *frame);
    const int32_t baseline = FontLineBaseline(m_Font) + 1;
    for (int32_t n = 0; n < shown; ++n) {
        const int32_t row = m_FirstVisibleRow + n;
        if (row >= m_RowCount) break;
        DrawFontLineEllipsis(*frame, margin, top + n * kListBoxRowHeight + baseline, m_Font, m_Hue,
                             m_Names[row].c_str(), textArea);
    }
    if (m_Scrolling) {
        // An arrow appears only when rows are hidden in its direction.
        const int32_t arrowX = m_Width - kArrowInset - GetGumpArtWidth(kListBoxUpArrowArt);
        if (m_FirstVisibleRow > 0)
            DrawGumpArt(CopyOpaqueSpan, kListBoxUpArrowArt, arrowX, top, frame->Pixels(), frame->Width(),
                        frame->Height());
        if (m_FirstVisibleRow + shown < m_RowCount)
            DrawGumpArt(CopyOpaqueSpan, kListBoxDownArrowArt, arrowX,
                        m_Height - bottomPiece - GetGumpArtHeight(kListBoxDownArrowArt), frame->Pixels(),
                        frame->Width(), frame->Height());
    }
}

void CListBoxControlGump::HighlightAt(int32_t x, int32_t y, int32_t left, int32_t top, int32_t right,
                                      int32_t bottom) {
    // Outside the given area the result is -1, which Commit treats as no choice. Inside, the
    // scroll offset is added: with row 3 shown first, a point in the third line down gives row 5.
    // A redraw happens only when the row changes.
    int32_t row = -1;
    if (x >= left && x < right && y >= top && y < bottom)
        row = std::min(m_FirstVisibleRow + (y - top) / kListBoxRowHeight, m_RowCount - 1);
    if (row == m_HighlightedRow) return;
    m_HighlightedRow = row;
    DrawRows(-1);
}

void CListBoxControlGump::OnMouseDrag(int32_t x, int32_t y) {
    const int32_t top = GetGumpArtHeight(m_BackgroundArt);
    const int32_t margin = (m_Width - GetGumpArtWidth(m_BackgroundArt + 1)) / 2 + 6;
    HighlightAt(x, y, margin, top, m_Width - margin, top + ShownRows() * kListBoxRowHeight);
}

// Moves the list by one row per tick while the pointer is above or below the box. Scrolling down
// stops when the last row is in view: with 10 rows and 4 shown, the first visible row goes no
// higher than 6.
void CListBoxControlGump::OnMouseTick() {
    if (!m_Scrolling) return;
    int32_t x = 0, y = 0;
    GetMousePosition(x, y);
    ScreenToLocal(x, y);
    const int32_t before = m_FirstVisibleRow;
    if (y < 0 && m_FirstVisibleRow > 0)
        --m_FirstVisibleRow;
    else if (y >= m_Height && m_FirstVisibleRow + ShownRows() < m_RowCount)
        ++m_FirstVisibleRow;
    if (m_FirstVisibleRow != before) DrawRows(-1);
}

// Ends the box whether or not a row was chosen. Owner and row are copied to locals first because
// m_Owner is cleared before the field is written; a second call therefore finds no owner and
// reports nothing. With onlyChanges, choosing the value the field already holds sends no news to
// its parent.
void CListBoxControlGump::Commit(bool onlyChanges) {
    SetMouseCapture(nullptr);
    CInputControlGump* owner = m_Owner && IsValidObject(m_Owner) ? m_Owner : nullptr;
    const int32_t row = m_HighlightedRow;
    m_Owner = nullptr;
    // The box goes first: the owner's window may close anything on the news.
    DeleteGumpLater(this);
    if (!owner || row < 0 || row >= m_RowCount) return;
    if (onlyChanges && owner->m_Number == m_Values[row]) return;
    // Number and text are both set before the parent is told, so its handler sees them in step.
    owner->m_Number = m_Values[row];
    owner->SetText(m_Names[row].c_str());
    owner->Redraw();
    // The field's window hears of it as from its own control, and may end itself there.
    const CGumpEntry entry(owner);
    if (owner->m_Parent && IsValidObject(owner->m_Parent)) owner->m_Parent->OnChildChanged(owner);
}

void CListBoxControlGump::OnLeftUp(int32_t, int32_t) {
    // The opening press let go before it reached a row: a click opened the box, and it waits
    // with the mouse for the click that chooses.
    const bool opening = m_OpeningPress;
    // The flag excuses one release only. If the opening press was dragged onto a row, letting go
    // there chooses it at once.
    m_OpeningPress = false;
    if (opening && m_HighlightedRow < 0) return;
    Commit(false);
}

CListBoxControlSizedGump::CListBoxControlSizedGump(int32_t x, int32_t y, int32_t backgroundArt, int32_t width,
                                                   int32_t height, int32_t, int32_t font, int32_t hue,
                                                   int32_t visibleRows)
    : CListBoxControlGump(x, y, backgroundArt, 0, 0, font, hue, visibleRows) {
    // Replaces the size the base constructor took from the art; negative sizes become 0.
    m_Width = m_Pitch = std::max(width, 0);
    m_Height = std::max(height, 0);
}

void CListBoxControlSizedGump::OnLeftDown(int32_t, int32_t) {
    Commit(true);
}

void CListBoxControlSizedGump::OnMouseDrag(int32_t x, int32_t y) {
    // Rows start at the top left corner here, as DrawRows places them, and the area ends at the
    // box's height or the last shown row, whichever comes first.
    HighlightAt(x, y, 0, 0, m_Width, std::min(m_Height, ShownRows() * kListBoxRowHeight));
}

void CListBoxControlSizedGump::DrawRows(int32_t) {
    CPixelBuffer* frame = GetFrameBuffer(0);
    if (!frame || frame->Width() != m_Width || frame->Height() != m_Height)
        frame = CreateSurface(m_Width, m_Height);
    if (!frame) return;
    std::fill(frame->Pixels(), frame->Pixels() + frame->PixelCount(), uint16_t{0});
    DrawNinePieceFrame(static_cast<uint32_t>(m_BackgroundArt), *frame, true);
    const int32_t baseline = FontLineBaseline(m_Font) + 1;
    const Rect area{0, 0, m_Width, m_Height};
    for (int32_t n = 0; n < ShownRows(); ++n) {
        const int32_t row = m_FirstVisibleRow + n;
        if (row >= m_RowCount) break;
        // The highlighted row is marked by its text hue instead of a bar behind it.
        DrawFontLineEllipsis(*frame, 0, n * kListBoxRowHeight + baseline, m_Font,
                             row == m_HighlightedRow ? kHighlightHue : m_Hue, m_Names[row].c_str(), area);
    }
}

// Add the rows first, as the box is drawn here at the size they gave it. A null or no longer valid
// field leaves the box without an owner, so a choice only closes it.
void OpenListBoxForField(CListBoxControlGump* box, CInputControlGump* field) {
    if (!box) return;
    box->m_HighlightedRow = -1;
    box->m_Visible = 1;
    box->SetOwner(field);
    // Records whether the button is still down from opening the box, so that OnLeftUp can tell
    // that release from a choosing one.
    box->m_OpeningPress = g_LeftButtonHeld != 0;
    box->DrawRows(-1);
    CGump::Attach(box, nullptr, 0);
    SetMouseCapture(box);
    int32_t x = 0, y = 0;
    GetMousePosition(x, y);
    box->ScreenToLocal(x, y);
    // Acts as a first drag, so a row already under the pointer is highlighted without waiting for
    // the mouse to move.
    box->OnMouseDrag(x, y);
}
