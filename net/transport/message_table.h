// The message table: the total length of every message id the protocol knows.
#pragma once

#include <array>
#include <cstdint>

inline constexpr uint32_t kMessageIdCount = 0xDD; // ids 0x00 to 0xDC
inline constexpr uint8_t kLastMessageId = 0xDC;
// Length word of a message that states its own length in bytes 1 and 2.
inline constexpr uint16_t kVariableLength = 0x8000;

struct MessageTableRow {
    uint32_t id;
    uint16_t length; // total bytes, id included, or kVariableLength
};

extern const std::array<MessageTableRow, kMessageIdCount> g_MessageTable;

inline bool IsKnownMessageId(uint32_t id) {
    return id <= kLastMessageId;
}
// Unknown ids count as fixed-length (they have no length word).
inline bool IsVariableLengthId(uint32_t id) {
    return IsKnownMessageId(id) && (g_MessageTable[id].length & kVariableLength) != 0;
}
// The table's total length of a fixed-length id; 0 for a variable or unknown id.
inline uint16_t GetFixedMessageLength(uint32_t id) {
    return IsKnownMessageId(id) && !IsVariableLengthId(id) ? g_MessageTable[id].length : 0;
}
