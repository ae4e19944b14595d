/*
 * Keeps up to 100 rows of text in a fixed store, draws the visible ones into the list's own frame,
 * and turns a mouse press into the choice of the row under it. A press only records its point; the
 * next tick, or the release if that comes first, hands the point to the list kind's own choosing
 * method. With a target entry the choice goes into that entry and the owner is told; the
 * scroll-shaped list without one passes the chosen server on to the login. Adding or clearing rows
 * does not draw, so the caller has to call Redraw afterwards. Choosing can end the list, and for
 * this reason it comes last in the mouse handlers.
 */
#include "frontend/choice_list.h"

#include <algorithm>
#include <cstring>

#include "base/tick.h"
#include "frontend/front_end_controls.h"
#include "frontend/login_notices.h"
#include "frontend/login_screens.h"
#include "frontend/login_steps.h"
#include "frontend/main_menu.h"
#include "frontend/server_list.h"
#include "graphics/pixel/art.h"
#include "graphics/pixel/fonts.h"
#include "gump/button.h"
#include "gump/click_tracker.h"
#include "gump/cursors.h"
#include "gump/focus.h"
#include "gump/gump_entry.h"
#include "gump/gump_list.h"
#include "gump/input_control.h"
#include "gump/thumb.h"
#include "net/network_poll.h"
#include "net/window_title.h"
#include "settings/client_state.h"

namespace {

// The height of a row while its font is missing: rows still take room and can be chosen.
constexpr int32_t kMissingFontLineHeight = 18;

// These numbers reach the label, text and drawing calls as they stand; the hover hue serves the
// sort mode and the panel, while the plain scroll list uses 53.
constexpr int32_t kSortLabelText = 1044580;
constexpr int32_t kPanelFont = 9;
constexpr int32_t kHoverHue = 33;

// A null text becomes an empty column. strnlen stops at the limit, so a text of 200 bytes keeps
// its first 79 and a shorter one stays whole.
std::string CutColumn(const char* text) {
    if (!text) return {};
    return std::string(text, strnlen(text, kChoiceColumnLength));
}

// Works in place by moving the terminator back over the spaces: "Name  " becomes "Name", and a
// text of spaces alone becomes empty. Tabs and other blanks stay.
void TrimTrailingBlanks(char* text) {
    size_t n = std::strlen(text);
    while (n > 0 && text[n - 1] == ' ')
        text[--n] = 0;
}

} // namespace

// ---- rows ---------------------------------------------------------------------------

bool CChoiceRows::Add(int32_t id, const char* text, uint16_t hue, const char* column2, const char* column3) {
    // A full store refuses the row and changes nothing. Otherwise the next array element is
    // reused: Clear only resets the count, so each field must be written here or an old row's
    // value would show through.
    if (m_Count >= kChoiceListRows) return false;
    ChoiceRow& row = m_Rows[m_Count++];
    row.id = id;
    row.hue = hue;
    row.text = CutColumn(text);
    row.wideText.clear();
    row.column2 = CutColumn(column2);
    row.column3 = CutColumn(column3);
    return true;
}

// The wide counterpart of Add. Assigning a fresh ChoiceRow empties the 8-bit text and both columns
// that an earlier use of this element may have left.
bool CChoiceRows::AddWide(int32_t id, const char16_t* text, uint16_t hue) {
    if (m_Count >= kChoiceListRows) return false;
    ChoiceRow& row = m_Rows[m_Count++];
    row = ChoiceRow{};
    row.id = id;
    row.hue = hue;
    // A null text ends the loop at once and leaves the row blank; a longer one is cut after 79
    // UTF-16 units.
    for (size_t i = 0; text && text[i] && i < kChoiceColumnLength; ++i)
        row.wideText.push_back(text[i]);
    return true;
}

