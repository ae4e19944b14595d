#include "handlers/mahjong_messages.h"

#include <memory>
#include <string>
#include <vector>

#include "community/mahjong.h"
#include "net/field_reader.h"
#include "world/player.h"

namespace {

constexpr uint16_t kSeatPlayer = 1;
constexpr uint16_t kSeatPlayers = 2;
constexpr uint16_t kUpdateTile = 3;
constexpr uint16_t kUpdateTiles = 4;
constexpr uint16_t kBoardState = 5;
constexpr uint16_t kOpenBoard = 25;
constexpr uint16_t kCloseBoard = 26;
constexpr size_t kPlayerRecordSize = 43;
constexpr size_t kTileRecordSize = 9;
constexpr size_t kNameBytes = 30;
constexpr int32_t kTileWidth = 20;
constexpr int32_t kTileHeight = 30;
constexpr int32_t kDealerWidth = 40;
constexpr int32_t kDealerHeight = 20;
constexpr int32_t kWallBreakSize = 25;

bool IsOwnSerial(uint32_t serial) {
    return serial != 0 && (serial == g_PlayerSerial || (g_Player && g_Player->GetSerial() == serial));
}

// A player record; a record the message does not hold whole gives null.
std::unique_ptr<CMahjongPlayer> ReadPlayer(FieldReader& in, CMahjongBoard& board) {
    if (!in.Has(kPlayerRecordSize)) return nullptr;
    const uint32_t serial = in.Dword();
    const uint8_t state = in.Byte();
    const uint8_t seat = in.Byte() & 3;
    const uint32_t score = in.Dword();
    const uint32_t second = in.Dword();
    char name[kNameBytes];
    for (char& c : name)
        c = static_cast<char>(in.Byte());
    name[kNameBytes - 1] = 0;
    const uint8_t flags = in.Byte();
    if (IsOwnSerial(serial)) board.SetViewSeat(seat);
    return std::make_unique<CMahjongPlayer>(serial, state, seat, score, second, name, flags);
}

void TurnSeat(const CMahjongBoard& board, CMahjongPlayer& player) {
    board.RotateToView(nullptr, nullptr, player.m_Seat, 0, 0);
}

bool ReadTile(FieldReader& in, CMahjongBoard& board) {
    if (!in.Has(kTileRecordSize)) return false;
    const uint8_t number = in.Byte();
    const uint8_t value = in.Byte();
    int32_t x = in.Word();
    int32_t y = in.Word();
    const uint8_t level = in.Byte();
    uint8_t orientation = in.Byte() & 3;
    const uint8_t state = in.Byte();
    board.RotateToView(&x, &y, orientation, kTileWidth, kTileHeight);
    board.UpdateTile(number, value, x, y, level, orientation, state);
    return true;
}

} // namespace

void HandleMahjong(const uint8_t* message) {
    FieldReader in{message};
    const uint32_t serial = in.Dword();
    const uint16_t sub = in.Word();
    if (sub == kOpenBoard) {
        CloseMahjongBoard();
        OpenMahjongBoard(serial);
        return;
    }
    CMahjongBoard* board = GetMahjongBoard();
    if (!board || board->m_Serial != serial) return;
    switch (sub) {
    case kSeatPlayer: {
        std::unique_ptr<CMahjongPlayer> player = ReadPlayer(in, *board);
        if (!player) return;
        TurnSeat(*board, *player);
        board->SetPlayer(std::move(player));
        board->RedrawGump();
        board->RedrawAll();
        break;
    }
    case kSeatPlayers: {
        board->ClearPlayers();
        const uint16_t count = in.Word();
        std::vector<std::unique_ptr<CMahjongPlayer>> players;
        // Only records the message holds; the view seat is known before any seat turns.
        for (uint16_t i = 0; i < count; ++i) {
            std::unique_ptr<CMahjongPlayer> player = ReadPlayer(in, *board);
            if (!player) break;
            players.push_back(std::move(player));
        }
        for (auto& player : players) {
            TurnSeat(*board, *player);
            board->AddPlayer(std::move(player));
        }
        board->RedrawGump();
        board->RedrawAll();
        break;
    }
    case kUpdateTile:
        ReadTile(in, *board);
        board->RedrawAll();
        break;
    case kUpdateTiles: {
        const uint16_t count = in.Word();
        for (uint16_t i = 0; i < count && ReadTile(in, *board); ++i) {
        }
        board->RedrawAll();
        break;
    }
    case kBoardState: {
        const uint32_t options = in.Dword();
        const uint8_t first = in.Byte();
        const uint8_t second = in.Byte();
        const uint8_t dealer = in.Byte();
        int32_t dealerX = in.Word();
        int32_t dealerY = in.Word();
        uint8_t direction = in.Byte() & 3;
        int32_t breakX = in.Word();
        int32_t breakY = in.Word();
        board->RotateToView(&dealerX, &dealerY, direction, kDealerWidth, kDealerHeight);
        uint8_t square = 1;
        board->RotateToView(&breakX, &breakY, square, kWallBreakSize, kWallBreakSize);
        board->SetOptions(options);
        board->SetDice(first, second);
        board->SetDealer(dealer);
        board->SetDealerIndicatorPosition(dealerX, dealerY);
        board->SetDealerIndicatorDirection(direction);
        board->SetWallBreakPosition(breakX, breakY);
        board->RedrawGump();
        board->RedrawAll();
        break;
    }
    case kCloseBoard:
        CloseMahjongBoard();
        break;
    default:
        break;
    }
}
