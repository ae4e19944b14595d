// Status windows and bars.
#pragma once

#include <cstdint>

#include "gump/gump.h"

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
    uint16_t fireResist = 0;
    uint16_t coldResist = 0;
    uint16_t poisonResist = 0;
    uint16_t energyResist = 0;
    uint16_t luck = 0;
    uint16_t maxDamage = 0;
    uint16_t minDamage = 0;
    uint32_t tithingPoints = 0;
};

class CStatusGump : public CGump {
public:
    bool IsStatusGump() const override { return true; }
    void Redraw(int name, int hits, int mana, int stamina);
    // The three lock buttons show the stored locks again.
    void RefreshStatLocks();
    // A party member's bar takes its place among the party bars.
    void ClaimPartySlot();
    // The name entry becomes editable.
    void EnableRename() { m_RenameEnabled = 1; }
    // Whether the window shows the object (by object, or by serial while it is away).
    bool Shows(const CSceneObject* object, uint32_t serial) const;

    uint32_t m_Serial = 0;
    StatusRecord m_Record;
    int32_t m_Hits = 0;
    int32_t m_MaxHits = 0;
    int32_t m_Mana = 0;
    int32_t m_MaxMana = 0;
    int32_t m_Stamina = 0;
    int32_t m_MaxStamina = 0;
    uint8_t m_RenameEnabled = 0;
    // 0 up, 1 down, 2 locked.
    uint8_t m_StrengthLock = 0;
    uint8_t m_DexterityLock = 0;
    uint8_t m_IntelligenceLock = 0;
    uint8_t m_PartySlotClaimed = 0;
    int32_t m_LockRefreshCount = 0;
    int32_t m_RedrawCount = 0;
};
