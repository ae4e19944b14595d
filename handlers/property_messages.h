// Handlers of the object property messages: the list 0xD6 and the revision 0xDC. Each takes
// one whole message, id first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Message 0xD6.
void HandlePropertyList(const uint8_t* message);
// Message 0xDC.
void HandlePropertyRevision(const uint8_t* message);

// Reads byteCount bytes of little-endian UTF-16 arguments at the cursor, or what the message
// holds of them, and moves past them. The text keeps at most maxChars characters and ends at a
// zero character; an odd last byte is dropped.
std::u16string ReadPropertyArguments(const uint8_t* message, int32_t& cursor, uint32_t byteCount,
                                     size_t maxChars);
