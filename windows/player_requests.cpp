/*
 * Builds and sends the player's own requests for the guild, paperdoll, backpack, status and skills
 * windows. Each does nothing without a player. The skills request also raises a flag that other
 * code reads and resets through the two functions at the end.
 */
#include "windows/player_requests.h"

#include "net/message_builders.h"
#include "net/network_poll.h"
#include "net/transport/message_codec.h"
#include "world/mobile.h"
#include "world/player.h"

namespace {
constexpr uint8_t kBackpackLayer = 21;
constexpr uint8_t kSkillsRequest = 5;
uint8_t g_SkillGumpRequested = 0;
} // namespace

void RequestGuildWindow() {
    if (!g_Player) return;
    uint8_t message[16];
    SendTypedCommand(message, g_PlayerSerial, 0x28, {});
    // The buffer is larger than the message, so the length is taken from the message itself.
    SendGameMessage({message, GetMessageLength(message)});
}

void RequestOwnPaperdoll() {
    if (!g_Player) return;
    uint8_t message[5];
    // The high bit asks for the paperdoll rather than an ordinary double click on the player.
    SendDoubleClick(message, g_PlayerSerial | 0x80000000u);
    SendGameMessage(message);
}

void RequestOwnBackpack() {
    // Null without a player as well as without a backpack, so one test covers both.
    const CItem* backpack = g_Player ? g_Player->GetLayer(kBackpackLayer) : nullptr;
    if (!backpack) return;
    uint8_t message[5];
    SendDoubleClick(message, backpack->GetSerial());
    SendGameMessage(message);
}

void SendStatusRequestForPlayer(uint8_t type) {
    if (!g_Player) return;
    uint8_t message[16];
    SendStatusRequest(message, type, g_PlayerSerial);
    SendBuiltMessage(message);
}

void RequestSkillsWindow() {
    if (!g_Player) return;
    SendStatusRequestForPlayer(kSkillsRequest);
    SetSkillGumpRequested(1);
}

void SetSkillGumpRequested(int32_t flag) {
    g_SkillGumpRequested = flag ? 1 : 0;
}

bool IsSkillGumpRequested() {
    return g_SkillGumpRequested != 0;
}
