/*
 * Shifts each byte of a text in place: scrambling 126 gives 139, then 44, and unscrambling 44
 * gives 31, then 126 again.
 */
#include "settings/passwords.h"

#include <cstdint>

void ScrambleConfigString(char* text) {
    if (!text) return;
    for (; *text; ++text) {
        unsigned b = (static_cast<uint8_t>(*text) + 13u) & 0xFF;
        if (b > 127) b -= 95;
        *text = static_cast<char>(b);
    }
}

void UnscrambleConfigString(char* text) {
    if (!text) return;
    for (; *text; ++text) {
        unsigned c = (static_cast<uint8_t>(*text) - 13u) & 0xFF;
        if (c < 32) c += 95;
        *text = static_cast<char>(c);
    }
}
