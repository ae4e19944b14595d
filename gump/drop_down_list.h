// The drop-down list of the chat windows: item texts in a bordered, scrolling list whose
// hovered row lights up; a chosen row reaches the owner window as OnChildNotify (text, list).
// A right click closes it, and its owner hears of the closing through OnChoiceClosed.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "gump/unicode_window.h"

class CTextListGump;

struct CDropDownItem {
    std::u16string text;
    int32_t value = 0;
};

// Rows shown at once; more scroll.
inline constexpr int32_t kDropDownVisibleRows = 11;
inline constexpr int32_t kDropDownLineLimit = 2048;

class CDropDownListGump : public CUnicodeWindowGump {
public:
    // Every item's text a line in the "ChatColorMenuOption" colour, sized to the widest item
    // and at most 11 rows, inside the parent, attached to it. listBackground as the text list
    // takes it.
    CDropDownListGump(CGump* parent, std::span<const CDropDownItem> items, int32_t listBackground);
    // Its owner hears of the closing, unless the owner itself ends.
    void LeaveOwnerLists() override;

    // Shrinks the list to fit the parent (its height less the arrow and border, its width).
    void FitToParent();

    void Draw(const Rect& update) override;
    bool HitTest(int32_t x, int32_t y) override;
    void OnRightUp(int32_t x, int32_t y) override;
    void OnContentScrolled(int32_t position, int32_t maximum, int32_t listId) override;
    void OnScrollBarMoved(int32_t position, int32_t range, CGump* bar) override;
    bool OnScrollBarStep(int32_t down, CGump* bar) override;

    CBorderPanelGump* m_Panels[4] = {}; // top, bottom, left, right
    CTextListGump* m_List = nullptr;
    CScrollBarGump* m_ScrollBar = nullptr;

private:
    void Layout();
};

// Draws the visible children of a gump that has no picture of its own, and hit-tests them:
// the shape of a bordered window is the shape of its parts.
void DrawChildrenOnly(CGump* gump, const Rect& update);
bool HitTestChildren(CGump* gump, int32_t x, int32_t y);
