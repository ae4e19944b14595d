#include "net/message_builders.h"

#include "net/message_codec.h"
#include "net/network_poll.h"

void SendPing(uint8_t value) {
    uint8_t message[2];
    BeginMessage(message, 0x73);
    WriteMessageByte(message, value);
    SendGameMessage(message);
}
