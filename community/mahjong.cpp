#include "community/mahjong.h"

CGump* g_MahjongBoardGump = nullptr;

CMahjongBoard* GetMahjongBoard() {
    return nullptr;
}