// Runs over the whole array, not just the counted rows, so no old text survives anywhere. Ids,
// hues and the count stay.
void CChoiceRows::ClearTexts() {
    for (ChoiceRow& row : m_Rows) {
        row.text.clear();
        row.wideText.clear();
        row.column2.clear();
        row.column3.clear();
    }
}

// ---- what both lists share --------------------------------------------------------------

int32_t ChoiceLineHeight(int32_t font) {
    // The result is always positive: a font that cannot be measured, or measures zero, gives 18.
    // RowUnder divides by this height and the drawing loops step by it, so a zero would stop both
    // from working.
    int32_t width = 0, height = 0, baseline = 0;
    if (!MeasureFontText(font, "Ag", width, height, baseline) || height <= 0) return kMissingFontLineHeight;
    return height;
}

CChoiceListGump::CChoiceListGump(CGump* owner, CInputControlGump* target, bool wide, int32_t art, int32_t x,
                                 int32_t y, int32_t width, int32_t height)
    : m_Owner(owner), m_Target(target), m_Wide(wide) {
    m_ArtId = art;
    m_X = x;
    m_Y = y;
    AllocateFrames(1);
    CreateSurface(width, height);
    m_TooltipId = -1;
}

// The modal pointer is cleared only if it names this list; another gump that has become modal in
// the meantime keeps its place.
CChoiceListGump::~CChoiceListGump() {
    if (g_ModalGump == this) g_ModalGump = nullptr;
}

// The owner hears of the closing only if the list had a target entry. The base class's part runs
// in every case, and after the owner has been told.
void CChoiceListGump::LeaveOwnerLists() {
    // An owner that ends (the list with it) is told nothing.
    CGump* owner = m_Owner.Live();
    if (m_Target && IsGumpNotEnding(owner)) owner->OnChoiceClosed();
    CGump::LeaveOwnerLists();
}

bool CChoiceListGump::HitTest(int32_t x, int32_t y) {
    return HitTestFrameRect(x, y);
}

int32_t CChoiceListGump::LineHeight() const {
    return ChoiceLineHeight(m_Font);
}

// The area includes its left and top edges and excludes the right and bottom ones. The line within
// the area is added to the first shown row: with the top at 10, a line height of 18 and row 3
// shown first, y = 50 gives (50 - 10) / 18 = 2 and so row 5. The space below the last row gives
// -1.
int32_t CChoiceListGump::RowUnder(int32_t x, int32_t y, int32_t right) const {
    const int32_t lineHeight = LineHeight();
    if (lineHeight <= 0 || x < m_TextLeft || x >= right || y < m_TextTop || y >= m_TextBottom) return -1;
    const int32_t row = m_FirstRow + (y - m_TextTop) / lineHeight;
    return row < m_Rows.Count() ? row : -1;
}

// Only the cursor is set, so the list stays in place while the mouse drags over it.
void CChoiceListGump::OnMouseDrag(int32_t, int32_t) {
    SetCursorType(kNormalCursor);
}

void CChoiceListGump::OnLeftDown(int32_t x, int32_t y) {
    m_PressX = x;
    m_PressY = y;
    m_ButtonHeld = true;
    m_ChoicePending = true;
    // Starting at 1 lets the first tick after the press reach the 2 that OnMouseTick waits for.
    m_TickCounter = 1;
    BringToFront(0);
    RecordPress(m_ClickState, m_PressTick, g_TickSource());
}

void CChoiceListGump::OnMouseTick() {
    // The wait is tested first in the condition so that the call runs on every tick, also with no
    // button down.
    if (LoneClickWaitOver(m_ClickState, m_PressTick, g_TickSource()) && m_ButtonHeld) m_LongPress = true;
    if (!m_ButtonHeld) return;
    if (++m_TickCounter >= 2) {
        m_TickCounter = 0;
        // One choice per press; choosing may delete the list.
        m_ButtonHeld = false;
        // Cleared together with the held flag, or the release of the same press would choose a
        // second time.
        m_ChoicePending = false;
        ChooseAtPress(m_PressX, m_PressY);
    }
}

