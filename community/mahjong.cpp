#include "community/mahjong.h"

CGump* g_MahjongBoardGump = nullptr;

CMahjongPlayer* CMahjongBoard::FindPlayer(uint32_t) {
    return nullptr;
}
void CMahjongBoard::RedrawGump() {}

CMahjongBoard* GetMahjongBoard() {
    return nullptr;
}
