// The party: asked to add a member, the server forms a party of the player (its leader) and the
// scenario's first person at once, as if the target had been chosen, and the new member greets
// the party; told to remove the player, it ends the party; told to remove a member, it sends the
// rest; a party line comes back from the player to the party.
#include <string>

#include "base/byte_order.h"
#include "tools/testserver/message_writer.h"
#include "tools/testserver/scenario.h"
#include "tools/testserver/scripted_server.h"

namespace {

constexpr uint16_t kPartyCommand = 6;
constexpr uint8_t kAdd = 1, kRemove = 2, kTellMember = 3, kTellAll = 4;

CMessageWriter Party(uint8_t action) {
    CMessageWriter writer(0xBF);
    writer.Word(kPartyCommand).Byte(action);
    return writer;
}

void WriteWide(CMessageWriter& writer, const std::u16string& text) {
    for (char16_t c : text)
        writer.Word(c);
    writer.Word(0);
}

} // namespace

void CScriptedServer::AnswerParty(size_t index, const ServerBytes& message) {
    // id, length, sub-command, action, then the action's fields.
    if (message.size() < 6 || LoadU16BE(&message[3]) != kPartyCommand) return;
    const uint8_t action = message[5];
    const uint32_t player = m_Scenario.playerSerial;
    const ScenarioMobile* member = m_Scenario.mobiles.empty() ? nullptr : &m_Scenario.mobiles.front();
    if (action == kAdd && member) {
        m_PartyMembers = {player, member->serial};
        CMessageWriter list = Party(kAdd);
        list.Byte(static_cast<uint8_t>(m_PartyMembers.size()));
        for (uint32_t serial : m_PartyMembers)
            list.Dword(serial);
        Send(index, list.Done());
        CMessageWriter hello = Party(kTellAll);
        hello.Dword(member->serial);
        WriteWide(hello, u"Well met! I will follow you.");
        Send(index, hello.Done());
        return;
    }
    if (action == kRemove && message.size() >= 10) {
        const uint32_t removed = LoadU32BE(&message[6]);
        if (m_PartyMembers.empty()) return;
        std::vector<uint32_t> rest;
        for (uint32_t serial : m_PartyMembers)
            if (serial != removed) rest.push_back(serial);
        // The player or the leader leaving ends the party, and so does the last member leaving:
        // the player is then told that they left.
        const bool ends = removed == player || removed == m_PartyMembers.front() || rest.size() < 2;
        if (ends) rest.clear();
        CMessageWriter removal = Party(kRemove);
        removal.Byte(static_cast<uint8_t>(rest.size())).Dword(ends ? player : removed);
        for (uint32_t serial : rest)
            removal.Dword(serial);
        Send(index, removal.Done());
        m_PartyMembers = rest;
        return;
    }
    if ((action == kTellAll || action == kTellMember) && !m_PartyMembers.empty()) {
        size_t at = action == kTellMember ? 10 : 6;
        std::u16string text;
        for (; at + 1 < message.size() && (message[at] | message[at + 1]); at += 2)
            text.push_back(static_cast<char16_t>(LoadU16BE(&message[at])));
        CMessageWriter line = Party(action == kTellMember ? kTellMember : kTellAll);
        line.Dword(player);
        WriteWide(line, text);
        Send(index, line.Done());
    }
}
