// The conference chat window and its prompt dialog. The window is covered by its controls:
// border strips, the two menu buttons with their header lines, the message area, the user
// list with their scroll bars, the input area, and the close, minimize and two resize grips.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "gump/unicode_window.h"

class CButtonGump;
class CDropDownListGump;
class CTextListGump;

// Line kinds of the message area.
inline constexpr int32_t kChatKindOwn = 4;
inline constexpr int32_t kChatKindSystem = 5;
// The message area keeps this many lines, the user list this many users, the input area this
// many lines, the conference menu this many rows.
inline constexpr int32_t kChatMessageLines = 256;
inline constexpr int32_t kChatUserLines = 3000;
inline constexpr int32_t kChatInputLines = 12;
inline constexpr int32_t kChatConferenceRows = 500;
// The smallest left column and message area the layout keeps.
inline constexpr int32_t kChatLeastLeftColumn = 34;
inline constexpr int32_t kChatLeastMessageBottom = 90;
// Command menu rows, and their menu-text and command-word entries.
inline constexpr int32_t kChatCommandRows = 10;

class CChatGump : public CUnicodeWindowGump {
public:
    struct MenuRow {
        std::u16string text;
        std::u16string command;
    };

    CChatGump(int32_t x, int32_t y, int32_t width, int32_t height, const char16_t* ownName);
    ~CChatGump() override;
    // Keeps its place for the next chat window and tells the server that chat was left.
    void LeaveOwnerLists() override;

    CGump* ChildAt(int32_t x, int32_t y, CGump* exclude) override;
    void SaveBackground(const Rect& update) override;
    void Draw(const Rect& update) override;
    bool HitTest(int32_t x, int32_t y) override;
    void OnLeftDown(int32_t x, int32_t y) override;
    void OnLeftUp(int32_t x, int32_t y) override;
    // Closes the window, as a right click closes the other game windows.
    void OnRightUp(int32_t x, int32_t y) override;
    void OnMouseDrag(int32_t x, int32_t y) override;
    void OnMouseTick() override;
    // flag 1: from the divider grip (the left column and message area take w and h), else the
    // window's new size.
    void Resize(int32_t width, int32_t height, int32_t flag) override;
    int32_t GetLeastHeight() const override { return GetMinResizeHeight(); }
    void OnKey(int32_t key) override;
    void OnCommand(int32_t id) override;
    void OnChoiceClosed() override {}
    bool IsChatGump() const override { return true; }

    void OnChildNotify(const char16_t* text, CGump* sender) override;
    void OnContentScrolled(int32_t position, int32_t maximum, int32_t listId) override;
    bool OnSubmitLine(const char16_t* text, CGump* sender) override { return SubmitLine(text, sender); }
    void OnScrollBarMoved(int32_t position, int32_t range, CGump* bar) override;
    bool OnScrollBarStep(int32_t down, CGump* bar) override;
    void OnPromptResult(CGump* prompt, const char16_t* first, const char16_t* second) override;
    void OnDropDownClosed(CGump* list) override;
    bool GetDividerStart(int32_t& width, int32_t& height) const override {
        width = GetMinResizeWidth();
        height = GetMinResizeHeight();
        return true;
    }
    void CommitEdit() override;

    // A line of the message area in the colours of its kind, the name range in the name colour.
    void AddMessage(const std::u16string& text, int32_t kind, int32_t first, int32_t last, const char* tag);
    void AddSystemLine(const std::u16string& text);
    // The row count after adding or updating the conference's row.
    int32_t AddConference(const std::u16string& name, bool staysOpen);
    void RemoveConference(const std::u16string& name);
    // Sends a typed line (commands only from the input area); always true.
    bool SubmitLine(const char16_t* text, CGump* sourceList);
    void BuildCommandMenu();
    // A chosen row of the conference menu or of the command menu.
    void ChooseConference(const std::u16string& text);
    void ChooseCommand(const std::u16string& text);
    // The user list: added or updated in the colour its status digit chooses, or removed.
    void SetUser(const std::u16string& statusAndName);
    void RemoveUser(const std::u16string& name);
    void ClearUsers();
    void SetConferenceHeader(const std::u16string& text);
    // The icon shows the new-message mark once until the window is restored.
    void MarkNewMessage();
    void RestoreFromIcon();
    int32_t GetMinResizeWidth() const;
    int32_t GetMinResizeHeight() const;
    void FocusInput();
    void Layout();

