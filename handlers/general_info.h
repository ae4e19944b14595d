// The general information message 0xBF: many small server notices under one id, each picked
// by a 16-bit sub-command.
#pragma once

#include <cstdint>

// Message 0xBF. Sub-commands with their own reader get the message and the cursor after the
// sub-command word.
void HandleGeneralInfo(const uint8_t* message);
// 0xBF sub-command 0x1E: the server is asked for the design of a custom house.
void SendHouseDesignRequest(uint32_t houseSerial);
