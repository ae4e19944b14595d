// The prompt the server waits for (messages 0x9A and 0xC2): the next line the player types,
// or Escape, answers it.
#pragma once

#include <cstdint>

struct ServerPrompt {
    uint8_t pending = 0;
    // Answered with 0xC2 (UTF-16) rather than 0x9A.
    uint8_t unicode = 0;
    uint32_t serial = 0;
    uint32_t id = 0;
};
extern ServerPrompt g_ServerPrompt;
