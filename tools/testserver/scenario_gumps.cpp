// The scenario's server-described gumps, answered as a game server would: the player says a
// gump's word and the gump comes (0xB0); its answer (0xB1) comes back as a system message that
// names the button, the switches that were on and what was written in the entries.
#include <algorithm>
#include <cstdlib>
#include <istream>

#include "base/byte_order.h"
#include "base/text_utf8.h"
#include "tools/testserver/message_writer.h"
#include "tools/testserver/scripted_server.h"

namespace {

constexpr size_t kReplyHeader = 19; // id, length, serial, gump id, button, switch count
constexpr size_t kMaxTextLines = 0xFFFF;
constexpr uint16_t kSystemHue = 0x0035;
constexpr uint16_t kSystemFont = 3;
constexpr uint8_t kSystemType = 0;
constexpr size_t kNameField = 30;
// 0xD7: id, length, serial, sub-command; the guild request has no fields.
constexpr size_t kTypedCommandHeader = 9;
constexpr uint16_t kGuildRequest = 0x28;

// Leading spaces and tabs go, and at the end spaces and carriage returns, so a line with Windows
// line ends reads the same. A blank rest gives an empty string, which ParseScenarioRequestAnswer
// refuses.
std::string RestOfLine(std::istream& in) {
    std::string rest;
    std::getline(in, rest);
    const size_t first = rest.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    rest = rest.substr(first);
    while (!rest.empty() && (rest.back() == '\r' || rest.back() == ' '))
        rest.pop_back();
    return rest;
}

// Base 0 lets the prefix choose the base: "0x1F" gives 31, "31" gives 31 and "010" gives 8. The
// whole text must be a number, so "12a" fails, though out has been written by then.
bool ParseInteger(const std::string& text, long long& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtoll(text.c_str(), &end, 0);
    return end && *end == 0;
}

// UTF-8 never takes fewer bytes than UTF-16 takes units, so the byte count plus a closing zero is
// room enough. The string is then cut at its first zero.
std::u16string Widen(const std::string& text) {
    std::u16string wide(text.size() + 1, u'\0');
    Utf8ToWide(wide.data(), text.c_str(), static_cast<int32_t>(wide.size()));
    wide.resize(std::char_traits<char16_t>::length(wide.c_str()));
    return wide;
}

// Each UTF-16 unit outside printable ASCII becomes one '?', so the length stays the same and a
// surrogate pair shows as two.
std::string Narrow(const std::u16string& text) {
    std::string out;
    for (char16_t c : text)
        out += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
    return out;
}

std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// 0xB0: the gump with its layout and its text lines.
std::vector<uint8_t> ServerGump(const ScenarioGump& gump) {
    CMessageWriter writer(0xB0);
    writer.Dword(gump.serial).Dword(gump.gumpId);
    // A negative position travels as its two's complement: -1 goes out as 0xFFFFFFFF.
    writer.Dword(static_cast<uint32_t>(gump.x)).Dword(static_cast<uint32_t>(gump.y));
    // The layout's length counts its closing zero, so 20 characters are announced as 21.
    writer.Word(static_cast<uint16_t>(gump.layout.size() + 1)).Text(gump.layout, gump.layout.size() + 1);
    writer.Word(static_cast<uint16_t>(std::min(gump.texts.size(), kMaxTextLines)));
    for (const std::string& line : gump.texts) {
        const std::u16string wide = Widen(line);
        // Counted in 16-bit units, not bytes, and without a closing zero, unlike the layout.
        writer.Word(static_cast<uint16_t>(wide.size()));
        for (char16_t c : wide)
            writer.Word(static_cast<uint16_t>(c));
    }
    return writer.Done();
}

// 0x1C: a system message in the journal and at the bottom of the game area.
std::vector<uint8_t> SystemMessage(const std::string& text) {
    CMessageWriter writer(0x1C);
    writer.Dword(0xFFFFFFFF).Word(0xFFFF).Byte(kSystemType).Word(kSystemHue).Word(kSystemFont);
    return writer.Text("System", kNameField).Text(text, text.size() + 1).Done();
}

} // namespace

