/*
 * Fills the caller's buffer with the client's mahjong messages and sends nothing itself. The
 * builders share Begin, which starts the message and writes the board serial and the sub-command;
 * each then appends its own fields. The writers take no position, so the order of calls is the
 * order on the wire.
 */
#include "net/mahjong_builders.h"

#include "net/transport/message_codec.h"

namespace {

constexpr uint8_t kMahjongMessage = 0xDA;

// Has to run before a builder's own fields, since it starts the message anew.
void Begin(uint8_t* buffer, uint32_t board, uint16_t subCommand) {
    BeginMessage(buffer, kMahjongMessage);
    WriteMessageDword(buffer, board);
    WriteMessageWord(buffer, subCommand);
}

} // namespace

void BuildMahjongCommand(uint8_t* buffer, uint32_t board, uint16_t subCommand) {
    Begin(buffer, board, subCommand);
}

void BuildMahjongSeatCommand(uint8_t* buffer, uint32_t board, uint16_t subCommand, uint8_t seat) {
    Begin(buffer, board, subCommand);
    WriteMessageByte(buffer, seat);
}

void BuildMahjongWordCommand(uint8_t* buffer, uint32_t board, uint16_t subCommand, uint32_t value) {
    Begin(buffer, board, subCommand);
    WriteMessageDword(buffer, value);
}

void BuildMahjongScoreTransfer(uint8_t* buffer, uint32_t board, uint8_t seat, uint32_t amount) {
    Begin(buffer, board, 10);
    WriteMessageByte(buffer, seat);
    WriteMessageDword(buffer, amount);
}

void BuildMahjongWallBreakMove(uint8_t* buffer, uint32_t board, uint16_t x, uint16_t y) {
    Begin(buffer, board, 21);
    WriteMessageWord(buffer, x);
    WriteMessageWord(buffer, y);
}

// The fields take 21 bytes: 6 for the board and sub-command, 5 for the number, orientations and
// faces, and 5 for each place. The old place comes before the new one.
void BuildMahjongTileMove(uint8_t* buffer, uint32_t board, const MahjongTileMoveFields& move) {
    Begin(buffer, board, 23);
    WriteMessageByte(buffer, move.number);
    WriteMessageByte(buffer, move.oldOrientation);
    WriteMessageByte(buffer, move.newOrientation);
    WriteMessageByte(buffer, move.oldFaceUp ? 1 : 0);
    WriteMessageByte(buffer, move.newFaceUp ? 1 : 0);
    WriteMessageWord(buffer, move.oldX);
    WriteMessageWord(buffer, move.oldY);
    WriteMessageByte(buffer, move.oldLevel);
    WriteMessageWord(buffer, move.newX);
    WriteMessageWord(buffer, move.newY);
    WriteMessageByte(buffer, move.newLevel);
}

void BuildMahjongDealerMove(uint8_t* buffer, uint32_t board, uint8_t direction, uint8_t seat, uint16_t x,
                            uint16_t y) {
    Begin(buffer, board, 24);
    WriteMessageByte(buffer, direction);
    WriteMessageByte(buffer, seat);
    WriteMessageWord(buffer, x);
    WriteMessageWord(buffer, y);
}