void CChoiceListGump::OnLeftUp(int32_t, int32_t) {
    m_ButtonHeld = false;
    // After a long press or a completed pair of presses the next press has to count as a first one
    // again.
    if (m_LongPress || m_ClickState == 2) {
        m_LongPress = false;
        m_ClickState = 0;
    }
    // The capture is given back before the choice below, while the list certainly still exists.
    ReleaseGumpCapture();
    // A press released before the frame that would have chosen still chooses: a quick click
    // or a tap is a click. Last, as choosing may delete the list.
    if (m_ChoicePending) {
        // Cleared before the call, because no member may be touched once the choice has been made.
        m_ChoicePending = false;
        ChooseAtPress(m_PressX, m_PressY);
    }
}

// Turns the thumb's place into a row by proportion: position 50 of extent 200 with 40 rows gives
// row 10. The product is taken in 64 bits so that large values cannot overflow. At position 200
// the result would be 40, one past the end, and is clamped to 39; an empty list stays at row 0.
void CChoiceListGump::OnThumbMoved(int32_t position, int32_t extent, CGump*) {
    if (extent <= 0) return;
    const int64_t row = static_cast<int64_t>(position) * m_Rows.Count() / extent;
    m_FirstRow = static_cast<int32_t>(std::clamp<int64_t>(row, 0, std::max(m_Rows.Count() - 1, 0)));
    Redraw();
}

// Uses the target without a check, so both callers test m_Target first.
void CChoiceListGump::FillTarget(const ChoiceRow& row) {
    // The entry keeps the row's id as its value beside the text.
    m_Target->m_Number = row.id;
    m_Target->SetText(row.text.c_str());
    m_Target->Redraw();
}

// Reads just one of the row's two texts. The rows of a wide list must therefore come from AddWide,
// since Add leaves the wide text empty and AddWide the 8-bit one.
void CChoiceListGump::DrawRowText(const ChoiceRow& row, int32_t x, int32_t y, int32_t width, int32_t hue) {
    if (m_Wide)
        DrawWideLabelInto(*this, x, y, width, m_Font, hue, row.wideText.c_str());
    else
        DrawLabelInto(*this, x, y, width, m_Font, hue, row.text.c_str());
}

// ---- the scroll-shaped list -----------------------------------------------------------

