// Builders of the object messages that the world model sends.
#pragma once

#include <cstdint>

// Message 0x6F: the trade action with three values.
void SendTradeAction(uint8_t action, uint32_t value1, uint32_t value2, uint32_t value3);
// Message 0x71: a bulletin board request for a board and a message.
void SendBulletinRequest(uint8_t subCommand, uint32_t boardSerial, uint32_t messageSerial);
