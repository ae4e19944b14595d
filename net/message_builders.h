// Builders of outgoing messages: each fills a message and sends it on the game connection.
#pragma once

#include <cstdint>

// Message 0x73 with one byte: the keep-alive and the ping.
void SendPing(uint8_t value);