CScrollchoiceGump::CScrollchoiceGump(CGump* owner, int32_t art, int32_t x, int32_t y, int32_t width,
                                     int32_t height, CInputControlGump* target, bool sortMode, bool wide)
    : CChoiceListGump(owner, target, wide, art, x, y, width, height), m_SortMode(sortMode) {
    m_TypeName = "scrollchoice gump";
    if (sortMode) {
        // For a width of 500 the name runs from 74 to 350, the second column from 360 to 410 and
        // the third from 420 to 470, with gaps of 10 between them. The 74 pixels on the left hold
        // the three markers drawn at 26, 40 and 54.
        m_TextLeft = 74, m_TextTop = 10, m_TextRight = width - 150, m_TextBottom = height - 67;
        m_Column2Left = width - 140, m_Column2Right = width - 90;
        m_Column3Left = width - 80, m_Column3Right = width - 30;
    } else {
        m_TextLeft = 20, m_TextTop = 10, m_TextRight = width - 20, m_TextBottom = height - 30;
    }
    m_BarX = width - 19;
    m_BarTop = 1;
    // The bar ends higher in sort mode, which keeps the strip below it free for the label and the
    // sort buttons.
    m_BarBottom = sortMode ? height - 68 : height - 20;
    m_Thumb = new CThumbGump(m_BarX - 1, m_BarTop + 21, 1, m_BarBottom, this, 254);
    CGump::Attach(m_Thumb, this, 0);
    // The cast turns a method of this class into the general callback type, which is valid only
    // while the button calls it on a list of this class.
    auto* up = MakeFrontEndButton(m_BarX - 1, m_BarTop, 250, 250, 251,
                                  static_cast<GumpCallback>(&CScrollchoiceGump::ScrollUp), -123);
    up->m_Kind = kRepeatButton;
    CGump::Attach(up, this, 0);
    auto* down = MakeFrontEndButton(m_BarX - 1, m_BarBottom, 252, 252, 253,
                                    static_cast<GumpCallback>(&CScrollchoiceGump::ScrollDown), -123);
    down->m_Kind = kRepeatButton;
    CGump::Attach(down, this, 0);
    if (sortMode) {
        CGump::Attach(MakeUnicodeLabel(0, height - 40, 160, 9, 995, kSortLabelText), this, 0);
        // Each button uses three pictures in a row, passed as first, third, second: 2363, 2365,
        // 2364 for the first button. The next button's pictures start three higher.
        const struct {
            int32_t x, art, tooltip;
            GumpCallback callback;
        } sorts[] = {
            {80, 2363, 100060, static_cast<GumpCallback>(&CScrollchoiceGump::SortDefault)},
            {188, 2366, 100059, static_cast<GumpCallback>(&CScrollchoiceGump::SortByLoad)},
            {296, 2369, 100058, static_cast<GumpCallback>(&CScrollchoiceGump::SortByPing)},
        };
        for (const auto& sort : sorts) {
            auto* button = MakeFrontEndButton(sort.x, height - 40, sort.art, sort.art + 2, sort.art + 1,
                                              sort.callback, sort.tooltip);
            button->m_Kind = kRepeatButton;
            CGump::Attach(button, this, 0);
        }
    }
    // A virtual call in a constructor runs this class's own Redraw, and it reads the text area and
    // the bar, so the geometry above has to be complete by now.
    Redraw();
}

// Decides where the login goes once the server list ends. m_BackToStart starts out true, so a list
// that ends without a choice leads back to the start screen; OnChoose clears it first and gets the
// connecting notice instead. A plain list or a quiet one does neither.
void CScrollchoiceGump::LeaveOwnerLists() {
    CChoiceListGump::LeaveOwnerLists();
    // The way on is taken as the list ends, not when its memory goes after the press that ended
    // it: what follows within the same call (a new start screen, a notice) finds it done.
    if (!m_SortMode || m_Quiet) return;
    if (m_BackToStart) {
        // An existing start screen is kept; a second one would replace the pointer to it.
        if (!g_MainMenuGump) {
            g_MainMenuGump = new CMainMenuGump;
            CGump::Attach(g_MainMenuGump, nullptr, 0);
        }
        CloseGameConnection();
        g_LoginActive = false;
        SetWindowTitleText(nullptr);
    } else {
        ShowLoginProgress("Connecting... ", nullptr, NoticeStyle{true, false, false, true});
    }
}

// In sort mode the row reaches to the end of the third column, so a press on either figure chooses
// the server just as a press on its name does.
int32_t CScrollchoiceGump::RowAt(int32_t x, int32_t y) const {
    return RowUnder(x, y, m_SortMode ? m_Column3Right : m_TextRight);
}

void CScrollchoiceGump::OnMouseOver(int32_t x, int32_t y) {
    SetCursorType(kNormalCursor);
    const int32_t row = RowAt(x, y);
    // Mouse moves within one row change nothing and are spared a full redraw.
    if (row != m_Hovered) {
        m_Hovered = row;
        Redraw();
    }
}

void CScrollchoiceGump::OnMouseLeave() {
    if (m_Hovered != -1) {
        m_Hovered = -1;
        Redraw();
    }
    // A press that leaves the list before it has chosen is dropped, so neither a later tick nor
    // the release chooses for it.
    m_ButtonHeld = false;
    m_ChoicePending = false;
}

void CScrollchoiceGump::OnRightUp(int32_t, int32_t) {
    if (!m_ClosableByRightClick) return;
    ReleaseGumpCapture();
    // Must be set before the list ends, because LeaveOwnerLists reads it to find the way on.
    m_BackToStart = true;
    delete this;
}

