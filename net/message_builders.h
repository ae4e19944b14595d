// Builders of outgoing messages. The "Send..." builders that take a buffer only
// fill it (the caller sends it with SendGameMessage); those without a buffer
// build into one of their own and send at once.
#pragma once

#include <cstdint>
#include <span>

// Message 0x73 with one byte: the keep-alive and the ping.
void SendPing(uint8_t value);

// 0xBF with its sub-command word; the caller appends the rest.
void BeginGeneralInfo(uint8_t* buffer, uint16_t subCommand);
void SendAttackRequest(uint8_t* buffer, uint32_t serial);
void SendDoubleClick(uint8_t* buffer, uint32_t serial);
void SendPickUpItem(uint8_t* buffer, uint32_t serial, uint16_t amount);
// x = y = 0xFFFF, z 0 drops into a container at no particular place; container
// 0xFFFFFFFF is the ground.
void SendDropItem(uint8_t* buffer, uint32_t serial, uint16_t x, uint16_t y, int8_t z,
                  uint32_t containerSerial);
void SendSingleClick(uint8_t* buffer, uint32_t serial);
// Type 4 basic status, 5 skills.
void SendStatusRequest(uint8_t* buffer, uint8_t requestType, uint32_t serial);
void SendEquipItem(uint8_t* buffer, uint32_t serial, uint8_t layer, uint32_t wearerSerial);
void SendMoveResync(uint8_t* buffer);
void SendDeathChoice(uint8_t* buffer, uint8_t choice);
// Direction 0-7 (0x80 running), the walk sequence and the fast-walk key.
void SendWalkRequest(uint8_t* buffer, uint8_t direction, uint8_t sequence, uint32_t fastWalkKey);
void SendWarMode(uint8_t* buffer, uint8_t war, uint8_t styleA, uint8_t styleB, uint8_t styleC);
void SendUpdateRange(uint8_t* buffer, uint8_t range);
// The 196 bytes of a map block as read from the data file.
void SendMapBlockMismatch(uint8_t* buffer, uint32_t blockNumber, uint16_t word, const uint8_t* block);
// 0x9B: the byte, then the text in a zero-padded 256-byte field.
void SendHelpPage(uint8_t* buffer, uint8_t value, const char* text);
// 0x12: the type byte and the text with its zero (length without the zero).
void SendTextCommand(uint8_t* buffer, uint8_t type, const char* text, uint32_t length);
// 0x9A: prompt serial, prompt id, answer type (1 answered, 0 cancelled), the text with its zero.
void SendAsciiPromptReply(uint8_t* buffer, uint32_t promptSerial, uint32_t promptId, uint32_t response,
                          const char* text);

// One field of the typed command 0xD7: kind 0 a 32-bit value, 2 a UTF-16 text,
// 3 a point.
struct TypedCommandField {
    int32_t kind = 0;
    uint32_t value = 0;
    const char16_t* text = nullptr;
    uint16_t x = 0;
    uint16_t y = 0;
    int8_t z = 0;
};
// 0xD7: serial, sub-command, the fields, then the byte 0x0A.
void SendTypedCommand(uint8_t* buffer, uint32_t serial, uint16_t subCommand,
                      std::span<const TypedCommandField> fields);

// 0xBF sub-commands 0x09 and 0x0A, sent at once.
void SendWrestleDisarm();
void SendWrestleStun();

// 0xB6: the serial, a zero byte and the first three bytes of the language code.
void SendPopupHelpRequest(uint8_t* buffer, uint32_t serial, const char* languageCode);
