// Requests the game windows send for the player.
#pragma once

#include <cstdint>

// 0xD7 sub-command 0x28 for the player.
void RequestGuildWindow();
// The double click 0x06 for the player's serial with bit 31 set.
void RequestOwnPaperdoll();
// Makes the next full skill list open the skills window.
void SetSkillGumpRequested(int32_t flag);
bool IsSkillGumpRequested();
