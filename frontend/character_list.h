// The character selection screen: up to six rows with the account's characters, New,
// Delete, the Play arrow and the back arrow; the password prompt of a character that has
// one, and the confirmation of a deletion.
#pragma once

#include "base/memory.h"
#include <cstdint>
#include <string>
#include <vector>

#include "gump/gump.h"

class CButtonGump;
class CInputControlGump;
class CInputControlHighlightGump;

inline constexpr int32_t kCharacterListRows = 6;

class CLoginGump : public CGump {
public:
    struct Character {
        std::string name;
        int32_t slot = -1;
    };
    CLoginGump();
    ~CLoginGump() override;

    bool HitTest(int32_t x, int32_t y) override;
    void OnLeftUp(int32_t x, int32_t y) override { ReleaseGumpCapture(); }
    void OnRightUp(int32_t x, int32_t y) override { ReleaseGumpCapture(); }
    // The mouse is over the list itself, so over no row: no row keeps the hover hue.
    void OnMouseOver(int32_t x, int32_t y) override;
    // Enter plays, Escape leaves.
    void OnKey(int32_t key) override;
    void OnEnterKey() override { PlayCharacter(); }
    void OnEscapeKey() override { LeaveCharacterList(); }
    void OnChildFocus(CGump* child) override;
    void OnChildDoubleClick(CGump* child) override;
    bool IsGameAreaRelative() const override { return true; }
    bool IsAutoClosable() const override { return false; }

    // Fills the next empty row; an empty name or a full list is ignored.
    void AddCharacter(const char* name, int32_t slot);
    // Removes the row of a slot key, moving the later rows up; gives the slot limit.
    int32_t RemoveCharacter(int32_t slot);
    int32_t GetCharacterCount() const { return m_Count; }
    // The filled rows in order.
    std::vector<Character> GetCharacters() const;
    // The row now selected and its text ("" for an empty row).
    int32_t GetSelectedRow() const { return m_Selected; }
    std::string GetRowName(int32_t row) const;
    // Marks a row selected (0 to 5).
    void SelectRow(int32_t row);

    // The buttons' callbacks.
    void StartNewCharacter();
    void AskDeleteCharacter();
    void PlayCharacter();
    void ReconnectLoginServer();
    // Escape: a new start screen, the connection closed.
    void LeaveCharacterList();

    int32_t m_Selected = 0;
    int32_t m_SlotKeys[kCharacterListRows] = {-1, -1, -1, -1, -1, -1};
    CInputControlHighlightGump* m_Rows[kCharacterListRows] = {};
    CButtonGump* m_PlayArrow = nullptr;
    CButtonGump* m_BackArrow = nullptr;
    CButtonGump* m_NewButton = nullptr;
    CButtonGump* m_DeleteButton = nullptr;
    int32_t m_Count = 0;
};

extern CLivePointer<CLoginGump> g_LoginGump;
class CToggleControlGump;
// The character list's check box that asks the server to send its stored settings files
// back (shown only while server-stored settings are on); null without one.
extern CLivePointer<CToggleControlGump> g_UploadBackToggle;

// The prompt for the password of a character that has one.
class CPlayCharGump : public CGump {
public:
    CPlayCharGump(const char* name, int32_t row);
    // Shows the character list again.
    void LeaveOwnerLists() override;

    bool HitTest(int32_t x, int32_t y) override { return HitTestFrameRect(x, y); }
    void OnLeftDown(int32_t x, int32_t y) override { StartGumpDrag(x, y); }
    void OnLeftUp(int32_t x, int32_t y) override;
    void OnRightUp(int32_t x, int32_t y) override;
    void OnMouseDrag(int32_t x, int32_t y) override { DragGumpByGrabPoint(x, y); }
    void OnEnterKey() override { PlayCharacterWithPassword(); }
    void OnEscapeKey() override { OnRightUp(0, 0); }
    bool IsAutoClosable() const override { return false; }

    void PlayCharacterWithPassword();
    void Close() { OnRightUp(0, 0); }

    std::string m_Question;
    int32_t m_Row = 0;
    CInputControlGump* m_PasswordEntry = nullptr;
};

// The confirmation of a deletion.
class CDeleteCharGump : public CGump {
public:
    explicit CDeleteCharGump(const char* name);
    // Shows the character list again.
    void LeaveOwnerLists() override;

    bool HitTest(int32_t x, int32_t y) override { return true; }
    void OnLeftDown(int32_t x, int32_t y) override { StartGumpDrag(x, y); }
    void OnLeftUp(int32_t x, int32_t y) override;
    void OnRightUp(int32_t x, int32_t y) override;
    void OnMouseDrag(int32_t x, int32_t y) override { DragGumpByGrabPoint(x, y); }
    void OnKey(int32_t key) override;
    void OnEnterKey() override { ConfirmDeleteCharacter(); }
    void OnEscapeKey() override { OnRightUp(0, 0); }
    bool IsAutoClosable() const override { return false; }

    void ConfirmDeleteCharacter();
    void Close() { OnRightUp(0, 0); }

    std::string m_Question;
};

// "DefaultChar" as a slot key from 0 to 5 (anything else counts as 0).
int32_t ClampDefaultCharacter(int32_t value);
