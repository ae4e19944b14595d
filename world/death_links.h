// Links between a dying mobile and the corpse the server made for it.
#pragma once

#include <cstdint>

// Releases the records of a corpse or mobile; destroys the mobile unless keepMobile.
void RemoveDeathLink(uint32_t corpseSerial, uint32_t mobileSerial, int32_t keepMobile);
