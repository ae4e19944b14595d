// The chat room: asked to open chat without a name, the server asks for one (event 1003); with
// a name it opens the window (1005), offers two conferences (1000: "General" joined at once,
// "Moor Watch" asking for a password) and joins "General" with its users. A line ('a') comes
// back as the player's conference message (37) and someone comes or goes with every line; a
// private message ('e') is answered privately (39); joining ('b') or creating ('c') a
// conference moves the player there; leaving ('h') empties the user list; 'X' ends chat.
#include <string>

#include "base/byte_order.h"
#include "tools/testserver/message_writer.h"
#include "tools/testserver/scenario.h"
#include "tools/testserver/scripted_server.h"

namespace {

constexpr char16_t kPasserBy[] = u"Odo";

std::vector<uint8_t> ChatEvent(uint16_t code, const std::u16string& first,
                               const std::u16string& second = u"") {
    CMessageWriter writer(0xB2);
    writer.Word(code).Text("ENU", 4);
    for (const std::u16string* text : {&first, &second}) {
        for (char16_t c : *text)
            writer.Word(c);
        writer.Word(0);
    }
    return writer.Done();
}

// UTF-16BE characters from at to the zero character or the end.
std::u16string WideAt(const ServerBytes& message, size_t at) {
    std::u16string text;
    for (; at + 1 < message.size() && (message[at] | message[at + 1]); at += 2)
        text.push_back(static_cast<char16_t>(LoadU16BE(&message[at])));
    return text;
}

} // namespace

void CScriptedServer::JoinChatConference(size_t index, const std::u16string& conference) {
    m_ChatConference = conference;
    m_ChatPasserByHere = false;
    Send(index, ChatEvent(1008, u""));
    Send(index, ChatEvent(1009, conference));
    for (const std::u16string& user :
         {std::u16string(u"0Wren"), std::u16string(u"1Tamsin"), u"0" + m_ChatName})
        Send(index, ChatEvent(1006, user));
}

void CScriptedServer::AnswerOpenChat(size_t index, const ServerBytes& message) {
    // id, a zero byte, 30 characters of name and a zero character.
    if (message.size() < 64) return;
    const std::u16string name = WideAt(message, 2);
    if (!name.empty()) m_ChatName = name;
    if (m_ChatName.empty()) {
        Send(index, ChatEvent(1003, u""));
        return;
    }
    Send(index, ChatEvent(1005, m_ChatName));
    Send(index, ChatEvent(1000, u"General", u"0"));
    Send(index, ChatEvent(1000, u"Moor Watch", u"1"));
    JoinChatConference(index, u"General");
}

void CScriptedServer::AnswerChatCommand(size_t index, const ServerBytes& message) {
    // id, length, language, the letter, the argument and a zero character.
    if (message.size() < 9 || m_ChatName.empty()) return;
    const auto letter = static_cast<char16_t>(LoadU16BE(&message[7]));
    const std::u16string argument = WideAt(message, 9);
    switch (letter) {
    case u'a':
        if (m_ChatConference.empty()) return;
        Send(index, ChatEvent(37, u"0" + m_ChatName, argument));
        // Someone passes through the conference with every line.
        if (m_ChatPasserByHere) {
            Send(index, ChatEvent(3, kPasserBy));
        } else {
            Send(index, ChatEvent(1006, std::u16string(u"0") + kPasserBy));
            Send(index, ChatEvent(4, kPasserBy));
        }
        m_ChatPasserByHere = !m_ChatPasserByHere;
        return;
    case u'e': {
        const size_t space = argument.find(u' ');
        const std::u16string to = argument.substr(0, space);
        Send(index, ChatEvent(39, u"0" + to, u"I hear you."));
        return;
    }
    case u'b': {
        std::u16string conference = argument;
        if (conference.size() >= 2 && conference.front() == u'"' && conference.back() == u'"')
            conference = conference.substr(1, conference.size() - 2);
        if (!conference.empty()) JoinChatConference(index, conference);
        return;
    }
    case u'c': {
        const std::u16string conference = argument.substr(0, argument.find(u'{'));
        if (conference.empty()) return;
        Send(index, ChatEvent(1000, conference, argument.find(u'{') == std::u16string::npos ? u"0" : u"1"));
        JoinChatConference(index, conference);
        return;
    }
    case u'h':
        m_ChatConference.clear();
        Send(index, ChatEvent(1008, u""));
        return;
    case u'X':
        m_ChatConference.clear();
        return;
    default:
        return;
    }
}
