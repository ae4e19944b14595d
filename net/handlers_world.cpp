#include "net/handlers_world.h"

void HandleWorldItem(const uint8_t*) {
    // stand-in: the world item handler (message 0x1A)
}
void HandleGeneralInfo(const uint8_t*) {
    // stand-in: the general information handler and its sub-commands (message 0xBF)
}
