// Fields appended to the bytes of a message or record a test builds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// A 16-bit field, most significant byte first.
inline void PutU16BE(std::vector<uint8_t>& bytes, uint16_t value) {
    bytes.push_back(static_cast<uint8_t>(value >> 8));
    bytes.push_back(static_cast<uint8_t>(value));
}
// A 32-bit field, most significant byte first.
inline void PutU32BE(std::vector<uint8_t>& bytes, uint32_t value) {
    PutU16BE(bytes, static_cast<uint16_t>(value >> 16));
    PutU16BE(bytes, static_cast<uint16_t>(value));
}
// A text in a field of width bytes, padded with zeros (cut when it is longer).
inline void PutFixedText(std::vector<uint8_t>& bytes, std::string_view text, size_t width) {
    for (size_t i = 0; i < width; ++i)
        bytes.push_back(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
}
// A text as UTF-16 units, least significant byte first, without a terminator.
inline std::vector<uint8_t> Utf16LeBytes(std::u16string_view text) {
    std::vector<uint8_t> bytes;
    for (char16_t c : text) {
        bytes.push_back(static_cast<uint8_t>(c));
        bytes.push_back(static_cast<uint8_t>(c >> 8));
    }
    return bytes;
}
