/*
 * Copies a run of little-endian UTF-16 text out of a received message, limiting the read to the
 * bytes that remain.
 */
#include "net/field_reader.h"

#include <algorithm>

#include "base/byte_order.h"

namespace {

// The bytes of the message from the cursor to its end.
uint32_t RemainingBytes(const uint8_t* message, int32_t cursor) {
    // Signed 64-bit arithmetic lets a cursor past the end give a negative count, which becomes 0
    // instead of wrapping.
    const int64_t left =
        static_cast<int64_t>(GetMessageLength(message)) - GetMessageHeaderSize(message) - cursor;
    return left > 0 ? static_cast<uint32_t>(left) : 0;
}

} // namespace

std::u16string ReadPropertyArguments(const uint8_t* message, int32_t& cursor, uint32_t byteCount,
                                     size_t maxChars) {
    const uint32_t taken = std::min(byteCount, RemainingBytes(message, cursor));
    const uint8_t* bytes = nullptr;
    std::u16string text;
    if (taken == 0 || !ReadMessageField(message, cursor, bytes, taken)) return text;
    // With 7 bytes taken and maxChars 10, 3 characters are read.
    const size_t chars = std::min<size_t>(taken / 2, maxChars);
    text.reserve(chars);
    for (size_t i = 0; i < chars; ++i) {
        const char16_t c = static_cast<char16_t>(LoadU16LE(bytes + 2 * i));
        if (c == 0) break;
        text.push_back(c);
    }
    return text;
}
