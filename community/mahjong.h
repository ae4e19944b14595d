// The mahjong table.
#pragma once

#include <cstdint>

class CGump;

class CMahjongBoard {
public:
    uint32_t m_Serial = 0;
};

// The board model of the open mahjong window, or null.
CMahjongBoard* GetMahjongBoard();
extern CGump* g_MahjongBoardGump;
