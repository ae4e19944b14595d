#include "net/object_messages.h"

void SendTradeAction(uint8_t, uint32_t, uint32_t, uint32_t) {}
void SendBulletinRequest(uint8_t, uint32_t, uint32_t) {}
