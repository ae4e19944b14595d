// The scenario's people and the player's own doings, answered as a game server would: the
// mobiles are shown after the login, take the steps of their rounds and say their lines on
// their timers, and answer the player's speech; the player's speech comes back with the
// player as its named speaker, a double click on the player or a mobile opens its paperdoll,
// a single click on a mobile (or an item) names it, and accepted steps move the player.
#include <algorithm>
#include <cstdlib>

#include "base/byte_order.h"
#include "base/text_utf8.h"
#include "base/tick.h"
#include "tools/testserver/message_writer.h"
#include "tools/testserver/scripted_server.h"

namespace {

constexpr uint32_t kPaperdollBit = 0x80000000;
constexpr uint32_t kNothingDue = 0xFFFFFFFF;
constexpr size_t kNameField = 30;
constexpr size_t kTitleField = 60;
constexpr size_t kSerialMessageSize = 5;
constexpr size_t kAsciiSpeechHeader = 8;    // 0x03: id, length, type, hue, font
constexpr size_t kUnicodeSpeechHeader = 12; // 0xAD: id, length, type, hue, font, language
constexpr size_t kMaxSpeechChars = 512;
constexpr uint8_t kKeywordForm = 0xC0;
constexpr uint8_t kSpeechRegular = 0;
constexpr uint8_t kSpeechLabel = 6;
constexpr uint16_t kSpeechFont = 3;
// The hue of the people's speech and of name labels, as servers commonly send it.
constexpr uint16_t kMobileSpeechHue = 0x03B2;
constexpr uint16_t kLabelHue = 0x03B2;
// How far a mobile hears the player.
constexpr int32_t kHearing = 12;
constexpr char kLanguage[4] = {'E', 'N', 'U', 0};
// Bit 1 of the paperdoll's flags: the player may drag items off it.
constexpr uint8_t kItemsMovable = 0x02;

// 0x1C: 8-bit speech of a named speaker.
std::vector<uint8_t> AsciiSpeech(uint32_t serial, uint16_t body, uint8_t type, uint16_t hue,
                                 const std::string& name, const std::string& text) {
    CMessageWriter speech(0x1C);
    speech.Dword(serial).Word(body).Byte(type).Word(hue).Word(kSpeechFont).Text(name, kNameField);
    return speech.Text(text, text.size() + 1).Done();
}

// 0xAE: UTF-16 speech of a named speaker, big-endian, closed by a zero character.
std::vector<uint8_t> UnicodeSpeech(uint32_t serial, uint16_t body, uint8_t type, uint16_t hue, uint16_t font,
                                   const char (&language)[4], const std::string& name,
                                   const std::u16string& text) {
    CMessageWriter speech(0xAE);
    speech.Dword(serial).Word(body).Byte(type).Word(hue).Word(font);
    for (char c : language)
        speech.Byte(static_cast<uint8_t>(c));
    speech.Text(name, kNameField);
    for (char16_t c : text)
        speech.Word(static_cast<uint16_t>(c));
    return speech.Word(0).Done();
}

std::u16string Widen(const std::string& text) {
    std::u16string wide(text.size() + 1, u'\0');
    Utf8ToWide(wide.data(), text.c_str(), static_cast<int32_t>(wide.size()));
    wide.resize(std::char_traits<char16_t>::length(wide.c_str()));
    return wide;
}

// The direction of a step by (dx, dy), each -1, 0 or 1: 0 north, counting clockwise.
uint8_t DirectionOf(int32_t dx, int32_t dy) {
    static constexpr uint8_t kDirections[3][3] = {{7, 6, 5}, {0, 0, 4}, {1, 2, 3}};
    return kDirections[dx + 1][dy + 1];
}

int32_t Sign(int32_t value) {
    return (value > 0) - (value < 0);
}

bool IsDue(uint32_t due, uint32_t now) {
    return static_cast<int32_t>(due - now) <= 0;
}

void WriteMobile(CMessageWriter& writer, const ScenarioMobile& mobile) {
    writer.Dword(mobile.serial).Word(mobile.body).Word(mobile.x).Word(mobile.y);
    writer.Byte(static_cast<uint8_t>(mobile.z)).Byte(mobile.direction).Word(mobile.hue).Byte(0);
    writer.Byte(mobile.notoriety);
}

// 0x77: the mobile moved or turned.
std::vector<uint8_t> MobileMove(const ScenarioMobile& mobile) {
    CMessageWriter move(0x77);
    WriteMobile(move, mobile);
    return move.Done();
}

// 0x78: the mobile with what it wears (graphic bit 15: a hue follows), closed by a zero serial.
std::vector<uint8_t> MobileWithItems(const ScenarioMobile& mobile, const std::vector<ScenarioItem>& items) {
    CMessageWriter shown(0x78);
    WriteMobile(shown, mobile);
    for (const ScenarioItem& item : items) {
        if (item.wearer != mobile.serial || item.layer == 0) continue;
        shown.Dword(item.serial).Word(item.hue != 0 ? item.graphic | 0x8000 : item.graphic).Byte(item.layer);
        if (item.hue != 0) shown.Word(item.hue);
    }
    return shown.Dword(0).Done();
}

} // namespace

