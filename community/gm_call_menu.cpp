/*
 * Runs the pop-up menu of a GM call page as one gump that covers the screen and takes the mouse
 * and keys, with up to two child panels that only show rows: level 0 is the main menu, level 1 an
 * open submenu. The mouse handlers find a level and row through RowAt, the keys move or match
 * within the active level, and both ways end in Choose. Choose opens a submenu, or closes the menu
 * and passes the command number to RunGMCallMenuCommand. Closing has two steps: m_Closing shuts
 * the menu off at once, and the deletion follows later.
 */
#include "community/gm_call_menu.h"

#include <algorithm>

#include "community/gm_calls.h"
#include "community/link_func.h"
#include "graphics/pixel/unicode_fonts.h"
#include "gump/back_buffer.h"
#include "gump/focus.h"
#include "gump/gump_list.h"
#include "gump/html_gump.h"
#include "gump/input_control.h"
#include "gump/popup_menu_look.h"

CLivePointer<CGMCallMenuGump> g_GMCallMenuGump;

namespace {

// Level 0 shows this table and no other, so OnMouseOver, OnKey and OpenSubmenuOf index it
// directly. An empty entry is a separator and still counts as a row: Done is row 2, Close row 4.
constexpr GMCallMenuRow kMainRows[] = {
    {u"&Player", 0, kGMCallPlayerMenu}, {}, {u"&Done", 0, kGMCallDoneMenu}, {}, {u"&Close", 1}};
// The numbers are cases of RunGMCallMenuCommand and must change together with them. A row without
// "&" can be reached by mouse and arrows but has no key letter.
constexpr GMCallMenuRow kPlayerRows[] = {{u"&Find Player", 20}, {u"Goto Scene", 21}, {u"&Transfer", 5},
                                         {u"&Jail", 3},         {u"See Skills", 46}, {u"Follow", 47},
                                         {u"Stop Follow", 48}};
// Each command here is looked up in kResolutions for its category; 45 leads to the note window
// instead of closing the call directly.
constexpr GMCallMenuRow kDoneRows[] = {{u"General Game Play", 23},
                                       {u"Harassment - Verbal", 24},
                                       {u"Harassment - Physical", 25},
                                       {u"Harassment - Invalid", 26},
                                       {},
                                       {u"AFK Pager", 27},
                                       {u"Ancillary Service", 28},
                                       {u"Bug Report", 29},
                                       {u"Exploiting", 30},
                                       {u"Hacked Account", 31},
                                       {u"Hot Issue 1", 32},
                                       {u"Hot Issue 2", 33},
                                       {u"Illegal Name", 34},
                                       {u"Known Issue", 35},
                                       {u"Lost Item", 36},
                                       {u"Lost Pet", 37},
                                       {u"Other", 38},
                                       {u"Scam via Exploit", 39},
                                       {u"Stuck - Invalid", 40},
                                       {u"Stuck - Valid", 41},
                                       {u"Third Party Program Use", 42},
                                       {u"Unattended Macroing", 43},
                                       {},
                                       {u"&Escalate", 45}};

constexpr int32_t kBorder = kPopupMenuBorder;
constexpr int32_t kTextLeft = kPopupMenuTextLeft;
// 24 pixels for the submenu arrow at the right.
constexpr int32_t kArrowColumn = 24;
constexpr int32_t kEscape = 27;
constexpr int32_t kEnter = 13;

// PanelSize, RowAt and OpenSubmenuOf take their heights from here, while Paint advances by the two
// constants itself. Both must agree, or clicks land on a different row than the one drawn.
int32_t RowHeight(const GMCallMenuRow& row) {
    return row.IsSeparator() ? kGMCallMenuSeparatorHeight : kGMCallMenuRowHeight;
}

// The text without its "&", and where the key letter stands (-1 none).
std::u16string ShownText(const char16_t* text, int32_t& keyIndex) {
    std::u16string shown;
    keyIndex = -1;
    for (const char16_t* c = text; *c; ++c) {
        // The mark is dropped only when a character follows it, so keyIndex cannot point past the
        // end of the shown text. "&Find Player" gives "Find Player" and index 0; a "&" at the very
        // end stays as text.
        if (*c == u'&' && c[1]) {
            keyIndex = static_cast<int32_t>(shown.size());
            continue;
        }
        shown.push_back(*c);
    }
    return shown;
}

// Folds a to z to upper case, as OnKey does with the typed letter. Separators and rows without a
// mark give 0, a key OnKey refuses to look up.
char16_t KeyLetter(const GMCallMenuRow& row) {
    if (row.IsSeparator()) return 0;
    int32_t index = -1;
    const std::u16string shown = ShownText(row.text, index);
    if (index < 0) return 0;
    const char16_t c = shown[static_cast<size_t>(index)];
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
}

// The main menu has three text rows and two separators: 3 * 18 + 2 * 8 = 70 pixels, plus both
// borders. Widths are measured without the "&", as Paint draws the text.
void PanelSize(std::span<const GMCallMenuRow> rows, int32_t& width, int32_t& height) {
    int32_t widest = 0;
    height = 2 * kBorder;
    for (const GMCallMenuRow& row : rows) {
        height += RowHeight(row);
        if (row.IsSeparator()) continue;
        int32_t index = -1;
        widest = std::max(widest, GetUnicodeTextWidth(ShownText(row.text, index).c_str()));
    }
    width = 2 * kBorder + kTextLeft + widest + kArrowColumn;
}

// A small triangle pointing right, centred on the row.
void DrawArrow(CPixelBuffer& image, int32_t right, int32_t top, uint16_t colour) {
    const int32_t x = right - 12, y = top + kGMCallMenuRowHeight / 2 - 4;
    for (int32_t i = 0; i < 4; ++i)
        FillPopupMenuRect(image, x + i, y + i, 1, 8 - 2 * i, colour);
}

} // namespace

