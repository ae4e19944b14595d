#include "community/chat.h"

#include "net/transport/message_codec.h"

CGump* g_ChatGump = nullptr;

namespace {
constexpr int kChatNameChars = 30;
}

void SendOpenChat(uint8_t* buffer, const char16_t* chatName) {
    BeginMessage(buffer, 0xB5);
    WriteMessageByte(buffer, 0);
    bool ended = chatName == nullptr;
    for (int i = 0; i < kChatNameChars; ++i) {
        const char16_t c = ended ? 0 : chatName[i];
        ended = ended || c == 0;
        WriteMessageWord(buffer, c);
    }
    WriteMessageWord(buffer, 0);
}
