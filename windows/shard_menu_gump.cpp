/*
 * Shows a pop-up menu of entries and reports the picked record id through a callback. The menu
 * gump covers the whole back buffer to catch the mouse, while a child panel holds the visible
 * picture. Mouse and keys both move m_Highlight, which repaints the panel, and both pick through
 * Choose. Closing hides the menu at once but leaves the deletion for later, so m_Closing guards
 * the handlers that may still run in between.
 */
#include "windows/shard_menu_gump.h"

#include <algorithm>
#include <string>
#include <utility>

#include "base/text_utf16.h"
#include "graphics/pixel/unicode_fonts.h"
#include "gump/back_buffer.h"
#include "gump/focus.h"
#include "gump/gump_list.h"
#include "gump/input_control.h"
#include "gump/mouse.h"
#include "gump/popup_menu_look.h"
#include "windows/shard_menu_func.h"

CLivePointer<CShardMenuGump> g_ShardMenuGump;

namespace {

constexpr uint16_t kGreyText = PopupMenuRgb(13, 13, 13);
constexpr int32_t kBorder = kPopupMenuBorder;
constexpr int32_t kTextLeft = kPopupMenuTextLeft;
constexpr int32_t kTextRight = 24;
constexpr int32_t kEscape = 27;
constexpr int32_t kEnter = 13;

} // namespace

// Copies the entries, so the caller's span need only last for this call. The gump sits at 0, 0,
// which lets mouse positions be compared with the panel's position directly.
CShardMenuGump::CShardMenuGump(std::span<const ShardMenuEntry> entries, int32_t x, int32_t y,
                               std::function<void(uint32_t recordId)> chosen)
    : m_Entries(entries.begin(), entries.end()), m_Chosen(std::move(chosen)) {
    m_TypeName = "shard menu";
    m_X = m_Y = 0;
    m_Width = std::max(g_BackBufferWidth, 1);
    m_Height = std::max(g_BackBufferHeight, 1);
    int32_t widest = 0;
    for (const ShardMenuEntry& entry : m_Entries)
        widest = std::max(widest, GetUnicodeTextWidth(WidenString(entry.text).c_str()));
    // An empty list still shows an empty menu, as the system does.
    const int32_t width = 2 * kBorder + kTextLeft + widest + kTextRight;
    const int32_t height = 2 * kBorder + kShardMenuRowHeight * static_cast<int32_t>(m_Entries.size());
    m_Panel = new CGump();
    m_Panel->m_TypeName = "shard menu panel";
    m_Panel->AllocateFrames(1);
    m_Panel->CreateSurface(width, height);
    m_Panel->m_Pitch = m_Panel->m_Width = width;
    m_Panel->m_Height = height;
    // Pushes the panel back inside the screen: at 800 wide, a 200 wide menu opened at 700 lands at
    // 600. A menu larger than the screen starts at 0, which is why the max comes last.
    m_Panel->m_X = std::max(std::min(x, m_Width - width), 0);
    m_Panel->m_Y = std::max(std::min(y, m_Height - height), 0);
    CGump::Attach(m_Panel, this, 0);
    Paint();
}

CShardMenuGump::~CShardMenuGump() {
    // Deletion is delayed, so the global may already hold a newer menu, and that one must stay.
    if (g_ShardMenuGump == this) g_ShardMenuGump = nullptr;
}

// Answers with the menu itself and never the panel, so the handlers below receive the mouse in the
// menu's own coordinates.
CGump* CShardMenuGump::ChildAt(int32_t x, int32_t y, CGump*) {
    return HitTest(x, y) ? this : nullptr;
}

bool CShardMenuGump::HitTest(int32_t, int32_t) {
    // Like a system menu it holds the mouse wherever the pointer goes.
    return !m_Closing;
}

Rect CShardMenuGump::PanelRect() const {
    return Rect{m_Panel->m_X, m_Panel->m_Y, m_Panel->m_X + m_Panel->m_Width,
                m_Panel->m_Y + m_Panel->m_Height};
}

// Returns whether the point is on the panel; row stays -1 on the border. The test for a negative
// offset is needed because integer division rounds toward zero and would turn the top border into
// row 0.
bool CShardMenuGump::RowAt(int32_t x, int32_t y, int32_t& row) const {
    row = -1;
    const Rect r = PanelRect();
    if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) return false;
    const int32_t offset = y - r.top - kBorder;
    if (offset >= 0 && offset / kShardMenuRowHeight < static_cast<int32_t>(m_Entries.size()))
        row = offset / kShardMenuRowHeight;
    return true;
}

