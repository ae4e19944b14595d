#include "community/mahjong.h"

CGump* g_MahjongBoardGump = nullptr;

CMahjongPlayer* CMahjongBoard::FindPlayer(uint32_t) {
    // stand-in: the board's seated players are searched by serial
    return nullptr;
}
void CMahjongBoard::RedrawGump() {
    // stand-in: the mahjong board window redraws
}

CMahjongBoard* GetMahjongBoard() {
    // stand-in: the open mahjong window gives its board
    return nullptr;
}
