// The mahjong table.
#pragma once

#include <cstdint>

class CGump;
class CMahjongPlayer;

class CMahjongBoard {
public:
    // The seated player with the serial, or null.
    CMahjongPlayer* FindPlayer(uint32_t serial);
    void RedrawGump();
    uint32_t m_Serial = 0;
};

// The board model of the open mahjong window, or null.
CMahjongBoard* GetMahjongBoard();
extern CGump* g_MahjongBoardGump;
