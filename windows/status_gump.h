// Status windows and bars, the shared table of mobiles that keep bars open, and the small
// target bars that follow the current target and combat opponent.
#pragma once

#include <cstdint>

#include "gump/gump.h"

class CMobile;
class CInputControlGump;

// The values of the last full status message (0x11); a status window draws from its copy.
struct StatusRecord {
    uint32_t dragMobile = 0; // filled by the drag code
    uint32_t dragBar = 0;
    char name[30] = {};
    uint8_t sex = 0;
    uint16_t strength = 0;
    uint16_t dexterity = 0;
    uint16_t intelligence = 0;
    uint16_t hits = 0;
    uint16_t maxHits = 0;
    uint16_t stamina = 0;
    uint16_t maxStamina = 0;
    uint16_t mana = 0;
    uint16_t maxMana = 0;
    uint32_t gold = 0;
    uint16_t weight = 0;
    uint16_t armour = 0;
    uint16_t statCap = 0;
    uint8_t followers = 0;
    uint8_t maxFollowers = 0;
    // Resistances and luck go below zero.
    int16_t fireResist = 0;
    int16_t coldResist = 0;
    int16_t poisonResist = 0;
    int16_t energyResist = 0;
    int16_t luck = 0;
    uint16_t maxDamage = 0;
    uint16_t minDamage = 0;
    uint32_t tithingPoints = 0;
};

// The serials that keep bars open: 0 to 9 party members (the player too while in a party),
// 10 to 19 every other mobile; 0 is a free entry.
inline constexpr int kStatusBarTableSize = 20;
inline constexpr int kPartyBarEntries = 10;
extern uint32_t g_StatusBarTable[kStatusBarTableSize];

class CStatusGump : public CGump {
public:
    // A bar start places the minimized form on the mouse and starts minimized; a window start
    // keeps the full window on screen. The mobile may be null (nothing is shown then).
    CStatusGump(CMobile* mobile, int32_t startsAsBar);
    ~CStatusGump() override;
    // Leaves its group and the other bars' snap targets; the last window of its serial tells
    // the server.
    void LeaveOwnerLists() override;

    void Draw(const Rect& update) override;
    bool HitTest(int32_t x, int32_t y) override;
    void OnLeftDown(int32_t x, int32_t y) override;
    void OnLeftUp(int32_t x, int32_t y) override;
    void OnRightUp(int32_t x, int32_t y) override;
    void OnMouseOver(int32_t x, int32_t y) override;
    void OnMouseDrag(int32_t x, int32_t y) override;
    void OnMouseTick() override;
    void OnEnterKey() override;
    CWideString GetTooltipText(int32_t x, int32_t y) override;
    void OnCommand(int32_t id) override;
    bool IsStatusGump() const override { return true; }
    bool GetKeepOnScreenParts(Rect& parts) const override;

    // Paints the frames again from the record and the mobile (the arguments name what changed
    // and are not needed to paint).
    void Redraw(int name, int hits, int mana, int stamina);
    // The three lock buttons show the stored locks again.
    void RefreshStatLocks();
    // A party member's serial moves from the other mobiles' entries into the party's; true
    // when it moved.
    bool ClaimPartySlot();
    // The name becomes an entry the owner can edit (a pet).
    void EnableRename();
    void AddPartyCastButtons();
    // Out of its group, which is dissolved when one bar is left.
    void Undock();
    // The status button found this gump open: the player's own minimized one comes back as the
    // full window (its icon place freed); every one claims a party slot, shows, stays on screen,
    // comes to the front and leaves its group. Another mobile's bar stays a bar.
    void Reopen();
    // 0, or where this bar may dock to the other: 1 right of, 2 left of, 4 below, 8 above.
    int32_t SnapSide(const CStatusGump* other) const;
    // The locks of the server's 0xBF 0x19: 0 up, 1 down, 2 locked; shows the lock buttons.
    void SetStatLocks(int32_t strength, int32_t dexterity, int32_t intelligence);
    // Whether the window shows the object (by object, or by serial while it is away).
    bool Shows(const CSceneObject* object, uint32_t serial) const;
    // The mobile of the key serial while it is in the world, else null; looked up every time.
    CMobile* FindMobile() const;
    // The button's callback: the minimized form's bars are repainted from scratch.
    void MinimizeCallback();
    void StrengthLockCallback();
    void DexterityLockCallback();
    void IntelligenceLockCallback();

