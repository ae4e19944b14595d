// Conference chat.
#pragma once

#include <cstdint>

class CGump;

// The open chat window, or null.
extern CGump* g_ChatGump;
// Builds the open-chat request 0xB5 for the chat name.
void SendOpenChat(uint8_t* buffer, const char16_t* chatName);
