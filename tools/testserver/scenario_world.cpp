// The rest of the world a new user meets: the bank box the player's words open, context menus
// and what their entries do, the answers to targets, and a party invitation taken up.
#include <cstdio>
#include <string>

#include "base/ascii_case.h"
#include "base/byte_order.h"
#include "tools/testserver/message_writer.h"
#include "tools/testserver/scenario.h"
#include "tools/testserver/scripted_server.h"

namespace {

constexpr uint8_t kBankLayer = 29;
constexpr uint16_t kContextMenuRequest = 0x13, kContextMenuEntries = 0x14, kContextMenuChoice = 0x15;
constexpr uint16_t kPartyCommand = 6;
constexpr uint8_t kPartyList = 1, kPartyTellAll = 4, kPartyAccept = 8, kPartyDecline = 9;
// Set on top of the serial in a double click to ask for the paperdoll instead of the plain use.
constexpr uint32_t kPaperdollBit = 0x80000000;
// id, length, sub-command, serial; a choice carries the entry's tag after it.
constexpr size_t kContextRequestSize = 9, kContextChoiceSize = 11;
constexpr size_t kPartyAnswerSize = 10; // id, length, sub-command, action, inviter
constexpr size_t kTargetSize = 19;
// A menu holds at most this many entries: the count is one byte.
constexpr size_t kMaxContextEntries = 255;

// Builds the message a client would send, so that bank words and menu choices run through
// AnswerDoubleClick just like a real click.
std::vector<uint8_t> DoubleClick(uint32_t serial) {
    return CMessageWriter(0x06).Dword(serial).Done();
}

void WriteWide(CMessageWriter& writer, const std::u16string& text) {
    for (char16_t c : text)
        writer.Word(c);
    writer.Word(0);
}

} // namespace

// The word "bank" takes a serial alone; with another word the line is read as a context entry of
// serial, number and action. The action is a single word, because the stream stops at white space.
bool ParseScenarioWorld(const std::string& word, std::istream& in, Scenario& s) {
    std::string t1, t2, action;
    long long serial = 0, number = 0;
    if (!(in >> t1) || !ParseNumber(t1, serial) || serial <= 0 || serial > 0xFFFFFFFFLL) return false;
    if (word == "bank") {
        // The box is looked up at once, so its item has to stand before the bank line in the
        // scenario. Wearer 0 is also how EndTrade finds the player's own backpack.
        const ScenarioItem* box = s.FindItem(static_cast<uint32_t>(serial));
        if (!box || box->layer != kBankLayer || box->wearer != 0 || box->art == 0) return false;
        s.banks.push_back(static_cast<uint32_t>(serial));
        return true;
    }
    if (!(in >> t2 >> action) || !ParseNumber(t2, number) || number < 0 || number > 0xFFFF) return false;
    size_t entries = 0;
    // Counts the entries this serial already has: the 256th is refused, which keeps the count byte
    // in the menu message from wrapping to 0.
    for (const ScenarioContextEntry& entry : s.contextEntries)
        entries += entry.serial == static_cast<uint32_t>(serial);
    if (entries >= kMaxContextEntries) return false;
    s.contextEntries.push_back({static_cast<uint32_t>(serial), static_cast<uint16_t>(number), action});
    return true;
}

// The whole saying must be the word, in upper or lower case; "bank please" opens nothing.
void CScriptedServer::AnswerWorldWords(size_t index, const std::string& text) {
    if (!EqualsIgnoreCase(text, "bank")) return;
    for (uint32_t box : m_Scenario.banks)
        AnswerDoubleClick(index, DoubleClick(box));
}

