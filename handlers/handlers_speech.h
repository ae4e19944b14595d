// Handlers of the server's texts: 8-bit speech, localized messages (with an affix), and the
// overall light level. Each takes one whole message, id first.
#pragma once

#include <cstdint>

// Message 0x4F.
void HandleOverallLight(const uint8_t* message);
// Message 0x1C.
void HandleAsciiSpeech(const uint8_t* message);
// Message 0xAE: UTF-16 speech.
void HandleUnicodeSpeech(const uint8_t* message);
// Message 0xC1.
void HandleLocalizedMessage(const uint8_t* message);
// Message 0xCC.
void HandleLocalizedMessageAffix(const uint8_t* message);
// Shows one 8-bit text by its message type.
void ShowAsciiSpeech(uint32_t serial, uint16_t graphic, uint8_t type, uint16_t hue, uint16_t font,
                     const char* name, const char* text);
