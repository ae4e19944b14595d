// The custom house design message: a house's components in one of four encodings, cached and
// given to the house.
#pragma once

#include <cstdint>

// Message 0xD8, the whole message, id first.
void HandleHouseDesign(const uint8_t* message);