void CScriptedServer::SendMobilesAtLogin(size_t index) {
    for (const ScenarioMobile& mobile : m_Scenario.mobiles)
        Send(index, MobileWithItems(mobile, m_Scenario.items));
}

void CScriptedServer::SendToWorld(std::span<const uint8_t> message) {
    for (size_t i = 0; i < m_Clients.size(); ++i)
        if (m_Clients[i]->inWorld && !m_Clients[i]->closed) Send(i, message);
}

void CScriptedServer::StartMobileTimers() {
    if (m_MobileTimers) return;
    m_MobileTimers = true;
    const uint32_t now = g_TickSource();
    m_StepDue.clear();
    m_TalkDue.clear();
    for (const ScenarioMobile& mobile : m_Scenario.mobiles) {
        m_StepDue.push_back(now + mobile.stepMs);
        // The first line comes soon, so that a newcomer hears the place is alive.
        m_TalkDue.push_back(now + mobile.talkMs / 4);
    }
}

uint32_t CScriptedServer::RunMobiles() {
    if (!m_MobileTimers) return kNothingDue;
    const uint32_t now = g_TickSource();
    uint32_t next = kNothingDue;
    for (size_t i = 0; i < m_Scenario.mobiles.size() && i < m_StepDue.size(); ++i) {
        ScenarioMobile& mobile = m_Scenario.mobiles[i];
        if (!mobile.round.empty()) {
            if (IsDue(m_StepDue[i], now)) {
                m_StepDue[i] = now + mobile.stepMs;
                // At a point of the round: on to the next one.
                auto target = mobile.round[mobile.nextPoint % mobile.round.size()];
                if (target.first == mobile.x && target.second == mobile.y) {
                    mobile.nextPoint = (mobile.nextPoint + 1) % mobile.round.size();
                    target = mobile.round[mobile.nextPoint];
                }
                const int32_t dx = Sign(target.first - mobile.x), dy = Sign(target.second - mobile.y);
                if (dx != 0 || dy != 0) {
                    mobile.direction = DirectionOf(dx, dy);
                    mobile.x = static_cast<uint16_t>(mobile.x + dx);
                    mobile.y = static_cast<uint16_t>(mobile.y + dy);
                    SendToWorld(MobileMove(mobile));
                }
            }
            next = std::min(next, m_StepDue[i] - now);
        }
        if (!mobile.lines.empty()) {
            if (IsDue(m_TalkDue[i], now)) {
                m_TalkDue[i] = now + mobile.talkMs;
                const std::string& line = mobile.lines[mobile.nextLine++ % mobile.lines.size()];
                SendToWorld(AsciiSpeech(mobile.serial, mobile.body, kSpeechRegular, kMobileSpeechHue,
                                        mobile.name, line));
            }
            next = std::min(next, m_TalkDue[i] - now);
        }
    }
    return next;
}

bool CScriptedServer::AnswerPaperdoll(size_t index, uint32_t serial) {
    const uint32_t target = serial & ~kPaperdollBit;
    std::string title;
    uint8_t flags = 0;
    if (target == m_Scenario.playerSerial) {
        title = m_Scenario.playerName;
        flags = kItemsMovable;
    } else if (const ScenarioMobile* mobile = m_Scenario.FindMobile(target)) {
        title = mobile->name;
        flags = mobile->paperdollFlags;
    } else {
        return false;
    }
    Send(index, CMessageWriter(0x88).Dword(target).Text(title, kTitleField).Byte(flags).Done());
    return true;
}

void CScriptedServer::AnswerSingleClick(size_t index, const ServerBytes& message) {
    if (message.size() < kSerialMessageSize) return;
    const uint32_t serial = LoadU32BE(&message[1]);
    const ScenarioMobile* mobile = m_Scenario.FindMobile(serial);
    const bool player = serial == m_Scenario.playerSerial;
    if (!mobile && !player) {
        // A house's sign tells its text; any other item its name.
        if (!AnswerHouseSignClick(index, serial)) AnswerItemClick(index, serial);
        return;
    }
    const std::string& name = player ? m_Scenario.playerName : mobile->name;
    Send(index, AsciiSpeech(serial, player ? m_Scenario.playerBody : mobile->body, kSpeechLabel, kLabelHue,
                            name, name));
}