    // The group this bar belongs to (null for a lone bar) and its members in order.
    CStatusGump* GroupHead() const { return m_GroupHead; }
    CStatusGump* NextInGroup() const { return m_GroupNext; }
    CStatusGump* Neighbour(int32_t side) const;

    uint32_t m_Serial = 0;
    StatusRecord m_Record;
    CGump* m_CastButtons[2] = {};
    CStatusGump* m_GroupHead = nullptr;
    CStatusGump* m_GroupNext = nullptr;
    CStatusGump* m_Left = nullptr;
    CStatusGump* m_Right = nullptr;
    CStatusGump* m_Above = nullptr;
    CStatusGump* m_Below = nullptr;
    CStatusGump* m_Leftmost = nullptr;
    CStatusGump* m_Rightmost = nullptr;
    CStatusGump* m_Topmost = nullptr;
    CStatusGump* m_Bottommost = nullptr;
    CStatusGump* m_SnapTarget = nullptr;
    uint8_t m_SnapSide = 0;
    CInputControlGump* m_RenameEntry = nullptr;
    uint8_t m_AutoTargetPending = 0;
    uint8_t m_DragStarted = 0;
    uint8_t m_MouseDown = 0;
    uint32_t m_FirstClickTime = 0;
    int32_t m_ClickState = 0;
    int32_t m_PressX = 0;
    int32_t m_PressY = 0;
    CGump* m_LockButtons[3] = {};
    int32_t m_Locks[3] = {};
    // The repaints so far (tests read it).
    int32_t m_RedrawCount = 0;

private:
    void CycleLock(int32_t stat);
    void DrawMiniBars(CMobile* mobile);
    void DrawBar(int32_t x, int32_t y, int32_t width, int32_t height, int32_t value, int32_t maximum,
                 int32_t art, int32_t hue);
    void DrawFullTexts();
    void DrawMiniName(CMobile* mobile);
    void RemoveCastButtons();
    void DoubleClick();
    void JoinSnapTarget();
    void RecomputeExtremes();
    bool IsPartyMember() const;
    bool IsPlayerBar() const;
    // The player's minimized bar back as the full window, its bar layer cleared.
    void RestoreWindow();
};

// The open status gump of a serial (the first in the top-level list), or null.
CStatusGump* FindStatusGump(uint32_t serial);

class CTargetGump : public CGump {
public:
    // key 1 the target bar, 2 the combatant bar, 0 none.
    CTargetGump(CMobile* mobile, int32_t key);
    ~CTargetGump() override;
    // Leaves the keyed places; the last window of its serial tells the server.
    void LeaveOwnerLists() override;

    void Draw(const Rect& update) override;
    void OnLeftDown(int32_t, int32_t) override { ReleaseGumpCapture(); }
    void OnLeftUp(int32_t, int32_t) override { ReleaseGumpCapture(); }
    void OnRightDown(int32_t, int32_t) override { ReleaseGumpCapture(); }
    void OnRightUp(int32_t, int32_t) override { ReleaseGumpCapture(); }
    void Tick() override;
    bool IsTargetGump() const override { return true; }
    // Repaints from the mobile of the serial (its notoriety hue and hits).
    void Redraw();

    int32_t m_Key = 0;
    uint32_t m_Serial = 0;
    // The repaints so far (tests read it).
    int32_t m_RedrawCount = 0;
};

// The open target bars, and the current target bar (key 1) and combatant bar (key 2).
struct TargetBars {
    CTargetGump* target = nullptr;
    CTargetGump* combatant = nullptr;
};
extern TargetBars g_TargetBars;

// The open target bar of a serial, or null.
CTargetGump* FindTargetBar(uint32_t serial);
// The combatant bar follows the current opponent (a mobile; anything else shows nothing).
void ShowCombatantBar(CSceneObject* opponent);
// Deletes the bar of the key (1 target, 2 combatant).
void CloseTargetBar(int32_t key);
// Every target bar of the serial repaints (its mobile's hits changed).
void RedrawTargetBars(uint32_t serial);
// The table empty and no target bar recorded (logout and tests).
void ResetStatusBars();
