// Requests the game windows send for the player. Without a player nothing is sent.
#pragma once

#include <cstdint>

// 0xD7 sub-command 0x28 for the player.
void RequestGuildWindow();
// The double click 0x06 for the player's serial with bit 31 set.
void RequestOwnPaperdoll();
// The double click 0x06 for the backpack (the player's layer 21); nothing without one.
void RequestOwnBackpack();
// The status request 0x34 of the type for the player.
void SendStatusRequestForPlayer(uint8_t type);
// The skill list (status request type 5), marked to open the skills window when it comes.
void RequestSkillsWindow();
// Makes the next full skill list open the skills window.
void SetSkillGumpRequested(int32_t flag);
bool IsSkillGumpRequested();
