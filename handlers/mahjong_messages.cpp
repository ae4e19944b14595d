#include "handlers/mahjong_messages.h"

#include <memory>
#include <string>
#include <vector>

#include "community/mahjong.h"
#include "net/field_reader.h"
#include "world/player.h"

namespace {

constexpr size_t kNameBytes = 30;

bool IsOwnSerial(uint32_t serial) {
    return serial != 0 && (serial == g_PlayerSerial || (g_Player && g_Player->GetSerial() == serial));
}

// The next player record (serial, status, seat, score, flags, a 30-byte name, marks), its seat
// still in the table's frame. A record cut short reads its missing fields as 0 and its name as
// far as it goes; one of which the message holds nothing is no record (ended), so a count larger
// than the records sent seats nobody in anyone's place. A seat that is no seat skips the record
// (null). The own record turns the view at once.
std::unique_ptr<CMahjongPlayer> ReadPlayer(FieldReader& in, CMahjongBoard& board, bool& ended) {
    ended = in.Remaining() == 0;
    if (ended) return nullptr;
    const uint32_t serial = in.Dword();
    const uint8_t status = in.Byte();
    const uint8_t seat = in.Byte();
    const uint32_t score = in.Dword();
    const uint32_t flags = in.Dword();
    char name[kNameBytes] = {};
    for (char& c : name)
        c = static_cast<char>(in.Byte());
    name[kNameBytes - 1] = 0;
    const uint8_t marks = in.Byte();
    if (seat >= kMahjongSeatCount) return nullptr;
    if (IsOwnSerial(serial)) board.SetViewSeat(seat);
    return std::make_unique<CMahjongPlayer>(serial, status, seat, score, flags, name, marks);
}

// One tile record (number, face, x, y, level, orientation, flags), turned into the viewer's
// frame; missing fields read as 0. False, with nothing changed, when the message holds none of
// it: an absent record would otherwise move tile 0 to the corner.
bool ReadTile(FieldReader& in, CMahjongBoard& board) {
    if (in.Remaining() == 0) return false;
    const uint8_t number = in.Byte();
    const uint8_t face = in.Byte();
    MahjongPoint position;
    position.x = in.Word();
    position.y = in.Word();
    position.z = in.Byte();
    uint8_t orientation = in.Byte() & 3;
    const uint8_t flags = in.Byte();
    board.RotateToView(&position, orientation, kMahjongTileWidth, kMahjongTileHeight);
    board.UpdateTile(number, face, position, orientation, flags);
    return true;
}

void SeatPlayer(FieldReader& in, CMahjongBoard& board) {
    bool ended = false;
    std::unique_ptr<CMahjongPlayer> player = ReadPlayer(in, board, ended);
    if (!player) return;
    player->m_Seat = board.SeatToView(player->m_Seat);
    board.SetPlayer(std::move(player));
    board.RedrawGump();
    board.RedrawAll();
}

void SeatPlayers(FieldReader& in, CMahjongBoard& board) {
    board.ClearPlayers();
    const uint16_t count = in.Word();
    std::vector<std::unique_ptr<CMahjongPlayer>> players;
    // Only the records the message holds; the own record turns the view before any seat turns.
    for (uint16_t i = 0; i < count; ++i) {
        bool ended = false;
        std::unique_ptr<CMahjongPlayer> player = ReadPlayer(in, board, ended);
        if (ended) break;
        if (player) players.push_back(std::move(player));
    }
    for (auto& player : players) {
        player->m_Seat = board.SeatToView(player->m_Seat);
        board.AddPlayer(std::move(player));
    }
    board.RedrawGump();
    board.RedrawAll();
}

void SetTableState(FieldReader& in, CMahjongBoard& board) {
    const uint32_t options = in.Dword();
    const uint8_t first = in.Byte();
    const uint8_t second = in.Byte();
    const uint8_t dealer = in.Byte();
    MahjongPoint dealerPosition;
    dealerPosition.x = in.Word();
    dealerPosition.y = in.Word();
    uint8_t direction = in.Byte() & 3;
    MahjongPoint wallBreak;
    wallBreak.x = in.Word();
    wallBreak.y = in.Word();
    board.RotateToView(&dealerPosition, direction, kMahjongDealerWidth, kMahjongDealerHeight);
    uint8_t square = 0;
    board.RotateToView(&wallBreak, square, kMahjongWallBreakSize, kMahjongWallBreakSize);
    board.SetOptions(options);
    board.SetDice(first, second);
    board.SetDealer(dealer);
    // The direction first, so that the position is kept on the board in the new direction.
    board.SetDealerIndicatorDirection(direction);
    board.SetDealerIndicatorPosition(dealerPosition.x, dealerPosition.y);
    board.SetWallBreakPosition(wallBreak.x, wallBreak.y);
    board.RedrawGump();
    board.RedrawAll();
}

} // namespace

void HandleMahjong(const uint8_t* message) {
    FieldReader in{message};
    const uint32_t serial = in.Dword();
    const uint16_t sub = in.Word();
    if (sub == kMahjongOpen) {
        // The table open so far is left: its window tells the server as it goes.
        if (CGump* open = g_MahjongBoardGump) {
            g_MahjongBoardGump = nullptr;
            if (IsValidObject(open)) delete open;
        }
        OpenMahjongBoard(serial);
        return;
    }
    CMahjongBoard* board = GetMahjongBoard();
    if (!board || board->GetSerial() != serial) return;
    switch (sub) {
    case kMahjongSeatPlayer:
        SeatPlayer(in, *board);
        break;
    case kMahjongSeatPlayers:
        SeatPlayers(in, *board);
        break;
    case kMahjongTile:
        ReadTile(in, *board);
        board->RedrawAll();
        break;
    case kMahjongTiles: {
        const uint16_t count = in.Word();
        for (uint16_t i = 0; i < count && ReadTile(in, *board); ++i) {
        }
        board->RedrawAll();
        break;
    }
    case kMahjongState:
        SetTableState(in, *board);
        break;
    case kMahjongClose:
        CloseMahjongBoard();
        break;
    default:
        break;
    }
}
