// Profiles and tips of the day as a game server keeps them: a profile request (0xB8 mode 0) is
// answered with the serial's profile, the player's update (0xB8 mode 1) replaces the second
// text, and a tip request (0xA7) with the next or previous tip.
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "base/byte_order.h"
#include "base/text_utf8.h"
#include "tools/testserver/message_writer.h"
#include "tools/testserver/scenario.h"
#include "tools/testserver/scripted_server.h"

namespace {

constexpr size_t kRequestSize = 8;    // id, length, mode, serial
// Eight bytes of the request, then two words of two bytes each: 8 + 2 + 2 = 12, where the
// characters start.
constexpr size_t kUpdateHeader = 12;  // ... then the unknown word and the character count
constexpr size_t kTipRequestSize = 4; // id, number, next
constexpr size_t kMostProfileChars = 4000;

// Cuts spaces from both ends but not tabs, and gives an empty string for a text of nothing but
// spaces.
std::string Trimmed(const std::string& text) {
    const size_t start = text.find_first_not_of(' ');
    if (start == std::string::npos) return {};
    return text.substr(start, text.find_last_not_of(' ') - start + 1);
}

// "\r" written in the scenario is the line break the client shows.
std::string WithBreaks(std::string text) {
    // The search goes on one past the break just written, since the two characters have become one
    // and the next may start right behind it.
    for (size_t at = text.find("\\r"); at != std::string::npos; at = text.find("\\r", at + 1))
        text.replace(at, 2, "\r");
    return text;
}

// One UTF-8 byte never makes more than one UTF-16 unit, so the byte count, capped at
// kMostProfileChars, plus one for the closing zero is room enough.
std::u16string Utf8ToUtf16(const std::string& text) {
    std::vector<char16_t> wide(std::min(text.size(), kMostProfileChars) + 1);
    Utf8ToWide(wide.data(), text.c_str(), static_cast<int32_t>(wide.size()));
    return std::u16string(wide.data());
}

// The first call, without a buffer, measures and the second writes. The buffer has at least one
// byte even for an empty text, and going back through c_str() ends the result at the first zero.
std::string Utf16ToUtf8(const std::u16string& text) {
    const int32_t size = WideToUtf8(nullptr, text.c_str(), 0);
    std::string bytes(static_cast<size_t>(std::max(size, 1)), '\0');
    WideToUtf8(bytes.data(), text.c_str(), size + 1);
    return std::string(bytes.c_str());
}

void WideText(CMessageWriter& writer, const std::u16string& text) {
    for (char16_t c : text)
        writer.Word(c);
    writer.Word(0);
}

} // namespace

// Reads a serial and then exactly three texts parted by '|'. A line that ends right at the second
// bar yields two parts and is refused, while a space after that bar makes an empty third text.
bool ParseProfile(std::istream& in, Scenario& s) {
    std::string token;
    long long serial = 0;
    if (!(in >> token) || !ParseNumber(token, serial) || serial <= 0 || serial > 0xFFFFFFFF) return false;
    std::string rest;
    std::getline(in, rest);
    std::vector<std::string> parts;
    std::istringstream fields(rest);
    for (std::string part; std::getline(fields, part, '|');)
        parts.push_back(WithBreaks(Trimmed(part)));
    if (parts.size() != 3) return false;
    ScenarioProfile profile{static_cast<uint32_t>(serial), parts[0], parts[1], parts[2]};
    // A serial may have one profile: ProfileMessage answers with the first match, so a second one
    // would never be shown.
    for (ScenarioProfile& other : s.profiles)
        if (other.serial == profile.serial) return false;
    s.profiles.push_back(std::move(profile));
    return true;
}

bool ParseTip(std::istream& in, Scenario& s) {
    std::string token;
    long long number = 0;
    if (!(in >> token) || !ParseNumber(token, number) || number < 0 || number > 0xFFFF) return false;
    std::string rest;
    std::getline(in, rest);
    rest = WithBreaks(Trimmed(rest));
    if (rest.empty()) return false;
    s.tips.push_back({static_cast<uint16_t>(number), rest});
    return true;
}

// An empty result means the serial has no profile; AnswerProfile then sends nothing.
std::vector<uint8_t> ProfileMessage(const Scenario& s, uint32_t serial) {
    for (const ScenarioProfile& profile : s.profiles) {
        if (profile.serial != serial) continue;
        CMessageWriter message(0xB8);
        message.Dword(serial).Text(profile.title, profile.title.size() + 1);
        WideText(message, Utf8ToUtf16(profile.first));
        WideText(message, Utf8ToUtf16(profile.second));
        return message.Done();
    }
    return {};
}

// Finds the tip with the given number and steps to its neighbour in scenario order, not in the
// order of the numbers. A number no tip has gives the first tip, whatever the direction.
std::vector<uint8_t> TipMessage(const Scenario& s, uint16_t number, bool next) {
    if (s.tips.empty()) return {};
    const auto count = static_cast<ptrdiff_t>(s.tips.size());
    ptrdiff_t at = -1;
    for (ptrdiff_t i = 0; i < count; ++i)
        if (s.tips[static_cast<size_t>(i)].number == number) at = i;
    // Going back adds count - 1 instead of subtracting 1, so the remainder can't be negative: with
    // 3 tips, back from 0 is (0 + 2) % 3 = 2, and on from 2 is 3 % 3 = 0.
    if (at < 0)
        at = 0;
    else
        at = (at + (next ? 1 : count - 1)) % count;
    const ScenarioTip& tip = s.tips[static_cast<size_t>(at)];
    return CMessageWriter(0xA6)
        .Byte(0)
        .Dword(tip.number)
        .Word(static_cast<uint16_t>(tip.text.size()))
        .Text(tip.text, tip.text.size())
        .Done();
}

void CScriptedServer::AnswerProfile(size_t index, const ServerBytes& message) {
    if (message.size() < kRequestSize) return;
    const uint8_t mode = message[3];
    const uint32_t serial = LoadU32BE(&message[4]);
    if (mode == 0) {
        const std::vector<uint8_t> profile = ProfileMessage(m_Scenario, serial);
        if (!profile.empty()) Send(index, profile);
        return;
    }
    if (mode != 1 || message.size() < kUpdateHeader) return;
    // The claimed count is held to what the message really carries: 20 bytes have room for (20 -
    // 12) / 2 = 4 characters, even if the count says 100.
    const size_t count = std::min<size_t>(LoadU16BE(&message[10]), (message.size() - kUpdateHeader) / 2);
    std::u16string text;
    for (size_t i = 0; i < count; ++i)
        text.push_back(static_cast<char16_t>(LoadU16BE(&message[kUpdateHeader + 2 * i])));
    // The new text goes into the scenario as UTF-8, so the next mode 0 request returns it. A
    // serial without a profile gets no reply.
    for (ScenarioProfile& profile : m_Scenario.profiles) {
        if (profile.serial != serial) continue;
        profile.second = Utf16ToUtf8(text);
        Send(index, SystemLine("Your profile is saved."));
    }
}

void CScriptedServer::AnswerTipRequest(size_t index, const ServerBytes& message) {
    if (message.size() < kTipRequestSize) return;
    const std::vector<uint8_t> tip = TipMessage(m_Scenario, LoadU16BE(&message[1]), message[3] != 0);
    if (!tip.empty()) Send(index, tip);
}
