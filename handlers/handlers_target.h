// The target cursor the server asks for (with an optional house or boat shown under it),
// the answers to it, and two ids that are read and dropped. Each handler takes one whole
// message, id first.
#pragma once

#include <cstdint>

// Message 0x6C.
void HandleTargetCursor(const uint8_t* message);
// Message 0x99.
void HandleMultiPlacement(const uint8_t* message);
// Message 0xB4.
void HandleMultiTargetComponents(const uint8_t* message);
// Messages 0x69 and 0x6A.
void HandleIgnoredTwoBytes(const uint8_t* message);
