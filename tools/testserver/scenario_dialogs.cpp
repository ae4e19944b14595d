// The server's dialogs: the messages the player's words call up (the scenario's "on-say"
// lines, and the GM-service lines of "gm-on-say" handed to whoever runs the service), and the
// answers to them: the menu choice (0x7D), the text entry reply (0xAC) and
// the dye choice (0x95) are each acknowledged with a system line (0x1C) that says what arrived,
// so a player of the example world sees the dialog answered. The received messages stay in the
// server's list for tests to read back.
#include <algorithm>
#include <cstdio>
#include <string>

#include "base/ascii_case.h"
#include "base/byte_order.h"
#include "tools/testserver/message_writer.h"
#include "tools/testserver/scripted_server.h"

namespace {

constexpr uint32_t kSystemSerial = 0xFFFFFFFF;
constexpr uint16_t kSystemBody = 0xFFFF;
constexpr uint8_t kSystemType = 0;
constexpr uint16_t kSystemHue = 0x0035;
constexpr uint16_t kSystemFont = 3;
constexpr size_t kNameField = 30;
constexpr size_t kMenuChoiceSize = 13;
constexpr size_t kDyeChoiceSize = 9;
constexpr size_t kTextReplyHeader = 12; // id, length, serial, type, button, text length
constexpr size_t kMaxEchoedText = 120;

} // namespace

std::vector<uint8_t> SystemLine(const std::string& text) {
    CMessageWriter line(0x1C);
    line.Dword(kSystemSerial).Word(kSystemBody).Byte(kSystemType).Word(kSystemHue).Word(kSystemFont);
    line.Text("System", kNameField);
    return line.Text(text, text.size() + 1).Done();
}

void CScriptedServer::AnswerDialogReply(size_t index, const ServerBytes& message) {
    char line[256] = {};
    switch (message[0]) {
    case 0x7D: {
        if (message.size() < kMenuChoiceSize) return;
        const uint16_t choice = LoadU16BE(&message[7]);
        if (choice == 0)
            std::snprintf(line, sizeof line, "You chose nothing from menu %u.", LoadU16BE(&message[5]));
        else
            std::snprintf(line, sizeof line, "You chose entry %u (graphic 0x%04X, hue 0x%04X).", choice,
                          LoadU16BE(&message[9]), LoadU16BE(&message[11]));
        break;
    }
    case 0xAC: {
        if (message.size() < kTextReplyHeader) return;
        const uint8_t button = message[9];
        const size_t declared = LoadU16BE(&message[10]);
        const size_t available = message.size() - kTextReplyHeader;
        std::string text(message.begin() + kTextReplyHeader,
                         message.begin() +
                             static_cast<std::ptrdiff_t>(kTextReplyHeader + std::min(declared, available)));
        text = text.substr(0, std::min(text.find('\0'), kMaxEchoedText));
        if (button)
            std::snprintf(line, sizeof line, "You answered \"%s\".", text.c_str());
        else
            std::snprintf(line, sizeof line, "You cancelled the question.");
        break;
    }
    case 0x95:
        if (message.size() < kDyeChoiceSize) return;
        std::snprintf(line, sizeof line, "The tub now holds hue %u.", LoadU16BE(&message[7]));
        break;
    default:
        return;
    }
    Send(index, SystemLine(line));
}

void CScriptedServer::AnswerSaying(size_t index, const std::string& text) {
    constexpr uint8_t kSellList = 0x9E;
    for (const ScenarioSaying& saying : m_Scenario.sayings) {
        if (!EqualsIgnoreCase(saying.word, text)) continue;
        // A sell list's bill shows the gold of the player's status, sent first as for a shop.
        if (!saying.message.empty() && saying.message[0] == kSellList)
            SendStatus(index, m_Scenario.playerSerial);
        Send(index, saying.message);
    }
    for (const ScenarioGMSaying& saying : m_Scenario.gmSayings)
        if (EqualsIgnoreCase(saying.word, text)) m_GMServiceLines.push_back(saying.line);
}

std::vector<std::string> CScriptedServer::TakeGMServiceLines() {
    std::vector<std::string> lines;
    lines.swap(m_GMServiceLines);
    return lines;
}
