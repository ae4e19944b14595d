/*
 * Builds messages field by field and reads fields back within the message's bounds. BeginMessage
 * must come first; each writer then asks Reserve for its place, which also moves the write
 * position on. Readers go through FieldAt, which turns a payload cursor into a pointer only if the
 * whole field fits. Both sides rely on the length word being in host order.
 */
#include "net/transport/message_codec.h"

#include <cstring>

#include "base/byte_order.h"
#include "net/transport/message_table.h"

uint16_t g_MessageWritePos = 0;

namespace {

constexpr uint32_t kMaxMessageLength = 0xFFFF;

// Reserves count bytes at the write position; null when the message would outgrow 65535 bytes.
uint8_t* Reserve(uint8_t* message, size_t count) {
    const bool variable = IsVariableLengthId(message[0]);
    const uint32_t pos = variable ? LoadHostLengthWord(message) : g_MessageWritePos;
    // Checked before the position changes, so a refused write leaves no trace and a shorter one
    // may still fit: at 65533 a word is accepted and a dword dropped.
    if (pos + count > kMaxMessageLength) return nullptr;
    const auto next = static_cast<uint16_t>(pos + count);
    // The length word doubles as the write position, so it equals the total length after each
    // write and needs no closing step.
    if (variable)
        StoreHostLengthWord(message, next);
    else
        g_MessageWritePos = next;
    return message + pos;
}

// Where the field [cursor, cursor + size) of the payload starts, or null when it does not fit.
const uint8_t* FieldAt(const uint8_t* message, int32_t cursor, size_t size) {
    // A negative cursor would turn into a huge offset in the cast below.
    if (cursor < 0) return nullptr;
    const size_t total = GetMessageLength(message);
    const size_t start = GetMessageHeaderSize(message) + static_cast<size_t>(cursor);
    // Testing start first keeps total - start from wrapping, and subtracting avoids a sum that
    // could overflow. With a total of 7 and a 3-byte header, a dword fits at cursor 0 (4 bytes
    // left) but not at 1.
    if (start >= total || size > total - start) return nullptr;
    return message + start;
}

} // namespace

uint16_t LoadHostLengthWord(const uint8_t* message) {
    uint16_t v;
    // The word sits at offset 1 and may be unaligned, hence the byte copy.
    std::memcpy(&v, message + 1, 2);
    return v;
}

void StoreHostLengthWord(uint8_t* message, uint16_t length) {
    std::memcpy(message + 1, &length, 2);
}

void LengthWordToNetworkOrder(uint8_t* message) {
    StoreU16BE(message + 1, LoadHostLengthWord(message));
}

// To be run once per received message: on a little-endian machine a second run would swap the
// bytes back.
void LengthWordToHostOrder(uint8_t* message) {
    StoreHostLengthWord(message, LoadU16BE(message + 1));
}

void BeginMessage(uint8_t* message, uint8_t id) {
    message[0] = id;
    // Both starting values count what is already taken: the id and length word, or the id alone.
    if (IsVariableLengthId(id))
        StoreHostLengthWord(message, 3);
    else
        g_MessageWritePos = 1;
}

void WriteMessageByte(uint8_t* message, uint8_t value) {
    if (uint8_t* p = Reserve(message, 1)) p[0] = value;
}

void WriteMessageWord(uint8_t* message, uint16_t value) {
    if (uint8_t* p = Reserve(message, 2)) StoreU16BE(p, value);
}

void WriteMessageDword(uint8_t* message, uint32_t value) {
    if (uint8_t* p = Reserve(message, 4)) StoreU32BE(p, value);
}

void WriteMessageBytes(uint8_t* message, std::span<const uint8_t> bytes) {
    // The pointer of an empty span may be null, which memcpy must not be given even for zero
    // bytes.
    if (bytes.empty()) return;
    if (uint8_t* p = Reserve(message, bytes.size())) std::memcpy(p, bytes.data(), bytes.size());
}

void WriteMessageWideChars(uint8_t* message, std::span<const char16_t> text) {
    if (text.empty()) return;
    if (uint8_t* p = Reserve(message, text.size_bytes())) std::memcpy(p, text.data(), text.size_bytes());
}

uint16_t GetMessageLength(const uint8_t* message) {
    const uint8_t id = message[0];
    // The length 0 makes FieldAt refuse every field of such a message.
    if (!IsKnownMessageId(id)) return 0;
    return IsVariableLengthId(id) ? LoadHostLengthWord(message) : g_MessageTable[id].length;
}

uint32_t GetMessageHeaderSize(const uint8_t* message) {
    return IsVariableLengthId(message[0]) ? 3 : 1;
}

bool ReadMessageByte(const uint8_t* message, int32_t& cursor, uint8_t& out) {
    const uint8_t* p = FieldAt(message, cursor, 1);
    out = p ? p[0] : 0;
    if (p) cursor += 1;
    return p != nullptr;
}

bool ReadMessageWord(const uint8_t* message, int32_t& cursor, uint16_t& out) {
    const uint8_t* p = FieldAt(message, cursor, 2);
    out = p ? LoadU16BE(p) : 0;
    if (p) cursor += 2;
    return p != nullptr;
}

bool ReadMessageDword(const uint8_t* message, int32_t& cursor, uint32_t& out) {
    const uint8_t* p = FieldAt(message, cursor, 4);
    out = p ? LoadU32BE(p) : 0;
    if (p) cursor += 4;
    return p != nullptr;
}

bool ReadMessageField(const uint8_t* message, int32_t& cursor, const uint8_t*& out, size_t size) {
    // A size of 0 is checked as one byte, so it fails at the end of the message; elsewhere it
    // succeeds without moving the cursor.
    out = FieldAt(message, cursor, size == 0 ? 1 : size);
    if (!out) return false;
    cursor += static_cast<int32_t>(size);
    return true;
}

bool ReadMessageText(const uint8_t* message, int32_t& cursor, std::string_view& out) {
    const uint8_t* start = FieldAt(message, cursor, 1);
    if (!start) {
        out = {};
        return false;
    }
    const size_t room = static_cast<size_t>(message + GetMessageLength(message) - start);
    const void* zero = std::memchr(start, 0, room);
    // "Hi" with its zero gives length 2 and moves the cursor by 3; ended by the message instead,
    // it moves by 2. The view points into the message and lives no longer than that buffer.
    const size_t length = zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - start) : room;
    out = std::string_view(reinterpret_cast<const char*>(start), length);
    cursor += static_cast<int32_t>(zero ? length + 1 : length);
    return true;
}

bool ReadMessageTextChecked(const uint8_t* message, int32_t& cursor, const char*& out) {
    out = nullptr;
    const uint8_t* start = FieldAt(message, cursor, 1);
    if (!start) return false;
    const size_t room = static_cast<size_t>(message + GetMessageLength(message) - start);
    const void* zero = std::memchr(start, 0, room);
    // The cursor has not moved yet, so the caller can still read the same bytes another way.
    if (!zero) return false;
    out = reinterpret_cast<const char*>(start);
    cursor += static_cast<int32_t>(static_cast<const uint8_t*>(zero) - start + 1);
    return true;
}