void CShardMenuGump::Paint() {
    CPixelBuffer* image = m_Panel->GetFrameBuffer(0);
    if (!image) return;
    const int32_t width = image->Width(), height = image->Height();
    DrawPopupMenuFrame(*image);
    const Rect clip{kBorder, kBorder, width - kBorder, height - kBorder};
    int32_t top = kBorder;
    for (size_t n = 0; n < m_Entries.size(); ++n, top += kShardMenuRowHeight) {
        const ShardMenuEntry& entry = m_Entries[n];
        const bool lit = m_Highlight == static_cast<int32_t>(n);
        if (lit)
            FillPopupMenuRect(*image, kBorder, top, width - 2 * kBorder, kShardMenuRowHeight,
                              kPopupMenuHighlight);
        // Grey wins over the highlight colour, so a greyed entry keeps its look whichever row is
        // lit.
        const uint16_t ink = entry.greyed ? kGreyText : lit ? kPopupMenuHighlightText : kPopupMenuText;
        DrawUnicodeText(image->Pixels(), width, WidenString(entry.text).c_str(), kBorder + kTextLeft, top,
                        ink, clip);
    }
}

// A row past the end means no highlight. An unchanged row returns early, which spares a repaint on
// each mouse move within it.
void CShardMenuGump::SetHighlight(int32_t row) {
    if (row >= static_cast<int32_t>(m_Entries.size())) row = -1;
    if (m_Highlight == row) return;
    m_Highlight = row;
    Paint();
}

// Can be called repeatedly; only the first call queues the deletion. The object outlives the
// handler that closed it.
void CShardMenuGump::Close() {
    if (m_Closing) return;
    m_Closing = true;
    m_Visible = 0;
    DeleteGumpLater(this);
}

// Row -1 and greyed rows are ignored and leave the menu open. The id and the callback are taken
// into locals before closing, and moving the callback out means it runs at most once.
void CShardMenuGump::Choose(int32_t row) {
    if (m_Closing || row < 0 || row >= static_cast<int32_t>(m_Entries.size())) return;
    if (m_Entries[static_cast<size_t>(row)].greyed) return;
    const uint32_t recordId = m_Entries[static_cast<size_t>(row)].recordId;
    // The choice may open another menu or switch the world: this one is done first.
    auto chosen = std::move(m_Chosen);
    Close();
    if (chosen) chosen(recordId);
}

// A press beside the panel closes the menu, but a press on a row waits for the release, so the
// player can still slide to another row.
void CShardMenuGump::OnLeftDown(int32_t x, int32_t y) {
    int32_t row = -1;
    if (!RowAt(x, y, row)) Close();
}

void CShardMenuGump::OnLeftUp(int32_t x, int32_t y) {
    ReleaseGumpCapture();
    int32_t row = -1;
    if (RowAt(x, y, row)) Choose(row);
}

void CShardMenuGump::OnRightDown(int32_t x, int32_t y) {
    OnLeftDown(x, y);
}

void CShardMenuGump::OnRightUp(int32_t x, int32_t y) {
    OnLeftUp(x, y);
}

void CShardMenuGump::OnMouseOver(int32_t x, int32_t y) {
    CGump::OnMouseOver(x, y);
    if (m_Closing) return;
    int32_t row = -1;
    // Borders and greyed rows clear the highlight, while leaving the panel keeps the last one, so
    // Enter can still pick it.
    if (RowAt(x, y, row)) SetHighlight(row >= 0 && !m_Entries[static_cast<size_t>(row)].greyed ? row : -1);
}

// Moves to the next entry that is not greyed, wrapping at the ends: with 3 entries, up from row 0
// gives (0 - 1 + 3) % 3 = 2. Without a highlight, down starts at the first row and up at the last.
// The loop makes at most one round, so a list that is all grey changes nothing.
void CShardMenuGump::Step(int32_t direction) {
    const auto count = static_cast<int32_t>(m_Entries.size());
    int32_t row = m_Highlight;
    for (int32_t n = 0; n < count; ++n) {
        row = row < 0 ? (direction > 0 ? 0 : count - 1) : (row + direction + count) % count;
        if (!m_Entries[static_cast<size_t>(row)].greyed) {
            SetHighlight(row);
            return;
        }
    }
}

void CShardMenuGump::OnKey(int32_t key) {
    if (m_Closing) return;
    switch (key) {
    case kEscape:
        Close();
        return;
    case kKeyUp:
        Step(-1);
        return;
    case kKeyDown:
        Step(1);
        return;
    case kEnter:
        // Without a highlight this passes -1, which Choose ignores.
        Choose(m_Highlight);
        return;
    default:
        return;
    }
}

// The old menu goes first and its callback is not run. The new one is attached before it takes the
// focus that brings it the keys.
void OpenShardMenu(std::span<const ShardMenuEntry> entries, std::function<void(uint32_t recordId)> chosen) {
    CloseShardMenu();
    SetMouseCapture(nullptr);
    int32_t x = 0, y = 0;
    GetMousePosition(x, y);
    g_ShardMenuGump = new CShardMenuGump(entries, x, y, std::move(chosen));
    CGump::Attach(g_ShardMenuGump, nullptr, 0);
    SetGumpFocus(g_ShardMenuGump);
}

void CloseShardMenu() {
    if (g_ShardMenuGump) g_ShardMenuGump->Close();
    // Cleared here without waiting for the delayed deletion, so a second call finds nothing to
    // close.
    g_ShardMenuGump = nullptr;
}
