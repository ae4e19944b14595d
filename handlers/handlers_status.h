// Handlers of the mobiles' vital values and states: full status, bars, status flags, the
// player's death, combat swings, the attack target and following. Each takes one whole
// message, id first.
#pragma once

#include <cstdint>

#include "windows/status_gump.h"

// The values of the last full status message.
extern StatusRecord g_StatusRecord;

// Message 0x11.
void HandleStatus(const uint8_t* message);
// Message 0x2D.
void HandleMobileAttributes(const uint8_t* message);
// Messages 0xA1, 0xA2 and 0xA3.
void HandleHitsUpdate(const uint8_t* message);
void HandleManaUpdate(const uint8_t* message);
void HandleStaminaUpdate(const uint8_t* message);
// Messages 0x16 and 0x17.
void HandleMobileStatusFlagsReplace(const uint8_t* message);
void HandleMobileStatusFlags(const uint8_t* message);
// Message 0x2C.
void HandleDeathStatus(const uint8_t* message);
// Message 0x2F.
void HandleCombatSwing(const uint8_t* message);
// Message 0x30.
void HandleAttackTarget(const uint8_t* message);
// Message 0x31.
void HandleSerialFlagList(const uint8_t* message);
// Message 0x15.
void HandleFollowStatus(const uint8_t* message);
