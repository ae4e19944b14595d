// The player's own mobile.
#pragma once

#include <cstdint>

#include "world/mobile.h"

class CGump;

inline constexpr uint8_t kDefaultUpdateRange = 18;

class CPlayerMobile : public CMobile {
public:
    explicit CPlayerMobile(uint32_t serial, uint16_t body = 0, int8_t graphicOffset = 0);
    ~CPlayerMobile() override;

    void LinkIntoCell() override;
    void UnlinkFromCell() override;
    bool IsPlayer() const override { return true; }
    // Never hidden while linked; defined in graphics/roof.cpp.
    bool IsHidden() override;
    bool IsWithinRange(int32_t range, int32_t centreX, int32_t centreY) override { return true; }
    void GetStepOffset() override;
    void SetNotoriety(int32_t notoriety) override;
    bool IsNotInnocent() const override { return true; }
    bool MayHelpFreely() const override { return true; }

    int32_t m_StatusValue = -1;
    int32_t m_LastStrength = -1;
    int32_t m_LastDexterity = -1;
    int32_t m_LastIntelligence = -1;
    int32_t m_Following = 0;
    CGump* m_HighlightGump = nullptr;
    uint32_t m_FollowSerial = 0;
    // Where the player stood from the followed mobile when the follow began (player minus
    // mobile, in tiles).
    int32_t m_FollowOffsetX = 0;
    int32_t m_FollowOffsetY = 0;
    uint32_t m_TithingPoints = 0;
    // The gold of the player's last full status: a shop opened later starts its bill with it.
    uint32_t m_Gold = 0;
    // The object the player attacks (message 0x30), 0 for none.
    uint32_t m_AttackTargetSerial = 0;
    uint32_t m_HighlightSerial = 0;
    uint32_t m_WalkKeys[5] = {};
    uint8_t m_UpdateRange = kDefaultUpdateRange;
    uint8_t m_SpeedMode = 0;
    // Set while the walk queue is empty.
    uint8_t m_Standing = 1;
    // Game-tick milliseconds at the last frame of a step.
    uint32_t m_LastStepTime = 0;

    // The five fast-walk key slots (0 empty); defined in world/player_walk.cpp.
    // Stores the key in the first empty slot; nothing when all are filled.
    void PushWalkKey(uint32_t key);
    // Slot 0 to 4; any other index is ignored.
    void SetWalkKey(uint32_t key, int32_t slot);
    // The key of the first filled slot, which is emptied, or 0.
    uint32_t PopWalkKey();
};

// The single instance; cleared by its destructor.
extern CPlayerMobile* g_Player;
// A login makes the player from its own messages whatever the last one left: the object is
// made anew, with g_PlayerSerial, when it was lost.
void EnsurePlayerObject();
// The player found held by another object (worn or contained) is let go and stands at the
// view centre again: it never leaves the world with a holder.
void LetGoOfHeldPlayer();
// True while there is a player and it is a ghost.
bool PlayerIsGhost();
// The serial the login gave the player.
extern uint32_t g_PlayerSerial;
// Serial of the current combat opponent (message 0xAA); 0 when none.
extern uint32_t g_CombatOpponentSerial;
