// The action menu of a GM call page: a pop-up menu at the point of a right press on the page,
// with the player commands and the resolutions of the call in two submenus. While it is open
// it takes every click of the screen (a click beside it closes it) and the keyboard.
#pragma once

#include "base/memory.h"
#include <cstdint>
#include <span>

#include "gump/gump.h"

class CHtmlGump;

// One row: a text with "&" before its key letter and the command it runs; a row with a
// submenu runs nothing itself; a separator has no text.
struct GMCallMenuRow {
    const char16_t* text = nullptr;
    int32_t command = 0;
    int32_t submenu = -1;
    bool IsSeparator() const { return text == nullptr; }
};

inline constexpr int32_t kGMCallMainMenu = 0;
inline constexpr int32_t kGMCallPlayerMenu = 1;
inline constexpr int32_t kGMCallDoneMenu = 2;
inline constexpr int32_t kGMCallMenuCount = 3;
// The rows of a menu (empty for an unknown number).
std::span<const GMCallMenuRow> GetGMCallMenuRows(int32_t menu);

// A menu row is 18 pixels high, a separator 8.
inline constexpr int32_t kGMCallMenuRowHeight = 18;
inline constexpr int32_t kGMCallMenuSeparatorHeight = 8;

class CGMCallMenuGump : public CGump {
public:
    // Opens the main menu with its top-left corner at the screen point (kept on the screen).
    CGMCallMenuGump(CHtmlGump* page, int32_t x, int32_t y);
    ~CGMCallMenuGump() override;

    // The menu covers the screen: its panels draw themselves, the rest is see-through.
    CGump* ChildAt(int32_t x, int32_t y, CGump* exclude) override;
    bool HitTest(int32_t x, int32_t y) override;
    void OnLeftDown(int32_t x, int32_t y) override;
    void OnLeftUp(int32_t x, int32_t y) override;
    void OnRightDown(int32_t x, int32_t y) override;
    void OnRightUp(int32_t x, int32_t y) override;
    void OnMouseOver(int32_t x, int32_t y) override;
    // Escape, the arrows, Enter and the key letters, as on any pop-up menu.
    void OnKey(int32_t key) override;
    bool IsAutoClosable() const override { return true; }
    // It stays where it is put: it covers the screen from its top left, and its panels open at
    // the pointer. Put below the unfolded menu bar, every panel would open the bar's height below
    // the pointer, and one at the screen's foot would hang past it.
    bool KeepsClearOfMenubar() const override { return false; }

    // The menu and row at a screen point; false outside every open panel.
    bool RowAt(int32_t x, int32_t y, int32_t& level, int32_t& row) const;
    // The screen rectangle of an open panel (level 0 the main menu, 1 the open submenu).
    Rect PanelRect(int32_t level) const;
    // The open submenu (kGMCallPlayerMenu, kGMCallDoneMenu) or -1.
    int32_t OpenSubmenu() const { return m_Submenu; }
    int32_t Highlighted(int32_t level) const { return m_Highlight[level]; }
    // Chooses a row: a submenu row opens its submenu, a command row closes the menu and runs
    // the command for the page, when the page is still the call's page.
    void Choose(int32_t level, int32_t row);
    // Hides the menu now; it is deleted when no handler runs any more.
    void Close();

private:
    struct Panel {
        int32_t menu = -1;
        CGump* gump = nullptr;
    };
    void OpenPanel(int32_t level, int32_t menu, int32_t x, int32_t y);
    void ClosePanel(int32_t level);
    void Paint(int32_t level);
    void SetHighlight(int32_t level, int32_t row);
    void OpenSubmenuOf(int32_t row);
    int32_t ActiveLevel() const { return m_Submenu >= 0 && m_KeyLevel == 1 ? 1 : 0; }
    void Step(int32_t direction);

    CObjectHandle<CGump> m_Page;
    Panel m_Panels[2];
    int32_t m_Highlight[2] = {-1, -1};
    int32_t m_Submenu = -1;
    // Which panel the arrow keys move in.
    int32_t m_KeyLevel = 0;
    int32_t m_Closing = 0;
};

extern CLivePointer<CGMCallMenuGump> g_GMCallMenuGump;
// Closes an open call menu (the page it belongs to went away).
void CloseGMCallMenu();