std::span<const GMCallMenuRow> GetGMCallMenuRows(int32_t menu) {
    switch (menu) {
    case kGMCallMainMenu:
        return kMainRows;
    case kGMCallPlayerMenu:
        return kPlayerRows;
    case kGMCallDoneMenu:
        return kDoneRows;
    default:
        return {};
    }
}

CGMCallMenuGump::CGMCallMenuGump(CHtmlGump* page, int32_t x, int32_t y) : m_Page(page) {
    m_TypeName = "gm call menu";
    // The gump starts at 0,0 and spans the screen, so a panel's own position is also its screen
    // position; PanelRect and RowAt convert nothing.
    m_X = m_Y = 0;
    m_Width = std::max(g_BackBufferWidth, 1);
    m_Height = std::max(g_BackBufferHeight, 1);
    OpenPanel(0, kGMCallMainMenu, x, y);
}

CGMCallMenuGump::~CGMCallMenuGump() {
    // Deletion is delayed, so a newer menu may already stand in the global pointer; it is cleared
    // only when it still names this object.
    if (g_GMCallMenuGump == this) g_GMCallMenuGump = nullptr;
}

CGump* CGMCallMenuGump::ChildAt(int32_t x, int32_t y, CGump*) {
    // Answers with itself and not with a panel, so the mouse reaches the handlers here, where
    // RowAt picks the panel.
    return HitTest(x, y) ? this : nullptr;
}

// Once the menu is closing it answers false everywhere and no longer holds the mouse while it
// waits for deletion.
bool CGMCallMenuGump::HitTest(int32_t, int32_t) {
    // Like a system menu it holds the mouse wherever the pointer goes.
    return !m_Closing;
}

void CGMCallMenuGump::OpenPanel(int32_t level, int32_t menu, int32_t x, int32_t y) {
    ClosePanel(level);
    const std::span<const GMCallMenuRow> rows = GetGMCallMenuRows(menu);
    int32_t width = 0, height = 0;
    PanelSize(rows, width, height);
    auto* panel = new CGump();
    panel->m_TypeName = "gm call menu panel";
    panel->AllocateFrames(1);
    panel->CreateSurface(width, height);
    panel->m_Pitch = panel->m_Width = width;
    panel->m_Height = height;
    // A panel that would cross the right or lower edge is moved back to end there: at x 700 on an
    // 800-pixel screen, a 150-pixel panel goes to 650. One larger than the screen starts at 0.
    panel->m_X = std::max(std::min(x, m_Width - width), 0);
    panel->m_Y = std::max(std::min(y, m_Height - height), 0);
    CGump::Attach(panel, this, 0);
    m_Panels[level] = {menu, panel};
    m_Highlight[level] = -1;
    Paint(level);
}

