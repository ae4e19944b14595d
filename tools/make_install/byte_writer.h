// Little-endian byte building and file output for the installation writers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

#include "base/byte_order.h"

class CByteWriter {
public:
    CByteWriter& U8(uint8_t v) {
        m_Bytes.push_back(v);
        return *this;
    }
    CByteWriter& S8(int8_t v) { return U8(static_cast<uint8_t>(v)); }
    CByteWriter& U16(uint16_t v) {
        StoreU16LE(Grow(2), v);
        return *this;
    }
    CByteWriter& S16(int16_t v) { return U16(static_cast<uint16_t>(v)); }
    CByteWriter& U32(uint32_t v) {
        StoreU32LE(Grow(4), v);
        return *this;
    }
    CByteWriter& S32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
    CByteWriter& U32BE(uint32_t v) {
        StoreU32BE(Grow(4), v);
        return *this;
    }
    CByteWriter& Bytes(std::span<const uint8_t> bytes) {
        m_Bytes.insert(m_Bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    CByteWriter& Zeros(size_t count) {
        m_Bytes.resize(m_Bytes.size() + count, 0);
        return *this;
    }
    // A text in a zero-padded field of the given width (cut to fit).
    CByteWriter& FixedText(std::string_view text, size_t width);

    size_t Size() const { return m_Bytes.size(); }
    // Overwrites four bytes at an offset written earlier.
    void PatchU32(size_t offset, uint32_t v);
    void PatchU16(size_t offset, uint16_t v);
    const std::vector<uint8_t>& Data() const { return m_Bytes; }
    std::vector<uint8_t> Take() { return std::move(m_Bytes); }

private:
    // Appends count zero bytes and returns where they start.
    uint8_t* Grow(size_t count) {
        m_Bytes.resize(m_Bytes.size() + count);
        return m_Bytes.data() + m_Bytes.size() - count;
    }
    // count bytes written earlier at the offset; throws std::out_of_range past the end.
    uint8_t* Written(size_t offset, size_t count);

    std::vector<uint8_t> m_Bytes;
};

// Whole-file output; false when the file cannot be written.
bool WriteFileBytes(const std::filesystem::path& path, std::span<const uint8_t> bytes);
bool WriteTextFile(const std::filesystem::path& path, std::string_view text);

// A 15-bit colour from 5-bit channels, never 0 (0 is transparent in every image format).
constexpr uint16_t Rgb555(int r, int g, int b) {
    uint16_t c = static_cast<uint16_t>(((r & 31) << 10) | ((g & 31) << 5) | (b & 31));
    return c ? c : 1;
}
