#include "net/object_messages.h"

void SendTradeAction(uint8_t, uint32_t, uint32_t, uint32_t) {
    // stand-in: the trade message builder (message 0x6F)
}
void SendBulletinRequest(uint8_t, uint32_t, uint32_t) {
    // stand-in: the bulletin board message builder (message 0x71)
}
