// Handlers of the messages that create, update and delete world objects.
// Each takes one whole message, id first.
#pragma once

#include <cstdint>

// Message 0x1A: one world item.
void HandleWorldItem(const uint8_t* message);
// Message 0x1D: an object goes.
void HandleDeleteObject(const uint8_t* message);
// Message 0x20: the player's position and look.
void HandlePlayerUpdate(const uint8_t* message);
// The fields of 0x20 applied to the player; nothing for another serial.
void ApplyPlayerUpdate(uint32_t serial, uint16_t body, uint8_t unused, uint16_t hue, uint8_t flags,
                       uint16_t x, uint16_t y, uint16_t area, uint8_t direction, int8_t z);
// Message 0x22: a step acknowledged.
void HandleMoveAck(const uint8_t* message);
// Message 0x76: the server area.
void HandleMapBounds(const uint8_t* message);
// Messages 0x77 and 0xD2: a moving mobile.
void HandleMobileMoving(const uint8_t* message);
void HandleMobileMovingExtended(const uint8_t* message);
// Messages 0x78 and 0xD3: a mobile with its worn items.
void HandleMobileIncoming(const uint8_t* message);
void HandleMobileIncomingExtended(const uint8_t* message);
// Message 0x89: the items a corpse shows by layer.
void HandleCorpseEquipment(const uint8_t* message);
// Message 0xC4: objects marked or unmarked.
void HandleObjectMark(const uint8_t* message);
