// Reading a received message's fields one after another.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "net/transport/message_codec.h"

// Reads byteCount bytes of little-endian UTF-16 arguments at the cursor, or what the message
// holds of them, and moves past them. The text keeps at most maxChars characters and ends at a
// zero character; an odd last byte is dropped.
std::u16string ReadPropertyArguments(const uint8_t* message, int32_t& cursor, uint32_t byteCount,
                                     size_t maxChars);

// Reads fields one after another from the first payload byte; a field past the end reads 0.
struct FieldReader {
    const uint8_t* message;
    int32_t cursor = 0;
    uint8_t Byte() {
        uint8_t value = 0;
        ReadMessageByte(message, cursor, value);
        return value;
    }
    uint16_t Word() {
        uint16_t value = 0;
        ReadMessageWord(message, cursor, value);
        return value;
    }
    uint32_t Dword() {
        uint32_t value = 0;
        ReadMessageDword(message, cursor, value);
        return value;
    }
    // Payload bytes after the cursor.
    size_t Remaining() const {
        const size_t used = static_cast<size_t>(cursor) + GetMessageHeaderSize(message);
        const size_t total = GetMessageLength(message);
        return total > used ? total - used : 0;
    }
    // A block of size bytes at the cursor, or null (and no move) when it does not fit.
    const uint8_t* Block(size_t size) {
        const uint8_t* out = nullptr;
        ReadMessageField(message, cursor, out, size);
        return out;
    }
    // Up to size bytes of 8-bit text at the cursor, ended by a zero byte; the cursor moves past
    // all size bytes (or to the end of the message).
    std::string Text(size_t size) {
        if (size > Remaining()) size = Remaining();
        const uint8_t* bytes = size ? Block(size) : nullptr;
        if (!bytes) return {};
        const char* text = reinterpret_cast<const char*>(bytes);
        return std::string(text, strnlen(text, size));
    }
    // 8-bit text at the cursor that ends at its zero byte or with the message; the cursor moves
    // past the zero (or to the end).
    std::string ZeroText() {
        std::string_view text;
        ReadMessageText(message, cursor, text);
        return std::string(text);
    }
    // Whether a field of this size lies inside the message.
    bool Has(size_t size) const {
        return static_cast<size_t>(cursor) + GetMessageHeaderSize(message) + size <=
               GetMessageLength(message);
    }
};