void CScrollchoiceGump::ScrollUp() {
    if (m_FirstRow > 0) {
        --m_FirstRow;
        Redraw();
    }
    if (m_Thumb) m_Thumb->SetPosition(m_FirstRow, m_Rows.Count());
}

void CScrollchoiceGump::ScrollDown() {
    // The last row may become the first shown one, the same range that OnThumbMoved allows: 30
    // rows give 0 to 29.
    if (m_FirstRow < m_Rows.Count() - 1) {
        ++m_FirstRow;
        Redraw();
    }
    // The arrows move the row directly, so the thumb has to be told to follow; the opposite way
    // runs through OnThumbMoved.
    if (m_Thumb) m_Thumb->SetPosition(m_FirstRow, m_Rows.Count());
}

// A point outside the rows chooses nothing and leaves the list open. With a target the entry is
// filled before the owner is told, so the owner finds the new value there; without one the row is
// taken as a server.
void CScrollchoiceGump::OnChoose(int32_t x, int32_t y) {
    const int32_t row = RowAt(x, y);
    if (row < 0) return;
    const ChoiceRow& chosen = m_Rows.Row(row);
    if (m_Target) {
        FillTarget(chosen);
        if (m_Owner) {
            const CGumpEntry entry(m_Owner);
            m_Owner->OnChildChanged(m_Target);
        }
        delete this;
        return;
    }
    // Cleared before SelectServer, since the list may end within that call and LeaveOwnerLists
    // would otherwise go back to the start screen.
    m_BackToStart = false;
    CopyTextSetting(g_ShardName, chosen.text);
    // A server list screen deletes this list with itself; the older login list's choice
    // stands alone over the start screen and goes by itself, leaving the notice.
    const bool onScreen = g_ServerListGump && m_Parent == g_ServerListGump;
    // Copied because "chosen" points into this list's rows, which may be gone before SelectServer
    // has finished with them.
    const int32_t id = chosen.id;
    const std::string text = chosen.text;
    SelectServer(onScreen ? g_ServerListGump : nullptr, id, text.c_str());
    // From here on the list itself may no longer exist; only globals and the local flag are used
    // until the return.
    TrimTrailingBlanks(g_ShardName);
    if (onScreen) return;
    ShowLoginProgress("Connecting... ", nullptr, NoticeStyle{true, false, false, true});
    delete this;
}

bool CScrollchoiceGump::AddItem(int32_t id, const char* text, uint16_t hue, const char* column2,
                                const char* column3) {
    return m_Rows.Add(id, text, hue, column2, column3);
}

// The hovered row goes as well, since its index would otherwise light up whichever row is added
// there next.
void CScrollchoiceGump::ClearRows() {
    m_Rows.Clear();
    if (m_Hovered >= 0) m_Hovered = -1;
}

void CScrollchoiceGump::ClearTexts() {
    m_Rows.ClearTexts();
}