void CGMCallMenuGump::ClosePanel(int32_t level) {
    if (level == 0) ClosePanel(1);
    Panel& panel = m_Panels[level];
    delete panel.gump;
    panel = {};
    m_Highlight[level] = -1;
    if (level == 1) {
        m_Submenu = -1;
        m_KeyLevel = 0;
    }
}

Rect CGMCallMenuGump::PanelRect(int32_t level) const {
    const CGump* panel = level >= 0 && level < 2 ? m_Panels[level].gump : nullptr;
    if (!panel) return Rect{0, 0, 0, 0};
    return Rect{panel->m_X, panel->m_Y, panel->m_X + panel->m_Width, panel->m_Y + panel->m_Height};
}

bool CGMCallMenuGump::RowAt(int32_t x, int32_t y, int32_t& level, int32_t& row) const {
    // The submenu lies over the main menu where they meet.
    for (level = 1; level >= 0; --level) {
        const Rect r = PanelRect(level);
        if (r.IsEmpty() || x < r.left || x >= r.right || y < r.top || y >= r.bottom) continue;
        const std::span<const GMCallMenuRow> rows = GetGMCallMenuRows(m_Panels[level].menu);
        int32_t top = r.top + kBorder;
        // Stays -1 on the panel's border, where the result is still true: a press there does not
        // count as beside the menu. A separator returns its own row number, and the callers filter
        // it out.
        row = -1;
        for (size_t n = 0; n < rows.size(); ++n) {
            const int32_t bottom = top + RowHeight(rows[n]);
            if (y >= top && y < bottom) row = static_cast<int32_t>(n);
            top = bottom;
        }
        return true;
    }
    level = row = -1;
    return false;
}

void CGMCallMenuGump::Paint(int32_t level) {
    const Panel& panel = m_Panels[level];
    CPixelBuffer* image = panel.gump ? panel.gump->GetFrameBuffer(0) : nullptr;
    if (!image) return;
    const int32_t width = image->Width(), height = image->Height();
    DrawPopupMenuFrame(*image);
    const Rect clip{kBorder, kBorder, width - kBorder, height - kBorder};
    const std::span<const GMCallMenuRow> rows = GetGMCallMenuRows(panel.menu);
    int32_t top = kBorder;
    for (size_t n = 0; n < rows.size(); ++n) {
        const GMCallMenuRow& row = rows[n];
        if (row.IsSeparator()) {
            FillPopupMenuRect(*image, kBorder + 1, top + 3, width - 2 * kBorder - 2, 1, kPopupMenuShadow);
            FillPopupMenuRect(*image, kBorder + 1, top + 4, width - 2 * kBorder - 2, 1, kPopupMenuLight);
            top += kGMCallMenuSeparatorHeight;
            continue;
        }
        const bool lit = m_Highlight[level] == static_cast<int32_t>(n);
        const uint16_t ink = lit ? kPopupMenuHighlightText : kPopupMenuText;
        if (lit)
            FillPopupMenuRect(*image, kBorder, top, width - 2 * kBorder, kGMCallMenuRowHeight,
                              kPopupMenuHighlight);
        int32_t keyIndex = -1;
        const std::u16string shown = ShownText(row.text, keyIndex);
        const int32_t x = kBorder + kTextLeft;
        DrawUnicodeText(image->Pixels(), width, shown.c_str(), x, top, ink, clip);
        if (keyIndex >= 0) {
            const int32_t underline = x + GetUnicodeTextWidthN(keyIndex, shown.c_str());
            const int32_t length = GetUnicodeCharWidth(shown[static_cast<size_t>(keyIndex)]);
            FillPopupMenuRect(*image, underline, top + kGMCallMenuRowHeight - 3, std::max(length - 1, 1), 1,
                              ink);
        }
        if (row.submenu >= 0) DrawArrow(*image, width - kBorder, top, ink);
        top += kGMCallMenuRowHeight;
    }
}

