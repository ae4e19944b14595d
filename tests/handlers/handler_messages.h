// Building server messages for handler tests, and cutting them short.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "net/transport/message_codec.h"
#include "net/transport/message_table.h"

// A server message as the dispatcher hands it over: the length word of a variable-length id
// in host order, a fixed-length one padded with zeros to its table length, fields big-endian.
class CServerMessage {
public:
    explicit CServerMessage(uint8_t id) : m_Bytes{id} {
        if (IsVariableLengthId(id)) m_Bytes.resize(3);
    }
    CServerMessage& Byte(uint8_t v) {
        m_Bytes.push_back(v);
        return *this;
    }
    CServerMessage& Word(uint16_t v) {
        Byte(static_cast<uint8_t>(v >> 8));
        return Byte(static_cast<uint8_t>(v));
    }
    CServerMessage& Dword(uint32_t v) {
        Word(static_cast<uint16_t>(v >> 16));
        return Word(static_cast<uint16_t>(v));
    }
    // The text's bytes cut or padded with zeros to width (width 0: the text as it is).
    CServerMessage& Text(std::string_view text, size_t width = 0) {
        const size_t taken = width ? std::min(width, text.size()) : text.size();
        for (size_t i = 0; i < taken; ++i)
            Byte(static_cast<uint8_t>(text[i]));
        for (size_t i = text.size(); i < width; ++i)
            Byte(0);
        return *this;
    }
    CServerMessage& Wide(const std::u16string& text) {
        for (char16_t c : text)
            Word(c);
        return *this;
    }
    std::vector<uint8_t> Done() const {
        std::vector<uint8_t> message = m_Bytes;
        if (IsVariableLengthId(message[0]))
            StoreHostLengthWord(message.data(), static_cast<uint16_t>(message.size()));
        else if (message.size() < GetFixedMessageLength(message[0]))
            message.resize(GetFixedMessageLength(message[0]));
        return message;
    }

private:
    std::vector<uint8_t> m_Bytes;
};

// 0x25: the item put into the container at (x, y), one of it, unhued.
inline std::vector<uint8_t> ContainerItemMessageAt(uint32_t serial, uint16_t graphic, uint32_t container,
                                                   int16_t x, int16_t y) {
    return CServerMessage(0x25)
        .Dword(serial)
        .Word(graphic)
        .Byte(0)
        .Word(1)
        .Word(static_cast<uint16_t>(x))
        .Word(static_cast<uint16_t>(y))
        .Dword(container)
        .Word(0)
        .Done();
}

// 0x25: the item put into the container at (20, 30), one of it, unhued.
inline std::vector<uint8_t> ContainerItemMessage(uint32_t serial, uint16_t graphic, uint32_t container) {
    return ContainerItemMessageAt(serial, graphic, container, 20, 30);
}

// 0x78: a mobile of the body at (x, y, z) facing east, notoriety 1, wearing nothing.
inline std::vector<uint8_t> MobileIncomingMessage(uint32_t serial, uint16_t body, uint16_t x, uint16_t y,
                                                  uint8_t z) {
    return CServerMessage(0x78)
        .Dword(serial)
        .Word(body)
        .Word(x)
        .Word(y)
        .Byte(z)
        .Byte(2)
        .Word(0)
        .Byte(0)
        .Byte(1)
        .Dword(0)
        .Done();
}

// The message cut to its first size bytes (at least the header), its length word saying so,
// in a buffer of exactly that size.
inline std::vector<uint8_t> CutMessage(const std::vector<uint8_t>& message, size_t size) {
    std::vector<uint8_t> cut(message.begin(), message.begin() + static_cast<std::ptrdiff_t>(size));
    if (IsVariableLengthId(cut[0])) StoreHostLengthWord(cut.data(), static_cast<uint16_t>(size));
    return cut;
}
