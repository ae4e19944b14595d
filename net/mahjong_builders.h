// The mahjong table's message 0xDA from the client: the board serial, a sub-command and the
// sub-command's fields, every field in the table's frame. Each builder fills the caller's buffer
// (kMaxMahjongMessage bytes); the caller sends it with SendBuiltMessage.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr size_t kMaxMahjongMessage = 32;

// A sub-command without fields (6, 11, 12, 13).
void BuildMahjongCommand(uint8_t* buffer, uint32_t board, uint16_t subCommand);
// A sub-command with one seat byte (15, 16).
void BuildMahjongSeatCommand(uint8_t* buffer, uint32_t board, uint16_t subCommand, uint8_t seat);
// A sub-command with one 32-bit word (17 options, 22 the own flags).
void BuildMahjongWordCommand(uint8_t* buffer, uint32_t board, uint16_t subCommand, uint32_t value);
// 10: part of the own score to a seat.
void BuildMahjongScoreTransfer(uint8_t* buffer, uint32_t board, uint8_t seat, uint32_t amount);
// 21: the wall-break indicator's new place.
void BuildMahjongWallBreakMove(uint8_t* buffer, uint32_t board, uint16_t x, uint16_t y);

struct MahjongTileMoveFields {
    uint8_t number = 0;
    uint8_t oldOrientation = 0;
    uint8_t newOrientation = 0;
    bool oldFaceUp = false;
    bool newFaceUp = false;
    uint16_t oldX = 0;
    uint16_t oldY = 0;
    uint8_t oldLevel = 0;
    uint16_t newX = 0;
    uint16_t newY = 0;
    uint8_t newLevel = 0;
};
// 23: a tile moved, turned or flipped, with where it was and where it goes.
void BuildMahjongTileMove(uint8_t* buffer, uint32_t board, const MahjongTileMoveFields& move);
// 24: the dealer indicator's direction, the dealer's seat and its place.
void BuildMahjongDealerMove(uint8_t* buffer, uint32_t board, uint8_t direction, uint8_t seat, uint16_t x,
                            uint16_t y);
