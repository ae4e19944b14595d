#include "community/mahjong.h"

#include <cstring>
#include <utility>

CGump* g_MahjongBoardGump = nullptr;

namespace {
constexpr size_t kPlayerNameChars = 29;
}

CMahjongPlayer::CMahjongPlayer(uint32_t serial, uint8_t state, uint8_t seat, uint32_t score,
                               uint32_t secondValue, const char* name, uint8_t flags)
    : m_Serial(serial), m_State(state), m_Seat(seat), m_Score(score), m_SecondValue(secondValue),
      m_Name(name ? std::string(name, strnlen(name, kPlayerNameChars)) : std::string()), m_Flags(flags) {}

CMahjongBoard::CMahjongBoard(uint32_t serial) : m_Serial(serial) {}

CMahjongPlayer* CMahjongBoard::FindPlayer(uint32_t serial) {
    for (const auto& player : m_Players)
        if (player->m_Serial == serial) return player.get();
    return nullptr;
}

void CMahjongBoard::SetViewSeat(uint8_t seat) {
    m_ViewSeat = seat & 3;
    // stand-in: every tile and both indicators are placed again for the new view
}

void CMahjongBoard::RotateToView(int32_t* x, int32_t* y, uint8_t& orientation, int32_t width,
                                 int32_t height) const {
    const bool turned = orientation == 0 || orientation == 2;
    const int32_t w = turned ? height : width;
    const int32_t h = turned ? width : height;
    int32_t turns = 0;
    int32_t nx = x ? *x : 0, ny = y ? *y : 0;
    switch (m_ViewSeat & 3) {
    case 0:
        turns = 1;
        if (x && y) {
            nx = *y;
            ny = kTableSize - *x - w;
        }
        break;
    case 2:
        turns = 3;
        if (x && y) {
            nx = kTableSize - *y - h;
            ny = *x;
        }
        break;
    case 3:
        turns = 2;
        if (x && y) {
            nx = kTableSize - *x - w;
            ny = kTableSize - *y - h;
        }
        break;
    default:
        break;
    }
    orientation = static_cast<uint8_t>((orientation + turns) & 3);
    if (x && y) {
        *x = nx;
        *y = ny;
    }
}

void CMahjongBoard::SetPlayer(std::unique_ptr<CMahjongPlayer> player) {
    for (auto& seated : m_Players)
        if (seated->m_Seat == player->m_Seat) {
            seated = std::move(player);
            return;
        }
    m_Players.push_back(std::move(player));
}

void CMahjongBoard::ClearPlayers() {
    m_Players.clear();
}

void CMahjongBoard::AddPlayer(std::unique_ptr<CMahjongPlayer> player) {
    m_Players.push_back(std::move(player));
}

void CMahjongBoard::UpdateTile(uint8_t number, uint8_t value, int32_t x, int32_t y, uint8_t level,
                               uint8_t orientation, uint8_t state) {
    if (number >= kTileCount) return;
    m_Tiles[number] = {value, x, y, level, static_cast<uint8_t>(orientation & 3), state};
    // stand-in: the tile's window redraws
}

void CMahjongBoard::RedrawGump() {
    // stand-in: the mahjong board window redraws
    ++m_RedrawCount;
}

void CMahjongBoard::RedrawAll() {
    // stand-in: the tiles are sorted again and the panel, the tiles and the indicators redraw
    ++m_RedrawCount;
}

CMahjongBoardGump::CMahjongBoardGump(uint32_t serial) : m_Board(serial) {
    m_TypeName = "mahjong board gump";
    // stand-in: the board window lays out its table, panel and dice
}

CMahjongBoardGump::~CMahjongBoardGump() {
    if (g_MahjongBoardGump == this) g_MahjongBoardGump = nullptr;
}

CMahjongBoard* GetMahjongBoard() {
    if (!g_MahjongBoardGump || !IsValidObject(g_MahjongBoardGump) ||
        !g_MahjongBoardGump->IsMahjongBoardGump())
        return nullptr;
    return &static_cast<CMahjongBoardGump*>(g_MahjongBoardGump)->m_Board;
}

void OpenMahjongBoard(uint32_t serial) {
    if (g_MahjongBoardGump) return;
    auto* window = new CMahjongBoardGump(serial);
    g_MahjongBoardGump = window;
    CGump::Attach(window, nullptr, 0);
}

void CloseMahjongBoard() {
    delete g_MahjongBoardGump;
    g_MahjongBoardGump = nullptr;
}