void CScrollchoiceGump::Redraw() {
    CPixelBuffer* frame = GetFrameBuffer(0);
    if (!frame) return;
    // Texts and art are drawn over what the frame holds, so the last drawing is wiped first.
    std::fill_n(frame->Pixels(), frame->PixelCount(), uint16_t{0});
    const int32_t a = m_ArtId;
    // Nine consecutive art numbers make up the frame. It stops 20 pixels short of the right edge
    // for the scroll bar and, in sort mode, 45 short of the bottom for the buttons.
    DrawFrame(0, 0, m_Width - 20, m_SortMode ? m_Height - 45 : m_Height, a, a + 1, a + 2, a + 3, a + 4, a + 5,
              a + 6, a + 7, a + 8, 1, 0, 0);
    // The scroll bar's track: its top, the middle tiled, its bottom.
    int32_t topWidth = 0, topHeight = 0, midWidth = 0, midHeight = 0, endWidth = 0, endHeight = 0;
    GetGumpArtSize(250, topWidth, topHeight);
    GetGumpArtSize(256, midWidth, midHeight);
    GetGumpArtSize(255, endWidth, endHeight);
    // Picture 250 is the up arrow's, so its height puts the track right below that button; the
    // tiles start one such height further down.
    DrawGumpArtInto(*this, 257, m_BarX - 1, m_BarTop + topHeight);
    // A missing middle picture has no height, and the loop below would never advance.
    if (midHeight > 0) {
        // Cuts the last tile where the end piece begins. With tiles of 30 from y = 41 and the
        // limit at 150, the one at 131 shows only 19 lines.
        const Rect clip{0, 0, m_Width, std::max(m_BarBottom - endHeight, 0)};
        for (int32_t y = m_BarTop + topHeight * 2; y < clip.bottom; y += midHeight)
            DrawGumpArtClipped(CopyOpaqueSpan, 256u, clip, m_BarX - 1, y, frame->Pixels(), frame->Width(),
                               frame->Height());
    }
    DrawGumpArtInto(*this, 255, m_BarX - 1, m_BarBottom - endHeight);
    if (!m_Title.empty()) DrawLabelInto(*this, 28, m_Height - 88, m_Width - 40, 6, 0, m_Title.c_str(), true);
    const int32_t line = LineHeight();
    // Only rows that fit whole are drawn: from 10 to 100 at a line height of 18 there is room for
    // five, the last one at 82.
    for (int32_t row = m_FirstRow, y = m_TextTop; row < m_Rows.Count() && y + line <= m_TextBottom;
         ++row, y += line) {
        const ChoiceRow& shown = m_Rows.Row(row);
        const bool hovered = row == m_Hovered;
        if (m_SortMode) {
            // One server can hold several markers at once; each has its own place, 14 pixels
            // apart. An id of -1 marks no row.
            for (int32_t m = 0; m < 3; ++m)
                if (m_Markers[m] >= 0 && shown.id == m_Markers[m])
                    DrawGumpArtInto(*this, kChoiceMarkerArt + m, 26 + 14 * m, y + 10);
            const int32_t hue = hovered ? kHoverHue : 902;
            DrawLabelInto(*this, m_TextLeft, y, m_TextRight - m_TextLeft, m_Font, hue, shown.text.c_str());
            DrawLabelInto(*this, m_Column2Left, y, m_Column2Right - m_Column2Left, m_Font, hue,
                          shown.column2.c_str());
            DrawLabelInto(*this, m_Column3Left, y, m_Column3Right - m_Column3Left, m_Font, hue,
                          shown.column3.c_str());
            continue;
        }
        // The hover hue wins over the row's own, and a row hue of 0 falls back to 902. Sort mode
        // above ignores the row's own hue.
        const int32_t hue = hovered ? 53 : shown.hue ? shown.hue : 902;
        DrawRowText(shown, m_TextLeft, y, m_TextRight - m_TextLeft, hue);
    }
}

void CScrollchoiceGump::SortDefault() {
    SortServerList(*this, ServerSortKey::TimeZoneDistance);
}

void CScrollchoiceGump::SortByLoad() {
    SortServerList(*this, ServerSortKey::Load);
}

void CScrollchoiceGump::SortByPing() {
    SortServerList(*this, ServerSortKey::Ping);
}

// ---- the panel ------------------------------------------------------------------------------

CPanelChoiceGump::CPanelChoiceGump(int32_t x, int32_t y, int32_t width, int32_t height, CGump* owner,
                                   CInputControlGump* target, int32_t art, bool wide)
    : CChoiceListGump(owner, target, wide, art, x, y, width, height) {
    m_TypeName = "CPanelChoiceGump";
    // The rows fill the panel; it has no frame of its own.
    m_TextRight = width;
    m_TextBottom = height;
    // Set before Redraw, as the line height and so the row under the mouse follow from this font.
    m_Font = kPanelFont;
    Redraw();
}

