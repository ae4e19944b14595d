/*
 * Turns party actions into outgoing game messages: a common start puts the header and command byte
 * into a stack buffer, the serial, text or flag follows, and the send step takes the length from
 * the buffer itself. The inviter and the loot flag are read from the party globals at the moment
 * of the call, so they must be set beforehand.
 */
#include "community/party_commands.h"

#include <string_view>

#include "community/party.h"
#include "net/message_builders.h"
#include "net/network_poll.h"
#include "net/transport/message_codec.h"

namespace {

// Header (5) + command + serial + 118 characters and the zero.
constexpr size_t kPartyMessageCapacity = 5 + 1 + 4 + (kPartyTellAllLimit + 1) * 2;

void BeginParty(uint8_t* buffer, uint8_t command) {
    BeginGeneralInfo(buffer, kPartySubCommand);
    WriteMessageByte(buffer, command);
}

// Null text counts as empty and writes just the closing zero, which comes on top of the limit.
void WriteCutText(uint8_t* buffer, const char16_t* text, size_t limit) {
    std::u16string_view view = text ? std::u16string_view(text) : std::u16string_view();
    if (view.size() > limit) view = view.substr(0, limit);
    for (char16_t c : view)
        WriteMessageWord(buffer, c);
    WriteMessageWord(buffer, 0);
}

void Send(const uint8_t* buffer) {
    SendGameMessage({buffer, GetMessageLength(buffer)});
}

void SendSerialCommand(uint8_t command, uint32_t serial) {
    uint8_t message[kPartyMessageCapacity];
    BeginParty(message, command);
    WriteMessageDword(message, serial);
    Send(message);
}

} // namespace

void SendPartyAddMember(uint32_t serial) {
    SendSerialCommand(1, serial);
}

void SendPartyRemoveMember(uint32_t serial) {
    SendSerialCommand(2, serial);
}

// At the limit this fills 5 + 1 + 4 + 117 * 2 = 244 bytes, within the buffer's 248.
void SendPartyTellMember(const char16_t* text, uint32_t memberSerial) {
    uint8_t message[kPartyMessageCapacity];
    BeginParty(message, 3);
    WriteMessageDword(message, memberSerial);
    WriteCutText(message, text, kPartyTellMemberLimit);
    Send(message);
}

void SendPartyTellAll(const char16_t* text) {
    uint8_t message[kPartyMessageCapacity];
    BeginParty(message, 4);
    WriteCutText(message, text, kPartyTellAllLimit);
    Send(message);
}

void SendPartyLootPermission() {
    uint8_t message[kPartyMessageCapacity];
    BeginParty(message, 6);
    WriteMessageByte(message, g_PartyLootAllowed);
    Send(message);
}

void SendPartyAcceptInvite() {
    SendSerialCommand(8, g_PartyInviter);
    SendPartyLootPermission();
}

void SendPartyDeclineInvite() {
    SendSerialCommand(9, g_PartyInviter);
}