void CGMCallMenuGump::SetHighlight(int32_t level, int32_t row) {
    if (level < 0 || level > 1 || !m_Panels[level].gump) return;
    const std::span<const GMCallMenuRow> rows = GetGMCallMenuRows(m_Panels[level].menu);
    if (row >= 0 &&
        (row >= static_cast<int32_t>(rows.size()) || rows[static_cast<size_t>(row)].IsSeparator()))
        row = -1;
    if (m_Highlight[level] == row) return;
    m_Highlight[level] = row;
    Paint(level);
}

void CGMCallMenuGump::OpenSubmenuOf(int32_t row) {
    const std::span<const GMCallMenuRow> rows = kMainRows;
    if (row < 0 || row >= static_cast<int32_t>(rows.size())) return;
    const int32_t menu = rows[static_cast<size_t>(row)].submenu;
    if (menu < 0) {
        ClosePanel(1);
        return;
    }
    if (m_Submenu == menu) return;
    // Beside the main menu at the row's height, or on its left where the screen ends.
    const Rect main = PanelRect(0);
    // For Done, row 2, the rows above take 18 + 8 = 26 pixels. OpenPanel gets the top less the
    // border, so the submenu's first row lines up with the row that opened it, unless the screen's
    // foot pushes it up.
    int32_t top = main.top + kBorder;
    for (int32_t n = 0; n < row; ++n)
        top += RowHeight(rows[static_cast<size_t>(n)]);
    int32_t width = 0, height = 0;
    PanelSize(GetGMCallMenuRows(menu), width, height);
    int32_t x = main.right - 2;
    if (x + width > m_Width) x = std::max(main.left - width + 2, 0);
    OpenPanel(1, menu, x, top - kBorder);
    // Must follow OpenPanel, which goes through ClosePanel(1) and sets m_Submenu back to -1.
    m_Submenu = menu;
}

void CGMCallMenuGump::Close() {
    // The guard keeps the gump from being handed over for deletion twice. The deletion is put off
    // because Choose and the handlers still use this object after Close returns.
    if (m_Closing) return;
    m_Closing = 1;
    DeleteGumpLater(this);
}

void CGMCallMenuGump::Choose(int32_t level, int32_t row) {
    if (level < 0 || level > 1 || !m_Panels[level].gump || m_Closing) return;
    const std::span<const GMCallMenuRow> rows = GetGMCallMenuRows(m_Panels[level].menu);
    if (row < 0 || row >= static_cast<int32_t>(rows.size())) return;
    const GMCallMenuRow& chosen = rows[static_cast<size_t>(row)];
    if (chosen.IsSeparator()) return;
    if (chosen.submenu >= 0) {
        SetHighlight(0, row);
        OpenSubmenuOf(row);
        // Set after OpenSubmenuOf, since opening a panel resets m_KeyLevel to 0. Lighting the
        // first row lets Enter and the arrows work in the submenu at once, even if hovering had
        // already opened it.
        m_KeyLevel = 1;
        SetHighlight(1, 0);
        return;
    }
    const int32_t command = chosen.command;
    // A command belongs to the call the page shows; with the page gone there is nothing to act on.
    CGump* page = m_Page.Live();
    // Closing comes first because the command may delete the page, and forgetting the page calls
    // CloseGMCallMenu. With m_Closing already set, a further Close of this menu does nothing.
    Close();
    if (page && page == g_GMCallPageGump) RunGMCallMenuCommand(command);
}

void CGMCallMenuGump::OnLeftDown(int32_t x, int32_t y) {
    int32_t level = -1, row = -1;
    // On a panel the press does nothing yet: the choice falls on release, so the pointer can still
    // slide to another row.
    if (!RowAt(x, y, level, row)) Close();
}

void CGMCallMenuGump::OnLeftUp(int32_t x, int32_t y) {
    ReleaseGumpCapture();
    int32_t level = -1, row = -1;
    // A release that follows a closing press may still find a row here; Choose then turns it away
    // by m_Closing.
    if (RowAt(x, y, level, row) && row >= 0) Choose(level, row);
}

void CGMCallMenuGump::OnRightDown(int32_t x, int32_t y) {
    int32_t level = -1, row = -1;
    if (!RowAt(x, y, level, row)) Close();
}

void CGMCallMenuGump::OnRightUp(int32_t x, int32_t y) {
    OnLeftUp(x, y);
}

