/*
 * Builds a pop-up list out of child gumps: four border panels, a text list and a scroll bar. The
 * constructor measures the texts, limits the size to the parent, lays the parts out and attaches
 * the whole. Scrolling then passes through this class both ways, from the content to the thumb and
 * from the bar to the text list.
 */
#include "gump/drop_down_list.h"

#include <algorithm>

#include "graphics/pixel/art.h"
#include "graphics/pixel/unicode_fonts.h"
#include "gump/gump_list.h"
#include "gump/text_list.h"
#include "settings/options.h"

void DrawChildrenOnly(CGump* gump, const Rect& update) {
    if (!gump->m_Visible) return;
    // Runs from the last child to the first, so the first child is painted last and lies on top;
    // HitTestChildren goes the other way and asks the topmost child first.
    for (CGump* child = gump->m_LastChild; child && IsValidObject(child); child = child->m_Prev)
        child->Draw(update);
}

bool HitTestChildren(CGump* gump, int32_t x, int32_t y) {
    // Each child is asked in its own coordinates: the point 50, 30 reaches a child at 40, 20 as
    // 10, 10.
    for (CGump* child = gump->m_FirstChild; child && IsValidObject(child); child = child->m_Next)
        if (child->m_Visible && child->HitTest(x - child->m_X, y - child->m_Y)) return true;
    return false;
}

CDropDownListGump::CDropDownListGump(CGump* parent, std::span<const CDropDownItem> items,
                                     int32_t listBackground) {
    for (CBorderPanelGump*& panel : m_Panels)
        panel = new CBorderPanelGump(this);
    m_List = new CTextListGump(this, 0, 1, kDropDownLineLimit, 0, listBackground);
    m_ScrollBar = new CScrollBarGump(this);
    int32_t widest = 0;
    for (const CDropDownItem& item : items) {
        int32_t width = 0, height = 0, baseline = 0;
        MeasureUnicodeText(item.text.c_str(), width, height, baseline);
        widest = std::max(widest, width);
        m_List->AddLine(item.text.c_str(), g_OptionChatColorMenuOption, 0, -1, -1, nullptr);
    }
    const int32_t border = GetGumpArtHeight(kBorderTopArt), arrow = GetGumpArtHeight(kScrollDownArt);
    const auto rows = static_cast<int32_t>(std::min<size_t>(items.size(), kDropDownVisibleRows));
    // The floor keeps room for the thumb and both arrows when there are few rows: 20 items count
    // as 11 rows, 3 items as 3.
    m_Height = std::max(2 * border + kUnicodeLineHeight * rows,
                        GetGumpArtHeight(kScrollThumbArt) + 2 * border + 2 * arrow);
    m_Width = widest + 2 * GetGumpArtWidth(kBorderSideArt) + GetGumpArtWidth(kScrollDownArt) + 4;
    if (parent && IsValidObject(parent)) {
        // The limits apply before Layout, which places the parts from m_Width and m_Height.
        m_Width = std::min(m_Width, parent->m_Width);
        m_Height = std::min(m_Height, parent->m_Height - border - arrow);
    }
    m_Pitch = m_Width;
    Layout();
    if (parent) Attach(this, parent, 0);
}

void CDropDownListGump::LeaveOwnerLists() {
    // As the list ends, not when its memory goes after the choice that ended it: the owner no
    // longer names it when it opens its next list within the same call. An owner that ends (the
    // list with it) hears nothing.
    if (IsGumpNotEnding(m_Parent)) {
        if (CUnicodeWindowGump* owner = ::AsUnicodeWindow(m_Parent))
            owner->OnDropDownClosed(this);
        else
            m_Parent->OnChoiceClosed();
    }
    CUnicodeWindowGump::LeaveOwnerLists();
}

void CDropDownListGump::Layout() {
    LayoutBorderedList(m_Panels, m_ScrollBar, m_List, m_Width, m_Height);
}

void CDropDownListGump::FitToParent() {
    if (!m_Parent || !IsValidObject(m_Parent)) return;
    const int32_t height = std::min(m_Height, m_Parent->m_Height - GetGumpArtHeight(kScrollDownArt) -
                                                  GetGumpArtHeight(kBorderTopArt));
    const int32_t width = std::min(m_Width, m_Parent->m_Width);
    // Both sizes are minimums with the present ones, so the list shrinks but does not grow back
    // with its parent.
    if (height == m_Height && width == m_Width) return;
    m_Height = height;
    m_Width = m_Pitch = width;
    Layout();
}

void CDropDownListGump::Draw(const Rect& update) {
    DrawChildrenOnly(this, update);
}

bool CDropDownListGump::HitTest(int32_t x, int32_t y) {
    return HitTestChildren(this, x, y);
}

void CDropDownListGump::OnRightUp(int32_t, int32_t) {
    DeleteGumpLater(this);
}

void CDropDownListGump::OnContentScrolled(int32_t position, int32_t maximum, int32_t) {
    // The constructor makes the list before the bar, so m_ScrollBar is still null if a scroll is
    // reported in between.
    if (m_ScrollBar) m_ScrollBar->SetThumbPosition(position, maximum);
}

void CDropDownListGump::OnScrollBarMoved(int32_t position, int32_t range, CGump*) {
    if (m_List) m_List->ScrollFromThumb(position, range);
}

bool CDropDownListGump::OnScrollBarStep(int32_t down, CGump*) {
    if (m_List) m_List->ScrollByLine(down);
    return true;
}