bool CPanelChoiceGump::AddItem(int32_t id, const char* text, uint16_t hue) {
    return m_Rows.Add(id, text, hue, nullptr, nullptr);
}

bool CPanelChoiceGump::AddWideItem(int32_t id, const char16_t* text, uint16_t hue) {
    return m_Rows.AddWide(id, text, hue);
}

int32_t CPanelChoiceGump::RowAt(int32_t x, int32_t y) const {
    return RowUnder(x, y, m_TextRight);
}

void CPanelChoiceGump::Redraw() {
    CPixelBuffer* frame = GetFrameBuffer(0);
    if (!frame) return;
    std::fill_n(frame->Pixels(), frame->PixelCount(), uint16_t{0});
    if (!m_Title.empty()) DrawLabelInto(*this, 28, m_Height - 88, m_Width - 40, 6, 0, m_Title.c_str(), true);
    const int32_t line = LineHeight();
    for (int32_t row = m_FirstRow, y = m_TextTop; row < m_Rows.Count() && y + line <= m_TextBottom;
         ++row, y += line) {
        const ChoiceRow& shown = m_Rows.Row(row);
        const int32_t hue = m_MouseOver || row == m_Hovered ? kHoverHue : shown.hue ? shown.hue : 902;
        DrawRowText(shown, m_TextLeft, y, m_TextRight - m_TextLeft, hue);
    }
}

void CPanelChoiceGump::OnMouseOver(int32_t x, int32_t y) {
    SetCursorType(kNormalCursor);
    const int32_t row = RowAt(x, y);
    // Entering the panel needs a redraw even where no row lies under the mouse, because
    // m_MouseOver alone recolours all rows.
    if (!m_MouseOver || row != m_Hovered) {
        m_MouseOver = true;
        m_Hovered = row;
        Redraw();
    }
}

void CPanelChoiceGump::OnMouseLeave() {
    const bool changed = m_MouseOver || m_Hovered != -1;
    m_MouseOver = false;
    m_Hovered = -1;
    // A press after the mouse comes back counts as a first one. The pending choice is not dropped
    // here, unlike in the scroll-shaped list.
    m_ClickState = 0;
    if (changed) Redraw();
}

void CPanelChoiceGump::OnLeftDown(int32_t x, int32_t y) {
    // The press is recorded before the owner is told, and nothing of the panel is used after the
    // owner's call.
    CChoiceListGump::OnLeftDown(x, y);
    if (m_Owner && IsValidObject(m_Owner)) {
        const CGumpEntry entry(m_Owner);
        m_Owner->OnChildChanged(this);
    }
}

void CPanelChoiceGump::OnRightUp(int32_t, int32_t) {
    ReleaseGumpCapture();
    m_Closed = true;
}

// The entry is filled and reported first, the panel second, so an owner with a target hears twice
// of one choice. The panel stays open unless the owner closes it.
void CPanelChoiceGump::Choose(int32_t x, int32_t y) {
    const int32_t row = RowAt(x, y);
    if (row < 0) return;
    const bool owned = m_Owner && IsValidObject(m_Owner);
    if (m_Target && IsValidObject(m_Target)) {
        // This handle can still be asked about the panel after the owner's call, when "this"
        // itself may no longer be used.
        const CObjectHandle<CGump> self(this);
        FillTarget(m_Rows.Row(row));
        if (owned) {
            const CGumpEntry entry(m_Owner);
            m_Owner->OnChildChanged(m_Target);
        }
        // The owner may have closed the panel.
        if (!IsGumpOpen(self)) return;
    }
    // Tested anew instead of reusing "owned", since the first call may have ended the owner.
    if (m_Owner && IsValidObject(m_Owner)) {
        const CGumpEntry entry(m_Owner);
        m_Owner->OnChildChanged(this);
    }
}
