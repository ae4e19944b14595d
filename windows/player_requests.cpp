#include "windows/player_requests.h"

#include "net/message_builders.h"
#include "net/network_poll.h"
#include "net/transport/message_codec.h"
#include "world/player.h"

namespace {
uint8_t g_SkillGumpRequested = 0;
}

void RequestGuildWindow() {
    uint8_t message[16];
    SendTypedCommand(message, g_PlayerSerial, 0x28, {});
    SendGameMessage({message, GetMessageLength(message)});
}

void RequestOwnPaperdoll() {
    uint8_t message[5];
    SendDoubleClick(message, g_PlayerSerial | 0x80000000u);
    SendGameMessage(message);
}

void SetSkillGumpRequested(int32_t flag) {
    g_SkillGumpRequested = flag ? 1 : 0;
}

bool IsSkillGumpRequested() {
    return g_SkillGumpRequested != 0;
}
