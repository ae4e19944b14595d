// Handlers of the container, equipment and drag messages. Each takes one whole message, id
// first.
#pragma once

#include <cstdint>

// Message 0x24: a container or another window opened by its gump art.
void HandleOpenContainer(const uint8_t* message);
// Message 0x25: one item put into a container.
void HandleContainerItem(const uint8_t* message);
// Message 0x3C: a container's contents.
void HandleContainerContents(const uint8_t* message);
// Message 0x90: a map item's chart.
void HandleMapDisplay(const uint8_t* message);
// Message 0x2E: an item worn by a mobile.
void HandleEquipItem(const uint8_t* message);
// Message 0x27: the pick-up was refused; the item goes back where it came from.
void HandlePickUpRefused(const uint8_t* message);
// Messages 0x28 and 0x29: the drop is over.
void HandleDropClear(const uint8_t* message);
void HandleDropAck(const uint8_t* message);
// Message 0x39: grouping texts.
void HandleGroupText(const uint8_t* message);

// The texts of the pick-up refusal reasons 0 to 4; null for any other reason.
const char* GetPickUpRefusalText(uint8_t reason);
