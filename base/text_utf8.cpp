/*
 * Converts between UTF-8 and UTF-16 in one forward pass over zero-terminated input. Decoding takes
 * one character per step from a helper that moves the source pointer itself, so the caller only
 * counts characters stored. Encoding picks one to three bytes by the size of the unit and serves
 * both measuring and writing with the same loop.
 */
#include "base/text_utf8.h"

namespace {

bool IsContinuationByte(uint8_t byte) {
    return (byte & 0xC0) == 0x80;
}

// Decodes one character at source and advances past the bytes it consumed.
// Continuation bytes are read only while they are continuation bytes, so the
// terminator is never stepped over.
char16_t DecodeUtf8Char(const uint8_t*& source) {
    const uint8_t lead = *source++;
    if (lead < 0x80) return lead;
    int32_t following = 0;
    uint32_t value = 0;
    // The least value that needs this many bytes: C0 80 decodes to 0, below 0x80, and is replaced,
    // so it cannot pass for a terminator.
    uint32_t smallest = 0;
    if (lead >= 0xC0 && lead <= 0xDF) {
        following = 1;
        value = lead & 0x1Fu;
        smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        following = 2;
        value = lead & 0x0Fu;
        smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF7) {
        following = 3;
        value = lead & 0x07u;
        smallest = 0x10000;
    } else {
        return kReplacementChar; // a stray continuation byte or F8-FF
    }
    for (int32_t i = 0; i < following; ++i) {
        if (!IsContinuationByte(*source)) return kReplacementChar;
        // Each byte adds six bits: E2 82 AC goes from 2 to 0x82 to 0x20AC.
        value = value << 6 | (*source++ & 0x3Fu);
    }
    if (value < smallest || value > 0xFFFF) return kReplacementChar;
    return static_cast<char16_t>(value);
}

} // namespace

char16_t* Utf8ToWide(char16_t* destination, const char* source, int32_t n) {
    if (n <= 0 || !destination) return destination;
    destination[0] = 0;
    if (!source) return destination;
    const auto* bytes = reinterpret_cast<const uint8_t*>(source);
    char16_t* out = destination;
    for (int32_t i = 0; i < n; ++i) {
        const char16_t c = DecodeUtf8Char(bytes);
        *out++ = c;
        if (!c) break;
    }
    // When n characters were stored without meeting the terminator, this overwrites the last of
    // them.
    destination[n - 1] = 0;
    return out;
}

int32_t WideToUtf8(char* destination, const char16_t* source, int32_t n) {
    if (!source || n < 0 || (n > 0 && !destination)) return 0;
    int32_t written = 0;
    for (;; ++source) {
        const char16_t c = *source;
        const int32_t size = c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
        if (n == 0) {
            written += c ? size : 1;
            if (!c) return written;
            continue;
        }
        // With n = 5, "abcd" stops after three bytes and the return value is 4; with n = 1 only
        // the terminator is written.
        if (!c || written + size > n - 2) {
            destination[written] = 0;
            return written + 1;
        }
        auto* out = reinterpret_cast<uint8_t*>(destination + written);
        if (size == 1) {
            out[0] = static_cast<uint8_t>(c);
        } else if (size == 2) {
            out[0] = static_cast<uint8_t>(0xC0 | c >> 6);
            out[1] = static_cast<uint8_t>(0x80 | (c & 0x3F));
        } else {
            out[0] = static_cast<uint8_t>(0xE0 | c >> 12);
            out[1] = static_cast<uint8_t>(0x80 | (c >> 6 & 0x3F));
            out[2] = static_cast<uint8_t>(0x80 | (c & 0x3F));
        }
        written += size;
    }
}