// True means the message is dealt with, even when it was too short or named no menu; false lets
// Answer hand it on to AnswerParty.
bool CScriptedServer::AnswerWorldRequest(size_t index, const ServerBytes& message) {
    if (message.size() < 5) return false;
    const uint16_t command = LoadU16BE(&message[3]);
    if (command == kContextMenuRequest) {
        if (message.size() < kContextRequestSize) return true;
        const uint32_t serial = LoadU32BE(&message[5]);
        CMessageWriter menu(0xBF);
        menu.Word(kContextMenuEntries).Word(1).Dword(serial);
        std::vector<const ScenarioContextEntry*> entries;
        for (const ScenarioContextEntry& entry : m_Scenario.contextEntries)
            if (entry.serial == serial) entries.push_back(&entry);
        // Objects without a menu get no answer, as on a server that offers none for them.
        if (entries.empty()) return true;
        menu.Byte(static_cast<uint8_t>(entries.size()));
        // The tag is the entry's place among this object's entries, counted from 1. A choice is
        // resolved by the same count, so both loops must walk contextEntries in the same order.
        for (size_t tag = 0; tag < entries.size(); ++tag)
            menu.Word(static_cast<uint16_t>(tag + 1)).Word(entries[tag]->number).Word(0);
        Send(index, menu.Done());
        return true;
    }
    if (command == kContextMenuChoice) {
        if (message.size() < kContextChoiceSize) return true;
        const uint32_t serial = LoadU32BE(&message[5]);
        const uint16_t tag = LoadU16BE(&message[9]);
        uint16_t seen = 0;
        for (const ScenarioContextEntry& entry : m_Scenario.contextEntries) {
            // The count goes up only when the serial matches, because || stops at a different
            // serial. Tag 2 therefore finds the object's second entry, however many entries of
            // other objects lie between.
            if (entry.serial != serial || ++seen != tag) continue;
            Note("context menu " + std::to_string(serial) + " entry " + std::to_string(entry.number));
            // Two actions stand for a double click; another word is passed to AnswerSaying as if
            // it were a saying.
            if (entry.action == "open")
                AnswerDoubleClick(index, DoubleClick(serial));
            else if (entry.action == "paperdoll")
                AnswerDoubleClick(index, DoubleClick(serial | kPaperdollBit));
            else
                AnswerSaying(index, entry.action);
            return true;
        }
        return true; // a tag the menu never had
    }
    // Other party commands are left to AnswerParty, as are actions other than accept and decline
    // below.
    if (command != kPartyCommand || message.size() < kPartyAnswerSize) return false;
    const uint8_t action = message[5];
    if (action != kPartyAccept && action != kPartyDecline) return false;
    const uint32_t inviter = LoadU32BE(&message[6]);
    const ScenarioMobile* leader = m_Scenario.FindMobile(inviter);
    if (!leader) {
        Send(index, SystemLine("No one has invited you to a party."));
        return true;
    }
    if (action == kPartyDecline) {
        Send(index, SystemLine(leader->name + " is sorry you will not join."));
        return true;
    }
    // The list is replaced, not added to, with the inviter in first place. The client gets the
    // member list before the greeting.
    m_PartyMembers = {inviter, m_Scenario.playerSerial};
    CMessageWriter list(0xBF);
    list.Word(kPartyCommand).Byte(kPartyList).Byte(static_cast<uint8_t>(m_PartyMembers.size()));
    for (uint32_t member : m_PartyMembers)
        list.Dword(member);
    Send(index, list.Done());
    CMessageWriter hello(0xBF);
    hello.Word(kPartyCommand).Byte(kPartyTellAll).Dword(inviter);
    WriteWide(hello, u"Welcome to the party!");
    Send(index, hello.Done());
    return true;
}

void CScriptedServer::AnswerTarget(size_t index, const ServerBytes& message) {
    if (message.size() < kTargetSize) return;
    const uint8_t type = message[1];
    const uint32_t serial = LoadU32BE(&message[7]);
    const uint16_t x = LoadU16BE(&message[11]), y = LoadU16BE(&message[13]);
    std::string line;
    // Type 0 is an object and serial 0 then means a cancel; with another type the message is read
    // as a place on the ground.
    if (type == 0 && serial == 0) {
        line = "You cancelled the target.";
    } else if (type == 0) {
        std::string name;
        // The player is tested first, so that the line says "yourself" even if the scenario also
        // lists that serial as a mobile.
        if (serial == m_Scenario.playerSerial)
            name = "yourself";
        else if (const ScenarioMobile* mobile = m_Scenario.FindMobile(serial))
            name = mobile->name;
        else if (m_Scenario.FindItem(serial))
            name = "an item";
        else
            name = "something unknown";
        line = "You targeted " + name + ".";
    } else {
        char text[80];
        // Two 16-bit numbers have at most five digits each, so the longest line is 40 characters
        // and fits.
        std::snprintf(text, sizeof text, "You targeted the ground at %u, %u.", x, y);
        line = text;
    }
    Send(index, SystemLine(line));
}
