// The game-master call queue tools: the current call (message 0xC3), its page and the count
// of waiting calls (message 0xCB).
#pragma once

#include "base/memory.h"
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

class CHtmlGump;

// The call id of a call kept by its ID text rather than its number.
inline constexpr uint32_t kGMCallIdByText = 0xFFFFFFF0;
inline constexpr uint32_t kGMCallNone = 0xFFFFFFFF;
inline constexpr uint32_t kGMCustomerOffline = 0xFFFFFFFF;

struct CGMCallRecord {
    uint32_t callId = 0;
    uint32_t secondNumber = 0;
    uint32_t customerSerial = 0;
    char customerName[30] = {};
    uint16_t value = 0;
    char shardName[64] = {};
    uint32_t firstNumber = 0;
    uint32_t callTime = 0;
    uint16_t facet = 0;
    uint32_t x = 0, y = 0, z = 0, volume = 0, rank = 0, hidden = 0, type = 0;
    int32_t here = 0;
    char language[4] = {};
    std::u16string text;
    char idText[29] = {};
};

extern CGMCallRecord g_GMCallRecord;
// The customer of the call being shown; 0xFFFFFFFF when none.
extern uint32_t g_GMCallCustomerSerial;
extern CLivePointer<CHtmlGump> g_GMCallPageGump;

// Reads a call from its fields (the payload after the length word, each field bounded by the
// bytes there are). False for the empty queue's call id.
bool ParseGMCall(std::span<const uint8_t> payload, CGMCallRecord& record);
// The page's text; every text from the message is shown as text, never as markup.
std::u16string BuildGMCallPageText(const CGMCallRecord& record, const char* facetName);
// "1h 2m 5s", "45s".
std::string FormatGMCallTime(uint32_t seconds);
std::string FormatGMQueueCount(uint32_t count);

// The handlers' steps: the count's system message; the call shown (or the empty queue's note).
void ShowGMQueueCount(uint32_t count);
void ShowGMCall(std::span<const uint8_t> payload);
// A command of the call page's menu: the player commands (20 find, 21 go to the scene, 5
// transfer, 3 jail, 46 skills, 47 follow, 48 stop following), 1 close, and the resolutions
// (23 to 43, 45 escalate). Unknown commands do nothing.
void RunGMCallMenuCommand(int32_t command);
// The resolution category of a menu command; -1 for none.
int32_t GMCallResolutionCategory(int32_t command);
// The escalation note's longest text, in characters.
inline constexpr size_t kGMEscalationTextLimit = 255;
// The escalate window's OK: the note goes to the queue with the call's category (cut to its
// limit), and the call page closes. The first form escalates the call shown; the second the
// call the note was written for (id and ID text), and closes the page only while it still
// shows that call.
void SendGMCallEscalation(int32_t category, std::u16string_view text);
void SendGMCallEscalation(int32_t category, std::u16string_view text, uint32_t callId, const char* idText);
// The page closed or went away with the windows.
void ForgetGMCallPage(const CHtmlGump* page);
