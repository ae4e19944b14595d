#include "community/chat.h"

CGump* g_ChatGump = nullptr;

void SendOpenChat(uint8_t*, const char16_t*) {
    // stand-in: the open-chat request is built
}
