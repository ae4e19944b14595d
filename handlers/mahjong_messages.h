// The mahjong message 0xDA from the server: the table opens and closes, players sit, tiles
// move and the board state changes.
#pragma once

#include <cstdint>

void HandleMahjong(const uint8_t* message);
