// Building and reading messages. A message is a byte array with its id in byte 0;
// a variable-length message keeps its total length in bytes 1 and 2. While the
// message is in the client's hands that length word is in the machine's own byte
// order (the send queue and the framer turn it); every other multi-byte field is
// big-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// Write position of the fixed-length message being built (a variable-length
// message keeps it in its length word). Building is not re-entrant.
extern uint16_t g_MessageWritePos;

// Writers append at the write position; the caller's buffer must hold the whole
// message. A write that would take the message past 65535 bytes is dropped.
void BeginMessage(uint8_t* message, uint8_t id);
void WriteMessageByte(uint8_t* message, uint8_t value);
void WriteMessageWord(uint8_t* message, uint16_t value);
void WriteMessageDword(uint8_t* message, uint32_t value);
void WriteMessageBytes(uint8_t* message, std::span<const uint8_t> bytes);
// UTF-16 units copied as they are; the builder has put them in network order.
void WriteMessageWideChars(uint8_t* message, std::span<const char16_t> text);

// Total length: the length word of a variable-length id, else the table's value;
// 0 for an id outside the table.
uint16_t GetMessageLength(const uint8_t* message);
// Bytes before the first payload byte: 3 with a length word, else 1.
uint32_t GetMessageHeaderSize(const uint8_t* message);

// The length word in host order and in network order (in place).
uint16_t LoadHostLengthWord(const uint8_t* message);
void StoreHostLengthWord(uint8_t* message, uint16_t length);
void LengthWordToNetworkOrder(uint8_t* message);
void LengthWordToHostOrder(uint8_t* message);

// Readers: the cursor counts from the first payload byte. A field that does not
// lie wholly inside the message reads as 0 (or null/empty), leaves the cursor
// where it was and gives false.
bool ReadMessageByte(const uint8_t* message, int32_t& cursor, uint8_t& out);
bool ReadMessageWord(const uint8_t* message, int32_t& cursor, uint16_t& out);
bool ReadMessageDword(const uint8_t* message, int32_t& cursor, uint32_t& out);
// A pointer to a fixed-size block at the cursor (30-byte names and the like).
bool ReadMessageField(const uint8_t* message, int32_t& cursor, const uint8_t*& out, size_t size);
// An 8-bit text at the cursor: it ends at its zero byte or at the end of the
// message; the cursor moves past the zero (or to the end).
bool ReadMessageText(const uint8_t* message, int32_t& cursor, std::string_view& out);
// The same, but only when the zero lies inside the message: out is then a
// zero-terminated text; otherwise out is null and the cursor stays.
bool ReadMessageTextChecked(const uint8_t* message, int32_t& cursor, const char*& out);