    CButtonGump* m_MinimizeButton = nullptr;
    CButtonGump* m_WindowGrip = nullptr;
    CButtonGump* m_DividerGrip = nullptr;
    CButtonGump* m_CloseButton = nullptr;
    CButtonGump* m_ConferenceButton = nullptr;
    CButtonGump* m_CommandButton = nullptr;
    CTextListGump* m_ConferenceHeader = nullptr;
    CTextListGump* m_CommandHeader = nullptr;
    CTextListGump* m_Input = nullptr;
    CTextListGump* m_Users = nullptr;
    CTextListGump* m_Messages = nullptr;
    CScrollBarGump* m_MessageBar = nullptr;
    CScrollBarGump* m_UserBar = nullptr;
    // top, bottom, under the header row, above the input area, left, right, divider, and the
    // two short pieces beside the menu buttons
    CBorderPanelGump* m_Panels[9] = {};
    CDropDownListGump* m_ConferenceMenu = nullptr;
    CDropDownListGump* m_CommandMenu = nullptr;
    int32_t m_InputHeight = 120;
    int32_t m_UserColumnWidth = 200;
    uint8_t m_MouseDown = 0;
    int32_t m_ClickCount = 0;
    uint32_t m_FirstClickTick = 0;
    uint8_t m_IconDrag = 0;
    int32_t m_GrabPointX = 0;
    int32_t m_GrabPointY = 0;
    std::vector<MenuRow> m_Conferences;
    MenuRow m_Commands[kChatCommandRows];
    int32_t m_CommandCount = kChatCommandRows;
    std::u16string m_OwnName;
    uint8_t m_NewMessage = 0;
    // Cleared when the server replaces the window: only a window the player closes says 'X'.
    uint8_t m_TellServerOnClose = 1;
    // The names in the user list, so that a joining user is not looked for line by line.
    std::unordered_set<std::u16string> m_UserNames;

private:
    void ToggleMenu(int32_t which);
    int32_t CommandMenuX(const CGump& menu) const;
    void DrawIcon(bool marked);
};

// The prompt dialog: a text, one or two labelled entry lines, OK and cancel. It reports once, as
// it ends: to its parent window, or for the chat name prompt (no parent) by asking the server to
// open chat.
class CChatPromptGump : public CUnicodeWindowGump {
public:
    // id: -1 for the chat name and conference prompts, 2i + 1 for command menu row i.
    CChatPromptGump(CGump* parent, int32_t id, const char16_t* text, const char16_t* label1,
                    const char16_t* label2);
    ~CChatPromptGump() override;
    // Reports what it holds (see above).
    void LeaveOwnerLists() override;

    void Draw(const Rect& update) override;
    bool HitTest(int32_t x, int32_t y) override;
    void OnLeftDown(int32_t x, int32_t y) override;
    void OnLeftUp(int32_t x, int32_t y) override;
    void OnRightUp(int32_t x, int32_t y) override;
    void OnKey(int32_t key) override;
    void OnCommand(int32_t id) override;
    bool OnSubmitLine(const char16_t* text, CGump* sender) override;
    void CommitEdit() override;

    void Layout();
    void FocusEntry(CTextListGump* entry);
    // The text above the entry lines becomes this one, the prompt growing or shrinking to it.
    void SetPromptText(const char16_t* text);
    // Why the chat name prompt cannot send what it holds, or null when it can.
    const char16_t* NamePromptRefusal() const;

    int32_t m_Id = -1;
    uint8_t m_Cancelled = 1;
    uint8_t m_MouseDown = 0;
    int32_t m_ClickCount = 0;
    uint32_t m_FirstClickTick = 0;
    CTextListGump* m_Text = nullptr;
    CTextListGump* m_Label1 = nullptr;
    CTextListGump* m_Entry1 = nullptr;
    CTextListGump* m_Label2 = nullptr;
    CTextListGump* m_Entry2 = nullptr;
    CTextListGump* m_Focused = nullptr;
    // top, bottom, left, right, below the text, below entry 1, above the buttons
    CBorderPanelGump* m_Panels[7] = {};
    CButtonGump* m_CancelButton = nullptr;
    CButtonGump* m_OkButton = nullptr;
    int32_t m_TextHeight = 0;
    int32_t m_LabelWidth = 0;
    // The window the prompt answers, checked before the report.
    CObjectHandle<CGump> m_Owner;
};
