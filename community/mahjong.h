// The mahjong table: the board model of the open mahjong window and its players and tiles.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gump/gump.h"

class CMahjongPlayer {
public:
    CMahjongPlayer(uint32_t serial, uint8_t state, uint8_t seat, uint32_t score, uint32_t secondValue,
                   const char* name, uint8_t flags);

    uint32_t m_Serial = 0;
    uint8_t m_State = 0;
    // In the viewer's frame once the board holds the player.
    uint8_t m_Seat = 0;
    uint32_t m_Score = 0;
    uint32_t m_SecondValue = 0;
    std::string m_Name;
    uint8_t m_Flags = 0;
};

struct MahjongTile {
    uint8_t value = 0;
    int32_t x = 0;
    int32_t y = 0;
    uint8_t level = 0;
    uint8_t orientation = 0;
    uint8_t state = 0;
};

class CMahjongBoard {
public:
    static constexpr int32_t kTableSize = 670;
    static constexpr int kSeatCount = 4;
    static constexpr int kTileCount = 144;

    explicit CMahjongBoard(uint32_t serial);
    // The seated player with the serial, or null.
    CMahjongPlayer* FindPlayer(uint32_t serial);
    // The seat the player looks from; tiles and indicators are placed again.
    void SetViewSeat(uint8_t seat);
    // A table position and orientation into the viewer's frame (null positions: only the
    // orientation turns).
    void RotateToView(int32_t* x, int32_t* y, uint8_t& orientation, int32_t width, int32_t height) const;
    // Into the player's seat, replacing whoever sat there.
    void SetPlayer(std::unique_ptr<CMahjongPlayer> player);
    void ClearPlayers();
    void AddPlayer(std::unique_ptr<CMahjongPlayer> player);
    // Nothing for a number that names no tile.
    void UpdateTile(uint8_t number, uint8_t value, int32_t x, int32_t y, uint8_t level, uint8_t orientation,
                    uint8_t state);
    void SetOptions(uint32_t options) { m_Options = options; }
    void SetDice(uint8_t first, uint8_t second) {
        m_Dice[0] = first;
        m_Dice[1] = second;
    }
    void SetDealer(uint8_t seat) { m_Dealer = seat; }
    void SetDealerIndicatorPosition(int32_t x, int32_t y) {
        m_DealerX = x;
        m_DealerY = y;
    }
    void SetDealerIndicatorDirection(uint8_t direction) { m_DealerDirection = direction; }
    void SetWallBreakPosition(int32_t x, int32_t y) {
        m_WallBreakX = x;
        m_WallBreakY = y;
    }
    void RedrawGump();
    void RedrawAll();

    uint32_t m_Serial = 0;
    uint8_t m_ViewSeat = 1;
    std::vector<std::unique_ptr<CMahjongPlayer>> m_Players;
    MahjongTile m_Tiles[kTileCount];
    uint32_t m_Options = 0;
    uint8_t m_Dice[2] = {};
    uint8_t m_Dealer = 0;
    int32_t m_DealerX = 0;
    int32_t m_DealerY = 0;
    uint8_t m_DealerDirection = 0;
    int32_t m_WallBreakX = 0;
    int32_t m_WallBreakY = 0;
    int32_t m_RedrawCount = 0;
};

// The mahjong window; it owns the board model.
class CMahjongBoardGump : public CGump {
public:
    explicit CMahjongBoardGump(uint32_t serial);
    ~CMahjongBoardGump() override;
    bool IsMahjongBoardGump() const override { return true; }

    CMahjongBoard m_Board;
    // The open question box over the board (it forgets itself when it closes).
    CObjectHandle<CGump> m_QuestionBox;
};

// The board model of the open mahjong window, or null.
CMahjongBoard* GetMahjongBoard();
extern CGump* g_MahjongBoardGump;
// Opens the window for the board when none is open.
void OpenMahjongBoard(uint32_t serial);
// The window and its model go.
void CloseMahjongBoard();
