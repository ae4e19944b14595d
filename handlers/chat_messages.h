// The conference chat's messages from the server: chat events (0xB2) and chat lines (0xB3).
#pragma once

#include <cstdint>

// 0xB2: event code, language, two zero-ended UTF-16BE strings (each kept to 1023 characters).
void HandleChatEvent(const uint8_t* message);
// 0xB3: language, line kind, a zero-ended UTF-16BE text (kept to 1023 characters).
void HandleChatText(const uint8_t* message);