// A "gump" line starts a new gump, and the layout and text lines after it go to the last one
// started. Their order in the scenario therefore matters, and one that comes before any gump is
// refused.
bool ParseScenarioGump(const std::string& word, std::istream& in, Scenario& s) {
    if (word == "gump") {
        ScenarioGump gump;
        std::string serial, id, x, y;
        long long a = 0, b = 0, c = 0, d = 0;
        if (!(in >> gump.word >> serial >> id >> x >> y) || !ParseInteger(serial, a) ||
            !ParseInteger(id, b) || !ParseInteger(x, c) || !ParseInteger(y, d))
            return false;
        // Kept in lower case because what the player says and the help gump's name are lowered
        // before they are compared with it.
        gump.word = Lower(gump.word);
        gump.serial = static_cast<uint32_t>(a);
        gump.gumpId = static_cast<uint32_t>(b);
        gump.x = static_cast<int32_t>(c);
        gump.y = static_cast<int32_t>(d);
        s.gumps.push_back(std::move(gump));
        return true;
    }
    if (s.gumps.empty()) return false;
    if (word == "gump-layout") {
        // Several layout lines join into one string with nothing put between them.
        s.gumps.back().layout += RestOfLine(in);
        return true;
    }
    if (word == "gump-text") {
        // An empty line is kept as an empty text, so the texts after it keep their positions.
        s.gumps.back().texts.push_back(RestOfLine(in));
        return true;
    }
    return false;
}

bool ParseScenarioRequestAnswer(const std::string& word, std::istream& in, Scenario& s) {
    const std::string rest = RestOfLine(in);
    if (rest.empty()) return false;
    if (word == "guild-answer") {
        s.guildAnswer = rest;
        return true;
    }
    // Any word other than "guild-answer" is taken to name the help gump, which must have been read
    // already.
    const std::string name = Lower(rest);
    for (const ScenarioGump& gump : s.gumps)
        if (gump.word == name) {
            s.helpGump = name;
            return true;
        }
    return false;
}

void CScriptedServer::AnswerHelpRequest(size_t index) {
    Note("help request");
    for (const ScenarioGump& gump : m_Scenario.gumps)
        if (!m_Scenario.helpGump.empty() && gump.word == m_Scenario.helpGump) Send(index, ServerGump(gump));
}

bool CScriptedServer::AnswerGuildRequest(size_t index, const ServerBytes& message) {
    // False means the message was some other command and nothing was noted or sent. A guild
    // request returns true even when the scenario has no answer for it.
    if (message.size() < kTypedCommandHeader || LoadU16BE(&message[7]) != kGuildRequest) return false;
    Note("guild request");
    if (!m_Scenario.guildAnswer.empty()) Send(index, SystemMessage(m_Scenario.guildAnswer));
    return true;
}

void CScriptedServer::OpenGumpsAskedFor(size_t index, const std::u16string& said) {
    const std::string words = Lower(Narrow(said));
    // The word may stand anywhere in the sentence, even inside a longer word, and every gump that
    // matches is sent.
    for (const ScenarioGump& gump : m_Scenario.gumps)
        if (words.find(gump.word) != std::string::npos) Send(index, ServerGump(gump));
}

// Button 3 with switches 5 and 9 on and "Wren" in entry 2 comes back as: You pressed button 3;
// chosen: 5, 9; written: 2 "Wren".
void CScriptedServer::AnswerGumpReply(size_t index, const ServerBytes& message) {
    // The 4 bytes past the header are the entry count, present even when no switch is on.
    if (message.size() < kReplyHeader + 4) return;
    // Just past the id (1), length (2), serial (4) and gump id (4).
    size_t at = 11;
    auto dword = [&] {
        uint32_t value = at + 4 <= message.size() ? LoadU32BE(&message[at]) : 0;
        at += 4;
        return value;
    };
    const uint32_t button = dword();
    std::string text = button == 0 ? "You closed the gump" : "You pressed button " + std::to_string(button);
    const uint32_t switches = dword();
    // The count comes from the client, so the bytes left in the message also bound the loop.
    for (uint32_t i = 0; i < switches && at + 4 <= message.size(); ++i)
        text += (i == 0 ? "; chosen: " : ", ") + std::to_string(dword());
    const uint32_t entries = at + 4 <= message.size() ? dword() : 0;
    for (uint32_t i = 0; i < entries && at + 4 <= message.size(); ++i) {
        const uint16_t entryId = LoadU16BE(&message[at]);
        const size_t length = LoadU16BE(&message[at + 2]);
        at += 4;
        std::u16string written;
        // The length counts characters of two bytes each, so 4 means 8 bytes; a text cut short
        // ends with the message.
        for (size_t n = 0; n < length && at + 2 <= message.size(); ++n, at += 2)
            written.push_back(static_cast<char16_t>(LoadU16BE(&message[at])));
        text += (i == 0 ? "; written: " : ", ") + std::to_string(entryId) + " \"" + Narrow(written) + "\"";
    }
    Send(index, SystemMessage(text + "."));
}
