#include "net/message_builders.h"

#include <cstring>
#include <string_view>

#include "net/network_poll.h"
#include "net/transport/message_codec.h"

namespace {

constexpr uint32_t kStatusRequestPattern = 0xEDEDEDED;
constexpr size_t kHelpTextField = 256;
constexpr size_t kMapBlockBytes = 196;

void WriteText(uint8_t* buffer, const char* text, size_t length) {
    if (text && length) WriteMessageBytes(buffer, {reinterpret_cast<const uint8_t*>(text), length});
    WriteMessageByte(buffer, 0);
}

void SendBuilt(const uint8_t* buffer) {
    SendGameMessage({buffer, GetMessageLength(buffer)});
}

} // namespace

void SendPing(uint8_t value) {
    uint8_t message[2];
    BeginMessage(message, 0x73);
    WriteMessageByte(message, value);
    SendGameMessage(message);
}

void BeginGeneralInfo(uint8_t* buffer, uint16_t subCommand) {
    BeginMessage(buffer, 0xBF);
    WriteMessageWord(buffer, subCommand);
}

void SendAttackRequest(uint8_t* buffer, uint32_t serial) {
    BeginMessage(buffer, 0x05);
    WriteMessageDword(buffer, serial);
}

void SendDoubleClick(uint8_t* buffer, uint32_t serial) {
    BeginMessage(buffer, 0x06);
    WriteMessageDword(buffer, serial);
}

void SendPickUpItem(uint8_t* buffer, uint32_t serial, uint16_t amount) {
    BeginMessage(buffer, 0x07);
    WriteMessageDword(buffer, serial);
    WriteMessageWord(buffer, amount);
}

void SendDropItem(uint8_t* buffer, uint32_t serial, uint16_t x, uint16_t y, int8_t z,
                  uint32_t containerSerial) {
    BeginMessage(buffer, 0x08);
    WriteMessageDword(buffer, serial);
    WriteMessageWord(buffer, x);
    WriteMessageWord(buffer, y);
    WriteMessageByte(buffer, static_cast<uint8_t>(z));
    WriteMessageDword(buffer, containerSerial);
}

void SendSingleClick(uint8_t* buffer, uint32_t serial) {
    BeginMessage(buffer, 0x09);
    WriteMessageDword(buffer, serial);
}

void SendStatusRequest(uint8_t* buffer, uint8_t requestType, uint32_t serial) {
    BeginMessage(buffer, 0x34);
    WriteMessageDword(buffer, kStatusRequestPattern);
    WriteMessageByte(buffer, requestType);
    WriteMessageDword(buffer, serial);
}

void SendEquipItem(uint8_t* buffer, uint32_t serial, uint8_t layer, uint32_t wearerSerial) {
    BeginMessage(buffer, 0x13);
    WriteMessageDword(buffer, serial);
    WriteMessageByte(buffer, layer);
    WriteMessageDword(buffer, wearerSerial);
}

void SendMoveResync(uint8_t* buffer) {
    BeginMessage(buffer, 0x22);
    WriteMessageByte(buffer, 0);
    WriteMessageByte(buffer, 0);
}

void SendDeathChoice(uint8_t* buffer, uint8_t choice) {
    BeginMessage(buffer, 0x2C);
    WriteMessageByte(buffer, choice);
}

void SendWalkRequest(uint8_t* buffer, uint8_t direction, uint8_t sequence, uint32_t fastWalkKey) {
    BeginMessage(buffer, 0x02);
    WriteMessageByte(buffer, direction);
    WriteMessageByte(buffer, sequence);
    WriteMessageDword(buffer, fastWalkKey);
}

void SendWarMode(uint8_t* buffer, uint8_t war, uint8_t styleA, uint8_t styleB, uint8_t styleC) {
    BeginMessage(buffer, 0x72);
    WriteMessageByte(buffer, war);
    WriteMessageByte(buffer, styleA);
    WriteMessageByte(buffer, styleB);
    WriteMessageByte(buffer, styleC);
}

void SendUpdateRange(uint8_t* buffer, uint8_t range) {
    BeginMessage(buffer, 0xC8);
    WriteMessageByte(buffer, range);
}

void SendMapBlockMismatch(uint8_t* buffer, uint32_t blockNumber, uint16_t word, const uint8_t* block) {
    BeginMessage(buffer, 0xC5);
    WriteMessageDword(buffer, blockNumber);
    WriteMessageWord(buffer, word);
    if (block) {
        WriteMessageBytes(buffer, {block, kMapBlockBytes});
    } else {
        const uint8_t zeroes[kMapBlockBytes] = {};
        WriteMessageBytes(buffer, zeroes);
    }
}

void SendHelpPage(uint8_t* buffer, uint8_t value, const char* text) {
    BeginMessage(buffer, 0x9B);
    WriteMessageByte(buffer, value);
    uint8_t field[kHelpTextField] = {};
    if (text) std::memcpy(field, text, strnlen(text, kHelpTextField));
    WriteMessageBytes(buffer, field);
}

void SendTextCommand(uint8_t* buffer, uint8_t type, const char* text, uint32_t length) {
    BeginMessage(buffer, 0x12);
    WriteMessageByte(buffer, type);
    WriteText(buffer, text, text ? strnlen(text, length) : 0);
}

void SendAsciiPromptReply(uint8_t* buffer, uint32_t promptSerial, uint32_t promptId, uint32_t response,
                          const char* text) {
    BeginMessage(buffer, 0x9A);
    WriteMessageDword(buffer, promptSerial);
    WriteMessageDword(buffer, promptId);
    WriteMessageDword(buffer, response);
    WriteText(buffer, text, text ? std::strlen(text) : 0);
}

void SendTypedCommand(uint8_t* buffer, uint32_t serial, uint16_t subCommand,
                      std::span<const TypedCommandField> fields) {
    BeginMessage(buffer, 0xD7);
    WriteMessageDword(buffer, serial);
    WriteMessageWord(buffer, subCommand);
    for (const TypedCommandField& field : fields) {
        if (field.kind == -1) break;
        WriteMessageByte(buffer, static_cast<uint8_t>(field.kind));
        switch (field.kind) {
        case 0:
            WriteMessageDword(buffer, field.value);
            break;
        case 2: {
            const std::u16string_view text =
                field.text ? std::u16string_view(field.text) : std::u16string_view();
            WriteMessageWord(buffer, static_cast<uint16_t>(text.size()));
            for (char16_t c : text)
                WriteMessageWord(buffer, c);
            break;
        }
        case 3:
            WriteMessageWord(buffer, field.x);
            WriteMessageWord(buffer, field.y);
            WriteMessageByte(buffer, static_cast<uint8_t>(field.z));
            break;
        default:
            break;
        }
    }
    WriteMessageByte(buffer, 0x0A);
}

void SendWrestleDisarm() {
    uint8_t message[5];
    BeginGeneralInfo(message, 0x09);
    SendBuilt(message);
}

void SendWrestleStun() {
    uint8_t message[5];
    BeginGeneralInfo(message, 0x0A);
    SendBuilt(message);
}

void SendPopupHelpRequest(uint8_t* buffer, uint32_t serial, const char* languageCode) {
    BeginMessage(buffer, 0xB6);
    WriteMessageDword(buffer, serial);
    WriteMessageByte(buffer, 0);
    const char* code = languageCode ? languageCode : "";
    const size_t length = strnlen(code, 3);
    for (size_t i = 0; i < 3; ++i)
        WriteMessageByte(buffer, i < length ? static_cast<uint8_t>(code[i]) : 0);
}
