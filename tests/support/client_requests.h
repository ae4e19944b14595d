// The client's requests as they go on the wire, for a test to compare with what the client
// sent or to play a client to a server. They are written out field by field here rather than
// through the client's own message builders, so that a test of what the client sent does not
// check those builders against themselves.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "byte_fields.h"

// 0x06: use (double-click) an object.
inline std::vector<uint8_t> DoubleClickRequest(uint32_t serial) {
    std::vector<uint8_t> bytes{0x06};
    PutU32BE(bytes, serial);
    return bytes;
}

// 0x07: pick up amount of an item.
inline std::vector<uint8_t> PickUpRequest(uint32_t serial, uint16_t amount) {
    std::vector<uint8_t> bytes{0x07};
    PutU32BE(bytes, serial);
    PutU16BE(bytes, amount);
    return bytes;
}

// 0x08: drop the held item at (x, y, z) in a container (0xFFFFFFFF: on the ground).
inline std::vector<uint8_t> DropRequest(uint32_t serial, uint16_t x, uint16_t y, int8_t z,
                                        uint32_t container) {
    std::vector<uint8_t> bytes{0x08};
    PutU32BE(bytes, serial);
    PutU16BE(bytes, x);
    PutU16BE(bytes, y);
    bytes.push_back(uint8_t(z));
    PutU32BE(bytes, container);
    return bytes;
}

// 0x6F: a secure trade action (1 cancel, 2 accept change) on the own trade container, with the
// value (the new accept state, 0 for a cancel).
inline std::vector<uint8_t> TradeRequest(uint8_t action, uint32_t container, uint32_t value) {
    std::vector<uint8_t> bytes{0x6F, 0x00, 0x11, action};
    PutU32BE(bytes, container);
    PutU32BE(bytes, value);
    PutU32BE(bytes, 0);
    bytes.push_back(0);
    return bytes;
}

// 0x12: a text command of a type, its text closed by a 0.
inline std::vector<uint8_t> TextCommandRequest(uint8_t type, std::string_view text) {
    std::vector<uint8_t> bytes{0x12};
    PutU16BE(bytes, uint16_t(4 + text.size() + 1));
    bytes.push_back(type);
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.push_back(0);
    return bytes;
}