void CScriptedServer::AnswerSpeech(size_t index, const ServerBytes& message) {
    if (message.size() < kAsciiSpeechHeader) return;
    const uint8_t type = message[3];
    const uint16_t hue = LoadU16BE(&message[4]);
    std::string text;
    for (size_t i = kAsciiSpeechHeader; i < message.size() && message[i] != 0; ++i)
        text.push_back(static_cast<char>(message[i]));
    CMessageWriter writer(0x1C);
    writer.Dword(m_Scenario.playerSerial).Word(m_Scenario.playerBody).Byte(type).Word(hue);
    writer.Word(LoadU16BE(&message[6])).Text(m_Scenario.playerName, kNameField).Text(text, text.size() + 1);
    const std::vector<uint8_t> echo = writer.Done();
    SendToWorld(echo);
    if (!m_Clients[index]->inWorld) Send(index, echo);
    MobilesAnswer();
    AnswerSaying(index, text);
    AnswerHouseWords(index, text);
    AnswerWorldWords(index, text);
    OpenGumpsAskedFor(index, Widen(text));
}

void CScriptedServer::AnswerUnicodeSpeech(size_t index, const ServerBytes& message) {
    if (message.size() < kUnicodeSpeechHeader) return;
    const uint8_t type = message[3];
    const uint16_t hue = LoadU16BE(&message[4]);
    const uint16_t font = LoadU16BE(&message[6]);
    char language[4] = {};
    std::copy_n(&message[8], 3, language);
    std::u16string text;
    if (type & kKeywordForm) {
        // The keyword ids first, twelve bits each after their twelve-bit count; then UTF-8.
        if (message.size() < kUnicodeSpeechHeader + 2) return;
        const size_t count = (size_t{message[12]} << 4) | (message[13] >> 4);
        const size_t start = kUnicodeSpeechHeader + (12 * count + 16) / 8;
        std::string utf8;
        for (size_t i = start; i < message.size() && message[i] != 0 && utf8.size() < 3 * kMaxSpeechChars;
             ++i)
            utf8.push_back(static_cast<char>(message[i]));
        text = Widen(utf8);
    } else {
        for (size_t i = kUnicodeSpeechHeader; i + 1 < message.size() && text.size() < kMaxSpeechChars;
             i += 2) {
            const auto c = static_cast<char16_t>(LoadU16BE(&message[i]));
            if (c == 0) break;
            text.push_back(c);
        }
    }
    const std::vector<uint8_t> echo =
        UnicodeSpeech(m_Scenario.playerSerial, m_Scenario.playerBody, type & ~kKeywordForm, hue, font,
                      language, m_Scenario.playerName, text);
    SendToWorld(echo);
    if (!m_Clients[index]->inWorld) Send(index, echo);
    MobilesAnswer();
    std::string ascii;
    for (char16_t c : text)
        if (c < 0x80) ascii.push_back(static_cast<char>(c));
    AnswerSaying(index, ascii);
    AnswerHouseWords(index, ascii);
    AnswerWorldWords(index, ascii);
    OpenGumpsAskedFor(index, text);
}

void CScriptedServer::MobilesAnswer() {
    for (ScenarioMobile& mobile : m_Scenario.mobiles) {
        if (mobile.answers.empty() || std::abs(mobile.x - m_Scenario.playerX) > kHearing ||
            std::abs(mobile.y - m_Scenario.playerY) > kHearing)
            continue;
        const std::string& answer = mobile.answers[mobile.nextAnswer++ % mobile.answers.size()];
        SendToWorld(UnicodeSpeech(mobile.serial, mobile.body, kSpeechRegular, kMobileSpeechHue, kSpeechFont,
                                  kLanguage, mobile.name, Widen(answer)));
    }
}

void CScriptedServer::AnswerWalk(size_t index, const ServerBytes& message) {
    if (!m_Scenario.acceptWalks || message.size() < 3) return;
    // A step in the direction the player faces moves them; any other turns them.
    const uint8_t direction = message[1] & 7;
    if (direction == (m_Scenario.playerDirection & 7)) {
        static constexpr int32_t kDX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
        static constexpr int32_t kDY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
        m_Scenario.playerX = static_cast<uint16_t>(m_Scenario.playerX + kDX[direction]);
        m_Scenario.playerY = static_cast<uint16_t>(m_Scenario.playerY + kDY[direction]);
    }
    m_Scenario.playerDirection = direction;
    // The step is taken as asked: its sequence back, the player innocent.
    Send(index, CMessageWriter(0x22).Byte(message[2]).Byte(1).Done());
}
