// The party list, the party window and the party chat window.
#pragma once

#include "base/memory.h"
#include <cstdint>
#include <string>
#include <vector>

#include "gump/gump.h"
#include "gump/unicode_window.h"

class CButtonGump;
class CTextListGump;
class CToggleControlGump;

class CPartyList {
public:
    struct Entry {
        uint32_t serial = 0;
        char name[32] = {};
    };
    // Every entry free; loot allowed and the leader flag set (see party.cpp).
    CPartyList();
    // Whether a serial is among the ten entries.
    bool Contains(uint32_t serial) const;
    // The entry of a listed serial, or null.
    const Entry* Find(uint32_t serial) const;
    // Every entry free.
    void Clear();

    Entry m_Entries[10];
};

extern CPartyList g_PartyList;
// The leader whose invitation is pending.
extern uint32_t g_PartyInviter;
extern uint8_t g_PartyInvitePending;
// Party members may loot the player's corpse.
extern uint8_t g_PartyLootAllowed;
extern uint8_t g_IsPartyLeader;

// The party window: a background layer (frame, rows, fixed texts) and an overlay layer (the
// texts that follow the loot and leader state); the leader's kick buttons and add-member button
// come and go with the leadership.
class CPartyGump : public CGump {
public:
    CPartyGump();
    ~CPartyGump() override;
    void Draw(const Rect& update) override;
    bool DrawsEveryFrame() const override { return true; }
    bool HitTest(int32_t x, int32_t y) override;
    void OnLeftDown(int32_t x, int32_t y) override;
    void OnLeftUp(int32_t x, int32_t y) override;
    void OnRightUp(int32_t x, int32_t y) override;
    void OnMouseDrag(int32_t x, int32_t y) override;
    void OnCommand(int32_t id) override;
    bool IsPartyGump() const override { return true; }
    // The rows of its buttons, from the first tell button down to the close button.
    void GetWorkingRows(int32_t& top, int32_t& bottom) const override { GetChildRows(this, top, bottom); }

    void AddKickButtons();
    void AddKickButton(int32_t row);
    void AddAddMemberButton();
    void RemoveKickButtons();
    void RemoveAddMemberButton();
    // The member rows and fixed texts into the background, the state texts into the overlay.
    void RedrawLayers();
    // Sends the loot permission when the toggle changed since the last paint.
    void CheckLootToggle();

    uint8_t m_MouseDown = 0;
    CToggleControlGump* m_LootToggle = nullptr;
    CButtonGump* m_KickButtons[10] = {};
    CButtonGump* m_AddMemberButton = nullptr;
    uint8_t m_HasKickButtons = 0;
    uint8_t m_HasAddMemberButton = 0;
    // The toggle's state at the previous paint.
    uint8_t m_LootSeen = 1;

private:
    void DrawFrameArt();
};

// The party chat window: a wrapped list of at most 128 lines between four border strips, with a
// scroll bar and a resize grip.
class CPartyChatGump : public CUnicodeWindowGump {
public:
    CPartyChatGump(int32_t x, int32_t y, int32_t width, int32_t height, const char16_t* title);
    ~CPartyChatGump() override;
    void Draw(const Rect& update) override;
    bool DrawsEveryFrame() const override { return true; }
    bool HitTest(int32_t x, int32_t y) override;
    void OnLeftDown(int32_t x, int32_t y) override;
    void OnLeftUp(int32_t x, int32_t y) override;
    void OnRightUp(int32_t x, int32_t y) override;
    void OnMouseDrag(int32_t x, int32_t y) override;
    void OnMouseTick() override;
    void Resize(int32_t width, int32_t height, int32_t flag) override;
    void OnChildNotify(const char16_t* text, CGump* sender) override;
    void OnContentScrolled(int32_t position, int32_t maximum, int32_t listId) override;
    bool OnSubmitLine(const char16_t*, CGump*) override { return true; }
    void OnScrollBarMoved(int32_t position, int32_t range, CGump* bar) override;
    bool OnScrollBarStep(int32_t down, CGump* bar) override;

    void Layout(int32_t width, int32_t height);
    void AddLine(const char16_t* line);
    // The lines shown, oldest first (the title is the first).
    std::vector<std::u16string> Lines() const;

    CTextListGump* m_List = nullptr;
    CScrollBarGump* m_ScrollBar = nullptr;
    CBorderPanelGump* m_Panels[4] = {}; // top, bottom, left, right
    CButtonGump* m_Grip = nullptr;
    uint8_t m_MouseDown = 0;
    int32_t m_GrabPointX = 0;
    int32_t m_GrabPointY = 0;
};

// The open party window and party chat window, or null.
extern CLivePointer<CPartyGump> g_PartyGump;
extern CLivePointer<CPartyChatGump> g_PartyChatGump;
// Open or raise the party window and the party chat window (the latter only
// while the player is in the party list).
void OpenPartyGump();
void OpenPartyChatGump();
