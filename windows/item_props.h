// The item properties window and its display mode: one window that shows the property list
// of the object under the mouse (or the one last clicked), minimized to a small picture or an
// icon while nothing is shown.
#pragma once

#include "base/memory.h"
#include <cstdint>
#include <string_view>

#include "base/strings.h"
#include "gump/gump.h"
#include "windows/icon_gump.h"

class CHtmlGump;
class CItemPropertiesIconGump;

// 0 "At Icon", 1 "Always Up", 2 "Follow Mouse", 3 "Single Click".
extern int32_t g_ItemPropsMode;
// The serial whose properties the window shows (0 for none).
extern uint32_t g_ItemPropsObject;
// Where the window (or its icon) rests while nothing is shown.
extern int32_t g_ItemPropsPlaceX;
extern int32_t g_ItemPropsPlaceY;
// The object waiting out the hover delay, and when it is due (0: none).
extern uint32_t g_ItemPropsHoverObject;
extern uint32_t g_ItemPropsHoverTime;
// Single Click mode: the window hides at this tick.
extern uint32_t g_ItemPropsHideTime;
extern int32_t g_ItemPropsNameFlag;

inline constexpr uint32_t kItemPropsHoverDelay = 400;
inline constexpr uint32_t kItemPropsClickTime = 3000;
inline constexpr uint32_t kItemPropsClickTimePerLine = 500;

class CNewItemPropGump : public CGump {
public:
    // x, y of -1, -1: the remembered place.
    CNewItemPropGump(int32_t x, int32_t y);
    ~CNewItemPropGump() override;
    // Its icon goes with it, and the one window's place is free.
    void LeaveOwnerLists() override;

    void Draw(const Rect& update) override;
    bool HitTest(int32_t x, int32_t y) override;
    void OnLeftDown(int32_t x, int32_t y) override;
    void OnLeftUp(int32_t x, int32_t y) override;
    void OnRightUp(int32_t x, int32_t y) override;
    void OnMouseDrag(int32_t x, int32_t y) override;
    void OnMouseTick() override;
    void OnMinimizeButton() override;
    bool IsAutoClosable() const override { return false; }
    bool IsNewItemPropGump() const override { return true; }

    // Paints the frame for the state and mode.
    void Redraw();
    // Where the desktop file keeps the window: the icon's place while an icon stands for it.
    void GetDesktopPosition(int32_t& x, int32_t& y) const;
    CWideString GetTitleText() const;
    CWideString GetBodyText();
    // Both texts laid out 640 wide: the wider + 20, and the body's height.
    void MeasureText(int32_t& width, int32_t& height) const;
    // Minimized at the remembered place with both views hidden.
    void Collapse();

    CItemPropertiesIconGump* m_Icon = nullptr;
    CHtmlGump* m_TitleView = nullptr;
    CHtmlGump* m_BodyView = nullptr;
    CGump* m_MinimizeButton = nullptr;
    int32_t m_MouseDown = 0;
    int32_t m_DragStarted = 0;
    int32_t m_ClickState = 0;
    uint32_t m_FirstClickTime = 0;
    int32_t m_HasBody = 1;
    CWideString m_TitleText;
    CWideString m_BodyText;
    int32_t m_ExpandedWidth = 270;
    int32_t m_ExpandedHeight = 120;
};

class CItemPropertiesIconGump : public CIconGump {
public:
    CItemPropertiesIconGump(CNewItemPropGump* owner, int32_t x, int32_t y);
    ~CItemPropertiesIconGump() override;
    // The owner forgets its icon.
    void LeaveOwnerLists() override;
    bool HitTest(int32_t x, int32_t y) override;
    void OnLeftDown(int32_t x, int32_t y) override;
    void OnLeftUp(int32_t x, int32_t y) override;
    void OnRightUp(int32_t x, int32_t y) override;
    void OnMouseDrag(int32_t x, int32_t y) override;
    void Activate() override;

    CNewItemPropGump* m_Owner = nullptr;
    int32_t m_DragStarted = 0;
};

// The one window, or null.
extern CLivePointer<CNewItemPropGump> g_ItemPropsWindow;

// Modes 4 and above become 0; save also writes the option text.
void SetItemPropsMode(int32_t mode, bool save);
// Sets the item properties mode named by the start of the text ("At Icon", "Always Up",
// "Follow Mouse", "Single Click", letter case ignored); other texts leave it.
void SetItemPropsModeByText(std::string_view text);
// The window exists only for servers that send property lists.
bool ItemPropsProtocolActive();
