// A recording send sink for tests of outgoing messages: a game connection in game mode that is
// never opened, whose send queue the test reads back message by message.
#pragma once

#include <cstdint>
#include <vector>

#include "base/byte_order.h"
#include "net/game_connection.h"
#include "net/network_poll.h"
#include "net/transport/message_codec.h"
#include "net/transport/message_table.h"

class CSentMessages {
public:
    using Bytes = std::vector<uint8_t>;

    CSentMessages() {
        ResetNetworkState();
        CreateGameConnection();
        g_GameConnection->gameMode = true;
    }
    ~CSentMessages() { ResetNetworkState(); }

    // The messages queued since the last call, as they go on the wire (before the keystream).
    std::vector<Bytes> Take() {
        std::vector<Bytes> out;
        const std::span<const uint8_t> queue = g_GameConnection->SendQueue();
        size_t at = m_Taken;
        while (at < queue.size()) {
            const uint8_t id = queue[at];
            size_t length = 0;
            if (IsVariableLengthId(id))
                length = at + 3 <= queue.size() ? LoadU16BE(queue.data() + at + 1) : 0;
            else
                length = GetFixedMessageLength(id);
            if (length == 0 || at + length > queue.size()) break;
            out.emplace_back(queue.begin() + static_cast<std::ptrdiff_t>(at),
                             queue.begin() + static_cast<std::ptrdiff_t>(at + length));
            at += length;
        }
        m_Taken = at;
        return out;
    }

private:
    size_t m_Taken = 0;
};

// A server message as the dispatcher hands it over: the length word of a variable-length id in
// host order.
inline std::vector<uint8_t> ServerMessage(uint8_t id, const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> message{id};
    if (IsVariableLengthId(id)) {
        message.resize(3);
        StoreHostLengthWord(message.data(), static_cast<uint16_t>(3 + payload.size()));
    }
    message.insert(message.end(), payload.begin(), payload.end());
    return message;
}
