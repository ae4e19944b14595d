// The options window: pages of option rows read from the "options" string table behind up to
// ten tabs, the macro page (a working copy of the macros) and the speech filter page (its
// password, the obscene-word list and the ignore list). Changes stay in the window until they
// are applied.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gump/gump.h"
#include "windows/macros.h"
#include "windows/option_items.h"

class CButtonGump;
class CDumbGump;
class CEditListGump;
class CInputControlGump;
class CMacroListGump;
class COptionsScrollBarGump;
class CToggleControlGump;
class CUnicodeEditListGump;

inline constexpr int32_t kOptionsGumpArt = 5000;
inline constexpr int32_t kOptionsTabCount = 10;
inline constexpr int32_t kOptionsMacroPage = 4;
inline constexpr int32_t kOptionsFilterPage = 9;
inline constexpr int32_t kOptionsChangePasswordPage = 50;
inline constexpr int32_t kOptionsPasswordPromptPage = 60;
inline constexpr int32_t kOptionsHiddenPage = 99;
inline constexpr int32_t kOptionsRowsTop = 104;
inline constexpr int32_t kOptionsRowsBottom = 400;
inline constexpr int32_t kOptionsWindowHeight = 480;

// The key the window procedure hands to the macro page's key entry: its virtual key and its
// key data (the scan code in bits 16 to 23, bit 30 set for a repeat).
extern uint32_t g_CapturedKeyCode;
extern uint32_t g_CapturedKeyData;

// The name the key entry shows for a key data word: the platform's name of its scan code
// (bit 30 cleared), at most 20 characters.
std::string GetMacroKeyDataName(uint32_t keyData);

class COptionsGump : public CGump {
public:
    COptionsGump();
    ~COptionsGump() override;
    // The hue picker a colour row opened goes with the window at once.
    void LeaveOwnerLists() override;

    void Draw(const Rect& update) override;
    bool DrawsEveryFrame() const override { return true; }
    void OnLeftDown(int32_t x, int32_t y) override;
    void OnLeftUp(int32_t x, int32_t y) override;
    void OnRightUp(int32_t x, int32_t y) override { CloseOnRightUp(); }
    void OnMouseDrag(int32_t x, int32_t y) override;
    void OnThumbMoved(int32_t position, int32_t extent, CGump* thumb) override;
    void OnChildChanged(CGump* child) override;
    void OnCommand(int32_t id) override;
    bool IsOptionsGump() const override { return true; }
    // From its first tab down to its bottom buttons: the frame's rim below them holds nothing to
    // work.
    void GetWorkingRows(int32_t& top, int32_t& bottom) const override;
    CGump* GetKeyField() override;

    // Redraws the window's pixels for the page and scroll position shown.
    void Render();
    void ScrollTo(int32_t position, int32_t extent);
    void ScrollByLine(bool down);
    void AddItem(std::unique_ptr<COptionItem> item);
    void RefreshMacroFields();

    void BuildPages();
    // The same reading over entries by index (null for an absent one).
    void BuildPagesFrom(const std::function<const CWideString*(int32_t)>& entry);
    void SetPage(int32_t page);
    void ResetPageToDefaults();
    void ApplyAll();

    // The rows of a page in order.
    std::vector<COptionItem*> RowsOfPage(int32_t page) const;
    int32_t RowCountOfPage(int32_t page) const;
    // The art of a page's tab for its selection state, 0 for none.
    int32_t TabArt(int32_t page) const;
    void TabPosition(int32_t page, int32_t& x, int32_t& y) const;

    std::vector<std::unique_ptr<COptionItem>> m_Items;
    std::u16string m_TabTitles[kOptionsTabCount];
    std::u16string m_TabTexts[kOptionsTabCount];
    std::u16string m_WindowTitle;
    int32_t m_CurrentTab = -1;
    int32_t m_VisibleHeight = 380;
    int32_t m_FirstRow = 0;
    int32_t m_LastFirstRow = 0;
    int32_t m_Pressed = 0;
    int32_t m_PressX = 0;
    int32_t m_PressY = 0;
    COptionItem* m_PressedItem = nullptr;
    int32_t m_PressedTop = 0;
    COptionsScrollBarGump* m_ScrollBar = nullptr;
    // Page 9: the filter.
    CInputControlGump* m_PromptEntry = nullptr;
    CButtonGump* m_PromptButton = nullptr;
    CInputControlGump* m_NewPassword = nullptr;
    CInputControlGump* m_ConfirmPassword = nullptr;
    CButtonGump* m_WordListButton = nullptr;
    CButtonGump* m_ChangePasswordButton = nullptr;
    CButtonGump* m_CancelChangeButton = nullptr;
    CButtonGump* m_ConfirmChangeButton = nullptr;
    CEditListGump* m_IgnoreList = nullptr;
    CToggleControlGump* m_ObscenitySwitch = nullptr;
    CToggleControlGump* m_PasswordSwitch = nullptr;
    CUnicodeEditListGump* m_WordList = nullptr;
    CDumbGump* m_WordListLabel = nullptr;
    // Set once the filter password was given in this window.
    uint8_t m_FilterUnlocked = 0;
    // Page 4: the macros.
    CMacro* m_Macros = nullptr;
    CMacro* m_CurrentMacro = nullptr;
    CMacroListGump* m_CommandList = nullptr;
    CToggleControlGump* m_CtrlSwitch = nullptr;
    CToggleControlGump* m_AltSwitch = nullptr;
    CToggleControlGump* m_ShiftSwitch = nullptr;
    CInputControlGump* m_KeyEntry = nullptr;
    int32_t m_NeedsRedraw = 0;

private:
    void BuildFilterPage();
    void BuildMacroPage();
    // The labels of a page shown at their places (those past the places are left out).
    void PlaceLabels(int32_t page, const int32_t (*places)[2], int32_t count);
    void FreeMacros();
    void ReleaseKeyEntryFocus();
    void CheckPrompt();
    // The filter page stays behind its password prompt: on with a password asked for, and not
    // given in this window yet.
    bool FilterGuarded() const;
    void ChangePassword();
};

// The gump factory's creator for art 5000; null when the window cannot be made.
COptionsGump* CreateOptionsGump();
