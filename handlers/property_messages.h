// Handlers of the object property messages: the list 0xD6 and the revision 0xDC. Each takes
// one whole message, id first.
#pragma once

#include <cstdint>

// Message 0xD6.
void HandlePropertyList(const uint8_t* message);
// Message 0xDC.
void HandlePropertyRevision(const uint8_t* message);