void CGMCallMenuGump::OnMouseOver(int32_t x, int32_t y) {
    CGump::OnMouseOver(x, y);
    if (m_Closing) return;
    int32_t level = -1, row = -1;
    if (!RowAt(x, y, level, row)) return;
    SetHighlight(level, row);
    // A separator between the rows keeps the open submenu.
    if (level == 0 && row >= 0 && !kMainRows[static_cast<size_t>(row)].IsSeparator()) {
        OpenSubmenuOf(row);
        // Hovering opens the submenu but leaves the keys in the main menu until the pointer enters
        // the submenu.
        m_KeyLevel = 0;
    } else if (level == 1) {
        m_KeyLevel = 1;
    }
}

void CGMCallMenuGump::Step(int32_t direction) {
    const int32_t level = ActiveLevel();
    const std::span<const GMCallMenuRow> rows = GetGMCallMenuRows(m_Panels[level].menu);
    const auto count = static_cast<int32_t>(rows.size());
    if (count == 0) return;
    int32_t row = m_Highlight[level];
    for (int32_t n = 0; n < count; ++n) {
        // With nothing lit, down starts at the first row and up at the last. Otherwise the row
        // wraps: in the five main rows, up from 0 gives (0 - 1 + 5) % 5 = 4, while down from 0
        // meets separator 1 and goes on to 2. The loop makes at most count tries, so separators
        // alone cannot hold it.
        row = row < 0 ? (direction > 0 ? 0 : count - 1) : (row + direction + count) % count;
        if (!rows[static_cast<size_t>(row)].IsSeparator()) break;
    }
    SetHighlight(level, row);
}

void CGMCallMenuGump::OnKey(int32_t key) {
    if (m_Closing) return;
    const int32_t level = ActiveLevel();
    switch (key) {
    case kEscape:
        // Escape steps back to the main menu only while the keys are in the submenu; otherwise the
        // whole menu closes, open submenu included.
        if (level == 1) {
            ClosePanel(1);
            return;
        }
        Close();
        return;
    case kKeyUp:
        Step(-1);
        return;
    case kKeyDown:
        Step(1);
        return;
    case kKeyRight:
        // The submenu test matters: without it, Right on the Close row would run its command.
        if (level == 0 && m_Highlight[0] >= 0 && kMainRows[static_cast<size_t>(m_Highlight[0])].submenu >= 0)
            Choose(0, m_Highlight[0]);
        return;
    case kKeyLeft:
        if (level == 1) ClosePanel(1);
        return;
    case kEnter:
        if (m_Highlight[level] >= 0) Choose(level, m_Highlight[level]);
        return;
    default:
        break;
    }
    // Zero has to stop here, because KeyLetter returns 0 for separators and unmarked rows and they
    // would match it.
    if (key <= 0 || key >= 0xE000) return;
    char16_t letter = static_cast<char16_t>(key);
    if (letter >= u'a' && letter <= u'z') letter = static_cast<char16_t>(letter - 32);
    const std::span<const GMCallMenuRow> rows = GetGMCallMenuRows(m_Panels[level].menu);
    for (size_t n = 0; n < rows.size(); ++n)
        if (KeyLetter(rows[n]) == letter) {
            Choose(level, static_cast<int32_t>(n));
            return;
        }
}

void CloseGMCallMenu() {
    if (g_GMCallMenuGump) g_GMCallMenuGump->Close();
    // Cleared without waiting for the destructor, so that ShowGMCallMenu can store a new menu
    // right away.
    g_GMCallMenuGump = nullptr;
}

void ShowGMCallMenu(CGump* page, int32_t x, int32_t y) {
    // The commands act on g_GMCallRecord, which goes with the call page, so the menu opens for no
    // other gump.
    if (!page || !IsValidObject(page) || page != g_GMCallPageGump) return;
    SetMouseCapture(nullptr);
    CloseGMCallMenu();
    page->LocalToScreen(x, y);
    // At the screen's top left, under the unfolded menu bar: the window framework leaves it there
    // (KeepsClearOfMenubar), so that its menu opens at the pointer, which lies on the page below the
    // bar.
    g_GMCallMenuGump = new CGMCallMenuGump(g_GMCallPageGump, x, y);
    CGump::Attach(g_GMCallMenuGump, nullptr, 0);
    SetGumpFocus(g_GMCallMenuGump);
}
